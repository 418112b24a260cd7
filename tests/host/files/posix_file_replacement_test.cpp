#include "host/files/posix_file_replacement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/process/write_signals.h"
#include "host/temporary_directory.h"
#include "host/terminal/terminal_signals.h"

namespace lotwright::host {
namespace {

using testing::TemporaryDirectory;
namespace fs = std::filesystem;

// The user a test becomes when permissions must bind even the super-user.
constexpr uid_t unprivileged_id = 65534;

class PosixFileReplacementTest : public ::testing::Test {
 protected:
  // The names in the folder, sorted.
  std::vector<std::string> names(const std::string& folder = "") const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir.path(folder))) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  static unsigned mode_of(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
  }
  // Begins, writes each block in turn and commits; what the first refusal said, if any.
  ReplacementResult replace(const std::string& path, const std::vector<std::string>& blocks) {
    auto started = replacer.begin(path);
    if (!started.replacement) return started.refusal;
    for (const std::string& block : blocks) {
      auto written = started.replacement->write(block);
      if (!written.succeeded()) return written;
    }
    return started.replacement->commit();
  }

  TemporaryDirectory dir;
  PosixFileReplacer replacer;
};

TEST_F(PosixFileReplacementTest, ANewFileHoldsTheBlocksWithOrdinaryPermissions) {
  const mode_t mask = ::umask(022);
  const auto result = replace(dir.path("new.txt"), {"first ", "second ", "", "third"});
  ::umask(mask);
  EXPECT_TRUE(result.succeeded()) << result.reason;
  EXPECT_EQ(dir.read("new.txt"), "first second third");
  EXPECT_EQ(mode_of(dir.path("new.txt")), 0644u);
  EXPECT_EQ(names(), std::vector<std::string>{"new.txt"});
}

// Until the commit the old file stands whole beside the temporary one, which only its
// owner may read; after it, the new contents are the file's with the old permissions.
TEST_F(PosixFileReplacementTest, AnExistingFileIsReplacedAtTheCommitKeepingItsPermissions) {
  for (const unsigned mode : {0640u, 0604u, 0755u}) {
    SCOPED_TRACE(mode);
    dir.write("old.txt", "what was there, longer than what comes");
    ::chmod(dir.path("old.txt").c_str(), mode);
    struct stat old {};
    ::stat(dir.path("old.txt").c_str(), &old);
    auto started = replacer.begin(dir.path("old.txt"));
    ASSERT_TRUE(started.replacement) << started.refusal.reason;
    EXPECT_EQ(started.replacement->replaced_file(),
              (FileIdentity{static_cast<std::uint64_t>(old.st_dev),
                            static_cast<std::uint64_t>(old.st_ino)}));
    EXPECT_TRUE(started.replacement->write("new").succeeded());
    const auto before = names();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_TRUE(before[0].starts_with(".old.txt.new-")) << before[0];
    EXPECT_EQ(mode_of(dir.path(before[0])), 0600u);
    EXPECT_EQ(dir.read("old.txt"), "what was there, longer than what comes");
    EXPECT_TRUE(started.replacement->commit().succeeded());
    EXPECT_EQ(dir.read("old.txt"), "new");
    EXPECT_EQ(mode_of(dir.path("old.txt")), mode);
    EXPECT_EQ(names(), std::vector<std::string>{"old.txt"});
    // Done: nothing more may be written or committed.
    EXPECT_FALSE(started.replacement->write("more").succeeded());
    EXPECT_FALSE(started.replacement->commit().succeeded());
    EXPECT_EQ(dir.read("old.txt"), "new");
  }
}

TEST_F(PosixFileReplacementTest, AReplacementGivenUpLeavesTheFileAsItWas) {
  dir.write("old.txt", "kept");
  {
    auto started = replacer.begin(dir.path("old.txt"));
    ASSERT_TRUE(started.replacement);
    EXPECT_TRUE(started.replacement->write("lost").succeeded());
  }
  EXPECT_EQ(dir.read("old.txt"), "kept");
  EXPECT_EQ(names(), std::vector<std::string>{"old.txt"});
  {
    auto started = replacer.begin(dir.path("new.txt"));
    ASSERT_TRUE(started.replacement);
  }
  EXPECT_EQ(names(), std::vector<std::string>{"old.txt"});
}

