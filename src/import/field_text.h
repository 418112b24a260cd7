// The text of an export's fields as the conversion compares them: blanks (spaces and tabs)
// around a field are no part of it, names and words match in any letter case, and a
// character of UTF-8 is not cut.
#pragma once

#include <string_view>

namespace lotwright::importer {

std::string_view trimmed(std::string_view text);
// Equal once trimmed, A to Z counting as a to z.
bool same_words(std::string_view a, std::string_view b);

// A to Z as a to z; every other byte as it is.
constexpr char lower_ascii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A byte that goes on a character of UTF-8 begun before it.
constexpr bool is_utf8_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace lotwright::importer
