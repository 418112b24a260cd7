#include "support/console/line_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace lotwright {
namespace {

enum class Action : std::uint8_t {
  type_character,
  finish,
  backspace,
  delete_character,
  left,
  right,
  home,
  end,
  word_left,
  word_right,
  delete_to_end,
  delete_all,
  toggle_insert,
  tab,
  break_answer,
  nothing_insert_off,  // Ctrl-J
  nothing,             // Ctrl-T, F1-F12
  refuse,
};

// What each control character (codes 0-31) does. Codes 32-255 are typed characters.
constexpr std::array<Action, 32> control_actions{
    Action::refuse,              // 0  Ctrl-@
    Action::type_character,      // 1  Ctrl-A
    Action::word_left,           // 2  Ctrl-B
    Action::break_answer,        // 3  Ctrl-C
    Action::type_character,      // 4  Ctrl-D
    Action::delete_to_end,       // 5  Ctrl-E
    Action::word_right,          // 6  Ctrl-F
    Action::refuse,              // 7  Ctrl-G
    Action::backspace,           // 8  Ctrl-H, Backspace
    Action::tab,                 // 9  Ctrl-I, Tab
    Action::nothing_insert_off,  // 10 Ctrl-J
    Action::home,                // 11 Ctrl-K
    Action::refuse,              // 12 Ctrl-L
    Action::finish,              // 13 Ctrl-M, Enter
    Action::end,                 // 14 Ctrl-N
    Action::type_character,      // 15 Ctrl-O
    Action::type_character,      // 16 Ctrl-P
    Action::type_character,      // 17 Ctrl-Q
    Action::toggle_insert,       // 18 Ctrl-R
    Action::type_character,      // 19 Ctrl-S
    Action::nothing,             // 20 Ctrl-T: no function-key label line is offered
    Action::delete_all,          // 21 Ctrl-U
    Action::type_character,      // 22 Ctrl-V
    Action::type_character,      // 23 Ctrl-W
    Action::type_character,      // 24 Ctrl-X
    Action::type_character,      // 25 Ctrl-Y
    Action::type_character,      // 26 Ctrl-Z
    Action::delete_all,          // 27 Esc
    Action::right,               // 28 Ctrl-Backslash
    Action::left,                // 29 Ctrl-Right bracket
    Action::refuse,              // 30 Ctrl-^
    Action::refuse,              // 31 Ctrl-_
};

// Keys without a character code: only these are known; every other is refused.
Action scan_code_action(std::uint8_t code) {
  namespace sc = host::scan_code;
  switch (code) {
    case sc::left:
      return Action::left;
    case sc::right:
      return Action::right;
    case sc::home:
      return Action::home;
    case sc::end:
      return Action::end;
    case sc::ctrl_left:
      return Action::word_left;
    case sc::ctrl_right:
      return Action::word_right;
    case sc::ctrl_end:
      return Action::delete_to_end;
    case sc::insert:
      return Action::toggle_insert;
    case sc::delete_key:
      return Action::delete_character;
    case sc::f11:
    case sc::f12:
      return Action::nothing;
    default:
      return code >= sc::f1 && code <= sc::f10 ? Action::nothing : Action::refuse;
  }
}

Action action_of(host::Key key) {
  if (!key.has_character()) return scan_code_action(key.scan_code);
  if (key.character < control_actions.size()) return control_actions[key.character];
  return Action::type_character;
}

bool is_word_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Blanks from a position up to the next multiple of 8: 1 to 8 of them.
constexpr std::size_t tab_stop = 8;

}  // namespace

EditStep LineEditor::apply(host::Key key) {
  const Action action = action_of(key);
  switch (action) {
    case Action::type_character:
      return place(std::string(1, static_cast<char>(key.character)));
    case Action::tab:
      return place(std::string(tab_stop - position_ % tab_stop, ' '));
    case Action::finish:
      return {EditOutcome::finished, std::nullopt};
    case Action::break_answer:
      return break_step();
    case Action::refuse:
      return {EditOutcome::refused, std::nullopt};
    case Action::nothing:
      return {};
    case Action::toggle_insert:
      insert_mode_ = !insert_mode_;
      return {};
    case Action::backspace:
      if (position_ == 0) return erase(0, 1);
      --position_;
      return erase(position_, 1);
    case Action::delete_character:
      return erase(position_, 1);
    default:
      break;
  }

  // The remaining keys all leave insert mode off.
  if (action == Action::right && position_ == text_.size()) {
    // At the end the Right arrow types a blank; a refusal changes nothing, insert mode too.
    const EditStep step = place(" ");
    if (step.outcome == EditOutcome::editing) insert_mode_ = false;
    return step;
  }
  insert_mode_ = false;
  switch (action) {
    case Action::left:
      if (position_ > 0) --position_;
      return {};
    case Action::right:
      ++position_;
      return {};
    case Action::home:
      position_ = 0;
      return {};
    case Action::end:
      position_ = text_.size();
      return {};
    case Action::word_left:
      while (position_ > 0 && !is_word_character(text_[position_ - 1])) --position_;
      while (position_ > 0 && is_word_character(text_[position_ - 1])) --position_;
      return {};
    case Action::word_right:
      while (position_ < text_.size() && is_word_character(text_[position_])) ++position_;
      while (position_ < text_.size() && !is_word_character(text_[position_])) ++position_;
      return {};
    case Action::delete_to_end:
      return erase(position_, text_.size() - position_);
    case Action::delete_all:
      position_ = 0;
      return erase(0, text_.size());
    default:  // Action::nothing_insert_off
      return {};
  }
}

// Overwrites or inserts at the edit position by the mode and moves past the characters.
EditStep LineEditor::place(std::string_view characters) {
  const std::size_t count = characters.size();
  const std::size_t new_length =
      insert_mode_ ? text_.size() + count : std::max(text_.size(), position_ + count);
  if (new_length > max_length) return {EditOutcome::refused, std::nullopt};
  if (insert_mode_) {
    text_.insert(position_, characters);
  } else {
    text_.replace(position_, std::min(count, text_.size() - position_), characters);
  }
  const std::size_t from = position_;
  position_ += count;
  return {EditOutcome::editing, from};
}

EditStep LineEditor::erase(std::size_t from, std::size_t count) {
  if (from >= text_.size() || count == 0) return {};
  text_.erase(from, count);
  return {EditOutcome::editing, from};
}

}  // namespace lotwright
