/*
 * Builds strings from its arguments alone and keeps no state: one function joins name, version and
 * licence, the other copies an argument byte by byte.
 */
#include "command/command_text.h"

#include <cstdio>

#include "command/project_version.h"

namespace lotwright {
namespace {

constexpr std::string_view licence_text =
    "Copyright (c) 2026 the Lotwright authors\n"
    "License: MIT. This is free software: you may use, copy, change and share it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace

std::string version_text(std::string_view command_name) {
  std::string text(command_name);
  text += ' ';
  text += project_version;
  text += '\n';
  text += licence_text;
  return text;
}

std::string shown_argument(std::string_view argument) {
  std::string text;
  for (const char c : argument) {
    // Taken as unsigned, so that bytes from 128 up, as in UTF-8 names, do not fall below 32.
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) {
      // Room for the backslash, three octal digits and the ending zero: code 27 gives \033.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", code);
      text += escape;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace lotwright
