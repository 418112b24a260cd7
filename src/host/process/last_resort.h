// The ends that no failure report can give: memory running out where nothing can report it,
// and a C++ exception that nothing catches. The terminal is restored and the temporary
// files are removed first either way, by the ending hook (ending_hook.h). Running out of
// memory ends the run with "lotwright: out of memory" on standard error and the status 99,
// whether it shows as a std::bad_alloc that escapes or as the runtime unable to raise even
// that; where a caller turns it into a failure of its own (a line read gives "Out of string
// space"), that failure holds.
#pragma once

namespace lotwright::host {

inline constexpr int out_of_memory_status = 99;

// The new-handler (which marks that memory ran out, then fails the allocation with
// std::bad_alloc as usual) and the terminate handler. Once, at the start of main.
void install_last_resort_handlers() noexcept;

// Restores the terminal and removes the temporary files (the ending hook), writes
// "lotwright: out of memory" to standard error and ends the process with
// out_of_memory_status at once, running nothing more that might need memory.
[[noreturn]] void end_out_of_memory() noexcept;

}  // namespace lotwright::host
