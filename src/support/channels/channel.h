// The two sides of an open text channel, as the channel table drives them: an Input
// channel gives lines, an Output channel takes characters. Each kind of channel (disk
// file, host device, keyboard, screen, console, printer) implements one side.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/channels/line_taker.h"

namespace lotwright {

enum class ChannelKind { disk_file, host_device, keyboard, screen, console, printer };

// Characters per line of a channel whose lines are never broken.
inline constexpr int unlimited_width = 255;

// An open channel's host resources are released by close(), or at the latest by its
// destructor, which does so quietly.
class InputChannel {
 public:
  virtual ~InputChannel() = default;
  virtual bool at_end() = 0;
  // The next line into `line`, replacing what it held.
  virtual void read_line(std::string& line) = 0;
  // Every line from here to the end, handed to `taker` one at a time. A channel that reads
  // lines in bulk hands each over where it lies.
  virtual void read_lines(LineTaker& taker) {
    std::string line;
    while (!at_end()) {
      read_line(line);
      taker.take(line);
    }
  }
  virtual void close() = 0;
};

class OutputChannel {
 public:
  virtual ~OutputChannel() = default;
  // Characters of code 32 and above written since the line began, 0 to 255.
  virtual int column() const = 0;
  // Characters per line; unlimited_width for none. Fixed for the channel's life.
  virtual int width() const = 0;
  // The characters of one write operation.
  virtual void write(std::string_view text) = 0;
  virtual void end_line() = 0;
  // write(text) and then end_line(), in one call: a channel that gathers characters takes
  // the line and its end at once.
  virtual void write_line(std::string_view text) {
    write(text);
    end_line();
  }
  // Writes out what is pending. A failure leaves the channel open, its pending characters
  // dropped.
  virtual void finish() = 0;
  // Releases the host's resources; a failure is reported after they are released.
  virtual void close() = 0;
};

// The column of a channel that counts characters of code 32 and above and starts again at
// CR; 8 bits wide, as the column of every channel is.
class ColumnCount {
 public:
  void count(std::string_view text) {
    // Only what follows the last CR counts; the sum wraps as the 8-bit column does. Most
    // texts hold no CR, which the forward search finds out fastest.
    if (text.find('\r') != std::string_view::npos) {
      column_ = 0;
      text.remove_prefix(text.rfind('\r') + 1);
    }
    unsigned counted = 0;
    for (const char c : text) counted += static_cast<unsigned char>(c) >= 32 ? 1 : 0;
    column_ = static_cast<std::uint8_t>(column_ + counted);
  }
  int column() const { return column_; }

 private:
  std::uint8_t column_ = 0;
};

}  // namespace lotwright
