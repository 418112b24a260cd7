// The temporary files the program is writing, each to become a file under its own name or
// to go: none may outlive the program. Every end that skips their owners' destruction
// removes them: a signal, memory run out or an exception nothing catches through the
// ending hook (ending_hook.h), an exit through the C library's exit handlers. A file is
// held by an open descriptor of its folder and its name there, both fixed before it is
// created, so that a signal handler removes it with one unlinkat and nothing else.
#pragma once

#include <cstddef>
#include <string_view>

namespace lotwright::host::temporary_files {

// At most this many temporary files at a time.
inline constexpr int most_held = 4;
// The longest name held, in bytes: the longest a file system takes.
inline constexpr std::size_t longest_name = 255;

// Holds `name` (at most longest_name bytes), in the folder open on `folder_fd`, for removal
// at any end; its place, or -1 when most_held are held already or the name is too long.
// The folder stays open while the name is held.
int hold(int folder_fd, std::string_view name) noexcept;
// The file is no longer the program's to remove: renamed into place, or removed already.
void release(int place) noexcept;
// Removes every file held. Async-signal-safe.
void remove_all() noexcept;

}  // namespace lotwright::host::temporary_files
