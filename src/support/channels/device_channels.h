// The channels on the system's own terminal devices: KYBD: reads keys as lines, SCRN:
// writes through the console's text output at its cursor, and CONS: writes straight to
// standard output with a column and a width of its own, outside the console's bookkeeping
// (on a terminal the console still places its text on the screen it keeps).
#pragma once

#include <memory>

#include "support/channels/channel.h"
#include "support/channels/console_device.h"

namespace lotwright {

std::unique_ptr<InputChannel> open_keyboard(ConsoleDevice& console);
std::unique_ptr<OutputChannel> open_screen(ConsoleDevice& console);
std::unique_ptr<OutputChannel> open_console_output(ConsoleDevice& console);

}  // namespace lotwright
