// The signals a refused write raises: SIGPIPE for a pipe without a reader, SIGXFSZ for a
// write past the file-size limit. Both end a process by default; a write whose failure the
// program reports (a channel, a printer's job, the line on standard error) must come back
// as EPIPE or EFBIG instead, without a system call around every write.
#pragma once

namespace lotwright::host::write_signals {

// Takes both signals over, once, before the first write. One that a write under
// ReportedWrites raises is passed over, and the write fails for its caller to report; any
// other (a write whose failure nobody reports, a signal sent from outside) ends the
// program as the signal's default action does, after the terminal is restored and the
// temporary files are removed (signal_endings.h). A signal
// ignored when the program started stays ignored, also for the programs it starts; those
// find the others at their default action, as every caught signal is after an exec.
void take_over() noexcept;

// While alive, the write signals that the program's own writes raise are passed over. The
// program writes from one thread.
class ReportedWrites {
 public:
  ReportedWrites() noexcept;
  ~ReportedWrites();
  ReportedWrites(const ReportedWrites&) = delete;
  ReportedWrites& operator=(const ReportedWrites&) = delete;
};

}  // namespace lotwright::host::write_signals
