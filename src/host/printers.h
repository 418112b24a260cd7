// The host's printers 1 to 3 as the printer channels need them: open one, hand it bytes,
// close it. The printer output rules (line ends, the automatic line break) are the
// channels' business; a printer takes the bytes exactly as given.
#pragma once

#include <string_view>

#include "host/host_error.h"

namespace lotwright::host {

// An open printer of one Printers. Valid from a successful open to its close.
struct PrinterHandle {
  int id = -1;
};

struct PrinterOpenResult {
  HostError error = HostError::none;  // unit_unknown: no such printer on this host
  PrinterHandle handle;               // valid when error is none
};

class Printers {
 public:
  virtual ~Printers() = default;

  // Printer 1, 2 or 3, for writing. `raw`: the bytes are to be printed as they are, with no
  // conversion by the host's print system.
  virtual PrinterOpenResult open(int printer, bool raw) = 0;
  // Every byte reaches the printer (or its queue) before the call returns.
  virtual HostError write(PrinterHandle printer, std::string_view bytes) = 0;
  // Releases the handle, whatever the result. A queued printer submits its job here.
  virtual HostError close(PrinterHandle printer) = 0;
};

}  // namespace lotwright::host
