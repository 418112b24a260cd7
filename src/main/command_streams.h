// The command's standard output and standard error, as plain byte streams: the command
// never touches the terminal.
#pragma once

#include <string>
#include <string_view>

namespace lotwright {

class CommandStreams {
 public:
  virtual ~CommandStreams() = default;
  // All of the bytes, or false when standard output did not take them (closed, full, a
  // pipe without a reader).
  virtual bool write_output(std::string_view bytes) = 0;
  // Lost without complaint when standard error cannot take them.
  virtual void write_error(std::string_view bytes) = 0;

  // One line for standard error, named for the program: "lotwright: TEXT" and a line feed.
  void write_error_line(std::string_view text) {
    std::string line = "lotwright: ";
    line += text;
    line += '\n';
    write_error(line);
  }
};

}  // namespace lotwright
