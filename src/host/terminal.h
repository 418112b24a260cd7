// The terminal as the program sees it: a 25x80 frame to show, keys to read, a bell, and
// standard output and standard error as plain byte streams. The POSIX terminal implements
// it for the real program; tests use fakes that record frames and feed keys.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lotwright::host {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;

enum class CursorShape { underline, block };

// One whole screen as the program wants it seen. Cells hold 8-bit character codes.
struct ScreenFrame {
  ScreenFrame() {
    for (auto& row : cells) row.fill(' ');
  }
  std::array<std::array<char, screen_columns>, screen_rows> cells;  // [row - 1][column - 1]
  int cursor_row = 1;                                               // 1 to 25
  int cursor_column = 1;  // 1 to 81; 81 stands after the last column and shows in column 80
  CursorShape cursor_shape = CursorShape::underline;

  bool operator==(const ScreenFrame&) const = default;
};

// A key press. A key with a character code carries it; a key without one (arrows, function
// keys, Alt combinations) carries its keyboard scan code instead and character 0.
struct Key {
  std::uint8_t character = 0;
  std::uint8_t scan_code = 0;

  static constexpr Key of_character(std::uint8_t code) { return Key{code, 0}; }
  static constexpr Key of_scan_code(std::uint8_t code) { return Key{0, code}; }
  constexpr bool has_character() const { return scan_code == 0; }
  bool operator==(const Key&) const = default;
};

// Scan codes of the keys without a character code that the line editor knows by name.
namespace scan_code {
inline constexpr std::uint8_t alt_escape = 1;
inline constexpr std::uint8_t shift_tab = 15;
inline constexpr std::uint8_t f1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t f10 = 68;
inline constexpr std::uint8_t home = 71;
inline constexpr std::uint8_t up = 72;
inline constexpr std::uint8_t page_up = 73;
inline constexpr std::uint8_t left = 75;
inline constexpr std::uint8_t right = 77;
inline constexpr std::uint8_t end = 79;
inline constexpr std::uint8_t down = 80;
inline constexpr std::uint8_t page_down = 81;
inline constexpr std::uint8_t insert = 82;
inline constexpr std::uint8_t delete_key = 83;
inline constexpr std::uint8_t shift_f1 = 84;  // Shift+F1..F10 84-93, Ctrl 94-103, Alt 104-113
inline constexpr std::uint8_t ctrl_left = 115;
inline constexpr std::uint8_t ctrl_right = 116;
inline constexpr std::uint8_t ctrl_end = 117;
inline constexpr std::uint8_t ctrl_page_down = 118;
inline constexpr std::uint8_t ctrl_home = 119;
inline constexpr std::uint8_t ctrl_page_up = 132;
inline constexpr std::uint8_t f11 = 133;
inline constexpr std::uint8_t f12 = 134;
inline constexpr std::uint8_t shift_f11 = 135;  // Shift+F11/F12 135-136, Ctrl 137-138, Alt 139-140
// An escape sequence the decoder does not know: consumed whole, refused by the editor.
inline constexpr std::uint8_t unknown = 255;
}  // namespace scan_code

enum class InputStatus {
  key,           // a key arrived
  timed_out,     // none within the wait
  end_of_input,  // redirected standard input is exhausted
  interrupted,   // the break signal (SIGINT stands for Ctrl-Break)
};

struct InputEvent {
  InputStatus status = InputStatus::timed_out;
  Key key;
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Whether standard input and standard output were terminals when the run began.
  virtual bool input_is_terminal() const = 0;
  virtual bool output_is_terminal() const = 0;

  // Makes the visible screen, if there is one, show this frame. Without one it does nothing.
  virtual void show(const ScreenFrame& frame) = 0;
  // As show, but the visible screen is cleared and drawn whole, whatever it showed before
  // (text that reached the terminal from elsewhere goes too).
  virtual void show_whole(const ScreenFrame& frame) = 0;
  virtual void ring_bell() = 0;

  // The next key, waiting at most `timeout` (zero: a poll; nullopt: as long as it takes).
  // With standard input redirected every byte is one character key, undecoded.
  virtual InputEvent read_key(std::optional<std::chrono::milliseconds> timeout) = 0;
  // Drops keys typed ahead on a terminal keyboard; a redirected input keeps its bytes.
  virtual void discard_typeahead() = 0;

  // Bytes to standard output exactly as given, whatever standard output is.
  virtual void write_standard_output(std::string_view bytes) = 0;
  // Bytes to standard error, for a script that reads the reason of a failure there; lost
  // without complaint when standard error is closed or nobody reads it. While the program
  // holds the terminal they may wait until it is given back, at the end of the run.
  virtual void write_standard_error(std::string_view bytes) = 0;
};

}  // namespace lotwright::host
