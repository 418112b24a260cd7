// Whole runs on fake hosts whose transaction file fails under the program: it vanishes
// between the existence test and its open, or its reading is refused part way. Each ends
// with the one-line failure report, the failure's number as status, and no handle left.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "fakes/fake_clock.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_printers.h"
#include "fakes/fake_speaker.h"
#include "fakes/fake_terminal.h"
#include "main/program_driver.h"

namespace lotwright {
namespace {

using testing::FakeClock;
using testing::FakeFileSystem;
using testing::FakePrinters;
using testing::FakeSpeaker;
using testing::FakeTerminal;

const std::string trades_path = "/home/user/TRADES.TXT";

const std::string trades =
    "860115 BOUGHT 100 ACME           500.00       5.00       100\r\n"
    "860910 BOUGHT 50 ACME            300.00       6.00        50\r\n"
    "870301 SOLD 120 ACME            -960.00       8.00      -120\r\n";

// A file system on which a file, once opened for reading, is gone for every later open.
class VanishingFileSystem : public FakeFileSystem {
 public:
  host::OpenResult open_for_reading(const std::string& path) override {
    const auto opened = FakeFileSystem::open_for_reading(path);
    if (opened.error == host::HostError::none && path == vanishing) {
      entries.at(path).open_error = host::HostError::missing_file;
    }
    return opened;
  }
  std::string vanishing;
};

// The report line alone, with any address: the address names the raising step.
std::string report_pattern(const std::string& message) {
  return "\r\n" + message + " in line 0 of module LOTWRITE at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$";
}

struct RunFaults : ::testing::Test {
  FakeClock clock;
  // Both standard streams redirected: the screen's text is copied to standard output.
  FakeTerminal terminal{false, false};
  FakeSpeaker speaker;
  FakePrinters printers;

  int run(FakeFileSystem& files, const std::string& keys) {
    terminal.type(keys);
    return run_program(Host{terminal, clock, speaker, files, printers});
  }
};

TEST_F(RunFaults, ATransactionFileGoneAfterTheExistenceTestIsNotFound) {
  VanishingFileSystem files;
  files.add_file(trades_path, trades);
  files.vanishing = trades_path;
  EXPECT_EQ(run(files, "\rtrades.txt\rN\rreport.txt\rACME\r"), 53);
  EXPECT_TRUE(
      std::regex_search(terminal.standard_output, std::regex(report_pattern("File not found"))))
      << terminal.standard_output;
  // The existence test found it: no " not found." and no second prompt.
  EXPECT_EQ(terminal.standard_output.find(" not found."), std::string::npos);
  EXPECT_EQ(files.open_handles(), 0);
  EXPECT_FALSE(files.contents_of("/home/user/REPORT.TXT"));
}

TEST_F(RunFaults, ARefusedReadOfTheTransactionFileIsFatal) {
  const struct {
    host::HostError error;
    int number;
    const char* message;
  } cases[] = {
      {host::HostError::access_refused, 75, "Path/File access error"},
      {host::HostError::locked, 70, "Permission denied"},
      {host::HostError::not_ready, 71, "Disk not ready"},
      {host::HostError::medium_unknown, 72, "Disk-media error"},
      {host::HostError::device_error, 57, "Device I/O error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    FakeFileSystem files;
    // The first block is read; the second is refused.
    auto& file = files.add_file(trades_path, trades + std::string(600, ' ') + "\r\n" + trades);
    file.read_error = c.error;
    file.read_error_after = 512;
    terminal.standard_output.clear();
    EXPECT_EQ(run(files, "\rtrades.txt\rN\rreport.txt\rACME\r"), c.number);
    EXPECT_TRUE(std::regex_search(terminal.standard_output, std::regex(report_pattern(c.message))))
        << terminal.standard_output;
    EXPECT_EQ(files.open_handles(), 0);
    EXPECT_FALSE(files.contents_of("/home/user/REPORT.TXT"));
    terminal.events.clear();
  }
}

}  // namespace
}  // namespace lotwright
