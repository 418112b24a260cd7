// The command line of lotwright-import: the export to read, where the transaction file goes,
// which security to keep, which layout the export is, and the options that tell how it writes
// its columns, dates, numbers and actions. --help and --version answer at once, as GNU
// commands do; a wrong argument is refused with status 2.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "import/conversion_settings.h"

namespace lotwright::importer {

// The exit status of a refused argument, as commands give for wrong usage.
inline constexpr int usage_status = 2;

struct ImportRequest {
  std::string export_path;
  std::optional<std::string> output_path;  // standard output when there is none
  std::optional<std::string> layout;       // --layout: a layout's name or file
  bool list_symbols = false;               // print the securities instead of converting
  ConversionSettings settings;
};

// What the program writes and the status it ends with, instead of converting.
struct ImportReply {
  std::string standard_output;
  std::string standard_error;
  int exit_status = 0;
};

// The arguments after the program's name, read from left to right: --help or --version
// answers when it is reached, an argument that is refused first refuses the whole line.
std::variant<ImportRequest, ImportReply> read_import_arguments(
    std::span<const std::string_view> arguments);

}  // namespace lotwright::importer
