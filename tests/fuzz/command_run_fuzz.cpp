// Fuzz target: the command over the fakes, with any options before the transaction file
// (chosen from the command's own, with any values, or any text), any file contents, and a
// refusal of the destination injected at one step, or of standard output. The run ends with
// status 0 or 1, a refused command line with 2, and with 1 when where it writes refuses; a
// run that ends with 1 writes nothing, neither to standard output nor to the destination,
// and leaves no replacement begun; every line on standard error is one line of the
// program's, a run that writes ends with its summary unless it is quiet, a CSV is its header
// and rows of seven fields, and no file stays open.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fakes/fake_file_replacer.h"
#include "fakes/fake_file_system.h"
#include "fakes/recording_streams.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_target.h"
#include "main/command_line.h"
#include "main/command_run.h"

namespace lotwright::fuzzing {
namespace {

constexpr std::string_view trades_path = "/home/user/trades.txt";
constexpr std::string_view destination = "/home/user/report.txt";

// An option of the command, or a text of any kind; the options with a value take the next
// text of the input.
std::vector<std::string> arguments_from(FuzzInput& input) {
  static constexpr std::array<std::string_view, 9> options{
      "--year", "--security", "-o", "--format", "--ignore-bad-lines", "--quiet", "--", "", ""};
  std::vector<std::string> arguments;
  const std::size_t count = input.choice(6);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t option = input.choice(options.size());
    if (options[option].empty()) {
      arguments.emplace_back(input.text());
      continue;
    }
    arguments.emplace_back(options[option]);
    if (option < 4) {
      // The destination is the one file the replacer knows, or standard output.
      arguments.emplace_back(option == 2 ? (input.byte() % 2 == 0 ? destination : "-")
                                         : input.text());
    }
  }
  arguments.emplace_back(trades_path);
  return arguments;
}

// Whether the text is rows of CR LF with seven fields each, a quoted field taken whole with
// its doubled quotation marks, as RFC 4180 reads it.
bool every_row_has_seven_fields(std::string_view csv) {
  int fields = 1;
  bool quoted = false;
  for (std::size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    if (quoted) {
      if (c != '"') continue;
      if (i + 1 < csv.size() && csv[i + 1] == '"') {
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      ++fields;
    } else if (c == '\r') {
      if (fields != 7 || i + 1 >= csv.size() || csv[i + 1] != '\n') return false;
      fields = 1;
      ++i;
    }
  }
  return !quoted && fields == 1;
}

}  // namespace

void fuzz_one_input(FuzzInput& input) {
  const std::vector<std::string> owned = arguments_from(input);
  // 1 to 3: the destination refuses at its begin, a write or its commit; 4: standard output
  // refuses.
  const int refusal = input.byte() % 8;
  const std::string contents(input.rest());
  const std::vector<std::string_view> arguments(owned.begin(), owned.end());

  const CommandLine command_line = read_command_line(arguments);
  if (const auto* reply = std::get_if<CommandLineReply>(&command_line)) {
    check(reply->exit_status == 0 || reply->exit_status == usage_status,
          "a reply to the command line ends with status 0 or 2");
    return;
  }
  const auto& request = std::get<CommandRequest>(command_line);

  testing::FakeFileSystem files;
  files.add_file(std::string(trades_path), contents);
  testing::FakeFileReplacer replacer;
  replacer.files[std::string(destination)] = "what was there";
  testing::RecordingStreams streams;
  const host::ReplacementResult refused{host::HostError::no_space, "No space left on device"};
  switch (refusal) {
    case 1:
      replacer.refusals[std::string(destination)].at_begin = refused;
      break;
    case 2:
      replacer.refusals[std::string(destination)].at_write = refused;
      break;
    case 3:
      replacer.refusals[std::string(destination)].at_commit = refused;
      break;
    case 4:
      streams.refuse_output = true;
      break;
    default:
      break;
  }
  const bool refused_where_written =
      request.output_path ? *request.output_path == destination && refusal >= 1 && refusal <= 3
                          : refusal == 4;
  const int status = run_command(request, CommandHost{files, streams, replacer});

  check(status == 0 || status == refused_run_status, "a run ends with status 0 or 1");
  check(!refused_where_written || status == refused_run_status,
        "a run whose destination refuses its bytes ends with status 1");
  check(files.open_handles() == 0, "the transaction file is closed");
  check(replacer.replacements_alive == 0, "no replacement stays begun");
  for (std::size_t start = 0; start < streams.errors.size();) {
    const std::size_t end = streams.errors.find('\n', start);
    check(end != std::string::npos, "standard error holds whole lines");
    check(std::string_view(streams.errors).substr(start).starts_with("lotwright: "),
          "each line on standard error is the program's");
    start = end + 1;
  }
  const std::string& written =
      request.output_path ? replacer.files[*request.output_path] : streams.output;
  if (status != 0) {
    check(!streams.errors.empty(), "a run that writes nothing says why");
    check(streams.output.empty() && replacer.files[std::string(destination)] == "what was there",
          "a run that ends with status 1 writes nothing");
    return;
  }
  if (!request.quiet) {
    check(
        streams.errors.find("; written to ") != std::string::npos && streams.errors.ends_with("\n"),
        "a run that writes ends with its summary");
  }
  if (request.format == OutputFormat::csv) {
    check(written.starts_with(
              "term,description,date acquired,date sold,proceeds,cost basis,gain or loss\r\n"),
          "a CSV starts with its header");
    check(every_row_has_seven_fields(written), "every row of a CSV has seven fields");
  } else {
    check(written.empty() || written.ends_with(" \r\n"), "a report ends with its spacer line");
  }
}

}  // namespace lotwright::fuzzing
