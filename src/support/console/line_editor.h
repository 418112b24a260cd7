// The line editor under every console answer, as a state machine over the answer's text,
// its edit position and the insert-mode switch. Each key is one step that says what
// changed, so the screen is redrawn from the first changed position only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/terminal.h"

namespace lotwright {

enum class EditOutcome {
  editing,   // the answer goes on (it may or may not have changed)
  refused,   // the key changed nothing and asks for the bell
  finished,  // Enter: the answer is complete
  broken,    // Ctrl-C or Ctrl-Break: the program is to end
};

struct EditStep {
  EditOutcome outcome = EditOutcome::editing;
  // The first position whose character changed; the text from there to its end, and the
  // places deleted characters leave, are to be redrawn. Empty when the text is unchanged.
  std::optional<std::size_t> redraw_from;
};

class LineEditor {
 public:
  static constexpr std::size_t max_length = 255;

  // Invariants: text().size() <= max_length, position() <= text().size().
  const std::string& text() const { return text_; }
  std::size_t position() const { return position_; }
  bool insert_mode() const { return insert_mode_; }

  EditStep apply(host::Key key);
  // The break that reaches the console as a signal rather than as a key.
  static constexpr EditStep break_step() { return {EditOutcome::broken, std::nullopt}; }

 private:
  EditStep place(std::string_view characters);
  EditStep erase(std::size_t from, std::size_t count);

  std::string text_;
  std::size_t position_ = 0;
  bool insert_mode_ = false;
};

}  // namespace lotwright
