#include "host/files/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/process/own_descriptors.h"
#include "host/process/write_signals.h"
#include "host/pseudo_terminal.h"
#include "host/temporary_directory.h"
#include "host/terminal/posix_terminal.h"

namespace lotwright::host {
namespace {

using testing::TemporaryDirectory;
namespace fs = std::filesystem;

// The name, in `folder` (/dev/fd/ or /proc/self/fd/), of the file behind descriptor `fd`.
std::string by_descriptor(const char* folder, int fd) {
  return std::string(folder) + std::to_string(fd);
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  // Root may read and write whatever the permissions say.
  static bool permissions_bind() { return ::geteuid() != 0; }
  std::string read_all(FileHandle handle) {
    std::string text;
    char block[512];
    for (;;) {
      const auto got = files.read(handle, block, sizeof block);
      EXPECT_EQ(got.error, HostError::none);
      if (got.bytes == 0) return text;
      text.append(block, got.bytes);
    }
  }

  TemporaryDirectory dir;
  PosixFileSystem files;
};

TEST_F(PosixFileSystemTest, TheCurrentDirectoryIsAnAbsolutePathThatExists) {
  const auto current = files.current_directory();
  ASSERT_TRUE(current.has_value());
  EXPECT_EQ(*current, fs::current_path().string());
  EXPECT_TRUE(files.has_entry(*current));
}

// A folder deeper than PATH_MAX is the current directory all the same.
TEST_F(PosixFileSystemTest, ACurrentDirectoryLongerThanPathMaxIsFound) {
  const std::string before = fs::current_path().string();
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  const std::string step(200, 'd');
  std::string expected = dir.path();
  while (expected.size() <= PATH_MAX) {
    ASSERT_EQ(::mkdir(step.c_str(), 0755), 0);
    ASSERT_EQ(::chdir(step.c_str()), 0);
    expected += "/" + step;
  }
  const auto current = files.current_directory();
  ASSERT_EQ(::chdir(before.c_str()), 0);
  ASSERT_TRUE(current.has_value());
  EXPECT_EQ(*current, expected);
}

TEST_F(PosixFileSystemTest, EntriesAndDirectoryListings) {
  dir.write("File.TXT", "x");
  fs::create_directory(dir.path("Sub"));
  fs::create_symlink(dir.path("nowhere"), dir.path("dangling"));
  EXPECT_TRUE(files.has_entry(dir.path("File.TXT")));
  EXPECT_FALSE(files.has_entry(dir.path("file.txt")));
  EXPECT_TRUE(files.has_entry(dir.path("dangling")));  // the name is there
  EXPECT_FALSE(files.has_entry(dir.path("File.TXT/x")));
  auto names = files.directory_entries(dir.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"File.TXT", "Sub", "dangling"}));
  EXPECT_TRUE(files.directory_entries(dir.path("missing")).empty());
}

TEST_F(PosixFileSystemTest, OpenRefusalsAreSorted) {
  dir.write("file", "x");
  fs::create_directory(dir.path("sub"));
  struct Case {
    std::string path;
    HostError reading;
    HostError writing;
  };
  const Case cases[] = {
      {dir.path("missing"), HostError::missing_file, HostError::missing_file},
      {dir.path("no/such"), HostError::missing_directory, HostError::missing_directory},
      {dir.path("file/x"), HostError::missing_directory, HostError::missing_directory},
      {dir.path("sub"), HostError::is_directory, HostError::is_directory},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files.open_for_reading(c.path).error, c.reading) << c.path;
    EXPECT_EQ(files.open_for_writing(c.path).error, c.writing) << c.path;
  }
}

TEST_F(PosixFileSystemTest, RefusedPermissionsAreAccessRefusals) {
  if (!permissions_bind()) GTEST_SKIP() << "permissions do not bind the super-user";
  dir.write("locked", "x");
  fs::permissions(dir.path("locked"), fs::perms::none);
  fs::create_directory(dir.path("closed"));
  fs::permissions(dir.path("closed"), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(files.open_for_reading(dir.path("locked")).error, HostError::access_refused);
  EXPECT_EQ(files.open_for_writing(dir.path("locked")).error, HostError::access_refused);
  EXPECT_EQ(files.create_file(dir.path("closed/new")), HostError::access_refused);
}

TEST_F(PosixFileSystemTest, DevicesAreStreams) {
  const auto null = files.open_for_reading("/dev/null");
  ASSERT_EQ(null.error, HostError::none);
  EXPECT_TRUE(null.is_device);
  EXPECT_EQ(files.close(null.handle), HostError::none);
  ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0600), 0);
  dir.write("plain", "x");
  const auto plain = files.open_for_reading(dir.path("plain"));
  ASSERT_EQ(plain.error, HostError::none);
  EXPECT_FALSE(plain.is_device);
  files.close(plain.handle);
  // A full device refuses for lack of space.
  const auto full = files.open_for_writing("/dev/full");
  ASSERT_EQ(full.error, HostError::none);
  EXPECT_TRUE(full.is_device);
  const auto written = files.write(full.handle, "abc", 3);
  EXPECT_EQ(written.bytes, 0u);
  EXPECT_EQ(written.error, HostError::no_space);
  files.close(full.handle);
}

