/*
 * Passes the lines of the transaction channel one by one through the reading rules, which append
 * purchases and liquidations to the caller's lists. A line that breaks a rule is shown on the
 * console in the middle of that step: Ignore returns control to the rules and reading goes on,
 * while Cancel ends the program. A line that finds its list full also ends the program, with a
 * separate status for each list.
 */
#include "engine/transactions.h"

#include <string>

#include "engine/dialogue_conventions.h"
#include "engine/transaction_reading.h"
#include "support/channels/line_taker.h"
#include "support/console/value_answers.h"
#include "support/program_end.h"

namespace lotwright {
namespace {

[[noreturn]] void end_at_list_limit(Console& console, int exit_status, std::string_view message) {
  console.clear_screen();
  console.print_line(message);
  end_program(exit_status, message);
}

}  // namespace

void read_transactions(Console& console, ChannelTable& channels, TransactionLists& lists) {
  // Each line of the file as the channel hands it over, where it lies.
  class LineReading final : public LineTaker {
   public:
    LineReading(Console& console, TransactionLists& lists)
        : console_(console),
          reading_(lists, [&console](std::string_view line, std::string_view message) {
            // Coming back from this call means Ignore: the rules then drop the line or set its
            // numbers to 0, which drops it too.
            report_transaction_error(console, line, message);
          }) {}
    void take(std::string_view line) override {
      switch (reading_.take_line(line)) {
        case LineOutcome::too_many_purchases:
          end_at_list_limit(console_, too_many_purchases_status,
                            "Too many purchases, program maximum is 100");
        case LineOutcome::too_many_liquidations:
          end_at_list_limit(console_, too_many_liquidations_status,
                            "Too many liquidations, program maximum is 100");
        // An appended line is already in its list, and a skipped or ignored one needs no further
        // action.
        default:
          break;
      }
    }

   private:
    Console& console_;
    TransactionReading reading_;
  };
  // The lists never outgrow their limits: room for all of it at once, so that they never
  // move.
  lists.purchases.reserve(transaction_list_limit);
  lists.liquidations.reserve(transaction_list_limit);
  LineReading reading(console, lists);
  channels.read_lines(transaction_channel, reading);
}

void report_transaction_error(Console& console, std::string_view line, std::string_view message) {
  console.clear_screen();
  console.move_cursor(1, 1);
  console.print_line(title_line);
  console.move_cursor(3, 1);
  console.print_line("Error in the following transactions:");
  console.print_line(transaction_guide_line);
  console.print_line(line);
  console.print_line("");
  console.print_line(message);
  console.print_line("");
  const std::string answer = ask_text(console, "Ignore(I) or Cancel(C) ? ", QuestionMark::no);
  // Only the first character decides: "cancel" ends the run, while "x" or an empty answer returns
  // as Ignore.
  if (!answer.empty() && (answer.front() == 'C' || answer.front() == 'c')) {
    end_program(cancelled_status, message);
  }
}

}  // namespace lotwright
