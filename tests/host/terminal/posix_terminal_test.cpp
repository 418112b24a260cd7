#include "host/terminal/posix_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "host/process/write_signals.h"
#include "host/pseudo_terminal.h"
#include "host/terminal/frame_renderer.h"

namespace lotwright::host {
namespace {

using std::chrono::milliseconds;
using testing::expect_same_settings;
using testing::Pty;
using testing::restore_bytes;
using testing::sample_frame;
using testing::settings_of;

struct Pipe {
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    read_end = fds[0];
    write_end = fds[1];
  }
  ~Pipe() {
    if (read_end >= 0) ::close(read_end);
    if (write_end >= 0) ::close(write_end);
  }
  void close_write() {
    ::close(write_end);
    write_end = -1;
  }
  std::string read_now() {
    ::fcntl(read_end, F_SETFL, O_NONBLOCK);
    std::string bytes;
    char buffer[256];
    ssize_t count;
    while ((count = ::read(read_end, buffer, sizeof buffer)) > 0) {
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
  }
  int read_end = -1;
  int write_end = -1;
};

Key character(std::uint8_t c) {
  return Key::of_character(c);
}

TEST(PosixTerminalTest, RawModeIsSetAndRestoredExactly) {
  Pty pty;
  const termios before = settings_of(pty.slave());
  {
    PosixTerminal terminal(pty.slave(), pty.slave());
    EXPECT_TRUE(terminal.input_is_terminal());
    EXPECT_TRUE(terminal.output_is_terminal());
    EXPECT_EQ(terminal.screen_fd(), pty.slave());
    const termios raw = settings_of(pty.slave());
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
  }
  expect_same_settings(settings_of(pty.slave()), before);
}

TEST(PosixTerminalTest, DrawsFramesAndRestoresTheScreenAtTheEnd) {
  Pty pty;
  const ScreenFrame first = sample_frame(1);
  ScreenFrame second = sample_frame(41);
  second.cells[4][39] = 'x';
  std::string expected = render_frame(nullptr, first, {}) + render_frame(&first, second, {});
  {
    PosixTerminal terminal(pty.slave(), pty.slave());
    terminal.show(first);
    terminal.show(second);
    terminal.ring_bell();
    expected += "\x07";
    EXPECT_EQ(pty.read(expected.size()), expected);
  }
  // The cursor stood after "x": the shell's prompt comes on a new line.
  const std::string at_end = restore_bytes(true);
  EXPECT_EQ(pty.read(at_end.size()), at_end);
  EXPECT_FALSE(pty.has_output());
}

TEST(PosixTerminalTest, RestoreTerminalRestoresOnceAndTheEndAddsNothing) {
  Pty pty;
  const termios before = settings_of(pty.slave());
  {
    PosixTerminal terminal(pty.slave(), pty.slave());
    terminal.show(sample_frame(1));
    const std::string drawn = render_frame(nullptr, sample_frame(1), {});
    EXPECT_EQ(pty.read(drawn.size()), drawn);
    restore_terminal();
    expect_same_settings(settings_of(pty.slave()), before);
    restore_terminal();
  }
  EXPECT_EQ(pty.read(restore_bytes(false).size()), restore_bytes(false));
  EXPECT_FALSE(pty.has_output());
}

TEST(PosixTerminalTest, KeysAreDecodedFromTheTerminal) {
  Pty pty;
  PosixTerminal terminal(pty.slave(), pty.slave());
  pty.type("\x1b[Aa\x7f\x1b[1;5D\xc3\xa9\r\x03\x1b[200~");
  const Key expected[] = {Key::of_scan_code(scan_code::up),
                          character('a'),
                          character(8),
                          Key::of_scan_code(scan_code::ctrl_left),
                          character(0xe9),
                          character(13),
                          character(3),
                          Key::of_scan_code(scan_code::unknown)};
  for (const Key& key : expected) {
    const InputEvent event = terminal.read_key(std::nullopt);
    EXPECT_EQ(event.status, InputStatus::key);
    EXPECT_EQ(event.key, key);
  }
}

TEST(PosixTerminalTest, ALoneEscIsTheEscKeyEvenForAPoll) {
  Pty pty;
  PosixTerminal terminal(pty.slave(), pty.slave());
  pty.type("\x1b");
  pty.wait_typed();
  // The rest of a sequence is waited for briefly, even when the caller does not wait.
  const InputEvent event = terminal.read_key(milliseconds(0));
  EXPECT_EQ(event.status, InputStatus::key);
  EXPECT_EQ(event.key, character(27));
}

// A sequence cut between two reads is one key, also when the rest came while the caller was
// still busy with the keys before it (a burst of typing, a paste) and so long after the
// first part was read: what has arrived is looked at before the wait for it is over.
TEST(PosixTerminalTest, ASequenceSplitAcrossReadsIsOneKeyForABusyCaller) {
  const struct {
    std::string bytes;
    Key key;
  } cases[] = {
      {"\x1b[A", Key::of_scan_code(scan_code::up)},
      {"\x1bOD", Key::of_scan_code(scan_code::left)},
      {"\x1b[H", Key::of_scan_code(scan_code::home)},
      {"\x1bOF", Key::of_scan_code(scan_code::end)},
      {"\x1b[4~", Key::of_scan_code(scan_code::end)},
      {"\x1b[7~", Key::of_scan_code(scan_code::home)},
      {"\x1b[3~", Key::of_scan_code(scan_code::delete_key)},
      {"\x1bOP", Key::of_scan_code(scan_code::f1)},
      {"\x1b[[A", Key::of_scan_code(scan_code::f1)},
      {"\x1b[15~", Key::of_scan_code(63)},
      {"\x1b[24~", Key::of_scan_code(scan_code::f12)},
      {"\x1b[1;5D", Key::of_scan_code(scan_code::ctrl_left)},
      {"\x1b[5;5~", Key::of_scan_code(scan_code::ctrl_page_up)},
      {"\x1bOd", Key::of_scan_code(scan_code::ctrl_left)},
      {"\x1b[Z", Key::of_scan_code(scan_code::shift_tab)},
      {"\x1bq", Key::of_scan_code(16)},
      {"\xc3\xa9", character(0xe9)},
  };
  Pty pty;
  PosixTerminal terminal(pty.slave(), pty.slave());
  for (const auto& c : cases) {
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      SCOPED_TRACE(::testing::PrintToString(c.bytes) + " cut at " + std::to_string(cut));
      // One read takes the key before and the first part; the rest comes later.
      const std::string first = "k" + c.bytes.substr(0, cut);
      pty.type(first);
      pty.wait_typed(first.size());
      const InputEvent before = terminal.read_key(milliseconds(0));
      EXPECT_EQ(before.key, character('k'));
      pty.type(c.bytes.substr(cut));
      pty.wait_typed(c.bytes.size() - cut);
      std::this_thread::sleep_for(PosixTerminal::sequence_wait + milliseconds(5));
      const InputEvent event = terminal.read_key(milliseconds(0));
      EXPECT_EQ(event.status, InputStatus::key);
      EXPECT_EQ(event.key, c.key);
      EXPECT_EQ(terminal.read_key(milliseconds(0)).status, InputStatus::timed_out);
    }
  }
}

TEST(PosixTerminalTest, WaitingWithoutKeysTimesOut) {
  Pty pty;
  PosixTerminal terminal(pty.slave(), pty.slave());
  EXPECT_EQ(terminal.read_key(milliseconds(0)).status, InputStatus::timed_out);
  EXPECT_EQ(terminal.read_key(milliseconds(30)).status, InputStatus::timed_out);
  pty.type("k");
  const InputEvent event = terminal.read_key(milliseconds(5000));
  EXPECT_EQ(event.status, InputStatus::key);
  EXPECT_EQ(event.key, character('k'));
}

TEST(PosixTerminalTest, TheBreakSignalInterruptsTheWait) {
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  {
    Pty pty;
    PosixTerminal terminal(pty.slave(), pty.slave());
    ::raise(SIGINT);
    EXPECT_EQ(terminal.read_key(std::nullopt).status, InputStatus::interrupted);
    // One break is reported once; keys come again afterwards.
    pty.type("z");
    const InputEvent event = terminal.read_key(std::nullopt);
    EXPECT_EQ(event.status, InputStatus::key);
    EXPECT_EQ(event.key, character('z'));
  }
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(PosixTerminalTest, DiscardingTypeaheadDropsTheKeysWaiting) {
  Pty pty;
  PosixTerminal terminal(pty.slave(), pty.slave());
  pty.type("abc");
  pty.wait_typed();
  terminal.discard_typeahead();
  EXPECT_EQ(terminal.read_key(milliseconds(0)).status, InputStatus::timed_out);
}

TEST(PosixTerminalTest, RedirectedStreamsGiveRawBytesAndNoScreen) {
  Pipe input;
  Pipe output;
  PosixTerminal terminal(input.read_end, output.write_end);
  EXPECT_FALSE(terminal.input_is_terminal());
  EXPECT_FALSE(terminal.output_is_terminal());
  EXPECT_EQ(terminal.screen_fd(), -1);

  const std::string typed = "\x1b[A\x7f\r\n\xe9";
  ASSERT_EQ(::write(input.write_end, typed.data(), typed.size()),
            static_cast<ssize_t>(typed.size()));
  input.close_write();
  terminal.discard_typeahead();  // a redirected input keeps its bytes
  for (const char c : typed) {
    const InputEvent event = terminal.read_key(std::nullopt);
    EXPECT_EQ(event.status, InputStatus::key);
    EXPECT_EQ(event.key, character(static_cast<std::uint8_t>(c)));
  }
  EXPECT_EQ(terminal.read_key(std::nullopt).status, InputStatus::end_of_input);
  EXPECT_EQ(terminal.read_key(milliseconds(0)).status, InputStatus::end_of_input);

  terminal.show(sample_frame(1));
  terminal.ring_bell();
  terminal.write_standard_output("Lotwright\r\n\x1a");
  EXPECT_EQ(output.read_now(), "Lotwright\r\n\x1a");
}

TEST(PosixTerminalTest, StandardErrorTakesBytesWhileItCan) {
  write_signals::take_over();  // as the program does at its start
  Pipe input;
  Pipe output;
  Pipe errors;
  {
    PosixTerminal terminal(input.read_end, output.write_end, errors.write_end);
    terminal.write_standard_error("lotwright: the reason\n");
    EXPECT_EQ(errors.read_now(), "lotwright: the reason\n");
    ::close(errors.read_end);
    errors.read_end = -1;
    terminal.write_standard_error("nobody reads this\n");  // refused, and the run goes on
    terminal.write_standard_output("on\r\n");
    EXPECT_EQ(output.read_now(), "on\r\n");
  }
  // Closed at the start: a file that takes its number later is never written to.
  Pipe later;
  const int number = ::dup(later.write_end);
  ASSERT_GE(number, 0);
  ::close(number);
  PosixTerminal terminal(input.read_end, output.write_end, number);
  ASSERT_EQ(::dup2(later.write_end, number), number);
  terminal.write_standard_error("lost\n");
  ::close(number);
  EXPECT_EQ(later.read_now(), "");
}

TEST(PosixTerminalTest, ARedirectedInputIsTakenOneByteAtATime) {
  Pipe input;
  Pipe output;
  PosixTerminal terminal(input.read_end, output.write_end);
  const std::string typed = "y\rrest of the stream\r\n";
  ASSERT_EQ(::write(input.write_end, typed.data(), typed.size()),
            static_cast<ssize_t>(typed.size()));
  for (const char c : std::string_view("y\r")) {
    EXPECT_EQ(terminal.read_key(std::nullopt).key, character(static_cast<std::uint8_t>(c)));
  }
  // What the program has not asked for stays in the stream for whoever reads it next.
  EXPECT_EQ(input.read_now(), "rest of the stream\r\n");
}

// A file that holds `text`, already unlinked, open for reading and writing at its start;
// -1 when it cannot be made.
int unlinked_file_holding(std::string_view text) {
  std::string name = (std::filesystem::temp_directory_path() / "lotwright-keys-XXXXXX").string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return -1;
  ::unlink(name.c_str());
  if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
      ::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// An input from a file is never waited for, yet a break and a resize are taken before the
// next byte as with any other input, nothing is read before a key is asked for, and its
// end is the end of the input however long the caller would wait.
TEST(PosixTerminalTest, AnInputFromAFileTakesBreaksAndResizesInTurn) {
  const int keys = unlinked_file_holding("ab");
  ASSERT_GE(keys, 0);
  Pty pty;
  {
    PosixTerminal terminal(keys, pty.slave());
    const ScreenFrame frame = sample_frame(1);
    terminal.show(frame);
    const std::string drawn = render_frame(nullptr, frame, {});
    ASSERT_EQ(pty.read(drawn.size()), drawn);

    ::raise(SIGINT);
    EXPECT_EQ(terminal.read_key(std::nullopt).status, InputStatus::interrupted);
    EXPECT_EQ(::lseek(keys, 0, SEEK_CUR), 0);
    EXPECT_EQ(terminal.read_key(std::nullopt).key, character('a'));

    pty.resize(10, 40);
    ::raise(SIGWINCH);
    EXPECT_EQ(terminal.read_key(milliseconds(0)).key, character('b'));
    const std::string redrawn = render_frame(nullptr, frame, {10, 40});
    EXPECT_EQ(pty.read(redrawn.size()), redrawn);

    EXPECT_EQ(terminal.read_key(milliseconds(0)).status, InputStatus::end_of_input);
    EXPECT_EQ(terminal.read_key(std::nullopt).status, InputStatus::end_of_input);
  }
  ::close(keys);
}

// A file is read ahead; what the program did not take is given back, at the terminal's
// end or at an exit that skips it, so that whoever reads the file next starts there.
TEST(PosixTerminalTest, AnInputFileReadAheadIsGivenBackAtTheEnd) {
  const std::string typed = "y\rN\rrest of the stream\r\n";
  struct Case {
    const char* name;
    std::size_t taken;
    bool by_exit;
  };
  for (const Case& c :
       {Case{"nothing taken", 0, false}, Case{"one key", 1, false}, Case{"two answers", 4, false},
        Case{"all of it", typed.size(), false}, Case{"two answers, then exit()", 4, true}}) {
    SCOPED_TRACE(c.name);
    const int keys = unlinked_file_holding(typed);
    ASSERT_GE(keys, 0);
    Pipe output;
    const auto take_keys = [&] {
      PosixTerminal terminal(keys, output.write_end);
      for (std::size_t i = 0; i < c.taken; ++i) {
        ASSERT_EQ(terminal.read_key(std::nullopt).key,
                  character(static_cast<std::uint8_t>(typed[i])));
      }
      if (c.by_exit) std::exit(0);
    };
    if (c.by_exit) {
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) take_keys();
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
    } else {
      take_keys();
    }
    // The rest as a reader of the same open file finds it.
    EXPECT_EQ(::lseek(keys, 0, SEEK_CUR), static_cast<off_t>(c.taken));
    std::string rest(typed.size(), '\0');
    const ssize_t got = ::read(keys, rest.data(), rest.size());
    ASSERT_GE(got, 0);
    rest.resize(static_cast<std::size_t>(got));
    EXPECT_EQ(rest, typed.substr(c.taken));
    ::close(keys);
  }
}

// Two programs reading one script in turn: the LF of a CR LF line end goes with the CR that
// the first one took last, so that the next reader does not take it for an Enter of its
// own. Any other byte stays, and so does an LF after another key.
TEST(PosixTerminalTest, AnLfAfterTheLastCrTakenGoesWithIt) {
  const std::string past_read_ahead(255, 'x');
  struct Case {
    const char* name;
    std::string typed;
    std::size_t taken;
    std::string rest;
  };
  const Case cases[] = {
      {"CR LF", "N\r\nrest", 2, "rest"},
      {"CR LF, the LF past what was read ahead", past_read_ahead + "\r\nrest", 256, "rest"},
      {"CR alone", "N\rrest", 2, "rest"},
      {"CR LF LF", "N\r\n\nrest", 2, "\nrest"},
      {"LF after another key", "N\nrest", 1, "\nrest"},
      {"CR LF taken whole", "N\r\nrest", 3, "rest"},
  };
  for (const Case& c : cases) {
    for (const bool from_file : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (from_file ? " from a file" : " from a pipe"));
      Pipe pipe;
      const int keys = from_file ? unlinked_file_holding(c.typed) : pipe.read_end;
      ASSERT_GE(keys, 0);
      if (!from_file) {
        ASSERT_EQ(::write(pipe.write_end, c.typed.data(), c.typed.size()),
                  static_cast<ssize_t>(c.typed.size()));
        pipe.close_write();
      }
      Pipe output;
      {
        PosixTerminal terminal(keys, output.write_end);
        for (std::size_t i = 0; i < c.taken; ++i) {
          ASSERT_EQ(terminal.read_key(std::nullopt).key,
                    character(static_cast<std::uint8_t>(c.typed[i])));
        }
      }
      std::string rest(c.typed.size(), '\0');
      const ssize_t got = ::read(keys, rest.data(), rest.size());
      ASSERT_GE(got, 0);
      rest.resize(static_cast<std::size_t>(got));
      EXPECT_EQ(rest, c.rest);
      if (from_file) ::close(keys);
    }
  }
}

TEST(PosixTerminalTest, ABreakIsTakenBeforeAKeyOfTheFileReadAhead) {
  const int keys = unlinked_file_holding("ab");
  ASSERT_GE(keys, 0);
  Pipe output;
  {
    PosixTerminal terminal(keys, output.write_end);
    EXPECT_EQ(terminal.read_key(std::nullopt).key, character('a'));
    ::raise(SIGINT);
    EXPECT_EQ(terminal.read_key(std::nullopt).status, InputStatus::interrupted);
    EXPECT_EQ(terminal.read_key(std::nullopt).key, character('b'));
  }
  ::close(keys);
}

// A wait on a device watches the keyboard of a terminal: the device ready, the wait ends;
// a Ctrl-C or a break ends it as broken; other keys wait for the answers after it.
TEST(PosixTerminalTest, AWaitOnADeviceWatchesTheKeysOfTheTerminal) {
  Pty pty;
  Pipe device;
  PosixTerminal terminal(pty.slave(), pty.slave());
  EXPECT_EQ(terminal.wait_for_device(device.read_end, POLLIN, milliseconds(50)),
            DeviceWaitOutcome::timed_out);
  pty.type("ab");
  pty.wait_typed();
  EXPECT_EQ(terminal.wait_for_device(device.read_end, POLLIN, milliseconds(50)),
            DeviceWaitOutcome::timed_out);
  ASSERT_EQ(::write(device.write_end, "x", 1), 1);
  EXPECT_EQ(terminal.wait_for_device(device.read_end, POLLIN, std::nullopt),
            DeviceWaitOutcome::ready);
  EXPECT_EQ(terminal.read_key(milliseconds(0)).key, character('a'));
  EXPECT_EQ(terminal.read_key(milliseconds(0)).key, character('b'));

  Pipe idle;
  pty.type("c\x03");
  EXPECT_EQ(terminal.wait_for_device(idle.read_end, POLLIN, std::nullopt),
            DeviceWaitOutcome::broken);
  terminal.discard_typeahead();  // as the break's end does
  ::raise(SIGINT);
  EXPECT_EQ(terminal.wait_for_device(idle.read_end, POLLIN, std::nullopt),
            DeviceWaitOutcome::broken);
  // With no device, only the time to wait.
  EXPECT_EQ(terminal.wait_for_device(-1, 0, milliseconds(20)), DeviceWaitOutcome::timed_out);
}

// A terminal that hangs up with keys typed ahead ends no wait: its keys are for the answers
// after it, and only then does the input end. Meanwhile the wait waits for the device, the
// ended input no longer looked at (it is ready at every look, and the wait would spin).
TEST(PosixTerminalTest, AWaitOnADeviceOutlastsAHungUpTerminalWithKeysTypedAhead) {
  Pty pty;
  Pipe idle;
  PosixTerminal terminal(pty.slave(), pty.slave());
  pty.type("N");
  pty.wait_typed();
  EXPECT_EQ(terminal.wait_for_device(idle.read_end, POLLIN, milliseconds(50)),
            DeviceWaitOutcome::timed_out);
  pty.hang_up();
  const std::clock_t busy_before = std::clock();
  EXPECT_EQ(terminal.wait_for_device(idle.read_end, POLLIN, milliseconds(500)),
            DeviceWaitOutcome::timed_out);
  const double busy_seconds = static_cast<double>(std::clock() - busy_before) / CLOCKS_PER_SEC;
  EXPECT_LT(busy_seconds, 0.25) << "the wait kept the processor busy";
  EXPECT_EQ(terminal.read_key(std::nullopt).key, character('N'));
  EXPECT_EQ(terminal.read_key(std::nullopt).status, InputStatus::end_of_input);
  EXPECT_EQ(terminal.wait_for_device(idle.read_end, POLLIN, std::nullopt),
            DeviceWaitOutcome::keyboard_ended);
}

// A redirected input ends the wait once every byte of it is taken: a pipe whose writer has
// gone with nothing left in it, a file read to its end, a device that gives no more. A pipe
// is never read for the wait, so what is in it stays there for the answers.
TEST(PosixTerminalTest, AWaitOnADeviceEndsWithTheRedirectedInput) {
  Pipe idle;
  Pipe output;
  const auto wait = [&](PosixTerminal& terminal) {
    return terminal.wait_for_device(idle.read_end, POLLIN, milliseconds(50));
  };
  {
    Pipe input;
    PosixTerminal terminal(input.read_end, output.write_end);
    EXPECT_EQ(wait(terminal), DeviceWaitOutcome::timed_out);  // a writer is there still
    ASSERT_EQ(::write(input.write_end, "N\r", 2), 2);
    input.close_write();
    EXPECT_EQ(wait(terminal), DeviceWaitOutcome::timed_out);  // answers are left in it
    EXPECT_EQ(terminal.read_key(std::nullopt).key, character('N'));
    EXPECT_EQ(input.read_now(), "\r");
    EXPECT_EQ(wait(terminal), DeviceWaitOutcome::keyboard_ended);
  }
  for (const char* keys : {"", "N"}) {
    SCOPED_TRACE(std::string("a file of \"") + keys + "\"");
    const int file = unlinked_file_holding(keys);
    ASSERT_GE(file, 0);
    {
      PosixTerminal terminal(file, output.write_end);
      if (*keys != '\0') {
        EXPECT_EQ(wait(terminal), DeviceWaitOutcome::timed_out);
        EXPECT_EQ(terminal.read_key(std::nullopt).key, character('N'));
      }
      EXPECT_EQ(wait(terminal), DeviceWaitOutcome::keyboard_ended);
    }
    ::close(file);
  }
  const int null = ::open("/dev/null", O_RDONLY);
  {
    PosixTerminal terminal(null, output.write_end);
    EXPECT_EQ(wait(terminal), DeviceWaitOutcome::keyboard_ended);
  }
  ::close(null);
}

TEST(PosixTerminalTest, WithOutputRedirectedTheScreenIsTheInputsTerminal) {
  Pty pty;
  Pipe output;
  PosixTerminal terminal(pty.slave(), output.write_end);
  EXPECT_TRUE(terminal.input_is_terminal());
  EXPECT_FALSE(terminal.output_is_terminal());
  EXPECT_GE(terminal.screen_fd(), 0);
  EXPECT_EQ(settings_of(pty.slave()).c_lflag & ICANON, 0u);

  terminal.show(sample_frame(1));
  const std::string drawn = render_frame(nullptr, sample_frame(1), {});
  EXPECT_EQ(pty.read(drawn.size()), drawn);
  terminal.write_standard_output("answer\r\n");
  EXPECT_EQ(output.read_now(), "answer\r\n");
  pty.type("\x1b[B");
  EXPECT_EQ(terminal.read_key(std::nullopt).key, Key::of_scan_code(scan_code::down));
}

TEST(PosixTerminalTest, WithInputRedirectedTheTerminalOnlyShowsTheScreen) {
  Pty pty;
  Pipe input;
  const termios before = settings_of(pty.slave());
  {
    PosixTerminal terminal(input.read_end, pty.slave());
    EXPECT_FALSE(terminal.input_is_terminal());
    EXPECT_TRUE(terminal.output_is_terminal());
    // The keyboard is not read, so its settings stay (Ctrl-C there still breaks).
    expect_same_settings(settings_of(pty.slave()), before);
    terminal.show(sample_frame(1));
    terminal.ring_bell();
    // Output processing is the terminal's own here: a line feed would become CR LF, and
    // the frame has none.
    const std::string drawn = render_frame(nullptr, sample_frame(1), {}) + "\x07";
    EXPECT_EQ(pty.read(drawn.size()), drawn);
    ASSERT_EQ(::write(input.write_end, "\x1b", 1), 1);
    EXPECT_EQ(terminal.read_key(std::nullopt).key, character(27));
  }
  EXPECT_EQ(pty.read(restore_bytes(false).size()), restore_bytes(false));
}

TEST(PosixTerminalTest, AResizeRedrawsTheLastFrameForTheNewSize) {
  Pty pty;
  PosixTerminal terminal(pty.slave(), pty.slave());
  const ScreenFrame frame = sample_frame(1);
  terminal.show(frame);
  const std::string drawn = render_frame(nullptr, frame, {});
  ASSERT_EQ(pty.read(drawn.size()), drawn);

  pty.resize(10, 40);
  ::raise(SIGWINCH);
  EXPECT_EQ(terminal.read_key(milliseconds(0)).status, InputStatus::timed_out);
  const std::string redrawn = render_frame(nullptr, frame, {10, 40});
  EXPECT_EQ(pty.read(redrawn.size()), redrawn);

  // Later frames are drawn for the new size, as changes.
  ScreenFrame next = frame;
  next.cells[4][0] = 'i';
  terminal.show(next);
  const std::string change = render_frame(&frame, next, {10, 40});
  EXPECT_EQ(pty.read(change.size()), change);
}

TEST(PosixTerminalTest, AWholeShowClearsAndDrawsEvenAnUnchangedFrame) {
  Pty pty;
  PosixTerminal terminal(pty.slave(), pty.slave());
  const ScreenFrame frame = sample_frame(1);
  terminal.show(frame);
  const std::string drawn = render_frame(nullptr, frame, {});
  ASSERT_EQ(pty.read(drawn.size()), drawn);
  terminal.show(frame);  // no change: nothing is written
  EXPECT_FALSE(pty.has_output());
  terminal.show_whole(frame);
  EXPECT_EQ(pty.read(drawn.size()), drawn);

  // A resize not yet taken: one whole drawing, at the new size.
  pty.resize(10, 40);
  ::raise(SIGWINCH);
  terminal.show_whole(frame);
  const std::string resized = render_frame(nullptr, frame, {10, 40});
  EXPECT_EQ(pty.read(resized.size()), resized);
  EXPECT_FALSE(pty.has_output());
}

// Runs `child` in a process of its own, which ends by `child`'s return value.
template <typename Body>
pid_t spawn(Body child) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(child());
  return pid;
}

