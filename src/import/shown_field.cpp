/*
 * Shortens a field for display, cutting before it escapes, so that no escape is split; the escaped
 * text may therefore exceed 40 characters.
 */
#include "import/shown_field.h"

#include "command/command_text.h"
#include "import/field_text.h"

namespace lotwright::importer {
std::string shown_field(std::string_view field) {
  field = trimmed(field);
  std::size_t end = 0;
  std::size_t characters = 0;
  while (end < field.size() && characters < shown_field_length) {
    // Takes the lead byte; its continuation bytes follow, so no character is cut apart.
    ++end;
    while (end < field.size() && is_utf8_continuation(field[end])) ++end;
    ++characters;
  }
  std::string shown = shown_argument(field.substr(0, end));
  if (end < field.size()) shown += "...";
  return shown;
}

std::string quoted_field(std::string_view field) {
  return "'" + shown_field(field) + "'";
}

}  // namespace lotwright::importer
