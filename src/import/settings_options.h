// The options that tell lotwright-import about an export, as the command line and a layout
// file give them alike: the columns' names, the formats of dates and numbers, the order of the
// rows, the words of the actions. A layout is a text file of these options, one to a line
// (--date Run Date), with blank lines and lines beginning with # left out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/conversion_settings.h"

namespace lotwright::importer {

// Whether `name` is one of these options, and whether it takes a value.
std::optional<bool> settings_option_takes_value(std::string_view name);

// Applies the option; the problem, in words that follow the option and its value, or nothing.
std::optional<std::string> apply_settings_option(std::string_view name, std::string_view value,
                                                 ConversionSettings& settings);

struct LayoutText {
  ConversionSettings settings;        // a layout names every column it reads: no defaults
  std::vector<std::string> problems;  // "line 3: unknown option '--bogus'"
};

LayoutText read_layout_text(std::string_view text);

// The settings of a layout with those of the command line over them: a column, a format or
// an order the command line gives replaces the layout's; words and forms are added, the
// command line's first.
ConversionSettings overlaid(const ConversionSettings& layout, const ConversionSettings& command);

}  // namespace lotwright::importer
