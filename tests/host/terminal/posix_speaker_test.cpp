/*
 * Checks what PosixSpeaker sends for a tone when its PosixTerminal is no console: one bell on a
 * pseudo-terminal, nothing when both streams are pipes. Each test reads the other end to see the
 * bytes.
 */
#include "host/terminal/posix_speaker.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace lotwright::host {
namespace {

using std::chrono::milliseconds;

// What arrives on the user's side of a pseudo-terminal within a short look.
std::string read_waiting(int master) {
  std::string bytes;
  pollfd ready{master, POLLIN, 0};
  // Ends after 50 ms without output, so an empty result means silence for that long.
  while (::poll(&ready, 1, 50) > 0) {
    char buffer[256];
    const ssize_t count = ::read(master, buffer, sizeof buffer);
    if (count <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

TEST(PosixSpeakerTest, AToneOnATerminalThatIsNoConsoleIsOneBell) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  // The slave side can be opened only after the grant and the unlock.
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  {
    PosixTerminal terminal(slave, slave);
    PosixSpeaker speaker(terminal);
    EXPECT_FALSE(speaker.plays_tones());
    speaker.start_tone(440, milliseconds(275));
    speaker.stop_tone();
    // Reading here also empties the master, so the next check sees the second tone alone.
    EXPECT_EQ(read_waiting(master), "\x07");
    // A tone of no length makes no sound.
    speaker.start_tone(440, milliseconds(0));
    EXPECT_EQ(read_waiting(master), "");
  }
  ::close(slave);
  ::close(master);
}

TEST(PosixSpeakerTest, WithoutATerminalTonesAreSilent) {
  int input[2];
  int output[2];
  ASSERT_EQ(::pipe(input), 0);
  ASSERT_EQ(::pipe(output), 0);
  {
    PosixTerminal terminal(input[0], output[1]);
    PosixSpeaker speaker(terminal);
    EXPECT_FALSE(speaker.plays_tones());
    speaker.start_tone(440, milliseconds(275));
    speaker.stop_tone();
  }
  ::close(output[1]);
  // With the last write end closed, the read reports the end at once instead of blocking.
  char byte;
  EXPECT_EQ(::read(output[0], &byte, 1), 0);  // nothing was written to standard output
  for (const int fd : {input[0], input[1], output[0]}) ::close(fd);
}

}  // namespace
}  // namespace lotwright::host
