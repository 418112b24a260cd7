// What the report is written with: where it goes, the kind of destination that decides its
// paging, and the security its titles name. The dialogue asks for them; the command's are
// those of a disk file, with the security from its options.
#pragma once

#include <cstdint>
#include <string>

namespace lotwright {

// The channel on which the dialogue's report goes; ask_destination opens it.
inline constexpr int report_channel = 2;

enum class DestinationKind { file, screen, printer };

struct ReportSettings {
  std::string destination;  // upper-cased
  DestinationKind kind = DestinationKind::file;
  std::int16_t page_length = 32000;
  std::string security_name;
};

}  // namespace lotwright
