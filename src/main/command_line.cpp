/*
 * Decides from the first argument alone whether the dialogue runs. No arguments give no reply; the
 * two known options give text for standard output with status 0, and anything else gives a message
 * for standard error with a failing status. Nothing is written here: the caller prints the reply
 * and ends with its status.
 */
#include "main/command_line.h"

#include "support/command/command_text.h"

namespace lotwright {
namespace {

constexpr std::string_view usage_text =
    "Usage: lotwright [--help | --version]\n"
    "Computes the capital gains and losses realised on the trades of one security:\n"
    "matches every sale in a fixed-column transaction file against the earliest\n"
    "purchases still open (first in, first out) and writes a report of the short-term\n"
    "and long-term gains to the screen, a printer or a disk file.\n"
    "\n"
    "Lotwright asks its questions on the terminal, or reads the answers from standard\n"
    "input when that is redirected (a file of the keys to type).\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The manual tells everything: man lotwright\n";

CommandLineReply refusal(std::string_view argument) {
  CommandLineReply reply;
  reply.standard_error =
      argument.starts_with('-') ? "lotwright: unrecognized option '" : "lotwright: extra operand '";
  reply.standard_error += shown_argument(argument);
  reply.standard_error += "'\nTry 'lotwright --help'.\n";
  reply.exit_status = usage_status;
  return reply;
}

}  // namespace

// Later arguments are not looked at: "--help x" shows the help, but "x --help" is refused because
// of x.
std::optional<CommandLineReply> reply_to_arguments(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return std::nullopt;
  const std::string_view first = arguments.front();
  if (first == "--help") return CommandLineReply{std::string(usage_text), {}, 0};
  if (first == "--version") return CommandLineReply{version_text("lotwright"), {}, 0};
  return refusal(first);
}

}  // namespace lotwright
