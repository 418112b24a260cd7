/*
 * Checks questions put on the console through ask_text and ask_integer: what value comes back,
 * what the screen shows, and how a refused answer leads to the question again. Input is queued on
 * a fake terminal before the question is asked, and the result is then compared with the screen
 * rows or the redirected output. A shared helper runs the two tables of answers with a fresh
 * console for each case, so no cursor position or unread key carries over.
 */
#include "support/console/value_answers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_speaker.h"
#include "fakes/fake_terminal.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

// Screen rows are compared at full width, so characters left behind after the expected text fail
// the test. Text longer than a row is cut.
std::string padded(std::string text) {
  text.resize(host::screen_columns, ' ');
  return text;
}

struct Rig {
  explicit Rig(bool output_is_terminal = true) : terminal(true, output_is_terminal) {}
  std::string row(int r) const {
    // Rows count from 1 as the cursor does, while cells count from 0: row 6 is cells[5].
    const auto& cells = console.screen().cells[r - 1];
    return std::string(cells.begin(), cells.end());
  }

  testing::FakeClock clock;
  testing::FakeTerminal terminal;
  testing::FakeSpeaker speaker;
  // Declared last because it is built from the three fakes above: members are constructed in
  // declaration order and destroyed in reverse.
  Console console{terminal, clock, speaker};
};

// One question on row 6; a refused answer is followed by a second one that is taken.
template <typename Value>
struct AnswerCase {
  std::string typed;
  std::optional<Value> value;          // empty: refused
  std::optional<std::string> failure;  // shown before "Redo from start"
};

template <typename Value, typename Ask>
void expect_answers(const std::vector<AnswerCase<Value>>& cases, std::string_view prompt,
                    std::string_view second_answer, Value second_value, Ask ask) {
  for (const AnswerCase<Value>& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    Rig rig;
    rig.console.move_cursor(7, 1);
    rig.console.write_text("left alone");
    rig.console.move_cursor(6, 1);
    // The second answer is queued even when the first should be taken; it then stays unread, and
    // the blank row 8 shows that no second question came.
    rig.terminal.type(c.typed + "\r" + std::string(second_answer) + "\r");
    const Value result = ask(rig.console);
    EXPECT_EQ(rig.row(6), padded(std::string(prompt) + c.typed));
    EXPECT_EQ(rig.row(7), padded("left alone"));
    if (c.value) {
      EXPECT_EQ(result, *c.value);
      EXPECT_EQ(rig.console.screen().cursor_row, 7);
      EXPECT_EQ(rig.row(8), padded(""));
      continue;
    }
    EXPECT_EQ(result, second_value);
    // Enter moves to row 7, and a refusal moves on once more before its message, so "left alone"
    // survives. With a failure text the rows are 8 for it, 9 for "Redo from start", 10 for the new
    // question, and the cursor ends on 11; without one, each comes a row earlier.
    int row = 8;
    if (c.failure) {
      EXPECT_EQ(rig.row(row++), padded(*c.failure));
    }
    EXPECT_EQ(rig.row(row++), padded("Redo from start"));
    EXPECT_EQ(rig.row(row++), padded(std::string(prompt) + std::string(second_answer)));
    EXPECT_EQ(rig.console.screen().cursor_row, row);
    EXPECT_EQ(rig.console.screen().cursor_column, 1);
  }
}

TEST(ValueAnswers, AskTextReadsOneTextValue) {
  using Case = AnswerCase<std::string>;
  // Blanks around an answer are dropped but kept inside quotes, and a missing closing quote is
  // accepted. A comma outside quotes, or text after the closing quote, refuses the answer.
  const std::vector<Case> cases{
      {"  abc  ", "abc", {}}, {"\"a, b\"", "a, b", {}}, {"\"abc", "abc", {}},
      {"ab\"c", "ab\"c", {}}, {"a, b", {}, {}},         {"\"a\" x", {}, {}},
      {"", "", {}},           {"   ", "", {}},          {"\"a\"  ", "a", {}},
      {"\"\"", "", {}},       {"  \" x \"", " x ", {}}, {"a,", {}, {}},
      {",", {}, {}},          {"I", "I", {}},
  };
  const std::string prompt = "Please enter name of security : ";
  expect_answers<std::string>(cases, prompt, "ok", "ok", [&](Console& console) {
    return ask_text(console, prompt, QuestionMark::no);
  });
}

