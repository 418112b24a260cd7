// The orderly end of a run. Any stage may end the program ("END", "Cancel", a list limit,
// a break during an answer); it throws ProgramEnd, and the driver closes every channel and
// returns the status. Nothing below the driver catches it.
#pragma once

namespace lotwright {

struct ProgramEnd {
  int exit_status = 0;
};

[[noreturn]] inline void end_program() {
  throw ProgramEnd{0};
}

}  // namespace lotwright
