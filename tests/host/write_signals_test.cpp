#include "host/write_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "temporary_directory.h"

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

// Each death test runs in a child of its own, so that what it changes stays there.
TEST_F(WriteSignalsTest, AReportedWriteFailsWithItsErrorAndTheProgramLives) {
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    EXPECT_EXIT(
        {
          take_over();
          const int fd = refusing_descriptor(refusal, dir.path("limited"));
          const ReportedWrites reported;
          const bool refused = ::write(fd, "x", 1) == -1 && errno == refusal.error;
          std::_Exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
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
          {
            const ReportedWrites reported;  // over by the time of the write
          }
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
