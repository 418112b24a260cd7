// Text channels: numbered connections (1 to 255) through which the program reads text
// lines from a disk file or writes text to a disk file or device (KYBD:, SCRN:, CONS:,
// LPT1:-LPT3:, host devices). Every failure is a RunFailure with its fixed message.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "support/channels/console_device.h"
#include "support/channels/line_taker.h"

namespace lotwright {
namespace host {
class FileSystem;
class Printers;
}  // namespace host

enum class ChannelMode { input = 1, output = 2 };

class ChannelTable {
 public:
  ChannelTable(ConsoleDevice& console, host::FileSystem& files, host::Printers& printers);
  ~ChannelTable();
  ChannelTable(const ChannelTable&) = delete;
  ChannelTable& operator=(const ChannelTable&) = delete;

  // record_length: -1 is the default block of 512; 0 or another negative value fails.
  void open_channel(std::string_view name, int number, ChannelMode mode, int record_length = -1);
  void close_channel(int number);  // a number that is not open is ignored
  void close_all_channels();

  bool channel_at_end(int number);
  std::string read_line(int number);
  // The same into `line`, replacing what it held and keeping its storage.
  void read_line(int number, std::string& line);
  // Every line from here to the end, handed to `taker` one at a time: as channel_at_end
  // and read_line would give them, failing as they would.
  void read_lines(int number, LineTaker& taker);

  void write_item(int number, std::string_view text);  // ends the line first if it won't fit
  void write_chars(int number, std::string_view text);
  void end_line(int number);
  void write_line(int number, std::string_view text);  // write_item, then end_line
  // write_chars and then end_line, in one call.
  void write_chars_then_end_line(int number, std::string_view text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lotwright
