/*
 * Runs report_fatal_failure against a fake console, terminal, clock and channel table, and checks
 * the exit status it returns, the text it leaves and the channels it closes. ReportRig builds that
 * set with a known cursor position, so the row of a report line can be worked out in advance.
 * Whether the standard streams are terminals decides the rest: the output decides where the line
 * goes, and both together decide whether a pause and a key prompt follow. LateKeysTerminal
 * replaces the plain fake where the order of pause, prompt and read matters.
 */
#include "main/fatal_report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_channels.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_speaker.h"
#include "fakes/fake_terminal.h"
#include "support/console/console.h"

namespace lotwright {
namespace {

using testing::FakeChannels;
using testing::FakeClock;
using testing::FakeSpeaker;
using testing::FakeTerminal;

// The address the report shows for a failure, written out independently.
std::string address_of(const RunFailure& failure) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", unsigned{failure.segment()},
                unsigned{failure.offset()});
  return text;
}

// Rows count from 1 as on the console, while cells counts from 0, so a row of 0 would index out of
// range. Trailing blanks are kept; expected texts therefore go through padded().
std::string row_of(const host::ScreenFrame& frame, int row) {
  const auto& cells = frame.cells[static_cast<std::size_t>(row - 1)];
  return std::string(cells.begin(), cells.end());
}

// Fills the text with blanks to the full screen width, to match row_of. A longer text would be
// cut, so an expected line must fit on one row.
std::string padded(std::string text) {
  text.resize(host::screen_columns, ' ');
  return text;
}

// A console on a fake terminal whose standard streams are terminals or not.
struct ReportConsole {
  ReportConsole(bool input_is_terminal, bool output_is_terminal)
      : terminal(input_is_terminal, output_is_terminal) {}

  // Members are built in the order they stand, so terminal, clock and speaker must come before the
  // console that is given them.
  FakeTerminal terminal;
  FakeClock clock;
  FakeSpeaker speaker;
  Console console{terminal, clock, speaker};
};

// The report on a console of its own, the screen cleared and a title on row 1 as the
// program's first screen has it, the cursor at row 3, column 1.
struct ReportRig : ReportConsole, FakeChannels {
  // ReportConsole has to be the first base: FakeChannels is handed its console, which must exist
  // by then.
  explicit ReportRig(bool input_is_terminal = false, bool output_is_terminal = false)
      : ReportConsole(input_is_terminal, output_is_terminal), FakeChannels(console) {
    console.clear_screen();
    console.print_line("Title");
    console.move_cursor(3, 1);
    // Redirected output gets a copy of the screen's text, so the title is dropped here and
    // standard_output holds the report alone.
    terminal.standard_output.clear();
  }
  int report(const RunFailure& failure) {
    return report_fatal_failure(failure, console, channels, terminal, clock);
  }
  std::string row(int r) const { return row_of(console.screen(), r); }
};

TEST(FatalReportTest, OneLineNamesTheFailureModuleAndAddress) {
  const RunFailure failure(FailureNumber::path_not_found);
  ReportRig rig;
  EXPECT_EQ(rig.report(failure), 76);
  EXPECT_EQ(
      rig.terminal.standard_output,
      "\r\nPath not found in line 0 of module LOTWRITE at address " + address_of(failure) + "\r\n");
  // %04X sets only a minimum width, so the length is checked too: four digits, a colon and four
  // digits make 9.
  EXPECT_EQ(address_of(failure).size(), 9u);
}

TEST(FatalReportTest, TheExitStatusIsTheFailureNumber) {
  for (const int number : {5, 53, 62, 64, 200}) {
    ReportRig rig;
    const RunFailure failure(static_cast<std::uint8_t>(number));
    EXPECT_EQ(rig.report(failure), number);
    const std::string line = rig.terminal.standard_output;
    EXPECT_EQ(line.substr(0, 2), "\r\n");
    // The line end takes two bytes, so the message starts at index 2.
    EXPECT_EQ(line.substr(2, failure.message().size()), failure.message());
  }
  ReportRig rig;
  // The loop accepts whatever message() returns, so the wording for a number without a text of its
  // own is checked separately.
  rig.report(RunFailure(200));
  EXPECT_TRUE(rig.terminal.standard_output.starts_with("\r\nUnprintable error in line 0"));
}

