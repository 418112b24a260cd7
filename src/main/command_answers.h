// The command's answers: every decision of the run taken from the command line. A bad line
// is named on standard error by the file's name and its line number and dropped, as Ignore
// drops it; whether the run may still write anything is decided once the file is read.
// The report is kept as the bytes of a disk file, or, for CSV, only its totals are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/report_output.h"
#include "engine/run_answers.h"
#include "main/command_line.h"
#include "main/command_streams.h"

namespace lotwright {

// The report written as a disk file holds it: each line ended by CR LF; a file's pages end
// with nothing between them. With `keep` false, no line is kept.
class ReportText final : public ReportOutput {
 public:
  explicit ReportText(bool keep) : keep_(keep) {}

  void write_line(std::string_view text) override { append(text); }
  void write_figures_line(std::string_view text) override { append(text); }
  void end_page(bool) override {}

  const std::string& bytes() const { return bytes_; }

 private:
  void append(std::string_view text) {
    if (!keep_) return;
    bytes_ += text;
    bytes_ += "\r\n";
  }

  bool keep_;
  std::string bytes_;
};

class CommandAnswers final : public RunAnswers {
 public:
  CommandAnswers(const CommandRequest& request, CommandStreams& streams);

  // The line that the reading takes next, counted from 1.
  void start_line(std::size_t number) { line_number_ = number; }
  // A line whose number column fails to convert ("Overflow", "Type mismatch"): named as a
  // bad line is, and never dropped: the run writes nothing.
  void unreadable_line(std::string_view message);
  // A problem of the whole file, with no line of its own ("Overflow" of an amount that the
  // matching or the report works out): named as "lotwright: TRADES: MESSAGE".
  void file_problem(std::string_view message);
  // A destination that cannot be written: "lotwright: FILE: MESSAGE".
  void destination_problem(std::string_view message);
  // Whether a line was named that the run may not leave out.
  bool refuses_the_file() const { return unreadable_lines_ > 0 || (bad_lines_ > 0 && !ignore_); }

  void bad_line(std::string_view line, std::string_view message) override;
  [[noreturn]] void list_full(TransactionList list) override;
  YearLimit year_limit() override;
  ReportOutput& destination(ReportSettings& settings) override;
  std::string security_name() override;

  const ReportText& report() const { return report_; }

 private:
  void name_line(std::string_view message);

  const CommandRequest& request_;
  CommandStreams& streams_;
  std::string shown_path_;  // the file's name as messages show it
  bool ignore_;
  std::size_t line_number_ = 0;
  std::size_t bad_lines_ = 0;
  std::size_t unreadable_lines_ = 0;
  ReportText report_;
};

// The security name when none is given: the file's name without its folder and its
// extension (from its last dot that is not its first character), upper-cased: "ACME" for
// "books/acme.txt".
std::string security_name_from_path(std::string_view path);

}  // namespace lotwright
