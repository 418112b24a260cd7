// How the C library's heap grows for a run: a run needs a few hundred kilobytes at most,
// and its peak is the same for any length of file, so the heap is grown once, with room
// to spare (address space only, no memory until used), and never given back during the
// run. Each growth or return is a system call, and each return makes the next growth
// touch fresh pages again.
#pragma once

namespace lotwright::host {

// Once, at the start of main. Where the C library offers no such settings it does nothing.
void keep_heap_for_the_run() noexcept;

}  // namespace lotwright::host
