// The order in which an export lists its rows, from their dates (and times, where it writes
// them): an export whose dated rows (those of the security, unless they all fall on one
// moment) never go forward in time and go back at least once lists the newest first, and is read
// from its end, so that the trades of one day come in the order they happened; in any other order
// the trades are sorted by date, those of a day as listed. A stated order decides where the dates
// cannot (every row of one day), and is a problem where they contradict it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "import/calendar_day.h"
#include "import/conversion_settings.h"

namespace lotwright::importer {

struct Moment {
  CalendarDay day;
  std::int32_t time = -1;  // milliseconds after midnight, or -1 when not written
};

class OrderEvidence {
 public:
  void take(std::size_t line, const Moment& moment);

  // Whether the rows ever go forward or back in time.
  bool shows_an_order() const { return forward_line_ || backward_line_; }

  // Whether to read the rows from the last; nothing, with the problem, when the order cannot
  // be told or the dates contradict the stated one. `several_trades`: whether the order
  // matters at all.
  std::optional<bool> from_the_end(std::optional<ListedOrder> stated, bool several_trades,
                                   std::string& problem, std::size_t& problem_line) const;

 private:
  std::optional<Moment> last_;
  std::optional<std::size_t> forward_line_;
  std::optional<std::size_t> backward_line_;
};

// -1, 0 or 1 as `a` comes before, with or after `b`: by day, and by time where both have one.
int compared(const Moment& a, const Moment& b);

}  // namespace lotwright::importer
