/*
 * Tells devices from disk files by a table lookup on a name's first four characters, and
 * separately reads a printer's options, reporting an unknown one instead of failing.
 */
#include "support/channels/device_names.h"

#include <array>

#include "support/channels/upper_case.h"

namespace lotwright {
namespace {

struct DeviceEntry {
  std::string_view stem;  // the first four characters, upper case
  NameKind kind;
  int printer;
};

constexpr std::array<DeviceEntry, 9> devices{{
    {"KYBD", NameKind::keyboard, 0},
    {"SCRN", NameKind::screen, 0},
    {"CONS", NameKind::console, 0},
    {"LPT1", NameKind::printer, 1},
    {"LPT2", NameKind::printer, 2},
    {"LPT3", NameKind::printer, 3},
    {"COM1", NameKind::serial_port, 0},
    {"COM2", NameKind::serial_port, 0},
    {"PIPE", NameKind::pipe, 0},
}};

}  // namespace

ClassifiedName classify_channel_name(std::string_view name) {
  // The size test comes first because name[4] needs five characters; "LPT1" without its colon is a
  // disk file.
  if (name.size() < 5 || name[4] != ':') return {};
  const std::string stem = upper_cased(name.substr(0, 4));
  for (const auto& device : devices) {
    if (stem == device.stem) {
      // The options view the caller's text and last only as long: "lpt2: bin" gives printer 2 and
      // " bin".
      return {device.kind, device.printer, name.substr(5)};
    }
  }
  return {};
}

std::optional<bool> printer_raw_option(std::string_view options) {
  const auto first = options.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const auto last = options.find_last_not_of(' ');
  // For " bin ", first is 1 and last is 3, so three characters remain.
  const auto word = options.substr(first, last - first + 1);
  if (upper_cased(word) == "BIN") return true;
  return std::nullopt;
}

}  // namespace lotwright
