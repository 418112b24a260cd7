// Fuzz target: the key decoder over any bytes, fed in any split into reads. The keys do not
// depend on where the reads are cut: fed read by read, whole between the waits that time out,
// or byte by byte, the same bytes give the same keys, as long as the held bytes time out at
// the same places (a lone Esc at the end of a read is decided only when no byte follows
// within the wait). Every key is well formed, none comes without a byte, and bytes without
// Esc or a byte above 127 are one key each.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_target.h"
#include "host/terminal/key_decoder.h"

namespace lotwright::fuzzing {
namespace {

using host::Key;
using host::KeyDecoder;

// One read of the terminal: its bytes, and what came after it before the next read.
struct Read {
  std::string bytes;
  bool times_out = false;  // no byte followed within the wait: held bytes are decided
  bool discards = false;   // keys typed ahead were discarded (the decoder forgets what it holds)
};

// Each read is a control byte and up to 63 bytes: its low six bits are the count, bit 6 a
// wait that times out after the read, bit 7 a discard.
std::vector<Read> reads_from(FuzzInput& input) {
  std::vector<Read> reads;
  while (!input.used_up()) {
    const std::uint8_t control = input.byte();
    Read read;
    for (int i = 0; i < (control & 0x3f) && !input.used_up(); ++i) {
      read.bytes += static_cast<char>(input.byte());
    }
    read.times_out = (control & 0x40) != 0;
    read.discards = (control & 0x80) != 0;
    reads.push_back(std::move(read));
  }
  return reads;
}

// After the read: the wait, or the discard of the keys not yet taken, as the terminal does
// them. The keys since the last wait or discard are taken at the next one (or at the end).
void after_read(const Read& read, KeyDecoder& decoder, std::vector<Key>& keys,
                std::vector<Key>& taken) {
  if (!read.times_out && !read.discards) return;
  if (read.times_out) decoder.finish_sequence(keys);
  if (read.discards) {
    decoder.reset();
    keys.clear();
  }
  check(!decoder.holds_partial_sequence(), "a wait or a discard leaves nothing held");
  taken.insert(taken.end(), keys.begin(), keys.end());
  keys.clear();
}

std::vector<Key> decode_read_by_read(const std::vector<Read>& reads) {
  KeyDecoder decoder;
  std::vector<Key> keys, taken;
  for (const Read& read : reads) {
    decoder.feed(read.bytes, keys);
    after_read(read, decoder, keys, taken);
  }
  decoder.finish_sequence(keys);
  taken.insert(taken.end(), keys.begin(), keys.end());
  return taken;
}

// The reads between two waits or discards joined into one.
std::vector<Key> decode_joined(const std::vector<Read>& reads) {
  std::vector<Read> joined(1);
  for (const Read& read : reads) {
    joined.back().bytes += read.bytes;
    if (read.times_out || read.discards) {
      joined.back().times_out = read.times_out;
      joined.back().discards = read.discards;
      joined.emplace_back();
    }
  }
  KeyDecoder decoder;
  std::vector<Key> keys, taken;
  for (const Read& read : joined) {
    decoder.feed(read.bytes, keys);
    after_read(read, decoder, keys, taken);
  }
  decoder.finish_sequence(keys);
  taken.insert(taken.end(), keys.begin(), keys.end());
  return taken;
}

std::vector<Key> decode_byte_by_byte(const std::vector<Read>& reads) {
  KeyDecoder decoder;
  std::vector<Key> keys, taken;
  for (const Read& read : reads) {
    for (const char c : read.bytes) decoder.feed(static_cast<std::uint8_t>(c), keys);
    after_read(read, decoder, keys, taken);
  }
  decoder.finish_sequence(keys);
  taken.insert(taken.end(), keys.begin(), keys.end());
  return taken;
}

}  // namespace

void fuzz_one_input(FuzzInput& input) {
  const std::vector<Read> reads = reads_from(input);

  const std::vector<Key> keys = decode_read_by_read(reads);
  check(keys == decode_joined(reads), "the keys do not depend on where the reads are cut");
  check(keys == decode_byte_by_byte(reads), "fed byte by byte, the bytes give the same keys");

  std::size_t byte_count = 0;
  bool plain = true;
  bool discarded = false;
  for (const Read& read : reads) {
    byte_count += read.bytes.size();
    discarded = discarded || read.discards;
    for (const char c : read.bytes) {
      plain = plain && c != '\x1b' && static_cast<unsigned char>(c) < 0x80;
    }
  }
  check(keys.size() <= byte_count, "no key comes without a byte");
  for (const Key& key : keys) {
    check(key.character == 0 || key.scan_code == 0, "a key has a character or a scan code");
    check(key.character != 0 || key.scan_code != 0, "a key is never empty");
  }
  if (plain && !discarded) check(keys.size() == byte_count, "a plain byte is one key");
}

}  // namespace lotwright::fuzzing
