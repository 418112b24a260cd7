#include "host/files/posix_printers.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "host/process/write_signals.h"
#include "host/temporary_directory.h"

namespace lotwright::host {
namespace {

using testing::TemporaryDirectory;
namespace fs = std::filesystem;

TEST(PrintDestinationsTest, TheDefaultComesFirstThenTheListInOrder) {
  struct Case {
    std::string default_report;
    std::string list_report;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"system default destination: B\n", "A\nB\nC\n", {"B", "A", "C"}},
      {"system default destination: A\n", "A\nB\n", {"A", "B"}},
      {"no system default destination\n", "A\nB\n", {"A", "B"}},
      {"", "A\n\nB", {"A", "B"}},
      {"system default destination: Office/duplex\n",
       "Office\nOffice/duplex\n",
       {"Office/duplex", "Office"}},
      {"system default destination: Gone\n", "A\n", {"Gone", "A"}},
      {"system default destination: A\n", "", {"A"}},
      {"", "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(order_print_destinations(c.default_report, c.list_report), c.order)
        << c.default_report << "|" << c.list_report;
  }
}

// A print system of scripts: lpstat reports three destinations with the second as the
// default (only in the C locale), and lp keeps each job's arguments and bytes.
class PosixPrintersTest : public ::testing::Test {
 protected:
  PosixPrintersTest() {
    script("lpstat",
           "[ \"$LC_ALL\" = C ] || exit 3\n"
           "case \"$1\" in\n"
           "  -d) echo 'system default destination: Second' ;;\n"
           "  -e) printf 'First\\nSecond\\nThird\\n' ;;\n"
           "esac\n");
    script("lp",
           "dir=$(dirname \"$0\")\n"
           "echo \"$@\" > \"$dir/job.arguments\"\n"
           "cat > \"$dir/job.bytes\"\n");
    places.device_prefixes = {dir.path("lp"), dir.path("usb-lp")};
    places.lpstat_program = dir.path("lpstat");
    places.lp_program = dir.path("lp");
    places.spool_directory = dir.path();
  }
  void script(const std::string& name, const std::string& body) {
    dir.write(name, "#!/bin/sh\n" + body);
    fs::permissions(dir.path(name), fs::perms::owner_all);
  }

