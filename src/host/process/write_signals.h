// The signals a refused write raises: SIGPIPE for a pipe without a reader, SIGXFSZ for a
// write past the file-size limit. Both end a process by default; a write whose failure the
// program reports (a channel, a printer's job, the line on standard error) must come back
// as EPIPE or EFBIG instead, without a system call around every write.
//
// The system raises a write's signal as if the process had sent it to itself, and so does
// a sender in a parent PID namespace (a container's host), which the signal shows as
// process 0, as it shows a signal whose details the system could not keep. So a signal is
// taken for the write's own only while a reported write is under way, and only until its
// outcome tells: a write refused with the signal's error raised it; one that took its bytes,
// or was interrupted, did not, and the signal ends the program as if it had come at any
// other moment.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace lotwright::host::write_signals {

// Takes both signals over, once, before the first write. One that a reported write raises
// is passed over, and the write fails for its caller to report; any other (a write whose
// failure nobody reports, a signal sent from outside) ends the program as the signal's
// default action does, after the terminal is restored and the temporary files are removed
// (signal_endings.h). A signal ignored when the program started stays ignored, also for the
// programs it starts; those find the others at their default action, as every caught
// signal is after an exec.
void take_over() noexcept;

// write(2) of `size` bytes to `fd` as a reported write; returns as write(2) does, errno
// included. A signal from outside that came during it ends the program once it returns.
ssize_t reported_write(int fd, const void* bytes, std::size_t size) noexcept;

// Reported writes that another library makes (the C library's streams): while alive, the
// write signals that may be the writes' own are passed over, until finish() tells how the
// writes ended. The program writes from one thread.
class ReportedWrites {
 public:
  ReportedWrites() noexcept;
  // A signal passed over that finish() has not accounted for came from outside: it ends
  // the program now.
  ~ReportedWrites();
  ReportedWrites(const ReportedWrites&) = delete;
  ReportedWrites& operator=(const ReportedWrites&) = delete;

  // The writes are over: `error` is the errno of their failure, or 0 when they took every
  // byte.
  void finish(int error) noexcept;

 private:
  bool finished_ = false;
};

}  // namespace lotwright::host::write_signals
