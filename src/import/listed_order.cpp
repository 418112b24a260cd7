/*
 * Infers whether rows run backward in time by comparing each dated row with the one before it.
 * take must see the rows in file order before from_the_end is asked, since without a stated order
 * the verdict rests on the first forward and the first backward step kept.
 */
#include "import/listed_order.h"

namespace lotwright::importer {

// An untimed moment equals every moment of its day, so this is no strict ordering to sort by:
// 09:00 and 10:00 both equal it, yet differ from each other.
int compared(const Moment& a, const Moment& b) {
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  if (a.time < 0 || b.time < 0 || a.time == b.time) return 0;
  return a.time < b.time ? -1 : 1;
}

void OrderEvidence::take(std::size_t line, const Moment& moment) {
  if (last_) {
    const int order = compared(*last_, moment);
    if (order < 0 && !forward_line_) forward_line_ = line;
    if (order > 0 && !backward_line_) backward_line_ = line;
  }
  last_ = moment;
}

std::optional<bool> OrderEvidence::from_the_end(std::optional<ListedOrder> stated,
                                                bool several_trades, std::string& problem,
                                                std::size_t& problem_line) const {
  if (stated == ListedOrder::newest_first && forward_line_) {
    problem_line = *forward_line_;
    problem =
        "the row goes forward in time, but --newest-first says the export lists the newest row "
        "first";
    return std::nullopt;
  }
  if (stated == ListedOrder::oldest_first && backward_line_) {
    problem_line = *backward_line_;
    problem =
        "the row goes back in time, but --oldest-first says the export lists the oldest row "
        "first";
    return std::nullopt;
  }
  if (stated) return *stated == ListedOrder::newest_first;
  if (!forward_line_ && !backward_line_ && several_trades) {
    problem_line = 0;
    problem =
        "dates every row on one day, so they cannot tell whether the export lists the newest "
        "row first or the oldest; give --newest-first or --oldest-first";
    return std::nullopt;
  }
  // With steps both ways, or with no step and no several trades to order, the answer is false.
  return backward_line_ && !forward_line_;
}

}  // namespace lotwright::importer