TEST(FatalReportTest, AsksForAKeyOnlyWhenBothStreamsAreTheTerminal) {
  struct Case {
    bool input_is_terminal;
    bool output_is_terminal;
    bool asks;
  };
  const Case cases[] = {
      {true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.input_is_terminal << c.output_is_terminal);
    ReportRig rig(c.input_is_terminal, c.output_is_terminal);
    rig.terminal.type("ab");  // typed ahead: dropped by the pause, not taken as the key
    const RunFailure failure(FailureNumber::file_not_found);
    const auto before = rig.clock.steady_now();
    rig.report(failure);
    const std::string text =
        "File not found in line 0 of module LOTWRITE at address " + address_of(failure);
    // A redirected output takes the report byte for byte; a terminal shows it on the screen.
    EXPECT_EQ(rig.terminal.standard_output, c.output_is_terminal ? "" : "\r\n" + text + "\r\n");
    // From row 3 the first line end leads to row 4 for the report, and the next to row 5. When a
    // key is asked for, one more line end leaves row 5 blank, the prompt stands on row 6, and the
    // line end after it puts the cursor on row 7.
    EXPECT_EQ(rig.row(4), padded(text));
    EXPECT_EQ(rig.row(6), padded(c.asks ? "Hit any key to return to system" : ""));
    EXPECT_EQ(rig.console.screen().cursor_row, c.asks ? 7 : 5);
    EXPECT_EQ(rig.console.screen().cursor_column, 1);
    if (c.asks) {
      EXPECT_GT(rig.clock.steady_now(), before);
      EXPECT_EQ(rig.terminal.discarded, 2);
    } else {
      EXPECT_EQ(rig.clock.steady_now(), before);
      EXPECT_EQ(rig.terminal.events.size(), 2u);  // no key was read
    }
  }
}

TEST(FatalReportTest, GoesToStandardErrorTooWhenStandardOutputIsNotTheTerminal) {
  struct Case {
    bool input_is_terminal;
    bool output_is_terminal;
    bool on_standard_error;
  };
  const Case cases[] = {
      {true, true, false}, {false, true, false}, {true, false, true}, {false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.input_is_terminal << c.output_is_terminal);
    ReportRig rig(c.input_is_terminal, c.output_is_terminal);
    const RunFailure failure(FailureNumber::path_not_found);
    rig.report(failure);
    const std::string line =
        "Path not found in line 0 of module LOTWRITE at address " + address_of(failure);
    EXPECT_EQ(rig.row(4), padded(line));
    // Standard error gets the program's name in front and a bare line feed at the end, unlike the
    // CR and LF of standard output. Only the output stream matters here: both cases with
    // redirected output expect the line, whatever the input is.
    EXPECT_EQ(rig.terminal.standard_error, c.on_standard_error ? "lotwright: " + line + "\n" : "");
  }
}

TEST(FatalReportTest, TheReportIsWrittenOnTheScreenTheTerminalIsToldOf) {
  // Written text at the console's cursor: the report's first line end leaves the typed
  // text, and every line end on row 24 scrolls.
  ReportRig rig(true, true);
  rig.console.move_cursor(23, 1);
  rig.console.write_text("typed");
  const RunFailure failure(FailureNumber::path_not_found);
  // Traced from row 23: the first line end moves the cursor to row 24 without scrolling, and the
  // report goes there. The line end after it, the one that leaves a blank row and the one after
  // the prompt each scroll once, so "typed" moves from row 23 to 20 and the report from 24 to 21.
  rig.report(failure);
  EXPECT_EQ(rig.row(20), padded("typed"));
  EXPECT_EQ(rig.row(21), padded("Path not found in line 0 of module LOTWRITE at address " +
                                address_of(failure)));
  EXPECT_EQ(rig.row(22), padded(""));
  EXPECT_EQ(rig.row(23), padded("Hit any key to return to system"));
  EXPECT_EQ(rig.row(24), padded(""));
  EXPECT_EQ(rig.console.screen().cursor_row, 24);
  // What the terminal was last told to show, and so what a redraw draws again.
  EXPECT_EQ(rig.terminal.last_frame, rig.console.screen());
  EXPECT_EQ(rig.terminal.standard_output, "");
}

