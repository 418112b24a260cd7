// A field of an export as a message quotes it: its first 40 characters and "..." when it is
// longer, so that a field of megabytes cannot flood the screen, and its control characters
// written as octal escapes, so that none acts on the terminal.
#pragma once

#include <string>
#include <string_view>

namespace lotwright::importer {

inline constexpr std::size_t shown_field_length = 40;

// The field, trimmed, cut and escaped, between single quotes: 'Cash Dividend'.
std::string quoted_field(std::string_view field);
// The same without the quotes.
std::string shown_field(std::string_view field);

}  // namespace lotwright::importer
