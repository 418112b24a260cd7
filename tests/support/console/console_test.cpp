/*
 * Checks the behaviour of Console with fakes in place of the terminal, clock and speaker, so that
 * no test needs a real screen or real time. A test builds a Rig, queues key events in its
 * terminal, calls the console, then compares the screen model, the frames and bytes the terminal
 * received, the bells, the tones and the elapsed time. Small helpers build key lists and
 * full-width rows, and two more check that an operation ends in a RunFailure or a ProgramEnd. Many
 * tests run a table of cases with a fresh Rig for each, because the screen, the queued events and
 * the clock keep their state between calls. Rows and columns count from 1 throughout.
 */
#include "support/console/console.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_speaker.h"
#include "fakes/recording_terminal.h"
#include "support/run/program_end.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

namespace sc = host::scan_code;
using host::CursorShape;
using host::Key;
using std::chrono::milliseconds;
using Keys = std::vector<Key>;

// Makes one character key of each byte, control characters included, so "ab\r" gives a, b and
// Enter. The cast to an unsigned byte comes first because char may be signed, and a code such as
// 233 must not turn negative on its way to the key.
Keys chars(std::string_view text) {
  Keys keys;
  for (const char c : text) keys.push_back(Key::of_character(static_cast<std::uint8_t>(c)));
  return keys;
}

// Returns a list of one key rather than the bare key, so that it joins with chars() through the
// operator+ below.
Keys scan(std::uint8_t code) {
  return {Key::of_scan_code(code)};
}

// Takes the left list by value and appends to that copy, so neither operand changes and a chain
// such as chars("ab") + scan(sc::home) + chars("\r") keeps the order in which the keys are to be
// typed.
Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Fills an expected text with blanks to the full width, since row() returns all the cells of a
// row: "ab" becomes ab and 78 blanks. A text longer than a row would be cut without notice, so a
// caller must split what wraps into one expectation for each row.
std::string padded(std::string text) {
  text.resize(host::screen_columns, ' ');
  return text;
}

// A console on fakes: a terminal that records frames and bells, a clock that stands still
// until something waits, a speaker that records tones.
struct Rig {
  // The two flags choose whether the console sees a terminal or a redirected stream on either
  // side; a test that passes none gets a terminal on both.
  explicit Rig(bool input_is_terminal = true, bool output_is_terminal = true)
      : terminal(clock, input_is_terminal, output_is_terminal) {}

  // Only queues the keys; nothing happens until the console reads. A second call appends, so keys
  // fed after a break event stand behind it as keys typed ahead.
  void feed(const Keys& keys) {
    for (const Key key : keys) terminal.events.push_back({host::InputStatus::key, key});
  }
  // r is the screen row from 1 to 25, while the cells are indexed from 0, hence r - 1. There is no
  // range check, so a row outside 1 to 25 would read past the cells.
  std::string row(int r) const {
    const auto& cells = console.screen().cells[r - 1];
    return std::string(cells.begin(), cells.end());
  }
  int cursor_row() const { return console.screen().cursor_row; }
  int cursor_column() const { return console.screen().cursor_column; }
  // Measures from the zero point of the steady clock, where the tests expect the fake clock to
  // start. It is therefore the total since the Rig was built, and successive checks in one test
  // add up.
  milliseconds elapsed() {
    return std::chrono::duration_cast<milliseconds>(clock.steady_now() - host::Clock::SteadyTime{});
  }

  // The order of these members matters, because they are built from top to bottom: the terminal
  // takes the clock, and the console takes all three fakes. Destruction runs the other way, so the
  // console goes before the objects it was given.
  testing::FakeClock clock;
  testing::RecordingTerminal terminal;
  testing::FakeSpeaker speaker;
  Console console{terminal, clock, speaker};
};

// Runs the operation and checks both the number and the message of the failure. An operation that
// returns normally is recorded as a test failure, and the test goes on; an exception of another
// type is not caught here and reaches the test framework.
template <typename Operation>
void expect_run_failure(Operation operation, FailureNumber number, std::string_view message) {
  try {
    operation();
    ADD_FAILURE() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.number(), static_cast<std::uint8_t>(number));
    EXPECT_EQ(failure.message(), message);
  }
}

// The counterpart for an orderly end of the program, which arrives as a ProgramEnd exception. Exit
// status 0 is part of the check: a break or the end of a polled input does not count as an error.
template <typename Operation>
void expect_program_end(Operation operation) {
  try {
    operation();
    ADD_FAILURE() << "the program did not end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_status, 0);
  }
}

// ---- Screen operations -------------------------------------------------------------------

TEST(Console, ClearScreenBlanksAllRowsAndHomesTheCursor) {
  Rig rig;
  // Row 25 is written as well because the line ends scroll only rows 1 to 24. A clear that covered
  // just the scrolling part would leave "bottom" standing.
  rig.console.move_cursor(25, 1);
  rig.console.print_line("bottom");
  rig.console.move_cursor(3, 1);
  rig.console.print_line("middle");
  rig.console.clear_screen();
  EXPECT_EQ(rig.console.screen(), host::ScreenFrame{});
  EXPECT_EQ(rig.terminal.last_frame, rig.console.screen());
}

TEST(Console, MoveCursorAcceptsRows1To25AndColumns1To80Only) {
  struct Case {
    int row;
    int column;
    bool valid;
  };
  const std::vector<Case> cases{{1, 1, true},   {25, 1, true}, {1, 80, true},  {25, 80, true},
                                {26, 1, false}, {0, 1, false}, {1, 81, false}, {1, 0, false},
                                {-1, 5, false}, {5, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.column);
    Rig rig;
    // Puts the cursor at a known place away from the corners, so that a refused move can be seen
    // to leave it there. Without this step, a refused move that reset the cursor to 1, 1 would
    // look the same as one that did nothing.
    rig.console.move_cursor(7, 7);
    if (c.valid) {
      rig.console.move_cursor(c.row, c.column);
      EXPECT_EQ(rig.cursor_row(), c.row);
      EXPECT_EQ(rig.cursor_column(), c.column);
      EXPECT_EQ(rig.terminal.last_frame, rig.console.screen());
    } else {
      expect_run_failure([&] { rig.console.move_cursor(c.row, c.column); },
                         FailureNumber::illegal_function_call, "Illegal function call");
      EXPECT_EQ(rig.cursor_row(), 7);
      EXPECT_EQ(rig.cursor_column(), 7);
    }
    // Holds for accepted and refused moves alike: moving the cursor writes no cells.
    EXPECT_EQ(rig.console.screen().cells, host::ScreenFrame{}.cells);
  }
}

