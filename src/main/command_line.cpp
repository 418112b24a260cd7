#include "main/command_line.h"

#include <cstdio>

#include "main/program_version.h"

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

constexpr std::string_view licence_text =
    "Copyright (c) 2026 the Lotwright authors\n"
    "License: MIT. This is free software: you may use, copy, change and share it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The argument as the refusal shows it: control characters written as octal escapes, so
// that a stray escape sequence is seen rather than sent to the terminal.
std::string shown(std::string_view argument) {
  std::string text;
  for (const char c : argument) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", code);
      text += escape;
    } else {
      text += c;
    }
  }
  return text;
}

CommandLineReply refusal(std::string_view argument) {
  CommandLineReply reply;
  reply.standard_error =
      argument.starts_with('-') ? "lotwright: unrecognized option '" : "lotwright: extra operand '";
  reply.standard_error += shown(argument);
  reply.standard_error += "'\nTry 'lotwright --help'.\n";
  reply.exit_status = usage_status;
  return reply;
}

}  // namespace

std::optional<CommandLineReply> reply_to_arguments(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return std::nullopt;
  const std::string_view first = arguments.front();
  if (first == "--help") return CommandLineReply{std::string(usage_text), {}, 0};
  if (first == "--version") {
    std::string text = "lotwright ";
    text += program_version;
    text += '\n';
    text += licence_text;
    return CommandLineReply{text, {}, 0};
  }
  return refusal(first);
}

}  // namespace lotwright
