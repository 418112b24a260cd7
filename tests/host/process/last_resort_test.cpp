/*
 * Checks what a process leaves behind when it dies of exhausted memory or an uncaught exception:
 * its exit status, its message, the terminal and its temporary files. A forked child installs the
 * handlers, sets up what must be cleaned away and then runs the fatal step, while the parent
 * survives to inspect the result. The terminal tests share one helper that collects the child's
 * status and standard error, and another that compares the terminal's settings and output with
 * those expected. The temporary-file test forks by itself, since it needs no terminal.
 */
#include "host/process/last_resort.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <exception>
#include <filesystem>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/process/temporary_files.h"
#include "host/pseudo_terminal.h"
#include "host/temporary_directory.h"
#include "host/terminal/frame_renderer.h"
#include "host/terminal/posix_terminal.h"

namespace lotwright::host {
namespace {

using testing::Pty;

// Each case runs in a process of its own, on a terminal in raw mode showing a frame, with
// its standard error collected. What the case throws escapes everything (the test
// framework would catch it otherwise).
struct Ending {
  int status = 0;
  std::string errors;
};

template <typename Body>
Ending end_of(Pty& pty, Body body) {
  int errors[2];
  EXPECT_EQ(::pipe(errors), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(errors[1], STDERR_FILENO);
    install_last_resort_handlers();
    PosixTerminal terminal(pty.slave(), pty.slave());
    terminal.show(testing::sample_frame(9));
    // An exception cannot leave a noexcept lambda, so whatever body throws becomes std::terminate
    // here. A body that returns reaches _exit(0), a status that the callers' checks reject.
    [&]() noexcept { body(); }();
    ::_exit(0);
  }
  ::close(errors[1]);
  Ending ending;
  char block[256];
  // Reading stops once every write end is closed, which is why the parent has closed its own copy.
  // Draining the pipe before waitpid keeps a child with much to say from blocking on a full pipe.
  for (ssize_t got; (got = ::read(errors[0], block, sizeof block)) > 0;) {
    ending.errors.append(block, static_cast<std::size_t>(got));
  }
  ::close(errors[0]);
  EXPECT_EQ(::waitpid(pid, &ending.status, 0), pid);
  return ending;
}

void expect_restored(Pty& pty, const termios& before) {
  testing::expect_same_settings(testing::settings_of(pty.slave()), before);
  // The output must be the frame, then the restoring bytes, and nothing after them: a second
  // restore would fail the last check.
  const std::string expected =
      render_frame(nullptr, testing::sample_frame(9), {}) + testing::restore_bytes(true);
  EXPECT_EQ(pty.read(expected.size()), expected);
  EXPECT_FALSE(pty.has_output());
}

struct LastResortEnd {
  const char* where;
  void (*end)();
};

// Memory running out where nothing catches it.
const LastResortEnd memory_running_out[] = {
    // An allocation refused, where the runtime then cannot allocate even the std::bad_alloc
    // to throw and terminates: the new-handler (which operator new calls when the allocator
    // has nothing left) is all that tells why.
    {"the runtime unable to throw",
     [] {
       try {
         // Calling the handler directly relies on end_of having installed one first. Its exception
         // is caught and finished with before std::terminate, so no current exception is left to
         // give the reason.
         std::get_new_handler()();
       } catch (...) {
       }
       std::terminate();
     }},
    {"a std::bad_alloc that escapes", [] { throw std::bad_alloc(); }},
};

TEST(LastResortTest, MemoryThatRunsOutWhereNothingCatchesItEndsTheRunWithItsMessage) {
  for (const auto& c : memory_running_out) {
    SCOPED_TRACE(c.where);
    Pty pty;
    const termios before = testing::settings_of(pty.slave());
    const Ending ending = end_of(pty, c.end);
    ASSERT_TRUE(WIFEXITED(ending.status));
    EXPECT_EQ(WEXITSTATUS(ending.status), out_of_memory_status);
    EXPECT_EQ(ending.errors, "lotwright: out of memory\n");
    expect_restored(pty, before);
  }
}

TEST(LastResortTest, AnAllocationLargerThanAnyMemoryEndsTheRunWithItsMessage) {
#if defined(LOTWRIGHT_SANITIZE)
  GTEST_SKIP() << "the address sanitizer reports an allocation that cannot succeed itself";
#endif
  Pty pty;
  const termios before = testing::settings_of(pty.slave());
  const Ending ending = end_of(pty, [] {
    // With a 64-bit size_t this is 2^62 - 1 bytes: below the largest object size, yet more than
    // the address space can hold.
    const auto huge = std::numeric_limits<std::size_t>::max() / 4;
    void* volatile taken = ::operator new(huge);  // kept, so that the call stays
    ::operator delete(taken);
  });
  ASSERT_TRUE(WIFEXITED(ending.status));
  EXPECT_EQ(WEXITSTATUS(ending.status), out_of_memory_status);
  EXPECT_EQ(ending.errors, "lotwright: out of memory\n");
  expect_restored(pty, before);
}

TEST(LastResortTest, AnyOtherExceptionThatEscapesAbortsWithTheTerminalRestored) {
  Pty pty;
  const termios before = testing::settings_of(pty.slave());
  const Ending ending = end_of(pty, [] { throw std::runtime_error("a fault"); });
  ASSERT_TRUE(WIFSIGNALED(ending.status));
  EXPECT_EQ(WTERMSIG(ending.status), SIGABRT);
  EXPECT_EQ(ending.errors, "");
  expect_restored(pty, before);
}

TEST(LastResortTest, EveryLastResortEndRemovesTheTemporaryFilesBeingWritten) {
  std::vector<LastResortEnd> ends(std::begin(memory_running_out), std::end(memory_running_out));
  ends.push_back({"another exception that escapes", [] { throw std::runtime_error("a fault"); }});
  for (const auto& c : ends) {
    SCOPED_TRACE(c.where);
    const testing::TemporaryDirectory folder;
    const std::string name = ".report.new-0123456789abcdef";
    folder.write(name, "half of a report");
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, STDERR_FILENO);
      install_last_resort_handlers();
      // The parent wrote the file before the fork, so its removal by the child is visible to the
      // parent afterwards.
      temporary_files::hold(::open(folder.path().c_str(), O_PATH | O_DIRECTORY), name);
      [&]() noexcept { c.end(); }();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The endings differ, an exit status for memory and SIGABRT for the other exception, so only a
    // normal exit with 0 is ruled out.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(std::filesystem::exists(folder.path(name)));
  }
}

}  // namespace
}  // namespace lotwright::host