// Through a link, or a chain of them, the file the last one leads to is replaced and every
// link stays; a link that leads nowhere yet leads to the new file.
TEST_F(PosixFileReplacementTest, LinksLeadToTheFileReplacedAndStay) {
  fs::create_directory(dir.path("far"));
  dir.write("far/target.txt", "old");
  fs::create_directory(dir.path("near"));
  fs::create_symlink("../far/target.txt", dir.path("near/link.txt"));
  fs::create_symlink(dir.path("near/link.txt"), dir.path("chain.txt"));
  fs::create_symlink("far/made.txt", dir.path("dangling.txt"));
  struct Case {
    const char* link;
    const char* leads_to;
  };
  for (const Case& path :
       {Case{"near/link.txt", "far/target.txt"}, Case{"chain.txt", "far/target.txt"},
        Case{"dangling.txt", "far/made.txt"}}) {
    SCOPED_TRACE(path.link);
    const auto result = replace(dir.path(path.link), {"through ", path.link});
    EXPECT_TRUE(result.succeeded()) << result.reason;
    EXPECT_TRUE(fs::is_symlink(dir.path(path.link)));
    EXPECT_EQ(dir.read(path.leads_to), std::string("through ") + path.link);
  }
  EXPECT_EQ(names("far"), (std::vector<std::string>{"made.txt", "target.txt"}));
  EXPECT_EQ(names("near"), std::vector<std::string>{"link.txt"});
}

TEST_F(PosixFileReplacementTest, WhatIsNoFileToReplaceIsRefusedWithTheSystemsReason) {
  fs::create_directory(dir.path("folder"));
  ::mkfifo(dir.path("fifo").c_str(), 0600);
  fs::create_symlink("loop", dir.path("loop"));
  fs::create_symlink("missing/new.txt", dir.path("into-missing"));
  fs::create_symlink("folder", dir.path("to-folder"));
  dir.write("file", "x");
  struct Case {
    std::string path;
    HostError error;
    const char* reason;
  };
  const std::string too_long(300, 'n');
  const Case cases[] = {
      {dir.path("folder"), HostError::is_directory, "Is a directory"},
      {dir.path("to-folder"), HostError::is_directory, "Is a directory"},
      {dir.path("new/"), HostError::is_directory, "Is a directory"},
      {dir.path("folder/.."), HostError::is_directory, "Is a directory"},
      {dir.path("fifo"), HostError::not_a_file, "Not a regular file"},
      {"/dev/null", HostError::not_a_file, "Not a regular file"},
      {dir.path("missing/new.txt"), HostError::missing_directory, "No such file or directory"},
      {dir.path("file/new.txt"), HostError::missing_directory, "Not a directory"},
      {dir.path("into-missing"), HostError::missing_directory, "No such file or directory"},
      {dir.path("loop"), HostError::other, "Too many levels of symbolic links"},
      {dir.path(too_long), HostError::other, "File name too long"},
  };
  for (const Case& refused : cases) {
    SCOPED_TRACE(refused.path);
    const auto started = replacer.begin(refused.path);
    EXPECT_FALSE(started.replacement);
    EXPECT_EQ(started.refusal.error, refused.error);
    EXPECT_EQ(started.refusal.reason, refused.reason);
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"fifo", "file", "folder", "into-missing", "loop",
                                               "to-folder"}));
}

// A file its user may not write is not replaced either, though the folder would let the
// rename through. As a user of its own in a child, so that the permissions bind.
TEST_F(PosixFileReplacementTest, AFileTheUserMayNotWriteIsRefused) {
  dir.write("read-only.txt", "kept");
  ::chmod(dir.path().c_str(), 0777);
  ::chmod(dir.path("read-only.txt").c_str(), 0444);
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && ::setuid(unprivileged_id) != 0) std::_Exit(2);
        const auto started = replacer.begin(dir.path("read-only.txt"));
        const bool refused = !started.replacement &&
                             started.refusal.error == HostError::access_refused &&
                             started.refusal.reason == "Permission denied";
        std::_Exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(dir.read("read-only.txt"), "kept");
}