TEST(Console, PrintLineStartsANewRowWhenTheTextDoesNotFitAndEndsTheLine) {
  struct Case {
    const char* name;
    int column;  // on row 3, after writing column - 1 dashes
    std::string text;
    int cursor_row;
    int cursor_column;
    std::vector<std::string> rows;  // rows 3, 4, 5
  };
  const std::string eighty(80, 'x');
  // With 69 dashes on the row, columns 70 to 80 leave room for 11 characters: 11 z stay on row 3,
  // while 12 z start on row 4 and the line end then goes to row 5. A text of 81 characters that
  // starts at column 1 gets no new row first; it wraps after the 80th. Column 81 means a full row
  // whose wrap is still pending, so an empty text uses up that wrap as its line end instead of
  // skipping a row.
  const std::vector<Case> cases{
      {"80 characters on row 3 end at row 4, column 1", 1, eighty, 4, 1, {eighty, "", ""}},
      {"81 characters end at row 5", 1, eighty + "y", 5, 1, {eighty, "y", ""}},
      {"a text that fits goes on the same row",
       70,
       std::string(11, 'z'),
       4,
       1,
       {std::string(69, '-') + std::string(11, 'z'), "", ""}},
      {"a text that does not fit starts on the next row",
       70,
       std::string(12, 'z'),
       5,
       1,
       {std::string(69, '-'), std::string(12, 'z'), ""}},
      {"the empty text is only a line end", 5, "", 4, 1, {"----", "", ""}},
      {"after column 80 the empty text makes one row change",
       81,
       "",
       4,
       1,
       {std::string(80, '-'), "", ""}},
      {"after column 80 any text starts on the next row",
       81,
       "a",
       5,
       1,
       {std::string(80, '-'), "a", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.console.move_cursor(3, 1);
    // For column 81 this writes 80 dashes, which fills the row and leaves the cursor behind column
    // 80 without changing the row yet.
    rig.console.write_text(std::string(c.column - 1, '-'));
    rig.console.print_line(c.text);
    EXPECT_EQ(rig.cursor_row(), c.cursor_row);
    EXPECT_EQ(rig.cursor_column(), c.cursor_column);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(rig.row(3 + r), padded(c.rows[r])) << "row " << 3 + r;
    EXPECT_EQ(rig.terminal.last_frame, rig.console.screen());
  }
}

TEST(Console, TextWrittenInRunsIsTextWrittenCharacterByCharacter) {
  // On a terminal and on a redirected output (with and without a screen): the same cells,
  // cursor and copy, whatever the text's length and the column it starts at.
  struct Streams {
    bool input_is_terminal;
    bool output_is_terminal;
  };
  for (const Streams streams : {Streams{true, true}, Streams{true, false}, Streams{false, false}}) {
    for (const int column : {1, 2, 40, 79, 80}) {
      // The lengths lie around the row boundaries: empty, part of a row, one less than a row, a
      // full row, one more, two rows and one, and more than three rows. Together with the start
      // columns they make runs that end just before, at and just after column 80.
      for (const std::size_t length : {0u, 1u, 40u, 79u, 80u, 81u, 161u, 250u}) {
        SCOPED_TRACE(::testing::Message() << streams.input_is_terminal << streams.output_is_terminal
                                          << " " << column << " " << length);
        std::string text;
        // The letters repeat after 26, and 80 is not a multiple of 26, so neighbouring rows hold
        // different text. A run put one row or one column off therefore shows up as different
        // cells.
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
        Rig in_runs(streams.input_is_terminal, streams.output_is_terminal);
        Rig by_characters(streams.input_is_terminal, streams.output_is_terminal);
        for (Rig* rig : {&in_runs, &by_characters}) {
          // Starts at row 23 so that the longer texts wrap past row 24 and scroll; the comparison
          // then covers scrolling in the middle of a run too.
          rig->console.move_cursor(23, 1);
          rig->console.write_text(std::string(column - 1, '-'));
        }
        in_runs.console.write_text(text);
        for (const char c : text) by_characters.console.write_character(c);
        EXPECT_EQ(in_runs.console.screen(), by_characters.console.screen());
        // Twice, so that a second text starts wherever the first one left the cursor.
        in_runs.console.write_text(text);
        for (const char c : text) by_characters.console.write_character(c);
        EXPECT_EQ(in_runs.console.screen(), by_characters.console.screen());
        // Compares the whole copy, with the dashes and both texts in it. On a terminal output both
        // copies should be the same as well, so the check needs no condition.
        EXPECT_EQ(in_runs.terminal.standard_output, by_characters.terminal.standard_output);
      }
    }
  }
}

TEST(Console, LineEndOnRow25ScrollsRows1To24AndKeepsRow25) {
  Rig rig;
  rig.console.move_cursor(1, 1);
  rig.console.print_line("first");
  rig.console.move_cursor(24, 1);
  rig.console.print_line("row 24");  // scrolls: "first" is lost, "row 24" moves to row 23
  rig.console.move_cursor(25, 1);
  // Its line end scrolls rows 1 to 24 a second time, which takes "row 24" from row 23 to row 22,
  // while row 25 keeps its text. The cursor does not stay on row 25 but goes to row 24, column 1.
  rig.console.print_line("row 25");
  EXPECT_EQ(rig.row(1), padded(""));
  EXPECT_EQ(rig.row(22), padded("row 24"));
  EXPECT_EQ(rig.row(24), padded(""));
  EXPECT_EQ(rig.row(25), padded("row 25"));
  EXPECT_EQ(rig.cursor_row(), 24);
  EXPECT_EQ(rig.cursor_column(), 1);
}

TEST(Console, TellsTheTerminalOnlyOfChangedScreens) {
  Rig rig;
  rig.console.clear_screen();  // the first screen is always shown
  EXPECT_EQ(rig.terminal.frames_shown, 1);
  rig.console.move_cursor(1, 1);  // no change
  EXPECT_EQ(rig.terminal.frames_shown, 1);
  // The text and its line end both change the model, yet they must reach the terminal as a single
  // frame, so the count rises by one and not by two.
  rig.console.print_line("one operation, one frame");
  EXPECT_EQ(rig.terminal.frames_shown, 2);
  EXPECT_EQ(rig.terminal.last_frame, rig.console.screen());
}

TEST(Console, ClearScreenClearsTheWholeTerminalEveryTime) {
  Rig rig;
  rig.console.clear_screen();
  rig.console.print_line("written");
  rig.console.clear_screen();
  // Nothing of the model changes, but the terminal may show what reached it from elsewhere.
  rig.console.clear_screen();
  // The three calls of clear_screen each count as a whole frame, even the last one, which changes
  // nothing in the model. The fourth frame shown is the one from print_line.
  EXPECT_EQ(rig.terminal.whole_frames_shown, 3);
  EXPECT_EQ(rig.terminal.frames_shown, 4);
  EXPECT_EQ(rig.terminal.last_frame, host::ScreenFrame{});
}

TEST(Console, TheConsoleDeviceWritesOntoTheScreenOfATerminalAsItWouldShowTheBytes) {
  struct Case {
    const char* name;
    int row;  // the cursor before
    int column;
    std::string characters;
    std::vector<std::string> rows;  // rows 3, 4, 5
    int cursor_row;
    int cursor_column;
  };
  const std::string eighty(80, 'x');
  // A full row leaves its wrap pending, and control codes treat that differently. CR cancels it,
  // so 80 characters and CR LF end at row 4. LF alone keeps it: the cursor goes down to row 4
  // still behind column 80, and the y after it wraps to row 5, column 1. The codes in the last
  // case fill 8 cells without being acted on, which puts the cursor at column 9.
  const std::vector<Case> cases{
      {"CR LF ends each line", 3, 1, "ab\r\ncd\r\n", {"ab", "cd", ""}, 5, 1},
      {"at the cursor, mid-row", 3, 4, "ab\r\n", {"   ab", "", ""}, 4, 1},
      {"80 characters, CR LF: one row change", 3, 1, eighty + "\r\n", {eighty, "", ""}, 4, 1},
      {"the 81st character wraps", 3, 1, eighty + "yz", {eighty, "yz", ""}, 4, 3},
      {"CR alone goes back to column 1", 3, 1, "abc\rX", {"Xbc", "", ""}, 3, 2},
      {"LF alone goes down and keeps the column", 3, 1, "ab\ncd", {"ab", "  cd", ""}, 4, 5},
      {"LF after column 80 keeps the wrap", 3, 1, eighty + "\ny", {eighty, "", "y"}, 5, 2},
      {"other codes go into cells", 3, 1, "\t\x1b[2J\x07\b.", {"\t\x1b[2J\x07\b.", "", ""}, 3, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.console.move_cursor(c.row, c.column);
    rig.console.write_standard_output(c.characters);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(rig.row(3 + r), padded(c.rows[r])) << "row " << 3 + r;
    EXPECT_EQ(rig.cursor_row(), c.cursor_row);
    EXPECT_EQ(rig.cursor_column(), c.cursor_column);
    // The console's own cursor_column() must agree with the column in the frame after this kind of
    // output as well.
    EXPECT_EQ(rig.console.cursor_column(), c.cursor_column);
    EXPECT_EQ(rig.terminal.last_frame, rig.console.screen());  // what a redraw draws
    // With a terminal as output the characters reach it as cells of a frame, not as bytes on the
    // standard output too.
    EXPECT_EQ(rig.terminal.standard_output, "");
  }
}

TEST(Console, TheConsoleDeviceScrollsRows1To24AtTheirEnd) {
  Rig rig;
  rig.console.move_cursor(1, 1);
  rig.console.print_line("first");
  rig.console.move_cursor(25, 1);
  rig.console.write_text("row 25");
  rig.console.move_cursor(24, 1);
  // "last" stands on row 24, and CR LF scrolls it to row 23. "next" is then written on row 24, and
  // the final LF scrolls both up by one more, to rows 22 and 23. That LF has no CR before it, so
  // the cursor keeps the column behind "next", which is 5.
  rig.console.write_standard_output("last\r\nnext\n");
  EXPECT_EQ(rig.row(1), padded(""));  // "first" scrolled away
  EXPECT_EQ(rig.row(22), padded("last"));
  EXPECT_EQ(rig.row(23), padded("next"));
  EXPECT_EQ(rig.row(24), padded(""));
  EXPECT_EQ(rig.row(25), padded("row 25"));
  EXPECT_EQ(rig.cursor_row(), 24);
  EXPECT_EQ(rig.cursor_column(), 5);
}

TEST(Console, TheConsoleDeviceGoesToARedirectedOutputByteForByteAndNotOnTheScreen) {
  for (const bool input_is_terminal : {true, false}) {
    SCOPED_TRACE(input_is_terminal);
    Rig rig(input_is_terminal, false);
    rig.console.move_cursor(3, 70);
    // From column 70 the 100 characters would wrap on the screen, and the text holds a bare CR, a
    // bare LF and an escape code. The output must get exactly these bytes, with no line end added
    // for a wrap and no LF turned into CR LF.
    const std::string characters = std::string(100, 'a') + "\rb\nc\r\n\x1b";
    rig.console.write_standard_output(characters);
    rig.console.write_standard_output("d");
    EXPECT_EQ(rig.terminal.standard_output, characters + "d");
    EXPECT_EQ(rig.console.screen().cells, host::ScreenFrame{}.cells);
    // The screen cursor stays where move_cursor put it, because these bytes do not pass through
    // the screen model at all.
    EXPECT_EQ(rig.cursor_row(), 3);
    EXPECT_EQ(rig.cursor_column(), 70);
  }
}

// ---- The line editor, key by key -----------------------------------------------------------

struct KeyCase {
  const char* name;
  Keys before;
  std::vector<Key> alternatives;  // the named key and its equivalent control characters
  std::string after;              // typed after the key: shows the position and the mode
  std::string answer;
  int bells;
};

TEST(ConsoleLineEditor, EveryKeyOfTheTableAndItsEquivalents) {
  const Keys home = scan(sc::home);
  const Keys insert = scan(sc::insert);
  const auto ch = [](std::uint8_t c) { return Key::of_character(c); };
  const auto key = [](std::uint8_t code) { return Key::of_scan_code(code); };
  // The typed X makes position and mode visible. After abc and Insert, Left puts the position on
  // c; X replaces it and gives abX, where insert mode still on would give abXc. Where a key must
  // leave the mode alone, as Ctrl-T, the result is Xabc. Backspace at 0 takes the a, then X
  // replaces the b: Xc. Tab after 5 characters adds 3 blanks to reach position 8.
  const std::vector<KeyCase> cases{
      {"Backspace deletes before the position", chars("abc"), {ch(8)}, "X", "abX", 0},
      {"Backspace at 0 deletes the first character", chars("abc") + home, {ch(8)}, "X", "Xc", 0},
      {"Delete deletes at the position", chars("abc") + home, {key(sc::delete_key)}, "X", "Xc", 0},
      {"Left moves back and ends insert mode",
       chars("abc") + insert,
       {key(sc::left), ch(29)},
       "X",
       "abX",
       0},
      {"Right moves on and ends insert mode",
       chars("abc") + home + insert,
       {key(sc::right), ch(28)},
       "X",
       "aXc",
       0},
      {"Right at the end types a blank", chars("ab"), {key(sc::right), ch(28)}, "X", "ab X", 0},
      {"Home goes to 0 and ends insert mode",
       chars("abc") + insert,
       {key(sc::home), ch(11)},
       "X",
       "Xbc",
       0},
      {"End goes to the end", chars("abc") + home, {key(sc::end), ch(14)}, "X", "abcX", 0},
      {"word left", chars("one two"), {key(sc::ctrl_left), ch(2)}, "X", "one Xwo", 0},
      {"word right", chars("one two") + home, {key(sc::ctrl_right), ch(6)}, "X", "one Xwo", 0},
      {"Ctrl+End deletes to the end",
       chars("abcd") + home + scan(sc::right),
       {key(sc::ctrl_end), ch(5)},
       "X",
       "aX",
       0},
      {"Esc deletes the answer", chars("abc"), {ch(27), ch(21)}, "X", "X", 0},
      {"Insert switches insert mode on",
       chars("abc") + home,
       {key(sc::insert), ch(18)},
       "X",
       "Xabc",
       0},
      {"Tab blanks to the next multiple of 8", chars("abcde"), {ch(9)}, "X", "abcde   X", 0},
      {"Ctrl-J does nothing but ends insert mode",
       chars("abc") + home + insert,
       {ch(10)},
       "X",
       "Xbc",
       0},
      {"Ctrl-T does nothing", chars("abc") + home + insert, {ch(20)}, "X", "Xabc", 0},
      {"F1 to F12 do nothing",
       chars("abc") + home + insert,
       {key(sc::f1), key(sc::f1 + 4), key(sc::f10), key(sc::f11), key(sc::f12)},
       "X",
       "Xabc",
       0},
      {"other keys are refused with the bell",
       chars("abc") + home + insert,
       {key(sc::up),
        key(sc::down),
        key(sc::page_up),
        key(sc::page_down),
        key(sc::ctrl_home),
        key(sc::ctrl_page_down),
        key(sc::ctrl_page_up),
        key(sc::shift_tab),
        key(sc::alt_escape),
        key(sc::shift_f1),
        key(sc::shift_f1 + 10),
        key(sc::shift_f1 + 20),
        key(sc::shift_f11),
        key(30),
        key(sc::unknown),
        ch(0),
        ch(7),
        ch(12),
        ch(30),
        ch(31)},
       "X",
       "Xabc",
       1},
  };
  for (const KeyCase& c : cases) {
    for (const Key alternative : c.alternatives) {
      // The fields are cast to int because a byte-sized value would be printed as a raw character,
      // which is unreadable for control codes.
      SCOPED_TRACE(::testing::Message() << c.name << ": character " << int{alternative.character}
                                        << ", scan code " << int{alternative.scan_code});
      Rig rig;
      // The final Enter is needed for ask_line to return. The empty prompt lets the answer start
      // at column 1, so an answer position and its column differ by one.
      rig.feed(c.before + Keys{alternative} + chars(c.after) + chars("\r"));
      EXPECT_EQ(rig.console.ask_line(""), c.answer);
      EXPECT_EQ(rig.terminal.bells, c.bells);
    }
  }
}

TEST(ConsoleLineEditor, CharacterKeysAndTheirControlCharactersAreTyped) {
  // The codes below 32 here are the ones the key table above does not list. Together with that
  // table, Break (3) and Enter (13), they account for each code from 0 to 31 once, so a code that
  // gains an editing function must move from this list to the table.
  const std::vector<std::uint8_t> codes{1,  4,  15, 16,  17,  19,  22,  23,  24,
                                        25, 26, 32, 'A', 'z', 127, 128, 233, 255};
  for (const std::uint8_t code : codes) {
    SCOPED_TRACE(int{code});
    Rig rig;
    // Home goes back to position 0 outside insert mode, so the code replaces the a and leaves the
    // b. Enter is pressed in the middle of the answer and must still return all of it.
    rig.feed(chars("ab") + scan(sc::home) + Keys{Key::of_character(code)} + chars("\r"));
    const std::string expected{static_cast<char>(code), 'b'};
    EXPECT_EQ(rig.console.ask_line(""), expected);
    EXPECT_EQ(rig.terminal.bells, 0);
  }
}

TEST(ConsoleLineEditor, AskLineReturnsTheAnswerExactlyAsTyped) {
  Rig rig;
  rig.console.move_cursor(5, 1);
  // The leading blank, the comma, the quotes and the two trailing blanks must all come back: the
  // editor neither trims nor splits what was typed.
  rig.feed(chars(" a, \"b\"  \r"));
  EXPECT_EQ(rig.console.ask_line("Input file spec (filename.ext) or END: "), " a, \"b\"  ");
  EXPECT_EQ(rig.row(5), padded("Input file spec (filename.ext) or END:  a, \"b\"  "));
  EXPECT_EQ(rig.cursor_row(), 6);
  EXPECT_EQ(rig.cursor_column(), 1);

  // The same Rig goes on at row 6, where the first line end left the cursor, so an empty answer
  // has to take exactly one row and end at row 7.
  rig.feed(chars("\r"));
  EXPECT_EQ(rig.console.ask_line("again: "), "");
  EXPECT_EQ(rig.cursor_row(), 7);
}

TEST(ConsoleLineEditor, CursorShapeFollowsInsertMode) {
  Rig rig;
  rig.feed(chars("a") + scan(sc::insert) + chars("b") + scan(sc::home) + chars("c\r"));
  EXPECT_EQ(rig.console.ask_line("? "), "cb");
  // One frame per change: the prompt, a, Insert, b, Home, c, Enter, the line end.
  std::vector<CursorShape> shapes;
  std::vector<int> columns;
  for (const host::ScreenFrame& frame : rig.terminal.frames) {
    shapes.push_back(frame.cursor_shape);
    columns.push_back(frame.cursor_column);
  }
  using enum CursorShape;
  // Insert gives the block cursor without moving it, and typing b keeps it. Home ends insert mode,
  // so the underline is back from the fifth frame on.
  EXPECT_EQ(shapes, (std::vector{underline, underline, block, block, underline, underline,
                                 underline, underline}));
  // The prompt takes two columns, so the answer starts at column 3. Typing c there leaves the
  // cursor at 4; Enter first takes it to the end of the answer, column 5, and the line end then to
  // column 1.
  EXPECT_EQ(columns, (std::vector{3, 4, 4, 5, 3, 4, 5, 1}));
}

TEST(ConsoleLineEditor, TheLimitIs255CharactersAndTheBell) {
  Rig rig;
  rig.feed(chars(std::string(255, 'a') + "\r"));
  EXPECT_EQ(rig.console.ask_line(""), std::string(255, 'a'));
  EXPECT_EQ(rig.terminal.bells, 0);

  // The 256th character is refused with one bell and dropped, and the Enter after it still works.
  // The bell count runs on from the first answer, which reached the limit exactly and rang none.
  rig.feed(chars(std::string(256, 'b') + "\r"));
  EXPECT_EQ(rig.console.ask_line(""), std::string(255, 'b'));
  EXPECT_EQ(rig.terminal.bells, 1);
}

TEST(ConsoleLineEditor, RedrawBlanksOnlyThePlacesDeletedCharactersLeave) {
  Rig rig;
  rig.console.move_cursor(5, 1);
  rig.console.print_line(std::string(40, '.'));
  rig.console.move_cursor(5, 1);
  rig.feed(chars("abc\b\b\r"));
  EXPECT_EQ(rig.console.ask_line("Name: "), "a");
  // The prompt takes columns 1 to 6 and abc columns 7 to 9. Two Backspaces blank columns 8 and 9
  // only; the dots from column 10 on were not touched by the answer, so 40 - 9 = 31 of them
  // remain.
  EXPECT_EQ(rig.row(5), padded("Name: a  " + std::string(31, '.')));
}

TEST(ConsoleLineEditor, AnAnswerWrapsAndItsTailMovesAcrossTheRowEnd) {
  Rig rig;
  rig.console.move_cursor(3, 1);
  const std::string prompt(75, 'P');
  rig.feed(chars("abcdefghij") + scan(sc::home) + scan(sc::insert) + chars("X"));
  // No Enter is queued, so the editor runs out of input while it waits and fails. That leaves the
  // wrapped answer on the screen for the checks, before a line end could move anything.
  expect_run_failure([&] { rig.console.ask_line(prompt); }, FailureNumber::input_past_end_of_file,
                     "Input past end of file");
  // Five columns are free after the prompt. At first they hold abcde; the X inserted at the front
  // pushes the e over the row end, which gives Xabcd here and efghij on the next row.
  EXPECT_EQ(rig.row(3), prompt + "Xabcd");
  EXPECT_EQ(rig.row(4), padded("efghij"));
  // Before the input ended, the cursor stood after the X, in insert mode.
  const host::ScreenFrame& after_x = rig.terminal.frames[rig.terminal.frames.size() - 2];
  EXPECT_EQ(after_x.cursor_row, 3);
  EXPECT_EQ(after_x.cursor_column, 77);
  EXPECT_EQ(after_x.cursor_shape, CursorShape::block);
  // The end of the input brings the cursor to the end of the answer.
  EXPECT_EQ(rig.cursor_row(), 4);
  EXPECT_EQ(rig.cursor_column(), 7);
  EXPECT_EQ(rig.console.screen().cursor_shape, CursorShape::underline);
}

TEST(ConsoleLineEditor, DeletingInsideAnAnswerOfThreeRowsRedrawsItsTailAndBlanksTheEnd) {
  // The prompt leaves 10 columns on row 3; the answer of 100 digits fills them, all of
  // row 4 and 10 columns of row 5.
  std::string digits;
  for (int i = 0; i < 100; ++i) digits += static_cast<char>('0' + i % 10);
  // Builds the keys that lead to a position: Home, then Right as many times. This works for
  // positions inside the answer only, because Right at the end types a blank instead of moving.
  const auto at = [](std::size_t position) {
    return scan(sc::home) + Keys(position, Key::of_scan_code(sc::right));
  };
  // Gives the digits with count characters removed at from. Backspace at position 50 is expected
  // as without(49, 1), Delete at position 5 as without(5, 1).
  const auto without = [&](std::size_t from, std::size_t count) {
    std::string text = digits;
    text.erase(from, count);
    return text;
  };
  struct Case {
    const char* name;
    Keys keys;
    std::string answer;
  };
  const std::vector<Case> cases{
      {"Delete on the first row", at(5) + scan(sc::delete_key), without(5, 1)},
      {"Backspace on the middle row", at(50) + chars("\b"), without(49, 1)},
      {"Backspace at the start of the middle row", at(10) + chars("\b"), without(9, 1)},
      {"Ctrl+End on the middle row", at(85) + scan(sc::ctrl_end), digits.substr(0, 85)},
      {"Ctrl+End on the first row", at(3) + chars("\x05"), digits.substr(0, 3)},
      {"Esc", at(40) + chars("\x1b"), ""},
      {"Esc and a new short answer", at(40) + chars("\x1bxy"), "xy"},
      {"Delete, then the answer grows again",
       at(0) + scan(sc::delete_key) + scan(sc::end) + chars("AB"), without(0, 1) + "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.console.move_cursor(3, 1);
    // All 100 digits are typed first, so each case starts from an answer on three rows, and what
    // is deleted later has to be blanked on rows that were really filled.
    rig.feed(chars(digits) + c.keys + chars("\r"));
    EXPECT_EQ(rig.console.ask_line(std::string(70, 'P')), c.answer);
    // Splits the expected answer as the screen does: 10 characters behind the prompt, the next 80
    // on row 4, the rest on row 5. After one deletion 99 characters remain, so the tail has 89, of
    // which 9 stand on row 5.
    const std::string tail = c.answer.size() > 10 ? c.answer.substr(10) : "";
    EXPECT_EQ(rig.row(3), padded(std::string(70, 'P') + c.answer.substr(0, 10)));
    EXPECT_EQ(rig.row(4), padded(tail.substr(0, std::min<std::size_t>(tail.size(), 80))));
    EXPECT_EQ(rig.row(5), padded(tail.size() > 80 ? tail.substr(80) : ""));
    EXPECT_EQ(rig.row(6), padded(""));
    // The line end goes below the last row the shortened answer still uses, not below the three
    // rows it once had: 99 characters end at row 6, 85 at row 5 and 3 at row 4.
    EXPECT_EQ(rig.cursor_row(), c.answer.size() > 10 ? (tail.size() > 80 ? 6 : 5) : 4);
    EXPECT_EQ(rig.cursor_column(), 1);
  }
}

TEST(ConsoleLineEditor, AnAnswerOnRow25ThatShrinksAndGrowsAgainScrollsOnlyOnce) {
  Rig rig;
  rig.console.move_cursor(23, 1);
  rig.console.print_line("above");
  rig.console.move_cursor(25, 1);
  const std::string prompt(70, 'P');
  // 15 characters wrap onto row 24 (one scroll); Backspace brings the answer back onto row
  // 25, and typing again goes on in the row the answer already has.
  rig.feed(chars("abcdefghijklmno\b\b\b\b\b\bXYZ\r"));
  EXPECT_EQ(rig.console.ask_line(prompt), "abcdefghiXYZ");
  EXPECT_EQ(rig.row(25), prompt + "abcdefghiX");
  // "above" was printed on row 23 and has moved up two rows: one for the first wrap, one for the
  // line end after the answer. A scroll for the second wrap would have put it on row 20.
  EXPECT_EQ(rig.row(21), padded("above"));
  EXPECT_EQ(rig.row(23), padded("YZ"));
  EXPECT_EQ(rig.row(24), padded(""));
  EXPECT_EQ(rig.cursor_row(), 24);
}

TEST(ConsoleLineEditor, EnterOnAnEarlierRowEndsTheLineBelowTheWholeAnswer) {
  Rig rig;
  rig.console.move_cursor(3, 1);
  // Home takes the cursor back to row 3 although the answer reaches row 4. A line end from the
  // cursor's own row would let "next" overwrite fghij.
  rig.feed(chars("abcdefghij") + scan(sc::home) + chars("\r"));
  EXPECT_EQ(rig.console.ask_line(std::string(75, 'P')), "abcdefghij");
  EXPECT_EQ(rig.cursor_row(), 5);
  EXPECT_EQ(rig.cursor_column(), 1);
  rig.console.print_line("next");
  EXPECT_EQ(rig.row(4), padded("fghij"));
  EXPECT_EQ(rig.row(5), padded("next"));
}

TEST(ConsoleLineEditor, AfterAScrollTheAnswerIsRedrawnWhereItNowStands) {
  Rig rig;
  // After 23 lines the cursor stands on row 24 and nothing has scrolled yet, so the scrolls that
  // follow come from the answer alone.
  for (int r = 1; r <= 23; ++r) rig.console.print_line("row " + std::to_string(r));
  const std::string prompt(78, 'P');
  // The literal is split after \x1b because a hex escape takes in all the hex digits that follow
  // it; the digits of the second answer would become part of the escape. The first answer wraps
  // and scrolls the prompt to row 23, so after Esc the new answer must be drawn from there and not
  // from row 24.
  rig.feed(
      chars("abcde\x1b"
            "12345\r"));
  EXPECT_EQ(rig.console.ask_line(prompt), "12345");
  // Typing past row 24 scrolled once, the line end after the answer once more.
  EXPECT_EQ(rig.row(1), padded("row 3"));
  EXPECT_EQ(rig.row(22), prompt + "12");
  EXPECT_EQ(rig.row(23), padded("345"));
  EXPECT_EQ(rig.row(24), padded(""));
  EXPECT_EQ(rig.cursor_row(), 24);
}

TEST(ConsoleLineEditor, AnAnswerOnRow25GoesOnAtRow24AndRow25Stays) {
  Rig rig;
  rig.console.move_cursor(23, 1);
  rig.console.print_line("above");
  rig.console.move_cursor(25, 1);
  const std::string prompt = "Press ENTER to continue? ";
  // The prompt has 25 characters, so 55 a fill row 25 exactly and bcdef goes to row 24. Deleting
  // the first a pulls the b back across the two rows to column 80 of row 25, and cdef is left on
  // row 24.
  rig.feed(chars(std::string(55, 'a') + "bcdef") + scan(sc::home) + scan(sc::delete_key) +
           chars("\r"));
  EXPECT_EQ(rig.console.ask_line(prompt), std::string(54, 'a') + "bcdef");
  EXPECT_EQ(rig.row(25), prompt + std::string(54, 'a') + "b");
  // The answer's tail scrolled "above" up to row 22, then the line end scrolled again.
  EXPECT_EQ(rig.row(21), padded("above"));
  EXPECT_EQ(rig.row(23), padded("cdef"));
  EXPECT_EQ(rig.row(24), padded(""));
  EXPECT_EQ(rig.cursor_row(), 24);
  EXPECT_EQ(rig.cursor_column(), 1);
}

TEST(ConsoleLineEditor, APromptThatFillsTheRowPutsTheAnswerOnTheNextRow) {
  Rig rig;
  rig.console.move_cursor(2, 1);
  // The answer reaches row 3 and is then deleted, so row 3 must be blanked and the cursor brought
  // back behind column 80 of row 2. Only then does Enter make one row change.
  rig.feed(chars("ab\x1b\r"));
  EXPECT_EQ(rig.console.ask_line(std::string(80, 'P')), "");
  EXPECT_EQ(rig.row(3), padded(""));
  // The empty answer leaves the cursor after column 80: one line end, one row.
  EXPECT_EQ(rig.cursor_row(), 3);
  EXPECT_EQ(rig.cursor_column(), 1);
}

// ---- Break and the end of input -------------------------------------------------------------

TEST(ConsoleLineEditor, BreakWritesBreakAtTheEndOfTheAnswerAndEndsTheProgram) {
  struct Case {
    const char* name;
    std::string prompt;
    bool as_signal;                 // Ctrl-Break (the signal) rather than Ctrl-C (the key)
    std::vector<std::string> rows;  // from row 6
    int cursor_row;
    int cursor_column;
  };
  // The prompt of 44 characters, 19 and *Break* take 53 columns, so the cursor ends at 54 with no
  // line end after it. With a prompt of 78, the 19 fills row 6, and the whole word goes to row 7.
  const std::vector<Case> cases{
      {"Ctrl-C",
       "Please enter year for computation of gains: ",
       false,
       {"Please enter year for computation of gains: 19*Break*", ""},
       6,
       54},
      {"Ctrl-Break",
       "Please enter year for computation of gains: ",
       true,
       {"Please enter year for computation of gains: 19*Break*", ""},
       6,
       54},
      {"after column 80 it goes on at the next row",
       std::string(78, 'P'),
       false,
       {std::string(78, 'P') + "19", "*Break*"},
       7,
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.console.move_cursor(6, 1);
    // Home and Insert put the cursor at the front with the block shape. The word must still come
    // behind the 19 without overwriting it, and the cursor must be an underline again at the end.
    rig.feed(chars("19") + scan(sc::home) + scan(sc::insert));
    if (c.as_signal) {
      rig.terminal.press_break();
    } else {
      rig.feed(chars("\x03"));
    }
    // These 12 keys, Enter included, stand behind the break in the queue. They must be discarded
    // rather than read, which the count of 12 below confirms.
    rig.feed(chars("typed ahead\r"));
    expect_program_end([&] { rig.console.ask_line(c.prompt); });
    EXPECT_EQ(rig.row(6), padded(c.rows[0]));
    EXPECT_EQ(rig.row(7), padded(c.rows[1]));
    EXPECT_EQ(rig.cursor_row(), c.cursor_row);
    EXPECT_EQ(rig.cursor_column(), c.cursor_column);
    EXPECT_EQ(rig.console.screen().cursor_shape, CursorShape::underline);
    EXPECT_EQ(rig.terminal.discarded, 12);
    EXPECT_EQ(rig.terminal.last_frame, rig.console.screen());
  }
}

// A break while a device was waited for, outside any answer: "*Break*" at the cursor, the
// keys typed ahead dropped, the orderly end; on the screen and to a redirected output.
TEST(Console, ABreakDuringAWaitForADeviceEndsAsDuringAnAnswer) {
  for (const bool output_is_terminal : {true, false}) {
    SCOPED_TRACE(output_is_terminal);
    Rig rig(true, output_is_terminal);
    rig.console.move_cursor(6, 1);
    rig.console.write_text("Reading");
    rig.feed(chars("typed ahead"));
    expect_program_end([&] { rig.console.end_by_break(); });
    EXPECT_EQ(rig.row(6), padded("Reading*Break*"));
    EXPECT_EQ(rig.terminal.discarded, 11);
    EXPECT_EQ(rig.terminal.last_frame, rig.console.screen());
    if (!output_is_terminal) {
      EXPECT_EQ(rig.terminal.standard_output, "Reading*Break*");
    }
  }
}

// The two characters already typed are not returned as an answer: without an Enter, the end of the
// input makes the whole call fail.
TEST(ConsoleLineEditor, TheEndOfARedirectedInputFailsTheAnswer) {
  Rig rig(false, true);
  rig.feed(chars("ab"));
  rig.terminal.end_input();
  expect_run_failure([&] { rig.console.ask_line("? "); }, FailureNumber::input_past_end_of_file,
                     "Input past end of file");
}

// ---- The poll and the keyboard device ---------------------------------------------------------

TEST(Console, PollKeyGivesOneCharacterOrNulAndAScanCodeAndNeverWaits) {
  struct Case {
    const char* name;
    std::vector<host::InputEvent> events;
    std::vector<std::string> polls;
  };
  const auto key = [](Key k) { return host::InputEvent{host::InputStatus::key, k}; };
  // Stands for Ctrl-Break, which arrives as an event status without a key. Ctrl-C arrives as
  // character 3 instead, and a poll hands that to the caller.
  const host::InputEvent brk{host::InputStatus::interrupted, {}};
  // A key with a scan code comes back as a string of two characters, NUL and the code, so Up gives
  // NUL and 72. The expected values are built as std::string from single characters because a
  // plain literal would end at the NUL when converted.
  const std::vector<Case> cases{
      {"no key", {}, {""}},
      {"Enter", {key(Key::of_character(13))}, {"\r", ""}},
      {"Ctrl-C is a key", {key(Key::of_character(3))}, {"\x03"}},
      {"Up", {key(Key::of_scan_code(sc::up))}, {std::string{'\0', 72}}},
      {"F1 and F10",
       {key(Key::of_scan_code(sc::f1)), key(Key::of_scan_code(sc::f10))},
       {std::string{'\0', 59}, std::string{'\0', 68}}},
      {"keys typed ahead come in order",
       {key(Key::of_character('a')), key(Key::of_character('b'))},
       {"a", "b", ""}},
      {"Ctrl-Break is dropped and the poll looks again", {brk, key(Key::of_character('x'))}, {"x"}},
      {"Ctrl-Break alone gives nothing", {brk}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.terminal.events.assign(c.events.begin(), c.events.end());
    for (const std::string& expected : c.polls) EXPECT_EQ(rig.console.poll_key(), expected);
    // The fake clock moves when something waits, so zero elapsed time shows that no poll waited,
    // not even the one that dropped a break and looked again.
    EXPECT_EQ(rig.elapsed(), milliseconds{0});
  }
}

TEST(Console, PollKeyEndsTheProgramAtTheEndOfARedirectedInput) {
  Rig rig(false, true);
  rig.terminal.end_input();
  // An empty string would tell the caller that no key has come yet, and a loop that polls until
  // one comes would run on for ever. So the end of the input ends the program here, and without
  // writing *Break*.
  expect_program_end([&] { rig.console.poll_key(); });
  EXPECT_EQ(rig.terminal.standard_output, "");
}

TEST(Console, PollKeyWithinWaitsUpToItsTimeout) {
  Rig rig;
  EXPECT_EQ(rig.console.poll_key_within(milliseconds{250}), "");
  EXPECT_EQ(rig.elapsed(), milliseconds{250});

  rig.terminal.type("\r");
  // The key is already queued, so the call returns at once and the clock stays at 250 ms from the
  // first wait.
  EXPECT_EQ(rig.console.poll_key_within(milliseconds{250}), "\r");
  EXPECT_EQ(rig.elapsed(), milliseconds{250});

  // A break in the wait is dropped; the wait goes on to its deadline, not past it.
  rig.terminal.press_break();
  EXPECT_EQ(rig.console.poll_key_within(milliseconds{100}), "");
  EXPECT_EQ(rig.elapsed(), milliseconds{350});
}

TEST(Console, WaitCharacterReadsKeysWithoutEcho) {
  Rig rig;
  rig.terminal.type("a");
  rig.terminal.press(sc::up);
  rig.terminal.press_break();
  rig.terminal.type("\r");
  rig.terminal.end_input();
  // The calls read the queue in order. Up gives a single NUL and its scan code is not delivered
  // afterwards: the next call skips the break and returns the Enter. The end of the input is
  // nullopt, which differs from the NUL of a scan code key.
  EXPECT_EQ(rig.console.wait_character(), 'a');
  EXPECT_EQ(rig.console.wait_character(), '\0');
  EXPECT_EQ(rig.console.wait_character(), '\r');
  EXPECT_EQ(rig.console.wait_character(), std::nullopt);
  EXPECT_EQ(rig.console.screen(), host::ScreenFrame{});
}

// ---- Tones and the clock --------------------------------------------------------------------

TEST(Console, ATonePlaysInTheBackgroundAndTheNextWaitsForIt) {
  Rig rig;
  // Starts at 0 ms and would sound until 275; the call itself returns at once. The second tone
  // waits for that moment and lasts until 550. After 100 ms more the clock is at 375, so the third
  // call waits up to 550 and its tone of 1000 ms ends at 1550. The last call comes at 2050, when
  // nothing sounds any more.
  rig.console.sound_tone(440, 5);
  EXPECT_EQ(rig.elapsed(), milliseconds{0});
  rig.console.sound_tone(440, 5);
  EXPECT_EQ(rig.elapsed(), milliseconds{275});  // 5 ticks of 1/18.2 s
  rig.clock.advance(milliseconds{100});
  rig.console.sound_tone(880, 18.2f);
  EXPECT_EQ(rig.elapsed(), milliseconds{550});
  rig.clock.advance(milliseconds{1500});
  rig.console.sound_tone(37, 1);  // the last tone has ended: no wait
  EXPECT_EQ(rig.elapsed(), milliseconds{2050});

  ASSERT_EQ(rig.speaker.tones.size(), 4u);
  EXPECT_EQ(rig.speaker.tones[0].frequency_hz, 440);
  EXPECT_EQ(rig.speaker.tones[0].duration, milliseconds{275});
  EXPECT_EQ(rig.speaker.tones[2].frequency_hz, 880);
  EXPECT_EQ(rig.speaker.tones[2].duration, milliseconds{1000});
  EXPECT_EQ(rig.speaker.tones[3].duration, milliseconds{55});
}

TEST(Console, DurationZeroStopsTheToneAndStartsNone) {
  Rig rig;
  rig.console.sound_tone(440, 5);
  // Besides stopping the speaker, this must forget the time until which the first tone would have
  // sounded; otherwise the next call would wait 275 ms. The speaker gets two tones in all, none
  // for the duration 0.
  rig.console.sound_tone(440, 0);
  EXPECT_EQ(rig.speaker.stops, 1);
  rig.console.sound_tone(440, 5);
  EXPECT_EQ(rig.elapsed(), milliseconds{0});
  EXPECT_EQ(rig.speaker.tones.size(), 2u);
}

TEST(Console, FrequencyZeroIsASilentToneThatTakesItsTime) {
  Rig rig;
  rig.console.sound_tone(0, 5);
  // The speaker is told nothing, so the console itself has to keep the time of the silent tone:
  // the next call waits the full 275 ms before it plays.
  EXPECT_TRUE(rig.speaker.tones.empty());
  rig.console.sound_tone(440, 5);
  EXPECT_EQ(rig.elapsed(), milliseconds{275});
  EXPECT_EQ(rig.speaker.tones.size(), 1u);
}

TEST(Console, ToneArgumentsOutOfRangeAreIllegalFunctionCalls) {
  struct Case {
    int frequency;
    float duration;
    bool valid;
  };
  // Apart from 0, frequencies run from 37 to 32767. Durations end between 65535.25, accepted, and
  // 65535.5, refused; even a tiny negative one is refused rather than taken as 0. The case with 20
  // and 0.0 shows that the frequency is checked although a duration of 0 starts no tone.
  const std::vector<Case> cases{
      {440, -1.0f, false}, {440, -0x1p-20f, false}, {440, 65535.5f, false}, {440, 70000.0f, false},
      {36, 5.0f, false},   {1, 5.0f, false},        {-1, 5.0f, false},      {32768, 5.0f, false},
      {37, 5.0f, true},    {32767, 5.0f, true},     {440, 65534.5f, true},  {440, 65535.25f, true},
      {20, 0.0f, false},   {440, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frequency << " Hz, " << c.duration << " ticks");
    Rig rig;
    if (c.valid) {
      EXPECT_NO_THROW(rig.console.sound_tone(c.frequency, c.duration));
    } else {
      expect_run_failure([&] { rig.console.sound_tone(c.frequency, c.duration); },
                         FailureNumber::illegal_function_call, "Illegal function call");
      EXPECT_TRUE(rig.speaker.tones.empty());
    }
  }
}

TEST(ConsoleLineEditor, TheBellWaitsForASoundingTone) {
  Rig rig;
  // Up is a key the editor refuses, so it rings the bell once; Enter then ends the answer. Before
  // any tone the bell comes at once, and after sound_tone it has to wait until 275 ms.
  rig.feed(scan(sc::up) + chars("\r"));
  rig.console.ask_line("");
  rig.console.sound_tone(440, 5);
  rig.feed(scan(sc::up) + chars("\r"));
  rig.console.ask_line("");
  ASSERT_EQ(rig.terminal.bell_times.size(), 2u);
  EXPECT_EQ(rig.terminal.bell_times[0], host::Clock::SteadyTime{});
  EXPECT_EQ(rig.terminal.bell_times[1], host::Clock::SteadyTime{} + milliseconds{275});
}

TEST(Console, SecondsSinceMidnightIsTheTimeOfDayInSinglePrecision) {
  struct Case {
    milliseconds time_of_day;
    float seconds;  // exact
  };
  using std::chrono::hours;
  // The time is cut to hundredths and then rounded to the nearest float. Between 32768 and 65536
  // floats lie 1/256 apart, and 0.07 * 256 = 17.92, so 12:00:00.07 becomes 43200 + 18/256. Above
  // 65536 the step is 1/128, and 0.99 * 128 = 126.72 gives 127/128.
  const std::vector<Case> cases{
      {milliseconds{0}, 0.0f},
      {milliseconds{50}, 0x1.99999ap-5f},    // 0.05 rounded to single precision
      {milliseconds{1234}, 0x1.3ae148p+0f},  // 1.23: whole hundredths only
      {hours{12} + milliseconds{70}, 43200.0f + 18.0f / 256.0f},
      {hours{23} + std::chrono::minutes{59} + milliseconds{59990}, 86399.0f + 127.0f / 128.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time_of_day.count());
    Rig rig;
    rig.clock.set_time_of_day(c.time_of_day);
    // Compares the bit patterns, so a result that is off by the last bit fails, and so would a
    // negative zero at midnight, which compares equal to 0.0 as a number.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(rig.console.seconds_since_midnight()),
              std::bit_cast<std::uint32_t>(c.seconds));
  }
}

TEST(Console, AReadingJustAfterMidnightIsBelowOneJustBefore) {
  Rig rig;
  rig.clock.set_time_of_day(std::chrono::hours{24} - milliseconds{20});
  const float before = rig.console.seconds_since_midnight();
  // From 20 ms before midnight to 20 ms after it. The reading starts again at 0 and becomes 0.02,
  // so a later reading minus an earlier one can be negative.
  rig.clock.advance(milliseconds{40});
  const float after = rig.console.seconds_since_midnight();
  EXPECT_LT(after, before);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(after), std::bit_cast<std::uint32_t>(0x1.47ae14p-6f));
}

// ---- Redirected standard streams -------------------------------------------------------------

TEST(Console, RedirectedStreamsCarryPromptsLinesAndFinishedAnswers) {
  struct Case {
    const char* name;
    bool input_is_terminal;
    bool output_is_terminal;
    std::string standard_output;
    std::string row5;
    std::string row6;
  };
  // With both streams redirected the answers go to the output alone, so the screen rows hold just
  // the prompts. With a terminal on either side the screen shows the answers too.
  const std::vector<Case> cases{
      {"both terminals", true, true, "", "Name: ac", "Next: xy"},
      {"output redirected", true, false, "Title\r\nName: ac\r\nNext: xy\r\n", "Name: ac",
       "Next: xy"},
      {"input redirected", false, true, "", "Name: ac", "Next: xy"},
      {"both redirected", false, false, "Title\r\nName: ac\r\nNext: xy\r\n", "Name: ", "Next: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.input_is_terminal, c.output_is_terminal);
    // A CR ends an answer; the LF after it is ignored by the next answer.
    rig.terminal.type("ab\bc\r\nxy\r");
    rig.console.clear_screen();
    rig.console.move_cursor(1, 1);
    rig.console.print_line("Title");
    rig.console.move_cursor(5, 1);
    EXPECT_EQ(rig.console.ask_line("Name: "), "ac");
    EXPECT_EQ(rig.console.ask_line("Next: "), "xy");
    EXPECT_EQ(rig.terminal.standard_output, c.standard_output);
    EXPECT_EQ(rig.row(1), padded("Title"));
    EXPECT_EQ(rig.row(5), padded(c.row5));
    EXPECT_EQ(rig.row(6), padded(c.row6));
  }
}

TEST(Console, ARedirectedOutputGetsEveryLineEndOfTheScreenAsCrLf) {
  Rig rig(true, false);
  rig.console.print_line(std::string(100, 'a'));  // wraps after 80
  rig.console.write_text("abc");
  // Behind abc 77 columns are free, one too few for 78 characters. The line end that print_line
  // puts in first must reach the output as CR LF too, like the wrap after 80 characters above.
  rig.console.print_line(std::string(78, 'b'));  // does not fit: a line end first
  rig.console.write_character('s');              // the screen device
  rig.console.end_screen_line();
  rig.console.move_cursor(10, 70);  // screen only
  rig.console.clear_screen();       // screen only
  EXPECT_EQ(rig.terminal.standard_output, std::string(80, 'a') + "\r\n" + std::string(20, 'a') +
                                              "\r\nabc\r\n" + std::string(78, 'b') + "\r\ns\r\n");
}

TEST(Console, BreakIsWrittenToARedirectedOutputWithoutALineEnd) {
  for (const bool input_is_terminal : {true, false}) {
    SCOPED_TRACE(input_is_terminal);
    Rig rig(input_is_terminal, false);
    rig.terminal.type("19\x03");
    expect_program_end([&] { rig.console.ask_line("Year: "); });
    // The 19 is missing because an answer goes to a redirected output when Enter finishes it, and
    // the break comes before that.
    EXPECT_EQ(rig.terminal.standard_output, "Year: *Break*");
  }
}

TEST(Console, ARedirectedInputFollowsTheKeyTableByteForByte) {
  Rig rig(false, true);
  // 127 is a character here, 8 is Backspace, 9 is Tab; an LF ends the answer as a CR does,
  // and the CR after it ends the next one.
  rig.terminal.type("a\x7f\x62\b\tx\n\r");
  EXPECT_EQ(rig.console.ask_line(""), "a\x7f      x");
  EXPECT_EQ(rig.console.ask_line(""), "");
  EXPECT_TRUE(rig.terminal.events.empty());
}

TEST(Console, ARedirectedInputTakesAnLfAsEnterUnlessItFollowsACr) {
  struct Case {
    const char* name;
    bool input_is_terminal;
    std::string keys;
    std::vector<std::string> answers;
  };
  // Only an LF straight after a CR is dropped. In CR LF LF the first LF belongs to the CR, and the
  // second one is an Enter that gives the empty answer. In LF CR both end an answer, because the
  // pairing works in one direction only.
  const std::vector<Case> cases{
      {"LF", false, "ab\ncd\n", {"ab", "cd"}},
      {"CR LF", false, "ab\r\ncd\r\n", {"ab", "cd"}},
      {"CR", false, "ab\rcd\r", {"ab", "cd"}},
      {"LF LF: an empty answer between", false, "ab\n\ncd\n", {"ab", "", "cd"}},
      {"LF CR: no CR goes with an LF", false, "ab\n\rcd\r", {"ab", "", "cd"}},
      {"CR LF LF", false, "ab\r\n\ncd\r", {"ab", "", "cd"}},
      {"CR CR LF", false, "ab\r\r\ncd\r", {"ab", "", "cd"}},
      {"an LF at the start of an answer", false, "\nab\n", {"", "ab"}},
      // On a terminal Ctrl-J is a key of its own, which does nothing.
      {"Ctrl-J on a terminal", true, "ab\ncd\r\n\r", {"abcd", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The output is redirected in all cases, the one with a terminal as input included, so the
    // transcript can be checked the same way: prompt, answer, CR LF.
    Rig rig(c.input_is_terminal, false);
    rig.terminal.type(c.keys);
    std::string transcript;
    for (const std::string& expected : c.answers) {
      EXPECT_EQ(rig.console.ask_line("? "), expected);
      transcript += "? " + expected + "\r\n";
    }
    EXPECT_EQ(rig.terminal.standard_output, transcript);
    // Nothing is left that makes an answer: an LF after the last CR is dropped.
    rig.terminal.end_input();
    expect_run_failure([&] { rig.console.ask_line(""); }, FailureNumber::input_past_end_of_file,
                       "Input past end of file");
  }
}

TEST(Console, TheLfOfACrIsDroppedByTheNextReadWhateverItIs) {
  // The start screen's poll takes the CR; the answer after it meets the LF first.
  Rig rig(false, false);
  rig.terminal.type("\r\nEND\n");
  EXPECT_EQ(rig.console.poll_key(), "\r");
  EXPECT_EQ(rig.console.ask_line("? "), "END");

  // A poll after a CR drops its LF and looks again: the next key, or nothing.
  Rig polled(false, false);
  polled.terminal.type("x\r\n\ny\r\n");
  // An LF that counts as Enter is reported as "\r", so a caller has one Enter to test for. After
  // the first CR its LF is dropped and the second LF gives the next "\r"; after the last CR the LF
  // is dropped and nothing is left, hence the empty string.
  for (const char* expected : {"x", "\r", "\r", "y", "\r", ""}) {
    EXPECT_EQ(polled.console.poll_key(), expected);
  }
  EXPECT_EQ(polled.elapsed(), milliseconds{0});

  // Neither a break nor a wait between the CR and the LF parts them.
  Rig parted(false, false);
  parted.terminal.type("ab\r");
  parted.terminal.press_break();
  parted.terminal.idle(1);
  parted.terminal.type("\ncd\n");
  EXPECT_EQ(parted.console.ask_line("? "), "ab");
  EXPECT_EQ(parted.console.poll_key(), "");  // the break is dropped, the wait passes
  // That a CR came last must be remembered across the poll that returned nothing. If the poll
  // forgot it, the LF would count as Enter and this answer would be empty instead of cd.
  EXPECT_EQ(parted.console.ask_line("? "), "cd");

  // The keyboard device reads a redirected input by the same rule.
  Rig keyboard(false, false);
  keyboard.terminal.type("a\r\nb\n");
  // The LF behind the CR is dropped, while the one behind b has no CR before it and comes back as
  // a CR.
  for (const char expected : {'a', '\r', 'b', '\r'}) {
    EXPECT_EQ(keyboard.console.wait_character(), expected);
  }
}

}  // namespace
}  // namespace lotwright
