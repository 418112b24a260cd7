// Printer channels (LPT1: to LPT3:): every character goes to the printer at once. Without
// the raw flag (the option BIN) each CR is followed by an LF and a line that reaches the
// width of 80 is ended by a CR LF at once; with it the characters go out unchanged.
#pragma once

#include <memory>

#include "host/printers.h"
#include "support/channels/channel.h"

namespace lotwright {

// Fails with "Device unavailable" when the host has no such printer, or with the failure a
// device reports.
std::unique_ptr<OutputChannel> open_printer(host::Printers& printers, int printer, bool raw);

}  // namespace lotwright
