#include "engine/transactions.h"

#include <string>

#include "engine/dialogue_conventions.h"
#include "engine/transaction_reading.h"
#include "support/console/value_answers.h"
#include "support/program_end.h"

namespace lotwright {
namespace {

[[noreturn]] void end_at_list_limit(Console& console, std::string_view message) {
  console.clear_screen();
  console.print_line(message);
  end_program();
}

}  // namespace

void read_transactions(Console& console, ChannelTable& channels, TransactionLists& lists) {
  TransactionReading reading(lists, [&console](std::string_view line, std::string_view message) {
    report_transaction_error(console, line, message);
  });
  // The lists never outgrow their limits: room for all of it at once, so that they never
  // move. One line's storage for the whole file, for the lines that cross a block.
  lists.purchases.reserve(transaction_list_limit);
  lists.liquidations.reserve(transaction_list_limit);
  std::string storage;
  std::string_view line;
  while (channels.read_line_unless_at_end(transaction_channel, storage, line)) {
    switch (reading.take_line(line)) {
      case LineOutcome::too_many_purchases:
        end_at_list_limit(console, "Too many purchases, program maximum is 100");
      case LineOutcome::too_many_liquidations:
        end_at_list_limit(console, "Too many liquidations, program maximum is 100");
      default:
        break;
    }
  }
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
  if (!answer.empty() && (answer.front() == 'C' || answer.front() == 'c')) end_program();
}

}  // namespace lotwright
