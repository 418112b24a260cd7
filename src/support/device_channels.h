// The channels on the system's own terminal devices: KYBD: reads keys as lines, SCRN:
// writes through the console's text output at its cursor, and CONS: writes straight to
// standard output, outside the console's bookkeeping.
#pragma once

#include <memory>

#include "host/terminal.h"
#include "support/channel.h"
#include "support/console_device.h"

namespace lotwright {

std::unique_ptr<InputChannel> open_keyboard(ConsoleDevice& console);
std::unique_ptr<OutputChannel> open_screen(ConsoleDevice& console);
std::unique_ptr<OutputChannel> open_console_output(host::Terminal& terminal);

}  // namespace lotwright
