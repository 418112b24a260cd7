#include "host/process/write_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/temporary_directory.h"

namespace lotwright::host::write_signals {
namespace {

using testing::TemporaryDirectory;

// The two refusals: a pipe whose reader has gone (SIGPIPE) and a file at the file-size
// limit (SIGXFSZ). Each makes a descriptor that refuses its next write.
struct Refusal {
  const char* name;
  int signal;
  int error;
};
constexpr Refusal refusals[] = {{"pipe", SIGPIPE, EPIPE}, {"file limit", SIGXFSZ, EFBIG}};

int refusing_descriptor(const Refusal& refusal, const std::string& file) {
  if (refusal.signal == SIGPIPE) {
    int ends[2];
    if (::pipe(ends) != 0) return -1;
    ::close(ends[0]);
    return ends[1];
  }
  struct rlimit limit {};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = 10;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0 && ::write(fd, "0123456789", 10) != 10) return -1;
  return fd;
}

// Without a core file for the signals whose default action writes one.
void no_core_files() {
  const struct rlimit none {};
  ::setrlimit(RLIMIT_CORE, &none);
}

class WriteSignalsTest : public ::testing::Test {
 protected:
  TemporaryDirectory dir;
};

// Each death test runs in a child of its own, so that what it changes stays there. A write
// of the program's own, or of the C library's told of afterwards, is refused and the
// program lives on.
TEST_F(WriteSignalsTest, AReportedWriteFailsWithItsErrorAndTheProgramLives) {
  for (const Refusal& refusal : refusals) {
    for (const bool by_the_c_library : {false, true}) {
      SCOPED_TRACE(std::string(refusal.name) + (by_the_c_library ? ", by the C library" : ""));
      EXPECT_EXIT(
          {
            take_over();
            const int fd = refusing_descriptor(refusal, dir.path("limited"));
            bool refused = false;
            if (by_the_c_library) {
              ReportedWrites reported;
              refused = ::write(fd, "x", 1) == -1 && errno == refusal.error;
              reported.finish(errno);
            } else {
              refused = reported_write(fd, "x", 1) == -1 && errno == refusal.error;
            }
            // Refused again, after what could have been taken for a signal from outside.
            refused = refused && reported_write(fd, "y", 1) == -1 && errno == refusal.error;
            std::_Exit(refused ? 0 : 1);
          },
          ::testing::ExitedWithCode(0), "");
    }
  }
}

// A write whose failure nobody reports (the screen, standard output) ends the program as
// the signal does by default, as it would without the takeover.
TEST_F(WriteSignalsTest, AnUnreportedWriteEndsTheProgramByItsSignal) {
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    EXPECT_EXIT(
        {
          no_core_files();
          take_over();
          const int fd = refusing_descriptor(refusal, dir.path("limited"));
          [[maybe_unused]] const ssize_t reported = reported_write(fd, "y", 0);
          [[maybe_unused]] const ssize_t written = ::write(fd, "x", 1);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(refusal.signal), "");
  }
}

// A write signal that another process sends ends the program, also while a reported write
// is under way.
TEST_F(WriteSignalsTest, ASignalSentFromOutsideEndsTheProgram) {
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    EXPECT_EXIT(
        {
          no_core_files();
          take_over();
          const ReportedWrites reported;
          const pid_t sender = ::fork();
          if (sender == 0) {
            ::kill(::getppid(), refusal.signal);
            ::_exit(0);
          }
          ::waitpid(sender, nullptr, 0);
          ::sleep(5);  // the signal, delivered, ends the wait
          std::_Exit(0);
        },
        ::testing::KilledBySignal(refusal.signal), "");
  }
}

// As a sender in a parent PID namespace shows: sent by a process the signal cannot name.
// The system lets a thread send itself a signal that says so.
void signal_as_from_a_parent_namespace(int signal) {
  siginfo_t info{};
  info.si_signo = signal;
  info.si_code = SI_USER;
  info.si_pid = 0;
  info.si_uid = ::getuid();
  ::syscall(SYS_rt_sigqueueinfo, ::getpid(), signal, &info);
}

// A signal that looks like a write's own may be one only while a write is under way, and
// only until the write's outcome tells otherwise: outside a write, after a write that took
// its bytes, and in the middle of a write that it interrupts, it ends the program. Another
// thread of the process sends it as the process itself would (kill), which is how the
// system shows a write's own signal.
TEST_F(WriteSignalsTest, ASignalThatLooksLikeAWritesOwnEndsTheProgramOutsideIt) {
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    EXPECT_EXIT(
        {
          no_core_files();
          take_over();
          signal_as_from_a_parent_namespace(refusal.signal);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(refusal.signal), "");
    EXPECT_EXIT(
        {
          no_core_files();
          take_over();
          ReportedWrites reported;
          signal_as_from_a_parent_namespace(refusal.signal);  // passed over for now
          reported.finish(0);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(refusal.signal), "");
    // A write blocked on a full pipe, which a thread interrupts with the signal.
    EXPECT_EXIT(
        {
          no_core_files();
          take_over();
          int ends[2];
          if (::pipe(ends) != 0) std::_Exit(2);
          ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
          const std::string block(4096, 'x');
          while (::write(ends[1], block.data(), block.size()) > 0) {
          }
          ::fcntl(ends[1], F_SETFL, 0);
          std::thread sender([&] {
            sigset_t all;
            sigfillset(&all);
            ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
            ::usleep(100 * 1000);
            ::kill(::getpid(), refusal.signal);
            ::sleep(5);
            std::_Exit(0);
          });
          [[maybe_unused]] const ssize_t written = reported_write(ends[1], "x", 1);
          std::_Exit(1);
        },
        ::testing::KilledBySignal(refusal.signal), "");
  }
}

// Ignored when the program started (nohup, a shell that ignores SIGPIPE), a signal stays
// ignored: an unreported write fails with its error too.
TEST_F(WriteSignalsTest, ASignalIgnoredAtTheStartStaysIgnored) {
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    EXPECT_EXIT(
        {
          ::signal(refusal.signal, SIG_IGN);
          take_over();
          struct sigaction now {};
          ::sigaction(refusal.signal, nullptr, &now);
          const int fd = refusing_descriptor(refusal, dir.path("limited"));
          const bool refused = ::write(fd, "x", 1) == -1 && errno == refusal.error;
          std::_Exit(now.sa_handler == SIG_IGN && refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace lotwright::host::write_signals
