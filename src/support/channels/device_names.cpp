#include "support/channels/device_names.h"

#include <array>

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

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

ClassifiedName classify_channel_name(std::string_view name) {
  if (name.size() < 5 || name[4] != ':') return {};
  const std::array<char, 4> stem{upper(name[0]), upper(name[1]), upper(name[2]), upper(name[3])};
  for (const auto& device : devices) {
    if (std::string_view(stem.data(), stem.size()) == device.stem) {
      return {device.kind, device.printer, name.substr(5)};
    }
  }
  return {};
}

std::optional<bool> printer_raw_option(std::string_view options) {
  const auto first = options.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const auto last = options.find_last_not_of(' ');
  const auto word = options.substr(first, last - first + 1);
  if (word.size() == 3 && upper(word[0]) == 'B' && upper(word[1]) == 'I' && upper(word[2]) == 'N') {
    return true;
  }
  return std::nullopt;
}

}  // namespace lotwright
