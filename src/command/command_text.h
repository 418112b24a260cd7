// What each command of the project says of itself on its command line: the --version text
// with the licence, and an argument shown in a refusal so that it cannot act on the terminal.
#pragma once

#include <string>
#include <string_view>

namespace lotwright {

// "NAME VERSION" and the licence lines, each ended by a newline.
std::string version_text(std::string_view command_name);

// The argument with its control characters written as octal escapes (\033), so that a stray
// escape sequence is seen rather than sent to the terminal.
std::string shown_argument(std::string_view argument);

}  // namespace lotwright
