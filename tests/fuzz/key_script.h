// Keystrokes from a fuzz input for a fake terminal. The bytes are keys: read through the key
// decoder when standard input is a terminal, as the real terminal reads them, and one
// character a byte when it is redirected. A record separator (code 30) and a letter stand for
// an event that is no byte: "B" the break signal (Ctrl-Break), "W" a wait in which no key
// comes, "E" the end of a redirected input. A wait, an event and the script's end each let a
// sequence the decoder holds time out.
#pragma once

#include <string_view>
#include <vector>

#include "fakes/fake_terminal.h"
#include "host/terminal/key_decoder.h"

namespace lotwright::fuzzing {

inline constexpr char event_mark = '\x1e';

struct ScriptRules {
  bool end_of_input_allowed = true;  // otherwise an "E" event is left out
};

inline void type_script(std::string_view script, testing::FakeTerminal& terminal,
                        ScriptRules rules = {}) {
  host::KeyDecoder decoder;
  std::vector<host::Key> keys;
  const auto take_keys = [&] {
    decoder.finish_sequence(keys);
    for (const host::Key& key : keys) terminal.events.push_back({host::InputStatus::key, key});
    keys.clear();
  };
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (c != event_mark) {
      if (terminal.input_is_terminal()) {
        decoder.feed(static_cast<std::uint8_t>(c), keys);
      } else {
        keys.push_back(host::Key::of_character(static_cast<std::uint8_t>(c)));
      }
      continue;
    }
    take_keys();
    const char event = i + 1 < script.size() ? script[++i] : '\0';
    if (event == 'B') {
      terminal.press_break();
    } else if (event == 'W') {
      terminal.idle(1);
    } else if (event == 'E' && rules.end_of_input_allowed) {
      terminal.end_input();
    }
  }
  take_keys();
}

}  // namespace lotwright::fuzzing
