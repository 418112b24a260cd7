/*
 * Calls report_fatal_failure with fake devices and checks the exit status, the printed line, the
 * wait for a key and the channels left behind. The report goes to standard output, and to standard
 * error as well when standard output is not a terminal. A key is asked for only when input and
 * output are both terminals, after a pause that drops keys typed earlier. Most cases build their
 * own rig, so the recorded output holds a single report.
 */
#include "support/fatal_report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "channel_test_rig.h"
#include "fakes/fake_clock.h"

namespace lotwright {
namespace {

using testing::FakeClock;
using testing::FakeConsoleDevice;
using testing::FakeFileSystem;
using testing::FakePrinters;
using testing::FakeTerminal;

// The address the report shows for a failure, written out independently.
std::string address_of(const RunFailure& failure) {
  // Four digits, a colon, four digits and the closing zero take 10 of the 16 bytes. The braces
  // convert to the unsigned int that %X expects and would not compile for a type that could lose
  // bits.
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", unsigned{failure.segment()},
                unsigned{failure.offset()});
  return text;
}

// By default neither stream is a terminal, so a test that doesn't ask for one gets a report
// without the pause and the key.
struct ReportRig {
  explicit ReportRig(bool input_is_terminal = false, bool output_is_terminal = false)
      : terminal(input_is_terminal, output_is_terminal) {
    // Relative names end up in this directory: "report.txt" is later read back as
    // "/home/user/report.txt".
    files.add_directory("/home/user");
  }
  FakeConsoleDevice console;
  FakeTerminal terminal;
  FakeFileSystem files;
  FakePrinters printers;
  FakeClock clock;
  // Comes after the fakes because it is built from them, and members are initialised in the order
  // of their declaration.
  ChannelTable channels{console, terminal, files, printers};
};

TEST(FatalReportTest, OneLineNamesTheFailureModuleAndAddress) {
  const RunFailure failure(FailureNumber::path_not_found);
  ReportRig rig;
  // 76 is the number of path_not_found, handed back as the exit status.
  EXPECT_EQ(report_fatal_failure(failure, rig.channels, rig.terminal, rig.clock), 76);
  EXPECT_EQ(
      rig.terminal.standard_output,
      "\r\nPath not found in line 0 of module LOTWRITE at address " + address_of(failure) + "\r\n");
  // 4 + 1 + 4 characters: neither half of the address needs more than four hex digits.
  EXPECT_EQ(address_of(failure).size(), 9u);
}

TEST(FatalReportTest, TheExitStatusIsTheFailureNumber) {
  for (const int number : {5, 53, 62, 64, 200}) {
    // A new rig for each number, since the checks below expect this report at the very start of
    // the output.
    ReportRig rig;
    const RunFailure failure(static_cast<std::uint8_t>(number));
    EXPECT_EQ(report_fatal_failure(failure, rig.channels, rig.terminal, rig.clock), number);
    const std::string line = rig.terminal.standard_output;
    EXPECT_EQ(line.substr(0, 2), "\r\n");
    // The message starts at index 2, behind the line end that opens the report.
    EXPECT_EQ(line.substr(2, failure.message().size()), failure.message());
  }
  ReportRig rig;
  report_fatal_failure(RunFailure(200), rig.channels, rig.terminal, rig.clock);
  // 200 has no message of its own and gets the general text, yet it is still returned unchanged as
  // the status.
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
    ReportRig rig(c.input_is_terminal, c.output_is_terminal);
    rig.terminal.type("ab");  // typed ahead: dropped by the pause, not taken as the key
    const RunFailure failure(FailureNumber::file_not_found);
    // The pause shows only on the fake clock: it must have moved on when a key is asked for and
    // stand still otherwise.
    const auto before = rig.clock.steady_now();
    report_fatal_failure(failure, rig.channels, rig.terminal, rig.clock);
    const std::string line = "\r\nFile not found in line 0 of module LOTWRITE at address " +
                             address_of(failure) + "\r\n";
    if (c.asks) {
      EXPECT_EQ(rig.terminal.standard_output, line + "\r\nHit any key to return to system\r\n");
      EXPECT_GT(rig.clock.steady_now(), before);
      EXPECT_EQ(rig.terminal.discarded, 2);
    } else {
      EXPECT_EQ(rig.terminal.standard_output, line);
      EXPECT_EQ(rig.clock.steady_now(), before);
      EXPECT_EQ(rig.terminal.events.size(), 2u);  // no key was read
    }
  }
}

// The four cases pair each kind of output with both kinds of input, to show that the input has no
// say in this.
TEST(FatalReportTest, GoesToStandardErrorTooWhenStandardOutputIsNotTheTerminal) {
  struct Case {
    bool input_is_terminal;
    bool output_is_terminal;
    bool on_standard_error;
  };
  const Case cases[] = {
      {true, true, false}, {false, true, false}, {true, false, true}, {false, false, true}};
  for (const auto& c : cases) {
    ReportRig rig(c.input_is_terminal, c.output_is_terminal);
    const RunFailure failure(FailureNumber::path_not_found);
    report_fatal_failure(failure, rig.channels, rig.terminal, rig.clock);
    const std::string line =
        "Path not found in line 0 of module LOTWRITE at address " + address_of(failure);
    // Only the start is compared, because with two terminals the request for a key follows the
    // line.
    EXPECT_TRUE(rig.terminal.standard_output.starts_with("\r\n" + line + "\r\n"));
    // The copy on standard error differs in form: it has the program's name in front, no empty
    // line before it, and ends in "\n" instead of "\r\n".
    EXPECT_EQ(rig.terminal.standard_error, c.on_standard_error ? "lotwright: " + line + "\n" : "")
        << c.input_is_terminal << c.output_is_terminal;
  }
}