TEST(ValueAnswers, AskIntegerReadsOne16BitIntegerOrNone) {
  using Case = AnswerCase<std::optional<std::int16_t>>;
  // An answer taken, which holds no integer.
  const std::optional<std::int16_t> no_integer;
  // The value is an optional inside an optional: {} leaves the outer one empty, meaning refused,
  // while no_integer fills it with an empty inner one, meaning a blank answer was taken. Halves go
  // to the even neighbour, 1986.5 to 1986 and 1987.5 to 1988, so 32767.5 becomes 32768 and
  // overflows.
  const std::vector<Case> cases{
      {"1987", 1987, {}},
      {"1987.5", 1988, {}},
      {"1986.5", 1986, {}},
      {"-32768", -32768, {}},
      {"32767", 32767, {}},
      {"  88  ", 88, {}},
      {"1 9 8 7", 1987, {}},
      {"1E3", 1000, {}},
      {"&HFFFF", -1, {}},
      {"", no_integer, {}},
      {"   ", no_integer, {}},
      {"32768", {}, "Overflow"},
      {"32767.5", {}, "Overflow"},
      {"1E999", {}, "Overflow"},
      {"1.5%", {}, "Type mismatch"},
      {"87x", {}, {}},
      {"1,987", {}, {}},
      {"x", {}, {}},
      {"87 88x", {}, {}},
      {"..E5", {}, {}},  // a second point ends the number: the exponent part is left over
  };
  const std::string prompt = "Please enter year for computation of gains: ";
  // The type is spelled out because deduction would conflict: the cases give an optional, the 7 a
  // plain int16_t.
  expect_answers<std::optional<std::int16_t>>(
      cases, prompt, "7", std::int16_t{7},
      [&](Console& console) { return ask_integer(console, prompt, QuestionMark::no); });
}

TEST(ValueAnswers, TheQuestionMarkFollowsThePromptWithABlank) {
  Rig rig;
  rig.console.move_cursor(5, 1);
  rig.terminal.type("y\r");
  EXPECT_EQ(ask_text(rig.console, "Do you want limit computation of gains to a particular year",
                     QuestionMark::yes),
            "y");
  EXPECT_EQ(rig.row(5), padded("Do you want limit computation of gains to a particular year? y"));
}

TEST(ValueAnswers, ARefusalIsRepeatedUntilAnAnswerIsTaken) {
  Rig rig;
  rig.console.move_cursor(6, 1);
  // Two refusals in a row: the comma gives no failure text, while 99999 exceeds 32767 and adds
  // "Overflow".
  rig.terminal.type("a,b\r99999\r12\r");
  EXPECT_EQ(ask_integer(rig.console, "N: ", QuestionMark::no), 12);
  const std::vector<std::string> rows{"N: a,b", "",         "Redo from start", "N: 99999",
                                      "",       "Overflow", "Redo from start", "N: 12"};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rig.row(6 + static_cast<int>(i)), padded(rows[i])) << "row " << 6 + i;
  }
}

TEST(ValueAnswers, TheCallersVariableIsUntouchedUntilAnAnswerIsTaken) {
  Rig rig;
  rig.terminal.type("87x\r");
  rig.terminal.end_input();
  std::optional<std::int16_t> year = 77;
  // After 87x is refused, the repeated question meets the end of input and throws before the
  // assignment happens, so year keeps 77.
  EXPECT_THROW(year = ask_integer(rig.console, "Year: ", QuestionMark::no), RunFailure);
  EXPECT_EQ(year, 77);
}

TEST(ValueAnswers, ARedirectedOutputGetsTheWholeDialogue) {
  Rig rig(false);
  rig.terminal.type("40000\r1988\r");
  EXPECT_EQ(ask_integer(rig.console, "Year: ", QuestionMark::no), 1988);
  rig.terminal.type("\r");
  EXPECT_EQ(ask_text(rig.console, "Press ENTER to continue", QuestionMark::yes), "");
  // The empty line after 40000 matches the row skipped on the screen before a refusal's message.
  EXPECT_EQ(rig.terminal.standard_output,
            "Year: 40000\r\n\r\nOverflow\r\nRedo from start\r\nYear: 1988\r\n"
            "Press ENTER to continue? \r\n");
}

}  // namespace
}  // namespace lotwright
