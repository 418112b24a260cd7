#include "support/channels/line_reader.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/run/run_failure.h"

namespace lotwright {
namespace {

constexpr char nul = 0;
constexpr char lf = 10;
constexpr char cr = 13;
constexpr char sub = 26;

// The characters that stop the scan of a block: the rest are copied into the line as runs.
constexpr std::array<bool, 256> stops(bool with_sub) {
  std::array<bool, 256> table{};
  table[nul] = table[lf] = table[cr] = true;
  table[sub] = with_sub;
  return table;
}
constexpr auto stops_with_sub = stops(true);
constexpr auto stops_without_sub = stops(false);

// find_stop(from, table): the first stop from `from` on, which a stop at the end of the bytes
// read ensures, and whose search can then load past that end into the block's padding without
// counting the bytes left. Text runs are skipped 64 bytes at a time where the CPU compares
// sixteen at once (a line of a transaction file mostly lies within one such step), else a word
// at a time where a word's first byte is its lowest, else a byte at a time; among the bytes
// below 27, found from their flags, the first stop is taken and any other (a tab) passed over.
#if defined(__SSE2__)
constexpr std::size_t widest_load = 64;

// Bit i set where byte i of the sixteen at `at` is below 27: subtracting 26, stopping at 0,
// leaves 0 there. Exact for every byte, as a saturating subtraction borrows from no other byte.
std::uint64_t flags_below_27(const char* at) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i below_27 =
      _mm_cmpeq_epi8(_mm_subs_epu8(bytes, _mm_set1_epi8(26)), _mm_setzero_si128());
  return static_cast<unsigned>(_mm_movemask_epi8(below_27));
}

const char* find_stop(const char* from, const std::array<bool, 256>& table) {
  for (;; from += 64) {
    for (std::uint64_t flagged = flags_below_27(from) | flags_below_27(from + 16) << 16 |
                                 flags_below_27(from + 32) << 32 | flags_below_27(from + 48) << 48;
         flagged != 0; flagged &= flagged - 1) {
      const char* const candidate = from + std::countr_zero(flagged);
      if (table[static_cast<unsigned char>(*candidate)]) return candidate;
    }
  }
}
#else
constexpr std::size_t widest_load = 8;

// The high bit of each byte of the word that is below 27, as every stop is (NUL, LF, CR,
// SUB); exact from the lowest byte up to the first such byte, though bytes after it may be
// flagged too. With the bytes b_0 (the lowest) to b_7, the subtraction is, byte by byte,
// b_i - 27 - c_i, where the borrow c_i into byte i is 1 exactly when byte i - 1 borrowed
// (b_(i-1) < 27 + c_(i-1)), and c_0 = 0. Without a borrow in, byte i of the difference has its
// high bit set exactly when b_i < 27 (it wraps to 229..255) or b_i >= 155 (b_i - 27 >= 128),
// and ~word keeps that bit only where b_i < 128: so only b_i < 27 stays flagged. Every byte
// below the first one under 27 is 27 or more and borrows nothing, so the bytes up to that one
// see no borrow and are flagged exactly. A byte after it may see one (b_i = 27 then gives 255
// and is flagged though it is no stop); the scan takes the lowest flag alone, and looks at
// everything after it anew.
std::uint64_t bytes_below_27(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t high_bits = 0x8080808080808080u;
  return (word - ones * 27) & ~word & high_bits;
}

const char* find_stop(const char* from, const std::array<bool, 256>& table) {
  if constexpr (std::endian::native == std::endian::little) {
    for (;;) {
      std::uint64_t word;
      std::memcpy(&word, from, sizeof word);
      const std::uint64_t flagged = bytes_below_27(word);
      if (flagged == 0) {
        from += 8;
        continue;
      }
      const char* const candidate = from + std::countr_zero(flagged) / 8;
      if (table[static_cast<unsigned char>(*candidate)]) return candidate;
      from = candidate + 1;
    }
  } else {
    while (!table[static_cast<unsigned char>(*from)]) ++from;
    return from;
  }
}
#endif

// The block's padding past its capacity: a search loads at most widest_load bytes from a start
// no later than the sentinel stop directly after the bytes read, which may be at the capacity
// itself, so the load from there (the sentinel its first byte) ends within the padding. The
// padding starts as NULs, stops too, so nothing a load sees is ever undefined.
constexpr std::size_t block_padding = widest_load;

}  // namespace

