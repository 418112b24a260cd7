// The decisions the stages of a run take from outside: what becomes of a line that breaks a
// rule of the transaction file, the end at a full list, the year limit, where the report
// goes and the security it is about. The dialogue asks the user for each; the command
// takes them from its options. The stages are the same for both.
#pragma once

#include <string>
#include <string_view>

#include "engine/report_output.h"
#include "engine/report_settings.h"
#include "engine/transaction_lists.h"
#include "engine/year_limit.h"

namespace lotwright {

class RunAnswers {
 public:
  // A line that breaks a rule of the file, as read, with the rule's message ("File is not
  // in date order"). Returns when the line is to be dropped, as Ignore drops it; any other
  // decision ends the run (ProgramEnd).
  virtual void bad_line(std::string_view line, std::string_view message) = 0;
  // The line would be one past the limit of this list. Ends the run.
  [[noreturn]] virtual void list_full(TransactionList list) = 0;
  // Whether the report is limited to the sales of one year, and which.
  virtual YearLimit year_limit() = 0;
  // Where the report goes: sets its destination, kind and page length in `settings` and
  // gives the output that takes its lines, open from here to the end of the run.
  virtual ReportOutput& destination(ReportSettings& settings) = 0;
  // The name of the security, never empty: the report's titles are made from it.
  virtual std::string security_name() = 0;

 protected:
  ~RunAnswers() = default;
};

}  // namespace lotwright
