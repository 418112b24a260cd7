// The command line: without arguments the program runs its dialogue; with a transaction
// file it runs as a command, its answers taken from the options; --help and --version
// answer at once, as GNU commands do, and an argument that cannot be taken is refused with
// status 2. None of these answers touches the terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace lotwright {

// The exit status of a refused argument, as commands give for wrong usage.
inline constexpr int usage_status = 2;
// The exit status of a run of the command that writes nothing: a bad line, a file that
// cannot be read, a destination that cannot be written.
inline constexpr int refused_run_status = 1;

// What the program writes and the status it ends with, instead of running.
struct CommandLineReply {
  std::string standard_output;
  std::string standard_error;
  int exit_status = 0;
};

// No arguments: the dialogue runs.
struct DialogueRequest {};

enum class OutputFormat { report, csv };

// `lotwright [OPTION]... TRADES`: the run of the command.
struct CommandRequest {
  std::string transactions_path;  // a path as the host spells it, never empty
  // The year limit counted from 1900 as the year answer gives it (87, 124); none: all years.
  std::optional<std::int16_t> year;
  std::optional<std::string> security_name;  // none: made from the file's name
  std::optional<std::string> output_path;    // none: standard output
  OutputFormat format = OutputFormat::report;
  bool ignore_bad_lines = false;
  bool quiet = false;
};

using CommandLine = std::variant<DialogueRequest, CommandRequest, CommandLineReply>;

// The arguments after the program's name, read from left to right: --help or --version
// answers when it is reached; an argument refused before it refuses the whole line.
CommandLine read_command_line(std::span<const std::string_view> arguments);

}  // namespace lotwright