TEST_F(PosixFileSystemTest, AFileHasOneIdentityUnderEveryName) {
  dir.write("file", "x");
  dir.write("other", "y");
  fs::create_symlink(dir.path("file"), dir.path("symbolic"));
  fs::create_hard_link(dir.path("file"), dir.path("hard"));
  fs::create_directory_symlink(dir.path(), dir.path("folder"));
  const auto identity_of = [&](const std::string& path, bool for_writing) {
    const auto opened = for_writing ? files.open_for_writing(path) : files.open_for_reading(path);
    EXPECT_EQ(opened.error, HostError::none) << path;
    files.close(opened.handle);
    return opened.identity;
  };
  const auto identity = identity_of(dir.path("file"), false);
  ASSERT_TRUE(identity.has_value());
  for (const auto& name : {"symbolic", "hard", "folder/file", "folder/symbolic"}) {
    EXPECT_EQ(identity_of(dir.path(name), true), identity) << name;
  }
  EXPECT_NE(identity_of(dir.path("other"), true), identity);
  // A device is not a file: it has no identity to compare.
  EXPECT_EQ(identity_of("/dev/null", true), std::nullopt);
}

TEST_F(PosixFileSystemTest, ReadsWritesFromTheStartAndTruncates) {
  dir.write("f", std::string(1300, 'a'));
  const auto reading = files.open_for_reading(dir.path("f"));
  ASSERT_EQ(reading.error, HostError::none);
  EXPECT_EQ(read_all(reading.handle), std::string(1300, 'a'));
  files.close(reading.handle);

  dir.write("g", "hello");
  const auto writing = files.open_for_writing(dir.path("g"));
  ASSERT_EQ(writing.error, HostError::none);
  const auto put = files.write(writing.handle, "abc", 3);
  EXPECT_EQ(put.bytes, 3u);
  EXPECT_EQ(put.error, HostError::none);
  EXPECT_EQ(dir.read("g"), "abclo");  // kept behind what was written
  EXPECT_EQ(files.truncate(writing.handle), HostError::none);
  EXPECT_EQ(dir.read("g"), "");
  files.write(writing.handle, "xy", 2);
  EXPECT_EQ(files.close(writing.handle), HostError::none);
  EXPECT_EQ(dir.read("g"), "xy");
}

