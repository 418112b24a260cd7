// Writes whose refusal comes back as an error, never as the end of the process. A write to
// a pipe without a reader raises SIGPIPE and a write past the file-size limit SIGXFSZ, both
// ending the process by default; the channels must see EPIPE or EFBIG instead and report it.
#pragma once

#include <signal.h>

namespace lotwright::host {

// While alive, SIGPIPE and SIGXFSZ are held back on this thread; at its end the ones that
// a write raised meanwhile are taken away unseen, and the earlier signal mask comes back.
// Signal dispositions stay as they are, so the rest of the program is not affected.
class HeldWriteSignals {
 public:
  HeldWriteSignals() noexcept;
  ~HeldWriteSignals();
  HeldWriteSignals(const HeldWriteSignals&) = delete;
  HeldWriteSignals& operator=(const HeldWriteSignals&) = delete;

  // Either signal comes only with a write that is refused (EPIPE, EFBIG) or cut short; when
  // the only write took all its bytes, nothing was raised and the end need not look.
  void note_whole_write() noexcept { raised_nothing_ = true; }

 private:
  sigset_t previous_mask_;
  bool raised_nothing_ = false;
};

}  // namespace lotwright::host