// A terminal on which keys arrive after the pause, and whose reads are counted.
class LateKeysTerminal : public FakeTerminal {
 public:
  // Both streams are terminals, since otherwise the report would not ask for a key.
  LateKeysTerminal() : FakeTerminal(true, true) {}
  // The base class drops the old keys first; typing "kz" before that call would lose it along with
  // them.
  void discard_typeahead() override {
    FakeTerminal::discard_typeahead();
    type("kz");
  }
  host::InputEvent read_key(std::optional<std::chrono::milliseconds> timeout) override {
    waited_without_limit.push_back(!timeout.has_value());
    return FakeTerminal::read_key(timeout);
  }
  // One entry for each read_key call, true when it had no time limit, so the size is also the
  // number of reads.
  std::vector<bool> waited_without_limit;
};

TEST(FatalReportTest, WaitsForOneKeyAfterThePause) {
  FakeConsoleDevice console;
  // The objects are set up by hand because ReportRig holds a plain FakeTerminal.
  LateKeysTerminal terminal;
  FakeFileSystem files;
  FakePrinters printers;
  FakeClock clock;
  ChannelTable channels(console, terminal, files, printers);
  terminal.type("early");
  report_fatal_failure(RunFailure(FailureNumber::disk_full), channels, terminal, clock);
  // The five letters of "early" are dropped, while "kz", typed after the discard, is not counted.
  EXPECT_EQ(terminal.discarded, 5);
  // A list with one element: a single read, made without a time limit.
  EXPECT_EQ(terminal.waited_without_limit, std::vector<bool>{true});
  // An ASSERT, because front() on an empty container is undefined and the test must stop before
  // it.
  ASSERT_EQ(terminal.events.size(), 1u);  // "k" was the key; "z" is left
  EXPECT_EQ(terminal.events.front().key.character, 'z');
  EXPECT_TRUE(terminal.standard_output.ends_with("\r\n\r\nHit any key to return to system\r\n"));
}

// Covers an input file, an output file and a printer, so each kind of channel has to be released
// by the report itself; the test closes none.
TEST(FatalReportTest, ClosesEveryChannelWritingPendingOutput) {
  ReportRig rig;
  rig.files.add_file("/home/user/in.txt", "A\r\n");
  rig.channels.open_channel("in.txt", 1, ChannelMode::input);
  rig.channels.open_channel("report.txt", 2, ChannelMode::output);
  rig.channels.open_channel("LPT1:", 3, ChannelMode::output);
  rig.channels.write_line(2, "pending");
  rig.channels.write_chars(3, "printed");
  report_fatal_failure(RunFailure(FailureNumber::overflow), rig.channels, rig.terminal, rig.clock);
  EXPECT_EQ(rig.files.contents_of("/home/user/report.txt"), "pending\r\n");
  EXPECT_EQ(rig.files.open_handles(), 0);
  EXPECT_FALSE(rig.printers.printer(1).open);
  // Exactly one close, so the report must not close the printer channel a second time.
  EXPECT_EQ(rig.printers.printer(1).closes, 1);
}

TEST(FatalReportTest, StillCompletesWhenAChannelCannotBeClosed) {
  ReportRig rig(true, true);
  // With no room in the file, "lost" cannot be stored, so channel 2 fails when its pending text is
  // written at closing.
  rig.files.add_file("/home/user/full.txt").room = 0;
  rig.channels.open_channel("full.txt", 2, ChannelMode::output);
  // Channel 3 is there to show that the failure on channel 2 does not keep the others from being
  // written and closed.
  rig.channels.open_channel("other.txt", 3, ChannelMode::output);
  rig.channels.write_line(2, "lost");
  rig.channels.write_line(3, "kept");
  const RunFailure failure(FailureNumber::illegal_function_call);
  // The status is still 5, the number of the failure being reported; the one met while closing
  // changes neither the status nor the printed line.
  EXPECT_EQ(report_fatal_failure(failure, rig.channels, rig.terminal, rig.clock), 5);
  EXPECT_EQ(rig.terminal.standard_output,
            "\r\nIllegal function call in line 0 of module LOTWRITE at address " +
                address_of(failure) + "\r\n\r\nHit any key to return to system\r\n");
  EXPECT_EQ(rig.files.contents_of("/home/user/other.txt"), "kept\r\n");
  // The handle of full.txt is released as well, although its text could not be written.
  EXPECT_EQ(rig.files.open_handles(), 0);
}

}  // namespace
}  // namespace lotwright
