/*
 * Drives the opening dialogue over fakes: the start screen, the question for the transaction file,
 * the look-up of a name through channel 4, and the exit status of a whole run. Keys are queued
 * before the call that reads them; what the call leaves is then checked, as recorded frames,
 * tones, unread events or time passed on the fake clock. The fixture's console and channel table
 * share the same fakes, so keys the start screen leaves unread go on to the file question.
 */
#include "main/program_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "fakes/fake_clock.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_printers.h"
#include "fakes/fake_speaker.h"
#include "fakes/recording_terminal.h"
#include "support/run/program_end.h"

namespace lotwright {
namespace {

using namespace std::chrono_literals;
using testing::FakeClock;
using testing::FakeFileSystem;
using testing::FakePrinters;
using testing::FakeSpeaker;
using testing::RecordingTerminal;

// Rows count from 1. A row of blanks gives an empty text: find_last_not_of returns npos, and npos
// + 1 wraps to 0.
std::string row_text(const host::ScreenFrame& frame, int row) {
  const auto& cells = frame.cells[static_cast<std::size_t>(row - 1)];
  std::string text(cells.begin(), cells.end());
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::string blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

const std::string prompt = "Input file spec (filename.ext) or END: ";

// Members are built in the order declared, so clock must precede terminal, and both of them and
// speaker must precede console; channels needs console, files and printers.
struct Driver : ::testing::Test {
  FakeClock clock;
  RecordingTerminal terminal{clock};
  FakeSpeaker speaker;
  FakeFileSystem files;
  FakePrinters printers;
  Console console{terminal, clock, speaker};
  ChannelTable channels{console, files, printers};

  // The last frame shown that satisfies the test, so a dialogue can be followed step by step.
  template <typename Test>
  const host::ScreenFrame* last_frame_where(Test test) const {
    // Goes from the newest frame back. The result points into terminal.frames and is no copy, so
    // read it before the terminal records more.
    for (auto frame = terminal.frames.rbegin(); frame != terminal.frames.rend(); ++frame) {
      if (test(*frame)) return &*frame;
    }
    return nullptr;
  }
};

TEST_F(Driver, StartScreenShowsEveryLineAndEndsOnEnter) {
  terminal.type("\r");
  show_start_screen(console);

  // The screen is cleared before show_start_screen returns, so its text is sought in the recorded
  // frames, by the request in row 20.
  const auto* screen = last_frame_where([](const host::ScreenFrame& f) {
    return row_text(f, 20).find("Press Enter") != std::string::npos;
  });
  ASSERT_NE(screen, nullptr);
  const std::string box_indent = blanks(19);
  const std::string expected[25] = {"",
                                    "",
                                    "",
                                    blanks(23) + "Lotwright",
                                    blanks(31) + "Version 1.09",
                                    "",
                                    "",
                                    "",
                                    "",
                                    box_indent + "-----------------------------------",
                                    box_indent + "|  Modified to conform to changes |",
                                    box_indent + "|  in the Tax Reform Act of 1986  |",
                                    box_indent + "|  (c) 2026 the Lotwright authors |",
                                    box_indent + "|                                 |",
                                    box_indent + "|  Free to use, copy and share    |",
                                    box_indent + "-----------------------------------",
                                    "",
                                    "",
                                    "",
                                    blanks(16) + "Press Enter to acknowledge copyright notice",
                                    "",
                                    "",
                                    "",
                                    "",
                                    ""};
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(row_text(*screen, row), expected[row - 1]) << "row " << row;
  }
  // The wait ends at once, and the screen is cleared for the dialogue.
  EXPECT_LT(clock.steady_now().time_since_epoch(), 1ms);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(row_text(console.screen(), row), "");
}

TEST_F(Driver, StartScreenEndsAfterFiveSecondsAndIgnoresOtherKeys) {
  terminal.type("ab");
  show_start_screen(console);
  const auto waited = clock.steady_now().time_since_epoch();
  EXPECT_GE(waited, 5s);
  EXPECT_LT(waited, 5s + 300ms);
  EXPECT_TRUE(terminal.events.empty()) << "keys other than Enter are consumed";

  // Nothing of them is remembered for the first answer.
  terminal.type("END\r");
  // Had "ab" been kept, the answer would read abEND, a file name, and no ProgramEnd would come.
  EXPECT_THROW(ask_transaction_file(console, channels), ProgramEnd);
}

TEST_F(Driver, StartScreenWaitEndsWhenFiveSecondsHavePassedAndOnlyOnACarriageReturn) {
  // Neither a line feed nor a key whose text begins with code 0 (here the scan code 13)
  // ends the wait; twenty waits of a quarter second bring it to exactly 5 seconds, where
  // it stops without taking the Enter that follows.
  terminal.type("\n");
  terminal.press(13);
  terminal.idle(20);
  terminal.type("\r");
  show_start_screen(console);
  EXPECT_EQ(clock.steady_now().time_since_epoch(), 5s);
  ASSERT_EQ(terminal.events.size(), 1u) << "the Enter is left for the first answer";
  EXPECT_EQ(terminal.events.front().key, host::Key::of_character('\r'));
}

TEST(DriverRedirected, StartScreenWaitEndsAtALineFeedAndItsAnswersEndAtLineFeeds) {
  FakeClock clock;
  RecordingTerminal terminal{clock, false, false};
  FakeSpeaker speaker;
  FakeFileSystem files;
  FakePrinters printers;
  Console console{terminal, clock, speaker};
  ChannelTable channels{console, files, printers};
  files.add_file("/home/user/TRADES.TXT", "");
  // Three lines: x ends the start screen, missing.txt gives the one tone, trades.txt is accepted.
  // The \r\n after missing.txt must count as one line end; taken as two, it would add an empty
  // answer and a second tone.
  terminal.type("x\nmissing.txt\r\ntrades.txt\n");
  show_start_screen(console);
  EXPECT_LT(clock.steady_now().time_since_epoch(), 1ms);
  EXPECT_EQ(ask_transaction_file(console, channels), "trades.txt");
  EXPECT_TRUE(terminal.events.empty());
  EXPECT_EQ(speaker.tones.size(), 1u) << "one name not found, and no empty answer";
}

TEST_F(Driver, StartScreenWaitLastsUntilEnterWhenTheClockPassesMidnight) {
  // This is second 86,398 of the day. Five more make 86,403, which a time of day that starts again
  // at 0 after 86,400 cannot reach.
  clock.set_time_of_day(24h - 2s);
  terminal.idle(200);  // 50 seconds of waits at most a quarter of a second each
  terminal.type("\r");
  show_start_screen(console);
  EXPECT_TRUE(terminal.events.empty());
  EXPECT_GE(clock.steady_now().time_since_epoch(), 40s);
}

TEST_F(Driver, RefusedNamesShowOneMessageAtRowFourWithTheTone) {
  files.add_file("/home/user/TRADES.TXT", "");
  // Three answers, one not found, one empty and one good, so two refusals and two tones.
  terminal.type("missing.txt\r\rtrades.txt\r");
  EXPECT_EQ(ask_transaction_file(console, channels), "trades.txt");

  ASSERT_EQ(speaker.tones.size(), 2u);
  for (const auto& tone : speaker.tones) {
    EXPECT_EQ(tone.frequency_hz, 440);
    EXPECT_EQ(tone.duration, 275ms) << "5 clock ticks";
  }
  for (const std::string message :
       {"missing.txt not found.", "Input file specification is required."}) {
    const auto* screen = last_frame_where([&](const host::ScreenFrame& f) {
      // Row 5 must hold the prompt alone, so the frame found shows no part of a next answer. The
      // prompt's last blank is cut off because row_text drops it from the row.
      return row_text(f, 4) == message && row_text(f, 5) == prompt.substr(0, prompt.size() - 1);
    });
    ASSERT_NE(screen, nullptr) << message;
    EXPECT_EQ(row_text(*screen, 1), blanks(28) + "Lotwright");
    EXPECT_EQ(row_text(*screen, 2), "");
    EXPECT_EQ(row_text(*screen, 3), "");
  }
  // The existence test leaves channel 4 free again.
  EXPECT_NO_THROW(channels.open_channel("trades.txt", 4, ChannelMode::input));
}

TEST_F(Driver, EndInEitherCaseEndsButOtherFormsAreFileNames) {
  for (const std::string answer : {"END", "end"}) {
    terminal.type(answer + "\r");
    EXPECT_THROW(ask_transaction_file(console, channels), ProgramEnd) << answer;
  }
  // Only the last of these four answers ends the dialogue. The three before it give the three
  // tones counted below; END and end in the loop above add none.
  terminal.type("End\r END\rEND \rEND\r");
  EXPECT_THROW(ask_transaction_file(console, channels), ProgramEnd);
  EXPECT_EQ(speaker.tones.size(), 3u) << "End, \" END\" and \"END \" are looked up and not found";
}

TEST_F(Driver, ExistenceTestIsFalseForWhatCannotBeReadAndFreesChannelFour) {
  files.add_file("/home/user/TRADES.TXT", "x");
  files.add_directory("/home/user/folder");
  const struct {
    const char* name;
    bool exists;
  } cases[] = {{"trades.txt", true},    {"TRADES.TXT", true}, {"missing", false},
               {"folder", false},       {"a.b.c", false},     {"SCRN:", false},
               {"nowhere/x.txt", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(input_file_exists(channels, c.name), c.exists) << c.name;
    // Opening channel 4 succeeds only if the look-up left it free; closing it gives the next case
    // the same start.
    EXPECT_NO_THROW(channels.open_channel("trades.txt", 4, ChannelMode::input)) << c.name;
    channels.close_channel(4);
  }
}

// Hands the fakes themselves to run_program, not the fixture's console or channels. They last for
// the whole test, so a second run goes on from the clock and files the first one left.
struct WholeRun : Driver {
  WholeRun() : Driver() {}
  int run(const std::string& keys) {
    terminal.type(keys);
    return run_program(Host{terminal, clock, speaker, files, printers});
  }
};

// The first \r of each key string passes the start screen. In the last run the keys give out
// before an Enter, which ends it with 62; as with 5 for KYBD:, the failure's number becomes the
// exit status.
TEST_F(WholeRun, ExitStatusIsZeroForOrderlyEndsAndTheFailureNumberOtherwise) {
  EXPECT_EQ(run("\rEND\r"), 0);
  EXPECT_EQ(run("\rab\x03"), 0) << "a break";
  EXPECT_EQ(run("\rKYBD:\r"), 5) << "Illegal function call at the first end test";
  EXPECT_EQ(run("\rtrad"), 62) << "Input past end of file";
}

}  // namespace
}  // namespace lotwright
