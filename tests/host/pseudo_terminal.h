// A pseudo-terminal for the tests of the real terminal, and what they compare on it: the
// termios settings, a sample frame, and the bytes that restore the screen at an end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "host/terminal.h"

namespace lotwright::testing {

using host::ScreenFrame;

// A pseudo-terminal: the program's side (the slave) and the side of the user (the master),
// which types keys and sees what the program draws.
class Pty {
 public:
  explicit Pty(int rows = 25, int columns = 80) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
      return;
    }
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    resize(rows, columns);
  }
  ~Pty() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  int slave() const { return slave_; }

  void resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
  }
  // The user's side gone, as when the terminal's window closes: the program's side hangs up.
  void hang_up() {
    ::close(master_);
    master_ = -1;
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the program wrote: `size` bytes, waiting for them as long as they take to come
  // (a safety limit only ends a test that would hang).
  std::string read(std::size_t size) {
    std::string bytes;
    while (bytes.size() < size) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 5000) <= 0) break;
      char buffer[4096];
      const ssize_t count = ::read(master_, buffer, std::min(sizeof buffer, size - bytes.size()));
      if (count <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
  }
  // Whether the program wrote anything that has not been read yet.
  bool has_output() {
    pollfd ready{master_, POLLIN, 0};
    return ::poll(&ready, 1, 50) > 0;
  }
  // Waits until typed bytes have reached the program's side.
  void wait_typed() {
    pollfd ready{slave_, POLLIN, 0};
    ::poll(&ready, 1, 5000);
  }
  // Waits until at least `count` typed bytes wait on the program's side, unread.
  void wait_typed(std::size_t count) {
    for (int tries = 0; tries < 5000; ++tries) {
      int waiting = 0;
      if (::ioctl(slave_, FIONREAD, &waiting) == 0 && static_cast<std::size_t>(waiting) >= count) {
        return;
      }
      ::usleep(1000);
    }
    ADD_FAILURE() << "typed bytes did not arrive";
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

inline termios settings_of(int fd) {
  termios settings{};
  EXPECT_EQ(::tcgetattr(fd, &settings), 0);
  return settings;
}

inline void expect_same_settings(const termios& a, const termios& b) {
  EXPECT_EQ(a.c_iflag, b.c_iflag);
  EXPECT_EQ(a.c_oflag, b.c_oflag);
  EXPECT_EQ(a.c_cflag, b.c_cflag);
  EXPECT_EQ(a.c_lflag, b.c_lflag);
  EXPECT_EQ(0, std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc));
}

inline ScreenFrame sample_frame(int cursor_column) {
  ScreenFrame frame;
  const std::string_view text = "Input file spec (filename.ext) or END: ";
  for (std::size_t i = 0; i < text.size(); ++i) frame.cells[4][i] = text[i];
  frame.cursor_row = 5;
  frame.cursor_column = cursor_column;
  return frame;
}

// Full scrolling region with the cursor saved and put back, default cursor shape, cursor
// shown; then a line end when the cursor did not stand in column 1.
inline std::string restore_bytes(bool mid_line) {
  return std::string("\x1b") + "7" + "\x1b[r" + "\x1b" + "8" + "\x1b[0 q" + "\x1b[?25h" +
         (mid_line ? "\r\n" : "");
}

}  // namespace lotwright::testing
