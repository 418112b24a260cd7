// The descriptors the program holds for itself that a name could reach again: its wake-up
// pipe, the pipes its channels read or write, a printer job's spool file. A name such as
// /dev/fd/N or /proc/self/fd/N opens the very file behind descriptor N, so the report could
// go into the program's own pipe and be lost; the file system refuses such a name, by the
// file's identity, as the channels refuse the transaction file named a second time. The
// standard streams are the user's and never count here, and neither does a character
// device (/dev/null, a terminal that only shows the screen): a device may be opened again,
// all but the terminal whose keys the program reads. That one, read as a file, would take
// the keys from the program (in raw mode, Ctrl-C among them), and a report written there
// would land outside the screen the program keeps: /dev/tty, /dev/stdin or its own name
// reach it as a file the program holds.
#pragma once

#include <sys/stat.h>

namespace lotwright::host {

// From its open to its close, a descriptor of the program's own. The identity of its file
// is taken once, at the hold: it cannot change while the descriptor is open.
void hold_own_descriptor(int fd);
void release_own_descriptor(int fd);

// Whether the file open on `fd`, of the status `opened`, is one that a descriptor of the
// program's own (other than `fd`) holds.
bool reaches_own_descriptor(int fd, const struct stat& opened);

// From the hold to the release, the terminal open on `fd` is the one whose keys the
// program reads.
void hold_keyboard_terminal(int fd);
void release_keyboard_terminal();

}  // namespace lotwright::host
