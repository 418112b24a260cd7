// The orderly end of a run. Any stage may end the program ("END", "Cancel", a list limit,
// a break during an answer); it throws ProgramEnd, and the driver closes every channel and
// returns the status. Nothing below the driver catches it.
#pragma once

#include <string>
#include <string_view>

namespace lotwright {

struct ProgramEnd {
  int exit_status = 0;
  // Why the run wrote no report, for a script that does not see the screen; empty for an
  // end the user asked for.
  std::string reason;
};

// The end the user asked for: status 0.
[[noreturn]] inline void end_program() {
  throw ProgramEnd{};
}

// An end without the report, with its own status and the message that says why.
[[noreturn]] inline void end_program(int exit_status, std::string_view reason) {
  throw ProgramEnd{exit_status, std::string(reason)};
}

}  // namespace lotwright