  TemporaryDirectory dir;
  PrinterPlaces places;
};

TEST_F(PosixPrintersTest, ADeviceIsWrittenAtOnce) {
  fs::create_symlink("/dev/null", dir.path("lp0"));
  fs::create_symlink("/dev/full", dir.path("usb-lp1"));
  PosixPrinters printers(places);
  const auto first = printers.open(1, false);
  ASSERT_EQ(first.error, HostError::none);
  EXPECT_EQ(printers.write(first.handle, "abc\r\n"), HostError::none);
  EXPECT_EQ(printers.close(first.handle), HostError::none);
  // The printer drivers report paper out as a full device.
  const auto second = printers.open(2, true);
  ASSERT_EQ(second.error, HostError::none);
  EXPECT_EQ(printers.write(second.handle, "abc"), HostError::out_of_paper);
  EXPECT_EQ(printers.close(second.handle), HostError::none);
  EXPECT_FALSE(fs::exists(dir.path("job.arguments")));
}

TEST_F(PosixPrintersTest, WithoutADeviceThePrintSystemTakesTheJobAtTheClose) {
  dir.write("lp0", "a plain file is not a printer");
  PosixPrinters printers(places);
  struct Case {
    int printer;
    bool raw;
    std::string arguments;
  };
  const Case cases[] = {
      {1, false, "-d Second\n"},
      {2, false, "-d First\n"},
      {3, true, "-d Third -o raw\n"},
  };
  for (const auto& c : cases) {
    const auto opened = printers.open(c.printer, c.raw);
    ASSERT_EQ(opened.error, HostError::none) << c.printer;
    EXPECT_EQ(printers.write(opened.handle, "line 1\r\n"), HostError::none);
    EXPECT_EQ(printers.write(opened.handle, "line 2\r\n\f"), HostError::none);
    EXPECT_FALSE(fs::exists(dir.path("job.bytes")));  // nothing goes before the close
    EXPECT_EQ(printers.close(opened.handle), HostError::none);
    EXPECT_EQ(dir.read("job.arguments"), c.arguments);
    EXPECT_EQ(dir.read("job.bytes"), "line 1\r\nline 2\r\n\f");
    fs::remove(dir.path("job.bytes"));
  }
  // A printer closed with nothing written sends no job.
  const auto empty = printers.open(1, false);
  EXPECT_EQ(printers.close(empty.handle), HostError::none);
  EXPECT_FALSE(fs::exists(dir.path("job.bytes")));
  // The spool files are gone.
  int left = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    left += entry.path().filename().string().starts_with("lotwright-job") ? 1 : 0;
  }
  EXPECT_EQ(left, 0);
}

TEST_F(PosixPrintersTest, APrinterBeyondTheDestinationsIsUnknown) {
  script("lpstat", "case \"$1\" in -e) echo Only ;; esac\n");
  PosixPrinters printers(places);
  EXPECT_EQ(printers.open(2, false).error, HostError::unit_unknown);
  const auto only = printers.open(1, false);
  ASSERT_EQ(only.error, HostError::none);
  printers.write(only.handle, "x");
  printers.close(only.handle);
  EXPECT_EQ(dir.read("job.arguments"), "-d Only\n");
  EXPECT_EQ(printers.open(0, false).error, HostError::unit_unknown);
  EXPECT_EQ(printers.open(4, false).error, HostError::unit_unknown);
}

TEST_F(PosixPrintersTest, WithoutAPrintSystemThereIsNoPrinter) {
  places.lpstat_program = dir.path("no-such-program");
  PosixPrinters missing(places);
  EXPECT_EQ(missing.open(1, false).error, HostError::unit_unknown);
  script("lpstat", "echo 'lpstat: No destinations added.' >&2\nexit 1\n");
  PosixPrinters failing(places);
  EXPECT_EQ(failing.open(1, false).error, HostError::unit_unknown);
}

// A job's spool file that meets the file-size limit refuses the bytes; its signal,
// SIGXFSZ, taken over as the program does at its start, must not end the process. The
// limit is set in a child of its own.
TEST_F(PosixPrintersTest, ASpoolFilePastTheFileLimitRefusesTheBytes) {
  PosixPrinters printers(places);
  EXPECT_EXIT(
      {
        write_signals::take_over();
        const auto opened = printers.open(1, false);
        struct rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const std::string page(200, 'p');
        const auto error = printers.write(opened.handle, page);
        std::_Exit(opened.error == HostError::none && error == HostError::device_error ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The print system's programs find SIGPIPE and SIGXFSZ as the program found them when it
// started, ignored or at their default action, whatever the program does with them: lp
// notes the signals it ignores. Each start runs in a child of its own.
TEST_F(PosixPrintersTest, ThePrintSystemFindsTheWriteSignalsAsTheProgramStarted) {
  script("lp",
         "grep SigIgn /proc/$$/status > \"$(dirname \"$0\")/job.ignored\"\n"
         "cat > /dev/null\n");
  constexpr unsigned long pipe_bit = 1ul << (SIGPIPE - 1);
  constexpr unsigned long file_limit_bit = 1ul << (SIGXFSZ - 1);
  struct Case {
    bool pipe_ignored;
    bool file_limit_ignored;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(std::to_string(c.pipe_ignored) + std::to_string(c.file_limit_ignored));
    PosixPrinters printers(places);
    EXPECT_EXIT(
        {
          if (c.pipe_ignored) ::signal(SIGPIPE, SIG_IGN);
          if (c.file_limit_ignored) ::signal(SIGXFSZ, SIG_IGN);
          write_signals::take_over();
          const auto opened = printers.open(1, false);
          printers.write(opened.handle, "x");
          std::_Exit(printers.close(opened.handle) == HostError::none ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string ignored = dir.read("job.ignored");
    ASSERT_TRUE(ignored.starts_with("SigIgn:")) << ignored;
    const unsigned long mask = std::stoul(ignored.substr(7), nullptr, 16);
    EXPECT_EQ((mask & pipe_bit) != 0, c.pipe_ignored);
    EXPECT_EQ((mask & file_limit_bit) != 0, c.file_limit_ignored);
  }
}

TEST_F(PosixPrintersTest, AJobThePrintSystemRefusesFailsTheClose) {
  script("lp", "cat > /dev/null\nexit 1\n");
  PosixPrinters printers(places);
  const auto opened = printers.open(1, false);
  ASSERT_EQ(opened.error, HostError::none);
  printers.write(opened.handle, "x");
  EXPECT_EQ(printers.close(opened.handle), HostError::device_error);
}

// A print system that never answers: past the time limit lpstat (at the open) or lp (at
// the close) is killed, with what it started, and the printer is not ready. The scripts
// note their own process, which must be gone, reaped, once the call returns, and the one
// they start, which must have been killed (its reaping is its new parent's business).
TEST_F(PosixPrintersTest, APrintSystemThatDoesNotAnswerInTimeIsNotReady) {
  const std::string hang =
      "echo $$ >> \"$(dirname \"$0\")/started\"\n"
      "sleep 30 &\n"
      "echo $! >> \"$(dirname \"$0\")/started\"\n"
      "wait\n";
  places.time_limit = std::chrono::milliseconds(200);
  const auto ended = [](pid_t pid) {
    for (int look = 0; look < 500; ++look) {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      std::string line;
      if (!std::getline(stat, line)) return true;
      if (line.substr(line.rfind(')') + 2, 1) == "Z") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  const auto all_gone = [&] {
    std::istringstream started(dir.read("started"));
    fs::remove(dir.path("started"));
    pid_t script = 0;
    pid_t sleeper = 0;
    if (!(started >> script >> sleeper)) return false;
    return ::kill(script, 0) != 0 && errno == ESRCH && ended(sleeper);
  };
  {
    SCOPED_TRACE("lp at the close");
    script("lp", "cat > /dev/null\n" + hang);
    PosixPrinters printers(places);
    const auto opened = printers.open(1, false);
    ASSERT_EQ(opened.error, HostError::none);
    printers.write(opened.handle, "x");
    EXPECT_EQ(printers.close(opened.handle), HostError::not_ready);
    EXPECT_TRUE(all_gone());
  }
  for (const std::string report : {"-d", "-e"}) {
    SCOPED_TRACE("lpstat " + report);
    script("lpstat",
           "case \"$1\" in\n"
           "  -d) echo 'system default destination: Only' ;;\n"
           "  -e) echo Only ;;\n"
           "esac\n"
           "[ \"$1\" = " +
               report + " ] || exit 0\n" + hang);
    PosixPrinters printers(places);
    EXPECT_EQ(printers.open(1, false).error, HostError::not_ready);
    EXPECT_TRUE(all_gone());
  }
}

// A print system that answers, however slowly, within the limit is waited for.
TEST_F(PosixPrintersTest, APrintSystemThatAnswersWithinTheLimitIsWaitedFor) {
  script("lp", "sleep 0.3\ncat > \"$(dirname \"$0\")/job.bytes\"\n");
  places.time_limit = std::chrono::seconds(20);
  PosixPrinters printers(places);
  const auto opened = printers.open(1, false);
  ASSERT_EQ(opened.error, HostError::none);
  printers.write(opened.handle, "late");
  EXPECT_EQ(printers.close(opened.handle), HostError::none);
  EXPECT_EQ(dir.read("job.bytes"), "late");
}

}  // namespace
}  // namespace lotwright::host
