/*
 * Feeds key sequences to a LineEditor and compares its text, position, insert mode and last
 * reported step with a table row. Small helpers turn characters and scan codes into key lists that
 * operator+ joins, so one row can mix typing with cursor keys. Both tests hand their tables to one
 * shared loop, which builds a new editor for each row, so no row depends on the one before it.
 * Only the step of the last key is compared; what earlier keys reported is overwritten.
 */
#include "support/console/line_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lotwright {
namespace {

namespace sc = host::scan_code;
using host::Key;

// The cast goes through std::uint8_t because plain char may be signed: "\xff" has to become 255,
// not -1. Taking a view with a length lets a list hold a zero byte, as the Ctrl-@ row does with
// std::string_view("\0", 1).
std::vector<Key> chars(std::string_view text) {
  std::vector<Key> keys;
  for (const char c : text) keys.push_back(Key::of_character(static_cast<std::uint8_t>(c)));
  return keys;
}

// The left list is taken by value, so a shared list such as home is copied, not changed, and can
// serve many rows. Chains run from left to right: chars("abc") + home + chars("X") gives five
// keys.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Returns a list of one key instead of the key itself, so that operator+ can join it to the output
// of chars.
std::vector<Key> scan(std::uint8_t code) {
  return {Key::of_scan_code(code)};
}

// Position counts from 0 and may equal the length of the text: after "abc" it is 3. The
// insert_mode field is the state after the last key, and an editor starts in overwrite mode.
struct EditorCase {
  const char* name;
  std::vector<Key> keys;
  std::string text;
  std::size_t position;
  bool insert_mode;
  EditStep last;  // what the last key reported
};

// Also the expected step of keys that do nothing, such as Backspace on an empty answer: still
// editing, with no redraw position.
constexpr EditStep moved{EditOutcome::editing, std::nullopt};
// The position is the first one the change touched, counted from 0: "c" typed after "ab" reports
// 2, and a Tab typed at 5 reports 5.
constexpr EditStep changed_from(std::size_t position) {
  return {EditOutcome::editing, position};
}
// A refused key leaves text, position and mode alone, so rows that switch insert mode on before
// the refused key still expect true.
constexpr EditStep refused{EditOutcome::refused, std::nullopt};

void expect_edits(const std::vector<EditorCase>& cases) {
  for (const EditorCase& c : cases) {
    // The checks below are the same source lines for every row, so the trace is what names the row
    // that failed.
    SCOPED_TRACE(c.name);
    LineEditor editor;
    EditStep last;
    // Each key overwrites the step, so a row must end with the key whose report it wants to check.
    for (const Key key : c.keys) last = editor.apply(key);
    EXPECT_EQ(editor.text(), c.text);
    EXPECT_EQ(editor.position(), c.position);
    EXPECT_EQ(editor.insert_mode(), c.insert_mode);
    EXPECT_EQ(last.outcome, c.last.outcome);
    EXPECT_EQ(last.redraw_from, c.last.redraw_from);
  }
}

// Tab fills up to the next multiple of 8: at 1 it covers positions 1 to 7, replacing "bcdefgh" in
// overwrite mode and pushing it on in insert mode. Word left from the end of "one two  three",
// position 14, stops at 9 and then at 4, the starts of words. Left, Home, Right, Esc and Ctrl-J
// end insert mode, while typing, Backspace, Tab and refused keys keep it.
TEST(LineEditor, EachKeyChangesTextPositionAndModeAndReportsTheRedraw) {
  // Home ends insert mode, so a row that wants to insert at the start has to put insert after
  // home; the other order overwrites.
  const std::vector<Key> home = scan(sc::home);
  const std::vector<Key> insert = scan(sc::insert);
  // The literal with \xe9 is split before "cd" because a hex escape takes in all hex digits that
  // follow it, and c and d are hex digits.
  const std::vector<EditorCase> cases{
      {"typing appends", chars("abc"), "abc", 3, false, changed_from(2)},
      {"overwrite replaces", chars("abc") + home + chars("X"), "Xbc", 1, false, changed_from(0)},
      {"insert inserts", chars("abc") + home + insert + chars("X"), "Xabc", 1, true,
       changed_from(0)},
      {"Insert toggles", chars("a") + insert + insert, "a", 1, false, moved},
      {"control characters are typed", chars("\x01\x1a"), "\x01\x1a", 2, false, changed_from(1)},
      {"character 255 is typed", chars("\xff"), "\xff", 1, false, changed_from(0)},
      {"Backspace deletes before the position", chars("abc") + chars("\b"), "ab", 2, false,
       changed_from(2)},
      {"Backspace at 0 deletes the first character", chars("abc") + home + chars("\b"), "bc", 0,
       false, changed_from(0)},
      {"Backspace on an empty answer does nothing", chars("\b"), "", 0, false, moved},
      {"Backspace keeps insert mode", chars("ab") + insert + chars("\b"), "a", 1, true,
       changed_from(1)},
      {"Delete deletes at the position", chars("abc") + home + scan(sc::delete_key), "bc", 0, false,
       changed_from(0)},
      {"Delete at the end does nothing", chars("abc") + scan(sc::delete_key), "abc", 3, false,
       moved},
      {"Left moves back and ends insert mode", chars("abc") + insert + scan(sc::left), "abc", 2,
       false, moved},
      {"Left at 0 stays", chars("a") + home + scan(sc::left), "a", 0, false, moved},
      {"Right moves on", chars("abc") + home + scan(sc::right), "abc", 1, false, moved},
      {"Right at the end types a blank", chars("ab") + insert + scan(sc::right), "ab ", 3, false,
       changed_from(2)},
      {"End goes to the end", chars("abc") + home + scan(sc::end), "abc", 3, false, moved},
      {"Home in insert mode ends it", chars("abc") + insert + home + chars("X"), "Xbc", 1, false,
       changed_from(0)},
      {"word left over blanks and a word", chars("one two  three") + scan(sc::ctrl_left),
       "one two  three", 9, false, moved},
      {"word left twice", chars("one two  three") + scan(sc::ctrl_left) + scan(sc::ctrl_left),
       "one two  three", 4, false, moved},
      {"word left over punctuation", chars("ab,-cd") + scan(sc::ctrl_left) + scan(sc::ctrl_left),
       "ab,-cd", 0, false, moved},
      {"word right to the next word", chars("one two  three") + home + scan(sc::ctrl_right),
       "one two  three", 4, false, moved},
      {"word right from inside a word",
       chars("one two  three") + home + scan(sc::right) + scan(sc::ctrl_right) +
           scan(sc::ctrl_right),
       "one two  three", 9, false, moved},
      {"word right from the last word to the end",
       chars("ab cd") + home + scan(sc::ctrl_right) + scan(sc::ctrl_right), "ab cd", 5, false,
       moved},
      {"letters beyond ASCII separate words",
       chars("ab\xe9"
             "cd") +
           scan(sc::ctrl_left),
       "ab\xe9"
       "cd",
       3, false, moved},
      {"Ctrl+End deletes to the end",
       chars("abcdef") + home + scan(sc::right) + scan(sc::right) + scan(sc::ctrl_end), "ab", 2,
       false, changed_from(2)},
      {"Esc deletes everything", chars("abc") + insert + chars("\x1b"), "", 0, false,
       changed_from(0)},
      {"Tab at 0 gives 8 blanks", chars("\t"), "        ", 8, false, changed_from(0)},
      {"Tab at 5 gives 3 blanks", chars("abcde\t"), "abcde   ", 8, false, changed_from(5)},
      {"Tab at 8 gives 8 blanks", chars("abcdefgh\t"), "abcdefgh        ", 16, false,
       changed_from(8)},
      {"Tab overwrites in overwrite mode",
       chars("abcdefghij") + home + scan(sc::right) + chars("\t"), "a       ij", 8, false,
       changed_from(1)},
      {"Tab inserts in insert mode",
       chars("abcdefghij") + home + scan(sc::right) + insert + chars("\t"), "a       bcdefghij", 8,
       true, changed_from(1)},
      {"Ctrl-J does nothing but ends insert mode", chars("ab") + insert + chars("\n"), "ab", 2,
       false, moved},
      {"Ctrl-T does nothing", chars("ab") + insert + chars("\x14"), "ab", 2, true, moved},
      {"F1 does nothing", chars("ab") + insert + scan(sc::f1), "ab", 2, true, moved},
      {"F12 does nothing", chars("ab") + scan(sc::f12), "ab", 2, false, moved},
      {"Up is refused", chars("ab") + insert + scan(sc::up), "ab", 2, true, refused},
      {"Shift+F1 is refused", chars("ab") + scan(sc::shift_f1), "ab", 2, false, refused},
      {"an unknown sequence is refused", chars("ab") + scan(sc::unknown), "ab", 2, false, refused},
      {"Ctrl-G is refused", chars("ab\x07"), "ab", 2, false, refused},
      {"Ctrl-@ is refused", chars(std::string_view("\0", 1)), "", 0, false, refused},
      {"Enter finishes",
       chars("ab") + home + chars("\r"),
       "ab",
       0,
       false,
       {EditOutcome::finished, std::nullopt}},
      {"Ctrl-C breaks", chars("ab\x03"), "ab", 2, false, {EditOutcome::broken, std::nullopt}},
  };
  expect_edits(cases);
}

// The limit applies to the length a change would give, and a change that passes it is not made in
// part. A Tab after 250 letters needs 6 blanks to reach 256, so none is added; after 247 letters,
// one blank reaches 248 and is taken. Overwriting keeps the length at 255 and is still allowed.
TEST(LineEditor, ChangesBeyond255CharactersAreRefusedWhole) {
  const std::vector<Key> full = chars(std::string(255, 'a'));
  const std::vector<Key> home = scan(sc::home);
  const std::vector<Key> insert = scan(sc::insert);
  // Right at the end types a blank, so in a full answer it would be character 256. Being refused,
  // it also leaves insert mode on, which an accepted Right would end.
  const std::vector<EditorCase> cases{
      {"255 characters are taken", full, std::string(255, 'a'), 255, false, changed_from(254)},
      {"a 256th is refused", full + chars("b"), std::string(255, 'a'), 255, false, refused},
      {"inserting into a full answer is refused", full + home + insert + chars("b"),
       std::string(255, 'a'), 0, true, refused},
      {"overwriting in a full answer is taken", full + home + chars("b"),
       "b" + std::string(254, 'a'), 1, false, changed_from(0)},
      {"Right at the end of a full answer is refused and keeps insert mode",
       full + insert + scan(sc::right), std::string(255, 'a'), 255, true, refused},
      {"a Tab that would pass 255 is refused whole", chars(std::string(250, 'a') + "\t"),
       std::string(250, 'a'), 250, false, refused},
      {"a Tab that reaches 248 is taken", chars(std::string(247, 'a') + "\t"),
       std::string(247, 'a') + " ", 248, false, changed_from(247)},
  };
  expect_edits(cases);
}

}  // namespace
}  // namespace lotwright
