// The command line: without arguments the program runs its dialogue; --help and --version
// answer at once, as GNU commands do, and any other argument is refused with status 2. None
// of these answers touches the terminal.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lotwright {

// The exit status of a refused argument, as commands give for wrong usage.
inline constexpr int usage_status = 2;

// What the program writes and the status it ends with, instead of running its dialogue.
struct CommandLineReply {
  std::string standard_output;
  std::string standard_error;
  int exit_status = 0;
};

// The reply to the arguments after the program's name, or none when there are none, so that
// the dialogue runs. The first argument decides: --help, --version, or a refusal naming it.
std::optional<CommandLineReply> reply_to_arguments(std::span<const std::string_view> arguments);

}  // namespace lotwright
