#include "main/command_run.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "command/command_text.h"
#include "engine/gain_rows_csv.h"
#include "engine/transaction_reading.h"
#include "engine/uncovered_sale.h"
#include "main/command_answers.h"
#include "main/gains_run.h"
#include "main/run_state.h"
#include "support/channels/file_channels.h"
#include "support/channels/line_taker.h"
#include "support/format/plain_number.h"
#include "support/run/program_end.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

// The command reads its file in larger blocks than a channel's 512 bytes: the lines are
// the same for any block.
constexpr std::size_t transaction_block = 65536;

// Each line of the file numbered as it passes to the reading, and a line whose numbers fail
// to convert named by its number; the reading goes on, so that every such line is named.
class NumberedLines final : public LineTaker {
 public:
  NumberedLines(LineTaker& reading, CommandAnswers& answers)
      : reading_(reading), answers_(answers) {}

  void take(std::string_view line) override {
    answers_.start_line(++taken_);
    try {
      reading_.take(line);
    } catch (const RunFailure& failure) {
      answers_.unreadable_line(failure.message());
    }
  }
  std::size_t taken() const { return taken_; }

 private:
  LineTaker& reading_;
  CommandAnswers& answers_;
  std::size_t taken_ = 0;
};

// "12 short-term rows, gain 1234.56"
std::string term_summary(const TermSummary& term, std::string_view name) {
  std::string text = std::to_string(term.rows);
  text += ' ';
  text += name;
  text += term.rows == 1 ? " row" : " rows";
  text += ", gain ";
  text += plain_number_text(term.grand_total.gain, 2);
  return text;
}

// The summary: both terms, then where the report went.
std::string summary_line(const ReportSummary& summary, const CommandRequest& request) {
  std::string line = term_summary(summary.short_term, "short-term");
  line += "; ";
  line += term_summary(summary.long_term, "long-term");
  line += "; written to ";
  line += request.output_path ? shown_argument(*request.output_path) : "standard output";
  return line;
}

// Why a destination cannot be replaced, as a message tells it.
std::string refusal_reason(const host::ReplacementResult& refusal) {
  if (refusal.error == host::HostError::is_directory ||
      refusal.error == host::HostError::not_a_file) {
    return "is not a file; leave out -o to write to standard output";
  }
  return "cannot be written: " + refusal.reason;
}

// Reads the whole file into the lists; false when a line that the run may not leave out
// was named, or the file could not be read to its end.
bool read_file(InputChannel& file, CommandAnswers& answers, RunState& state) {
  TransactionFileReading reading(state.lists, answers, no_list_limits);
  NumberedLines lines(reading, answers);
  try {
    file.read_lines(lines);
    file.close();
  } catch (const RunFailure& failure) {
    if (failure.number() == static_cast<int>(FailureNumber::illegal_function_call)) {
      // The one failure of a line being read: it is longer than a line may be.
      answers.start_line(lines.taken() + 1);
      answers.unreadable_line("Illegal function call: the line is longer than 32766 characters");
    } else {
      answers.file_problem(failure.message());
    }
    return false;
  }
  return !answers.refuses_the_file();
}

int run_stages(const CommandRequest& request, const CommandHost& host) {
  CommandAnswers answers(request, host.streams);
  RunState state;
  state.input_file_name = request.transactions_path;

  OpenedInput input;
  try {
    input = open_file_for_input(host.files, request.transactions_path, transaction_block);
  } catch (const RunFailure& failure) {
    answers.file_problem(failure.message());
    return refused_run_status;
  }
  // The destination is taken before the work, so that one that cannot be written is named
  // at once; a replacement given up leaves what was there.
  std::unique_ptr<host::FileReplacement> replacement;
  if (request.output_path) {
    auto started = host.replacer.begin(*request.output_path);
    if (!started.replacement) {
      answers.destination_problem(refusal_reason(started.refusal));
      return refused_run_status;
    }
    replacement = std::move(started.replacement);
    const auto replaced = replacement->replaced_file();
    if (replaced && input.identity && *replaced == *input.identity) {
      answers.destination_problem("is the transaction file itself, which the report would replace");
      return refused_run_status;
    }
  }
  if (!read_file(*input.channel, answers, state)) return refused_run_status;

  // Once the lots are matched, the sales they could not cover are named last, whatever the
  // end, as the dialogue names them.
  const auto ending = [&](int status) {
    for (const UncoveredSale& sale : state.uncovered_sales) {
      host.streams.write_error_line(describe_uncovered_sale(sale));
    }
    return status;
  };
  ReportSummary summary;
  try {
    summary = match_and_report(answers, state);
  } catch (const RunFailure& failure) {
    answers.file_problem(failure.message());
    return ending(refused_run_status);
  }

  std::string csv;
  if (request.format == OutputFormat::csv) {
    append_gain_rows_csv(csv, state.report.security_name, state.short_term, state.short_range,
                         state.long_term, state.long_range);
  }
  const std::string_view bytes =
      request.format == OutputFormat::csv ? std::string_view(csv) : answers.report().bytes();

  if (replacement) {
    host::ReplacementResult result = replacement->write(bytes);
    if (result.succeeded()) result = replacement->commit();
    if (!result.succeeded()) {
      answers.destination_problem("cannot be written: " + result.reason);
      return ending(refused_run_status);
    }
  } else if (!host.streams.write_output(bytes)) {
    host.streams.write_error_line("write error on standard output");
    return ending(refused_run_status);
  }
  if (!request.quiet) host.streams.write_error_line(summary_line(summary, request));
  return ending(0);
}

}  // namespace

int run_command(const CommandRequest& request, const CommandHost& host) {
  try {
    return run_stages(request, host);
  } catch (const ProgramEnd& end) {
    // An answer that ends the run has named its reason on standard error.
    return end.exit_status;
  }
}

}  // namespace lotwright
