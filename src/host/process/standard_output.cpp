/*
 * Wraps each stream write in a ReportedWrites guard, then hands finish() 0 or errno to settle any
 * signal passed over.
 */
#include "host/process/standard_output.h"

#include <cerrno>
#include <cstdio>

#include "host/process/write_signals.h"

namespace lotwright::host {

bool write_standard_output(std::string_view bytes) {
  write_signals::ReportedWrites reported;
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  // A short fwrite sets the stream's error flag, so ferror catches it even when the flush
  // succeeds.
  const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
  reported.finish(written ? 0 : errno);
  return written;
}

void write_standard_error(std::string_view bytes) {
  write_signals::ReportedWrites reported;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stderr) == bytes.size();
  reported.finish(written ? 0 : errno);
}

}  // namespace lotwright::host
