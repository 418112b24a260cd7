#include "host/process/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

namespace lotwright::host {
namespace {

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_rdev == b.st_rdev;
}

// Closes the streams marked `closed`, opens the missing ones, and tells what it finds: 0
// when every stream closed is open on /dev/null in its own direction (standard input for
// reading, output and error for writing, so that what the program writes there is
// discarded rather than refused) and every stream left open is still the file it was.
int close_and_open_again(const std::array<bool, 3>& closed) {
  struct stat null_device {};
  if (::stat("/dev/null", &null_device) != 0) return 2;
  std::array<struct stat, 3> before{};
  for (int fd = 0; fd < 3; ++fd) {
    if (closed[fd]) {
      ::close(fd);
    } else if (::fstat(fd, &before[fd]) != 0) {
      return 2;
    }
  }
  if (!open_missing_standard_streams()) return 3;
  for (int fd = 0; fd < 3; ++fd) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return 4;
    if (!same_file(now, closed[fd] ? null_device : before[fd])) return 5;
    const int direction = fd == STDIN_FILENO ? O_RDONLY : O_WRONLY;
    if (closed[fd] && (::fcntl(fd, F_GETFL) & O_ACCMODE) != direction) return 6;
  }
  return 0;
}

// Each death test runs in a child of its own, whose streams it may close.
TEST(StandardStreamsTest, AClosedStreamIsOpenedOnDevNullForItsDirection) {
  struct Case {
    const char* name;
    std::array<bool, 3> closed;
  };
  const Case cases[] = {
      {"input", {true, false, false}},          {"output", {false, true, false}},
      {"error", {false, false, true}},          {"output and error", {false, true, true}},
      {"input and error", {true, false, true}}, {"all three", {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(std::_Exit(close_and_open_again(c.closed)), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace lotwright::host
