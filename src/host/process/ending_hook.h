// What every end of the program does before anything else, whichever way it ends (a signal
// that ends it, memory run out, an exception nothing catches): give back what a part of the
// program took over outside it, the terminal in raw mode above all, and remove the temporary
// files being written (temporary_files.h), which none of those ends may leave. The part that
// took something over registers the hook and takes it back once it has given everything back
// itself, so that the ends know nothing of whose the hook is, and a program without a
// terminal carries none.
#pragma once

namespace lotwright::host::ending_hook {

// Safe more than once, and async-signal-safe: it may run from a signal's handler.
using Hook = void (*)() noexcept;

// Registers `hook`, in place of the one before; nullptr: none.
void set(Hook hook) noexcept;
// Runs the hook registered, if one is, then removes the temporary files. Async-signal-safe.
void run() noexcept;

}  // namespace lotwright::host::ending_hook
