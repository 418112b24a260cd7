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

// The counted lines of a disk file's page: so many that the dialogue's lists give one page per
// table (the command's lists, without limits, may pass it). The settings start as a file's.
inline constexpr std::int16_t file_page_length = 32000;

struct ReportSettings {
  std::string destination;  // upper-cased
  DestinationKind kind = DestinationKind::file;
  std::int16_t page_length = file_page_length;
  std::string security_name;
};

}  // namespace lotwright
