// The programs' writes to standard output and standard error, through the C library's
// streams, as reported writes: one the system refuses (a pipe without a reader, the limit on
// the size of files) comes back as a failed write, never as a signal that ends the run
// unheard (write_signals.h).
#pragma once

#include <string_view>

namespace lotwright::host {

// All of `bytes` to standard output, flushed; false when it did not take them all (closed,
// full, a pipe without a reader).
bool write_standard_output(std::string_view bytes);

// Lost without complaint when standard error is closed or nobody reads it.
void write_standard_error(std::string_view bytes);

}  // namespace lotwright::host
