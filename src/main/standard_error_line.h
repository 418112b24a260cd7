// A line for standard error, named for the program as a command's lines are: "lotwright:
// TEXT". The terminal writes it once it is given back, when the run holds it.
#pragma once

#include <string>
#include <string_view>

#include "host/terminal.h"

namespace lotwright {

inline void write_standard_error_line(host::Terminal& terminal, std::string_view text) {
  std::string line = "lotwright: ";
  line += text;
  line += '\n';
  terminal.write_standard_error(line);
}

}  // namespace lotwright
