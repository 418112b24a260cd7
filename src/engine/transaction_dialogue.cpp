/*
 * Shows a rejected transaction line with the reason on a cleared screen, then either returns so
 * the caller can go on or ends the program, as the user answers.
 */
#include "engine/transaction_dialogue.h"

#include <string>

#include "engine/dialogue_conventions.h"
#include "support/console/value_answers.h"
#include "support/run/program_end.h"

namespace lotwright {

void report_transaction_error(Console& console, std::string_view line, std::string_view message) {
  console.clear_screen();
  console.move_cursor(1, 1);
  console.print_line(title_line);
  console.move_cursor(3, 1);
  console.print_line("Error in the following transactions:");
  // Must stay directly above the line, so that its letters mark the columns below.
  console.print_line(transaction_guide_line);
  console.print_line(line);
  console.print_line("");
  console.print_line(message);
  console.print_line("");
  const std::string answer = ask_text(console, "Ignore(I) or Cancel(C) ? ", QuestionMark::no);
  // An empty answer counts as Ignore; testing for it first matters, since front() on an empty
  // string is undefined.
  if (!answer.empty() && (answer.front() == 'C' || answer.front() == 'c')) {
    end_program(cancelled_status, message);
  }
}

}  // namespace lotwright