LineReader::LineReader(BlockSource& source, std::size_t capacity, LineRules rules)
    : source_(source),
      rules_(rules),
      capacity_(capacity),
      block_(new char[capacity + block_padding]()) {}

bool LineReader::next_available() {
  if (!more_data_) return false;
  if (position_ == filled_) {
    position_ = 0;
    filled_ = source_.read_block(block_.get(), capacity_);
    block_[filled_] = nul;  // the sentinel stop
    if (filled_ == 0) {
      more_data_ = false;
      return false;
    }
  }
  // SUB is not taken: it stays the next character, and the end is met from now on.
  if (rules_.sub_ends_text && block_[position_] == sub) {
    more_data_ = false;
    return false;
  }
  return true;
}

bool LineReader::at_end() {
  return !next_available();
}

void LineReader::read_line(std::string& line) {
  std::string_view view;
  if (!read_line_unless_at_end(line, view)) throw RunFailure(FailureNumber::input_past_end_of_file);
  if (view.data() == line.data()) return;  // gathered there
  try {
    line.assign(view);
  } catch (const std::bad_alloc&) {
    throw RunFailure(FailureNumber::out_of_string_space);
  }
}

bool LineReader::read_line_unless_at_end(std::string& storage, std::string_view& line) {
  if (!next_available()) return false;
  line_bytes_ = 0;
  try {
    // Most lines lie whole in the block, ended by an LF or a CR LF: one search, and the line
    // is the run before its end. Any other run goes into the storage as the first of the
    // line's runs, and the line goes on.
    if (rules_.line_ends == LineEnds::text) {
      const auto& table = rules_.sub_ends_text ? stops_with_sub : stops_without_sub;
      const char* const start = block_.get() + position_;
      const char* const end = block_.get() + filled_;
      const char* const stop = find_stop(start, table);
      const auto length = static_cast<std::size_t>(stop - start);
      count_toward_limit(length);
      position_ = static_cast<std::size_t>(stop - block_.get());
      if (stop != end && *stop == lf) {
        ++position_;
        line = {start, length};
        return true;
      }
      if (end - stop >= 2 && stop[0] == cr && stop[1] == lf) {
        position_ += 2;
        line = {start, length};
        return true;
      }
      storage.assign(start, length);
    } else {
      storage.clear();
    }
    take_line(storage);
  } catch (const std::bad_alloc&) {
    throw RunFailure(FailureNumber::out_of_string_space);
  }
  line = storage;
  return true;
}

void LineReader::read_lines(LineTaker& taker) {
  std::string storage;  // for the lines that do not lie whole in a block
  std::string_view line;
  while (read_line_unless_at_end(storage, line)) taker.take(line);
}

void LineReader::append(std::string& line, const char* from, std::size_t count) {
  count_toward_limit(count);
  line.append(from, count);
}

void LineReader::count_toward_limit(std::size_t bytes) {
  if (bytes > longest_line - line_bytes_) throw RunFailure(FailureNumber::illegal_function_call);
  line_bytes_ += bytes;
}

void LineReader::take_line(std::string& line) {
  const auto& table = rules_.sub_ends_text ? stops_with_sub : stops_without_sub;
  while (next_available()) {
    const char* start = block_.get() + position_;
    const char* stop = find_stop(start, table);
    append(line, start, static_cast<std::size_t>(stop - start));
    position_ = static_cast<std::size_t>(stop - block_.get());
    if (position_ == filled_) continue;
    // A SUB is left where it is for next_available to meet.
    switch (*stop) {
      case cr:
        ++position_;
        if (rules_.line_ends == LineEnds::text && next_available() && block_[position_] == lf) {
          ++position_;
        }
        return;
      case lf:
        if (rules_.line_ends == LineEnds::text) {
          ++position_;
          return;
        }
        // From the keyboard the LF stays, with the LFs right after it and one CR after
        // them, which then does not end the line.
        do {
          append(line, &lf, 1);
          ++position_;
        } while (next_available() && block_[position_] == lf);
        if (next_available() && block_[position_] == cr) {
          append(line, &cr, 1);
          ++position_;
        }
        break;
      case nul:
        count_toward_limit(1);  // dropped, but read: endless NULs still end the line
        ++position_;
        break;
      default:
        break;
    }
  }
}

}  // namespace lotwright
