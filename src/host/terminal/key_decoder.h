// The key decoder: turns the bytes a terminal keyboard sends into keys. Pure (no OS calls),
// fed byte by byte or in chunks; a sequence split across reads is still one key. It tells
// whether the bytes it holds may begin a longer sequence, so that the terminal can wait a
// moment for the rest before taking a lone Esc as the Esc key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal.h"

namespace lotwright::host {

class KeyDecoder {
 public:
  // Decodes the bytes, appending every key they complete to `keys`. Bytes that may begin a
  // longer sequence are held until more bytes or `finish_sequence` decide them.
  void feed(std::string_view bytes, std::vector<Key>& keys);
  void feed(std::uint8_t byte, std::vector<Key>& keys);

  // Whether bytes are held that may be the start of a longer sequence.
  bool holds_partial_sequence() const { return state_ != State::ground; }

  // No further byte came in time: the held bytes become keys (a lone Esc is the Esc key,
  // Esc Esc is Alt+Esc, Esc [ is Alt+[, a cut-off sequence is refused as unknown).
  void finish_sequence(std::vector<Key>& keys);

  // Forgets any held bytes (keys typed ahead are being discarded).
  void reset();

 private:
  enum class State {
    ground,
    escape,       // Esc seen (twice when alt_ is set)
    csi,          // Esc [ and then parameter or intermediate bytes
    csi_bracket,  // Esc [ [ : the Linux console's function keys
    ss3,          // Esc O and then parameter bytes
    utf8,         // inside a multi-byte UTF-8 character
  };

  void take(std::uint8_t byte, std::vector<Key>& keys);
  void take_in_ground(std::uint8_t byte, std::vector<Key>& keys);
  void take_in_escape(std::uint8_t byte, std::vector<Key>& keys);
  void take_in_sequence(std::uint8_t byte, std::vector<Key>& keys);
  void take_in_utf8(std::uint8_t byte, std::vector<Key>& keys);
  void emit(Key key, std::vector<Key>& keys);
  void start_sequence(State state);

  State state_ = State::ground;
  bool alt_ = false;        // an extra Esc came first: the key is Alt-modified
  std::string parameters_;  // parameter and intermediate bytes of the sequence so far
  bool parameters_overflow_ = false;
  int utf8_remaining_ = 0;  // continuation bytes still expected
  std::uint32_t utf8_value_ = 0;
  int utf8_length_ = 0;  // bytes of the whole character
};

}  // namespace lotwright::host
