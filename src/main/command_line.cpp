/*
 * Turns the arguments into one of three outcomes: a request for the dialogue, a filled
 * CommandRequest, or a reply to print instead of running. read_command_line takes the arguments
 * from OptionReader one at a time and stores what each gives in the request; the first that cannot
 * be taken ends the reading through refusal. The outcome is only returned: main() prints the reply
 * or starts the run.
 */
#include "main/command_line.h"

#include "command/command_text.h"
#include "command/option_reader.h"
#include "engine/year_limit.h"
#include "support/console/value_answers.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

// Kept by hand: an option added to read_command_line needs its line here too, since nothing ties
// the two together.
constexpr std::string_view usage_text =
    "Usage: lotwright [OPTION]... TRADES\n"
    "  or:  lotwright\n"
    "Computes the capital gains and losses realised on the trades of one security:\n"
    "matches every sale in a fixed-column transaction file against the earliest\n"
    "purchases still open (first in, first out) and writes a report of the short-term\n"
    "and long-term gains.\n"
    "\n"
    "With TRADES, the transaction file, the report goes to standard output or to the\n"
    "file -o names, with the answers the options give. Without arguments, Lotwright\n"
    "asks its questions on the terminal, or reads the answers from standard\n"
    "input when that is redirected (a file of the keys to type), and writes the\n"
    "report to the screen, a printer or a disk file.\n"
    "\n"
    "      --year YEAR         only the sales of YEAR: 2024, 24, 1987 or 87\n"
    "      --security NAME     the report's title; when not given, the name of TRADES\n"
    "                          in capitals, without its folder and extension\n"
    "  -o, --output FILE       write to FILE, only when the whole run is good,\n"
    "                          instead of to standard output (also when FILE is -)\n"
    "      --format FORMAT     report (the default), or csv: the gain rows for a\n"
    "                          spreadsheet, in the columns of Form 8949\n"
    "      --ignore-bad-lines  leave out the lines that the dialogue would ask about\n"
    "                          (a date that is no day, out of date order, mixed\n"
    "                          signs), as Ignore does, instead of writing nothing\n"
    "      --quiet             no summary line on standard error\n"
    "      --help              show this help and exit\n"
    "      --version           show the version and exit\n"
    "\n"
    "Each bad line is named on standard error as TRADES:LINE: what is wrong.\n"
    "\n"
    "The manual tells everything: man lotwright\n";

// The caller passes the bare reason: the program's name, the hint and the line ends are added
// here.
CommandLineReply refusal(std::string_view what) {
  CommandLineReply reply;
  reply.standard_error = "lotwright: ";
  reply.standard_error += what;
  reply.standard_error += "\nTry 'lotwright --help'.\n";
  reply.exit_status = usage_status;
  return reply;
}

// A year as the year question reads and takes it, counted from 1900 (year_of_answer). None
// for what the dialogue would ask again: a text that is not one number, blanks alone, a
// year the rule names none for.
std::optional<std::int16_t> year_of(std::string_view text) {
  std::optional<std::optional<std::int16_t>> answer;
  try {
    answer = read_integer_answer(text);
  } catch (const RunFailure&) {
    // main() reads the arguments outside its try block, so a failed conversion has to end here as
    // a year refused.
    return std::nullopt;
  }
  // Both levels must hold a value before the double dereference below.
  if (!answer || !*answer) return std::nullopt;
  return year_of_answer(**answer);
}

}  // namespace

CommandLine read_command_line(std::span<const std::string_view> arguments) {
  // Only a wholly empty line means the dialogue: --quiet alone goes on and is refused after the
  // loop for want of a file.
  if (arguments.empty()) return DialogueRequest{};
  OptionReader reader(arguments);
  CommandRequest request;
  while (const auto argument = reader.next()) {
    const std::string_view text = argument->text;
    if (argument->is_operand) {
      // The check is given the path taken so far, which is empty until the first operand is
      // stored.
      if (const auto why = refused_file_operand(request.transactions_path, text)) {
        return refusal(*why);
      }
      request.transactions_path = text;
      continue;
    }
    // So --year 87 --help shows the help, while --year abc --help is refused before the help is
    // reached.
    if (text == "--help") return CommandLineReply{std::string(usage_text), {}, 0};
    if (text == "--version") return CommandLineReply{version_text("lotwright"), {}, 0};
    if (text == "--ignore-bad-lines") {
      request.ignore_bad_lines = true;
    } else if (text == "--quiet") {
      request.quiet = true;
    } else if (const auto year = reader.value(*argument, "", "--year")) {
      request.year = year_of(*year);
      // In the request an empty year means all years, so without this stop a mistyped year would
      // silently report every year.
      if (!request.year) {
        return refusal("--year '" + shown_argument(*year) +
                       "' is not a year: write it as 2024, 24, 1987 or 87");
      }
    } else if (const auto name = reader.value(*argument, "", "--security")) {
      request.security_name = std::string(*name);
    } else if (const auto path = reader.value(*argument, "-o", "--output")) {
      // The last -o wins: a "-" after an earlier file name goes back to standard output.
      if (*path == "-") {
        request.output_path.reset();
      } else {
        request.output_path = std::string(*path);
      }
    } else if (const auto format = reader.value(*argument, "", "--format")) {
      if (*format == "report") {
        request.format = OutputFormat::report;
      } else if (*format == "csv") {
        request.format = OutputFormat::csv;
      } else {
        return refusal("--format '" + shown_argument(*format) + "': the format is report or csv");
      }
    } else {
      // Reached by an option that no branch knows, and by one whose value the reader did not
      // yield.
      return refusal(reader.refusal_of(*argument));
    }
  }
  // Checked only after the loop, since TRADES may stand before, between or after the options; a
  // returned CommandRequest thus has a path.
  if (request.transactions_path.empty()) return refusal(missing_file_operand);
  return request;
}

}  // namespace lotwright