// A terminal on which keys arrive after the pause, and whose reads are counted together
// with the screen shown at each.
class LateKeysTerminal : public FakeTerminal {
 public:
  LateKeysTerminal() : FakeTerminal(true, true) {}
  void discard_typeahead() override {
    // The base call must come first: keys typed before it would be discarded with the rest, and
    // the read would find none.
    FakeTerminal::discard_typeahead();
    type("kz");
  }
  host::InputEvent read_key(std::optional<std::chrono::milliseconds> timeout) override {
    waited_without_limit.push_back(!timeout.has_value());
    // Copied before the base call, so this is the screen during the wait and not the one after the
    // key.
    shown_at_wait.push_back(last_frame);
    return FakeTerminal::read_key(timeout);
  }
  // Both lists get one entry per read, so their length is the number of reads and equal indexes
  // belong to the same read.
  std::vector<bool> waited_without_limit;
  std::vector<host::ScreenFrame> shown_at_wait;
};

TEST(FatalReportTest, WaitsForOneKeyAfterThePause) {
  LateKeysTerminal terminal;
  FakeClock clock;
  FakeSpeaker speaker;
  Console console(terminal, clock, speaker);
  FakeChannels fakes(console);
  terminal.type("early");
  report_fatal_failure(RunFailure(FailureNumber::disk_full), console, fakes.channels, terminal,
                       clock);
  EXPECT_EQ(terminal.discarded, 5);
  // One entry means one read, and true means it had no timeout: the prompt stays until a key
  // comes.
  EXPECT_EQ(terminal.waited_without_limit, std::vector<bool>{true});
  ASSERT_EQ(terminal.events.size(), 1u);  // "k" was the key; "z" is left
  EXPECT_EQ(terminal.events.front().key.character, 'z');
  // While it waits, the screen shows the prompt with the cursor after it.
  const host::ScreenFrame& waiting = terminal.shown_at_wait.front();
  // The console starts on row 1 here, so the report is on row 2, row 3 is blank and the prompt is
  // on row 4. The prompt has 31 characters, which puts the cursor in column 32.
  EXPECT_EQ(row_of(waiting, 4), padded("Hit any key to return to system"));
  EXPECT_EQ(waiting.cursor_row, 4);
  EXPECT_EQ(waiting.cursor_column, 32);
  EXPECT_EQ(terminal.standard_output, "");
}

TEST(FatalReportTest, ClosesEveryChannelWritingPendingOutput) {
  ReportRig rig;
  rig.files.add_file("/home/user/in.txt", "A\r\n");
  rig.channels.open_channel("in.txt", 1, ChannelMode::input);
  rig.channels.open_channel("report.txt", 2, ChannelMode::output);
  rig.channels.open_channel("LPT1:", 3, ChannelMode::output);
  // The test never closes these channels itself, so the text has to arrive through the closing
  // done by the report.
  rig.channels.write_line(2, "pending");
  rig.channels.write_chars(3, "printed");
  rig.report(RunFailure(FailureNumber::overflow));
  EXPECT_EQ(rig.files.contents_of("/home/user/report.txt"), "pending\r\n");
  EXPECT_EQ(rig.files.open_handles(), 0);
  EXPECT_FALSE(rig.printers.printer(1).open);
  // A count of 1 also rules out a second close of the same printer.
  EXPECT_EQ(rig.printers.printer(1).closes, 1);
}

TEST(FatalReportTest, StillCompletesWhenAChannelCannotBeClosed) {
  ReportRig rig(true, true);
  // No byte fits in this file, so the pending line of channel 2 cannot be written out when the
  // channel is closed.
  rig.files.add_file("/home/user/full.txt").room = 0;
  rig.channels.open_channel("full.txt", 2, ChannelMode::output);
  rig.channels.open_channel("other.txt", 3, ChannelMode::output);
  rig.channels.write_line(2, "lost");
  rig.channels.write_line(3, "kept");
  const RunFailure failure(FailureNumber::illegal_function_call);
  // Status and message stay those of the failure being reported; the full disk met while closing
  // does not replace them.
  EXPECT_EQ(rig.report(failure), 5);
  EXPECT_EQ(rig.row(4), padded("Illegal function call in line 0 of module LOTWRITE at address " +
                               address_of(failure)));
  EXPECT_EQ(rig.row(6), padded("Hit any key to return to system"));
  // Channel 3 still gets its pending line written and its handle released, although channel 2
  // fails.
  EXPECT_EQ(rig.files.contents_of("/home/user/other.txt"), "kept\r\n");
  EXPECT_EQ(rig.files.open_handles(), 0);
}

}  // namespace
}  // namespace lotwright
