/*
 * Answers what a run asks for from the command's request, and writes its complaints to the error
 * stream. Messages about a line go through name_line, which puts the shown path and line_number_
 * before them, so that number must be current when they are called. Bad and unreadable lines are
 * counted apart.
 */
#include "main/command_answers.h"

#include "command/command_text.h"
#include "support/channels/upper_case.h"
#include "support/run/program_end.h"

namespace lotwright {

CommandAnswers::CommandAnswers(const CommandRequest& request, CommandStreams& streams)
    : request_(request),
      streams_(streams),
      shown_path_(shown_argument(request.transactions_path)),
      ignore_(request.ignore_bad_lines),
      report_(request.format == OutputFormat::report) {}

void CommandAnswers::name_line(std::string_view message) {
  streams_.write_error_line(shown_path_ + ':' + std::to_string(line_number_) + ": " +
                            std::string(message));
}

void CommandAnswers::bad_line(std::string_view, std::string_view message) {
  name_line(message);
  ++bad_lines_;
}

void CommandAnswers::unreadable_line(std::string_view message) {
  name_line(message);
  ++unreadable_lines_;
}

void CommandAnswers::file_problem(std::string_view message) {
  streams_.write_error_line(shown_path_ + ": " + std::string(message));
}

// Without an output path the message names "-" in its place.
void CommandAnswers::destination_problem(std::string_view message) {
  streams_.write_error_line(shown_argument(request_.output_path.value_or("-")) + ": " +
                            std::string(message));
}

// The line is named on the error stream before end_program is called with the refusal status and
// the same message.
void CommandAnswers::list_full(TransactionList list) {
  const std::string_view message =
      list == TransactionList::purchases ? "Too many purchases" : "Too many liquidations";
  name_line(message);
  end_program(refused_run_status, message);
}

// "N" goes with year 0 when no year was requested, "Y" with the requested one.
YearLimit CommandAnswers::year_limit() {
  if (!request_.year) return YearLimit{"N", 0};
  return YearLimit{"Y", *request_.year};
}

ReportOutput& CommandAnswers::destination(ReportSettings&) {
  // The settings stay those of a disk file: one page per table, no pause, no form feed.
  return report_;
}

// A name given in the request is used as it stands; only one taken from the path is upper-cased.
std::string CommandAnswers::security_name() {
  if (request_.security_name) return *request_.security_name;
  return security_name_from_path(request_.transactions_path);
}

std::string security_name_from_path(std::string_view path) {
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
  std::string_view name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  // Only the last extension goes: "data/acme.old.txt" leaves "acme.old". A dot in first place is
  // kept, so ".txt" does not become empty.
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return upper_cased(name);
}

}  // namespace lotwright
