/*
 * Hands each decision of the run to a console dialogue function, and keeps in output_ the report
 * output that destination() makes.
 */
#include "engine/dialogue_answers.h"

#include "engine/report_writer.h"
#include "engine/transaction_dialogue.h"
#include "engine/transaction_lists.h"
#include "engine/year_selection.h"
#include "support/run/program_end.h"

namespace lotwright {

void DialogueAnswers::bad_line(std::string_view line, std::string_view message) {
  report_transaction_error(console_, line, message);
}

void DialogueAnswers::list_full(TransactionList list) {
  // The messages below spell out 100, so a changed limit stops the build until they are reworded.
  static_assert(dialogue_list_limits.most_rows == 100, "the messages name the limit");
  const bool purchases = list == TransactionList::purchases;
  const std::string_view message = purchases ? "Too many purchases, program maximum is 100"
                                             : "Too many liquidations, program maximum is 100";
  console_.clear_screen();
  console_.print_line(message);
  end_program(purchases ? too_many_purchases_status : too_many_liquidations_status, message);
}

YearLimit DialogueAnswers::year_limit() {
  return ask_year_limit(console_);
}

ReportOutput& DialogueAnswers::destination(ReportSettings& settings) {
  // Asked first, since this opens the channel that the output writes to.
  ask_destination(console_, channels_, settings);
  // The output lives in this object and refers to `settings`, which must outlive it. A second call
  // replaces it, ending the reference returned before.
  return output_.emplace(console_, channels_, settings);
}

std::string DialogueAnswers::security_name() {
  return ask_security_name(console_);
}

}  // namespace lotwright