TEST_F(PosixFileSystemTest, CreatesAnEmptyFileOnce) {
  EXPECT_EQ(files.create_file(dir.path("new")), HostError::none);
  EXPECT_EQ(dir.read("new"), "");
  dir.write("new", "kept");
  EXPECT_EQ(files.create_file(dir.path("new")), HostError::none);  // already there
  EXPECT_EQ(dir.read("new"), "kept");
  EXPECT_EQ(files.create_file(dir.path("no/new")), HostError::missing_directory);
  const auto mode = fs::status(dir.path("new")).permissions();
  EXPECT_NE(mode & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(mode & fs::perms::owner_exec, fs::perms::none);
}

// The file-size limit stands for a disk that fills up. Its signal, SIGXFSZ, ends a process
// by default; with the write signals taken over, as the program does at its start, the
// write must come back short and then refused instead. The limit is set in a child of its
// own, which a regression would end.
TEST_F(PosixFileSystemTest, AFileLimitGivesAShortWriteThenNoSpace) {
  ASSERT_EQ(files.create_file(dir.path("big")), HostError::none);
  EXPECT_EXIT(
      {
        write_signals::take_over();
        struct rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 700;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const auto writing = files.open_for_writing(dir.path("big"));
        const std::string block(1024, 'b');
        const auto put = files.write(writing.handle, block.data(), block.size());
        const auto again = files.write(writing.handle, "c", 1);
        files.close(writing.handle);
        const bool as_expected = put.bytes == 700 && put.error == HostError::no_space &&
                                 again.bytes == 0 && again.error == HostError::no_space;
        std::_Exit(as_expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(dir.read("big").size(), 700u);
}

// /dev/fd/N and /proc/self/fd/N open the very file behind descriptor N. A pipe the program
// holds for itself, or reads or writes through a channel, is refused by every name; a disk
// file (the channels tell those apart) and a device may be opened again.
TEST_F(PosixFileSystemTest, APipeOfTheProgramsOwnIsRefusedByEveryName) {
  int wake[2];
  ASSERT_EQ(::pipe(wake), 0);
  hold_own_descriptor(wake[0]);
  hold_own_descriptor(wake[1]);
  const std::string fifo = dir.path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int other_end = ::open(fifo.c_str(), O_RDWR);  // so that no open waits
  const auto channel = files.open_for_reading(fifo);
  ASSERT_EQ(channel.error, HostError::none);
  for (const std::string& name :
       {by_descriptor("/dev/fd/", wake[0]), by_descriptor("/proc/self/fd/", wake[1]),
        by_descriptor("/dev/fd/", channel.handle.id), fifo}) {
    for (const bool for_writing : {true, false}) {
      SCOPED_TRACE(name + (for_writing ? " for writing" : " for reading"));
      const auto opened = for_writing ? files.open_for_writing(name) : files.open_for_reading(name);
      EXPECT_EQ(opened.error, HostError::own_descriptor);
    }
  }
  dir.write("plain", "x");
  const auto plain = files.open_for_reading(dir.path("plain"));
  const auto null = files.open_for_writing("/dev/null");
  for (const std::string& name :
       {by_descriptor("/dev/fd/", plain.handle.id), by_descriptor("/dev/fd/", null.handle.id)}) {
    SCOPED_TRACE(name);
    const auto again = files.open_for_writing(name);
    EXPECT_EQ(again.error, HostError::none);
    files.close(again.handle);
  }
  // Closed or let go of, a pipe is no longer the program's own.
  files.close(channel.handle);
  release_own_descriptor(wake[0]);
  release_own_descriptor(wake[1]);
  for (const std::string& name : {fifo, by_descriptor("/dev/fd/", wake[1])}) {
    SCOPED_TRACE(name);
    const auto again = files.open_for_writing(name);
    EXPECT_EQ(again.error, HostError::none);
    files.close(again.handle);
  }
  for (const int fd : {plain.handle.id, null.handle.id}) files.close(FileHandle{fd});
  for (const int fd : {wake[0], wake[1], other_end}) ::close(fd);
}

// A script read as standard input is the user's to read again, but never to write: its
// own name, /dev/stdin and /proc/self/fd/0 are refused for writing. In a child, whose
// standard input can be changed.
TEST_F(PosixFileSystemTest, TheFileThatIsStandardInputIsRefusedForWriting) {
  dir.write("script", "answers");
  dir.write("other", "x");
  EXPECT_EXIT(
      {
        const int script = ::open(dir.path("script").c_str(), O_RDONLY);
        if (script < 0 || ::dup2(script, STDIN_FILENO) != STDIN_FILENO) std::_Exit(2);
        int refused = 0;
        for (const std::string& name :
             {dir.path("script"), std::string("/dev/stdin"), std::string("/proc/self/fd/0")}) {
          const auto writing = files.open_for_writing(name);
          refused += writing.error == HostError::own_descriptor ? 1 : 0;
          const auto reading = files.open_for_reading(name);
          if (reading.error != HostError::none) std::_Exit(3);
          files.close(reading.handle);
        }
        const auto other = files.open_for_writing(dir.path("other"));
        std::_Exit(refused == 3 && other.error == HostError::none ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(dir.read("script"), "answers");
}

// A script piped into standard input, named as a destination, would take the report among
// its answers still to be read (and, once the pipe is full, leave the program waiting on
// itself): the pipe, by any name, is refused for writing as the script file is, and another
// pipe is not. In a child, whose standard input can be changed.
TEST_F(PosixFileSystemTest, ThePipeThatIsStandardInputIsRefusedForWriting) {
  const std::string fifo = dir.path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EXIT(
      {
        int script[2];
        int other[2];
        if (::pipe(script) != 0 || ::pipe(other) != 0) std::_Exit(2);
        const auto refused_names = [&](std::initializer_list<std::string> names) {
          int refused = 0;
          for (const std::string& name : names) {
            const auto writing = files.open_for_writing(name);
            refused += writing.error == HostError::own_descriptor ? 1 : 0;
            if (writing.error == HostError::none) files.close(writing.handle);
          }
          return refused;
        };
        if (::dup2(script[0], STDIN_FILENO) != STDIN_FILENO) std::_Exit(2);
        const int unnamed =
            refused_names({"/dev/stdin", "/proc/self/fd/0", by_descriptor("/dev/fd/", script[1])});
        const int elsewhere = refused_names({by_descriptor("/dev/fd/", other[1])});
        const int named_pipe = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        if (named_pipe < 0 || ::dup2(named_pipe, STDIN_FILENO) != STDIN_FILENO) std::_Exit(2);
        const int named = refused_names({fifo, "/dev/stdin"});
        std::_Exit(unnamed == 3 && elsewhere == 0 && named == 2 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A pipe whose reader has gone raises SIGPIPE, which ends a process by default; with the
// write signals taken over, the write must come back refused as a device failure instead.
TEST_F(PosixFileSystemTest, APipeWithoutAReaderRefusesTheWrite) {
  const std::string fifo = dir.path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EXIT(
      {
        write_signals::take_over();
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        const auto writing = files.open_for_writing(fifo);
        ::close(reader);
        const auto put = files.write(writing.handle, "abc", 3);
        files.close(writing.handle);
        const bool as_expected =
            writing.is_device && put.bytes == 0 && put.error == HostError::device_error;
        std::_Exit(as_expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The keyboard's wait as a test plays it: each wait is recorded, then its step is done (the
// other end of a pipe comes, for one) and its outcome given.
class ScriptedWait : public DeviceWait {
 public:
  struct Step {
    std::function<void()> meanwhile;
    DeviceWaitOutcome outcome;
  };
  struct Asked {
    int fd;
    short events;
    bool timed;
  };
  std::deque<Step> steps;
  std::vector<Asked> asked;

  DeviceWaitOutcome wait_for_device(int fd, short events,
                                    std::optional<std::chrono::milliseconds> timeout) override {
    asked.push_back({fd, events, timeout.has_value()});
    if (steps.empty()) {
      ADD_FAILURE() << "a wait nobody expected";
      return DeviceWaitOutcome::broken;
    }
    const Step step = steps.front();
    steps.pop_front();
    if (step.meanwhile) step.meanwhile();
    return step.outcome;
  }
};

// A named pipe is opened at once, whether a writer is there or not; reading it before a
// writer comes waits in the keyboard's wait, which gives the bytes once they come, and its
// end is the end of the pipe only when the writer has come and gone.
TEST_F(PosixFileSystemTest, APipeWithoutAWriterIsWaitedForInTheKeyboardsWait) {
  const std::string fifo = dir.path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ScriptedWait keyboard;
  PosixFileSystem waiting(&keyboard);
  const auto reading = waiting.open_for_reading(fifo);
  ASSERT_EQ(reading.error, HostError::none);
  EXPECT_TRUE(reading.is_device);
  int writer = -1;
  keyboard.steps = {{[&] {
                       writer = ::open(fifo.c_str(), O_WRONLY);
                       [[maybe_unused]] const ssize_t put = ::write(writer, "abc", 3);
                     },
                     DeviceWaitOutcome::ready}};
  char bytes[8];
  const auto got = waiting.read(reading.handle, bytes, sizeof bytes);
  EXPECT_EQ(std::string(bytes, got.bytes), "abc");
  ASSERT_EQ(keyboard.asked.size(), 1u);
  EXPECT_EQ(keyboard.asked[0].fd, reading.handle.id);
  EXPECT_EQ(keyboard.asked[0].events, POLLIN);
  // A writer there with nothing written yet: a wait too, which a break ends.
  keyboard.steps = {{nullptr, DeviceWaitOutcome::broken}};
  const auto broken = waiting.read(reading.handle, bytes, sizeof bytes);
  EXPECT_EQ(broken.error, HostError::break_requested);
  keyboard.steps = {{nullptr, DeviceWaitOutcome::keyboard_ended}};
  const auto ended = waiting.read(reading.handle, bytes, sizeof bytes);
  EXPECT_EQ(ended.error, HostError::keyboard_ended);
  ::close(writer);
  const auto at_end = waiting.read(reading.handle, bytes, sizeof bytes);
  EXPECT_EQ(at_end.bytes, 0u);
  EXPECT_EQ(at_end.error, HostError::none);
  EXPECT_EQ(keyboard.asked.size(), 3u);
  waiting.close(reading.handle);
}

// A writer's open of a named pipe without a reader is tried again after each wait of the
// keyboard's until a reader comes, or the wait ends otherwise; a full pipe waits for room.
TEST_F(PosixFileSystemTest, APipeWithoutAReaderIsWaitedForInTheKeyboardsWait) {
  const std::string fifo = dir.path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ScriptedWait keyboard;
  PosixFileSystem waiting(&keyboard);
  keyboard.steps = {{nullptr, DeviceWaitOutcome::timed_out}, {nullptr, DeviceWaitOutcome::broken}};
  EXPECT_EQ(waiting.open_for_writing(fifo).error, HostError::break_requested);
  ASSERT_EQ(keyboard.asked.size(), 2u);
  EXPECT_EQ(keyboard.asked[0].fd, -1);
  EXPECT_TRUE(keyboard.asked[0].timed);

  int reader = -1;
  keyboard.asked.clear();
  keyboard.steps = {{[&] { reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK); },
                     DeviceWaitOutcome::timed_out}};
  const auto writing = waiting.open_for_writing(fifo);
  ASSERT_EQ(writing.error, HostError::none);
  EXPECT_EQ(keyboard.asked.size(), 1u);

  ::fcntl(reader, F_SETPIPE_SZ, 4096);
  const std::string block(8192, 'w');
  std::string drained;
  keyboard.steps = {{[&] {
                       char room[8192];
                       const ssize_t got = ::read(reader, room, sizeof room);
                       if (got > 0) drained.append(room, static_cast<std::size_t>(got));
                     },
                     DeviceWaitOutcome::ready},
                    {[&] {
                       char room[8192];
                       const ssize_t got = ::read(reader, room, sizeof room);
                       if (got > 0) drained.append(room, static_cast<std::size_t>(got));
                     },
                     DeviceWaitOutcome::ready}};
  keyboard.asked.clear();
  const auto put = waiting.write(writing.handle, block.data(), block.size());
  EXPECT_EQ(put.error, HostError::none);
  EXPECT_EQ(put.bytes, block.size());
  ASSERT_FALSE(keyboard.asked.empty());
  EXPECT_EQ(keyboard.asked[0].events, POLLOUT);
  waiting.close(writing.handle);
  char rest[8192];
  const ssize_t got = ::read(reader, rest, sizeof rest);
  if (got > 0) drained.append(rest, static_cast<std::size_t>(got));
  EXPECT_EQ(drained, block);
  ::close(reader);
}

// The terminal whose keys the program reads is no file for it, by whichever name reaches
// it; a terminal that gives no keys is a device as any other.
TEST_F(PosixFileSystemTest, TheTerminalOfTheKeysIsRefusedByEveryName) {
  testing::Pty keys;
  testing::Pty other;
  const auto name_of = [](int fd) { return std::string(::ttyname(fd)); };
  {
    PosixTerminal terminal(keys.slave(), keys.slave());
    for (const std::string& name :
         {name_of(keys.slave()), "/proc/self/fd/" + std::to_string(keys.slave())}) {
      for (const bool for_writing : {false, true}) {
        SCOPED_TRACE(name + (for_writing ? " for writing" : " for reading"));
        const auto opened =
            for_writing ? files.open_for_writing(name) : files.open_for_reading(name);
        EXPECT_EQ(opened.error, HostError::own_descriptor);
      }
    }
    const auto elsewhere = files.open_for_writing(name_of(other.slave()));
    EXPECT_EQ(elsewhere.error, HostError::none);
    files.close(elsewhere.handle);
  }
  const auto after = files.open_for_reading(name_of(keys.slave()));
  EXPECT_EQ(after.error, HostError::none);
  files.close(after.handle);
}

TEST_F(PosixFileSystemTest, NoFreeHandleIsReported) {
#ifdef LOTWRIGHT_SANITIZE
  GTEST_SKIP() << "the sanitizers' own checks need file handles while the limit is tight";
#endif
  dir.write("f", "x");
  struct rlimit old_limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old_limit), 0);
  const int lowest_free = ::dup(0);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  struct rlimit tight = old_limit;
  tight.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  const auto reading = files.open_for_reading(dir.path("f"));
  const auto creating = files.create_file(dir.path("g"));
  ::setrlimit(RLIMIT_NOFILE, &old_limit);
  EXPECT_EQ(reading.error, HostError::no_free_handle);
  EXPECT_EQ(creating, HostError::no_free_handle);
}

}  // namespace
}  // namespace lotwright::host
