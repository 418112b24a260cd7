// The standard streams as the program finds them at its start. A stream the caller left
// closed (`lotwright <&-`) is opened on /dev/null, before anything else opens a
// descriptor: otherwise the first descriptor the program opens for itself would take the
// free number and stand in for the stream, and the program would read its own pipe or
// write its screen into it. Input from /dev/null is at its end at once and output to it is
// discarded, so a missing stream follows the rules of a redirected one.
#pragma once

namespace lotwright::host {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is not open. Returns false when
// one is missing and /dev/null cannot be opened: the program cannot run safely then.
bool open_missing_standard_streams() noexcept;

}  // namespace lotwright::host