// The temporary name is the file's own with 22 bytes more, cut short to the longest name
// the file system takes, and never inside a character of several bytes.
TEST_F(PosixFileReplacementTest, ALongNameGivesATemporaryNameWithinTheLimit) {
  const auto longest = static_cast<std::size_t>(::pathconf(dir.path().c_str(), _PC_NAME_MAX));
  for (const std::size_t length : {longest - 22, longest - 21, longest - 1, longest}) {
    SCOPED_TRACE(length);
    std::string name;
    while (name.size() + 2 <= length) name += "\xC3\xA9";  // é, two bytes
    name.resize(length, 'x');
    auto started = replacer.begin(dir.path(name));
    ASSERT_TRUE(started.replacement) << started.refusal.reason;
    EXPECT_TRUE(started.replacement->write("long").succeeded());
    const auto during = names();
    ASSERT_EQ(during.size(), 1u);
    const std::string& temporary = during[0];
    EXPECT_LE(temporary.size(), longest);
    const auto suffix = temporary.rfind(".new-");
    ASSERT_NE(suffix, std::string::npos);
    EXPECT_EQ(temporary.size() - suffix, 21u);
    const std::string kept = temporary.substr(1, suffix - 1);
    const std::size_t room = longest - 22;
    EXPECT_EQ(kept.size(), length <= room ? length : room / 2 * 2);
    EXPECT_TRUE(name.starts_with(kept));
    EXPECT_TRUE(started.replacement->commit().succeeded());
    EXPECT_EQ(dir.read(name), "long");
    EXPECT_EQ(names(), std::vector<std::string>{name});
    fs::remove(dir.path(name));
  }
}

// The file-size limit stands for a disk that fills up: the write is refused, the
// temporary file goes at once, and the commit says so again.
TEST_F(PosixFileReplacementTest, ARefusedWriteRemovesTheTemporaryFile) {
  dir.write("old.txt", "kept");
  EXPECT_EXIT(
      {
        write_signals::take_over();
        struct rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 10;
        ::setrlimit(RLIMIT_FSIZE, &small);
        auto started = replacer.begin(dir.path("old.txt"));
        if (!started.replacement) std::_Exit(2);
        const auto written = started.replacement->write(std::string(100, 'x'));
        const bool removed = names() == std::vector<std::string>{"old.txt"};
        const auto committed = started.replacement->commit();
        const bool as_expected = written.error == HostError::no_space &&
                                 written.reason == "File too large" && removed &&
                                 committed.error == HostError::no_space;
        std::_Exit(as_expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(names(), std::vector<std::string>{"old.txt"});
  EXPECT_EQ(dir.read("old.txt"), "kept");
}

// Without a core file for the signals whose default action writes one.
void no_core_files() {
  const struct rlimit none {};
  ::setrlimit(RLIMIT_CORE, &none);
}

// Sends `signal` to this process from a process of its own, as an outside sender does.
void signal_from_outside(int signal) {
  const pid_t sender = ::fork();
  if (sender == 0) {
    ::kill(::getppid(), signal);
    ::_exit(0);
  }
  ::waitpid(sender, nullptr, 0);
}

// Whichever handler lets a signal end the program (none, the write signals' taken over as
// the programs do at their start, or the terminal's as well), the temporary file goes and
// the program ends by the signal. With the terminal's handlers a break (SIGINT) is a key,
// which the program takes in turn, and no ending.
TEST_F(PosixFileReplacementTest, ASignalThatEndsTheProgramRemovesTheTemporaryFile) {
  enum class Handlers { none, write_signals, terminal };
  for (const Handlers handlers : {Handlers::none, Handlers::write_signals, Handlers::terminal}) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGUSR1}) {
      if (handlers == Handlers::terminal && signal == SIGINT) continue;
      SCOPED_TRACE(::testing::PrintToString(static_cast<int>(handlers)) + " " +
                   ::strsignal(signal));
      dir.write("old.txt", "kept");
      EXPECT_EXIT(
          {
            no_core_files();
            if (handlers != Handlers::none) write_signals::take_over();
            if (handlers == Handlers::terminal) {
              const int screen = ::open("/dev/null", O_WRONLY);
              terminal_signals::start(SignalTargets{.screen_fd = screen});
            }
            auto started = replacer.begin(dir.path("old.txt"));
            if (!started.replacement || !started.replacement->write("lost").succeeded()) {
              std::_Exit(2);
            }
            if (names().size() != 2) std::_Exit(3);
            signal_from_outside(signal);
            ::sleep(5);  // the signal, delivered, ends the wait
            std::_Exit(0);
          },
          ::testing::KilledBySignal(signal), "");
      EXPECT_EQ(names(), std::vector<std::string>{"old.txt"});
      EXPECT_EQ(dir.read("old.txt"), "kept");
    }
  }
}

// An exit that skips the destruction of the replacement removes its file all the same.
TEST_F(PosixFileReplacementTest, AnExitRemovesTheTemporaryFile) {
  EXPECT_EXIT(
      {
        auto started = replacer.begin(dir.path("new.txt"));
        if (!started.replacement || names().size() != 1) std::_Exit(2);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(names().empty());
}

}  // namespace
}  // namespace lotwright::host
