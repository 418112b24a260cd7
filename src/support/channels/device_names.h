// The system's own device names: KYBD:, SCRN:, CONS:, LPT1: to LPT3:, and the refused
// COM1:, COM2: and PIPE:. A name is a device when its fifth character is a colon and its
// first four, in any letter case, are a device's; every other name is a disk file name.
#pragma once

#include <optional>
#include <string_view>

namespace lotwright {

enum class NameKind { disk_file, keyboard, screen, console, printer, serial_port, pipe };

struct ClassifiedName {
  NameKind kind = NameKind::disk_file;
  int printer = 0;           // 1 to 3 for a printer
  std::string_view options;  // what follows the colon of a device name
};

ClassifiedName classify_channel_name(std::string_view name);

// A printer's options: only blanks (false), or "BIN" in any letter case with blanks
// around it (true: the raw flag). Anything else is not an option: nullopt.
std::optional<bool> printer_raw_option(std::string_view options);

}  // namespace lotwright
