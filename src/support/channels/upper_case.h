// Upper case as the names of files and devices are compared and shown: only a to z change;
// every other code, 128 and above included, stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace lotwright {

constexpr char upper_case(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string upper_cased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upper_case(c);
  return upper;
}

}  // namespace lotwright