TEST(PosixTerminalTest, AnEndingSignalRestoresTheTerminalThenEndsTheProgram) {
  for (const int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    Pty pty;
    const termios before = settings_of(pty.slave());
    const pid_t pid = spawn([&] {
      PosixTerminal terminal(pty.slave(), pty.slave());
      terminal.show(sample_frame(9));
      ::raise(signal);
      return 0;
    });
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    expect_same_settings(settings_of(pty.slave()), before);
    const std::string expected = render_frame(nullptr, sample_frame(9), {}) + restore_bytes(true);
    EXPECT_EQ(pty.read(expected.size()), expected);
  }
}

// Faults of the program itself, not signals sent to it: the handler runs where the fault
// happened, on a stack that is whole even when the fault is a stack overflow.
int write_through_null() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 1;
}
volatile int deeper_than_any_stack = INT_MAX;
int overflow_the_stack(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth == deeper_than_any_stack) return 0;
  return overflow_the_stack(depth + 1) + frame[0];
}

TEST(PosixTerminalTest, AFaultOfTheProgramRestoresTheTerminalThenEndsIt) {
#if defined(LOTWRIGHT_SANITIZE)
  GTEST_SKIP() << "the address sanitizer reports a fault of the program itself";
#endif
  struct Case {
    const char* fault;
    int (*cause)();
  };
  const Case cases[] = {
      {"a write through a null pointer", write_through_null},
      {"a stack overflow", [] { return overflow_the_stack(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    Pty pty;
    const termios before = settings_of(pty.slave());
    const pid_t pid = spawn([&] {
      PosixTerminal terminal(pty.slave(), pty.slave());
      terminal.show(sample_frame(9));
      return c.cause();
    });
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    expect_same_settings(settings_of(pty.slave()), before);
    const std::string expected = render_frame(nullptr, sample_frame(9), {}) + restore_bytes(true);
    EXPECT_EQ(pty.read(expected.size()), expected);
  }
}

TEST(PosixTerminalTest, AnExitOrATerminateHandlerRestoresTheTerminalOnce) {
  Pty pty;
  const termios before = settings_of(pty.slave());
  const std::string expected = render_frame(nullptr, sample_frame(1), {}) + restore_bytes(false);

  const pid_t exiting = spawn([&] {
    PosixTerminal terminal(pty.slave(), pty.slave());
    terminal.show(sample_frame(1));
    std::exit(0);
    return 1;
  });
  int status = 0;
  ASSERT_EQ(::waitpid(exiting, &status, 0), exiting);
  EXPECT_TRUE(WIFEXITED(status));
  expect_same_settings(settings_of(pty.slave()), before);
  EXPECT_EQ(pty.read(expected.size()), expected);

  const pid_t terminating = spawn([&] {
    std::set_terminate([] {
      restore_terminal();
      std::abort();
    });
    PosixTerminal terminal(pty.slave(), pty.slave());
    terminal.show(sample_frame(1));
    std::terminate();
    return 1;
  });
  ASSERT_EQ(::waitpid(terminating, &status, 0), terminating);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  expect_same_settings(settings_of(pty.slave()), before);
  // The abort that follows finds nothing left to restore.
  EXPECT_EQ(pty.read(expected.size()), expected);
  EXPECT_FALSE(pty.has_output());
}

// With the terminal's keyboard in raw mode a line feed does not return the cursor, and the
// screen is the program's: a line for standard error waits until the terminal is given
// back, and then starts in column 1 and ends with the terminal's own CR LF.
TEST(PosixTerminalTest, StandardErrorWaitsUntilTheTerminalIsGivenBack) {
  write_signals::take_over();
  Pty pty;
  Pipe output;
  Pipe errors;
  {
    PosixTerminal terminal(pty.slave(), output.write_end, pty.slave());
    terminal.show(sample_frame(40));
    const std::string drawn = render_frame(nullptr, sample_frame(40), {});
    EXPECT_EQ(pty.read(drawn.size()), drawn);
    terminal.write_standard_error("lotwright: the reason\n");
    terminal.write_standard_error("lotwright: another\n");
    EXPECT_FALSE(pty.has_output());
  }
  const std::string at_end =
      restore_bytes(true) + "lotwright: the reason\r\nlotwright: another\r\n";
  EXPECT_EQ(pty.read(at_end.size()), at_end);
  EXPECT_FALSE(pty.has_output());

  // Standard error elsewhere waits all the same; a terminal that only shows the screen too.
  for (const bool keyboard : {true, false}) {
    SCOPED_TRACE(keyboard ? "keyboard" : "screen only");
    Pipe input;
    {
      PosixTerminal terminal(keyboard ? pty.slave() : input.read_end,
                             keyboard ? output.write_end : pty.slave(), errors.write_end);
      terminal.write_standard_error("lotwright: held\n");
      EXPECT_EQ(errors.read_now(), "");
    }
    EXPECT_EQ(errors.read_now(), "lotwright: held\n");
    EXPECT_EQ(pty.read(restore_bytes(false).size()), restore_bytes(false));
  }

  // An exit that skips the destruction writes them too, after the restore.
  const pid_t exiting = spawn([&] {
    PosixTerminal terminal(pty.slave(), output.write_end, pty.slave());
    terminal.write_standard_error("lotwright: at exit\n");
    std::exit(0);
    return 1;
  });
  int status = 0;
  ASSERT_EQ(::waitpid(exiting, &status, 0), exiting);
  const std::string at_exit = restore_bytes(false) + "lotwright: at exit\r\n";
  EXPECT_EQ(pty.read(at_exit.size()), at_exit);
}

// A program that shows `frame` on the terminal and stops itself (SIGTSTP) from `group`, a
// process group that `enter_group` makes; once it runs again it checks that its keyboard is
// in raw mode (else it exits with 2) and waits once, which redraws the screen (3: the wait
// did not time out).
pid_t spawn_stopping_itself(Pty& pty, const ScreenFrame& frame, void (*enter_group)()) {
  return spawn([&] {
    enter_group();
    PosixTerminal terminal(pty.slave(), pty.slave());
    terminal.show(frame);
    ::raise(SIGTSTP);
    termios settings{};
    ::tcgetattr(pty.slave(), &settings);
    if ((settings.c_lflag & ICANON) != 0) return 2;
    if (terminal.read_key(milliseconds(0)).status != InputStatus::timed_out) return 3;
    return 0;
  });
}

TEST(PosixTerminalTest, AStopRestoresTheTerminalAndContinuingRedraws) {
  Pty pty;
  const termios before = settings_of(pty.slave());
  const ScreenFrame frame = sample_frame(1);
  // A process group of its own, with its parent outside it, so that it can be stopped.
  const pid_t pid = spawn_stopping_itself(pty, frame, [] { ::setpgid(0, 0); });
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  expect_same_settings(settings_of(pty.slave()), before);
  const std::string stopped = render_frame(nullptr, frame, {}) + restore_bytes(false);
  EXPECT_EQ(pty.read(stopped.size()), stopped);

  ::kill(pid, SIGCONT);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expect_same_settings(settings_of(pty.slave()), before);
  const std::string continued = render_frame(nullptr, frame, {}) + restore_bytes(false);
  EXPECT_EQ(pty.read(continued.size()), continued);
}

TEST(PosixTerminalTest, AStopThatNeverComesGivesRawModeAndTheScreenBack) {
  Pty pty;
  const ScreenFrame frame = sample_frame(1);
  // A session of its own: the process group has no parent in its session, so the system
  // discards the stop and no SIGCONT comes.
  const pid_t pid = spawn_stopping_itself(pty, frame, [] { ::setsid(); });
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the process was stopped";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Drawn, given back for the stop, drawn whole again.
  const std::string expected = render_frame(nullptr, frame, {}) + restore_bytes(false) +
                               render_frame(nullptr, frame, {}) + restore_bytes(false);
  EXPECT_EQ(pty.read(expected.size()), expected);
}

TEST(PosixTerminalTest, OnlyOneTerminalAtATime) {
  Pipe input;
  Pipe output;
  PosixTerminal terminal(input.read_end, output.write_end);
  EXPECT_THROW(PosixTerminal(input.read_end, output.write_end), std::logic_error);
}

}  // namespace
}  // namespace lotwright::host
