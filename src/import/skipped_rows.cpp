/*
 * Counts rows by the reason they were passed over and turns the counts into sentences. The
 * counters only grow; notes reads them without a reset, so it can be called again, and it leaves
 * out each kind whose count is zero.
 */
#include "import/skipped_rows.h"

#include "import/field_text.h"
#include "import/shown_field.h"

namespace lotwright::importer {
namespace {

std::string rows(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " row" : " rows");
}

}  // namespace

// Labels that same_words holds equal share one count, under the spelling seen first, and stay in
// order of first appearance. Their counts add up to not_trades_.
void SkippedRows::not_a_trade(std::string_view label) {
  ++not_trades_;
  for (Label& known : labels_) {
    if (same_words(known.text, label)) {
      ++known.count;
      return;
    }
  }
  labels_.push_back({std::string(label), 1});
}

void SkippedRows::without_a_date(std::size_t line) {
  // The count before the increment is tested, so only the first such row sets the line and later
  // ones leave it.
  if (undated_++ == 0) first_undated_ = line;
}

void SkippedRows::after_the_table(std::size_t line) {
  if (after_++ == 0) first_after_ = line;
}

std::vector<std::string> SkippedRows::notes() const {
  std::vector<std::string> notes;
  if (not_trades_ > 0) {
    std::string note = "skipped " + rows(not_trades_) +
                       (not_trades_ == 1 ? " that is not a trade: " : " that are not trades: ");
    for (std::size_t i = 0; i < labels_.size(); ++i) {
      if (i > 0) note += ", ";
      note += shown_field(labels_[i].text) + " " + std::to_string(labels_[i].count);
    }
    notes.push_back(std::move(note));
  }
  if (other_securities_ > 0) {
    notes.push_back("skipped " + rows(other_securities_) + " of other securities or of none");
  }
  if (undated_ > 0) {
    notes.push_back("skipped " + rows(undated_) + " without a date, the first on line " +
                    std::to_string(first_undated_));
  }
  if (outside_ > 0) {
    notes.push_back("skipped " + rows(outside_) +
                    " of totals, other sections and repeated headers");
  }
  if (after_ > 0) {
    notes.push_back("skipped " + rows(after_) + " below the table of trades, from line " +
                    std::to_string(first_after_));
  }
  return notes;
}

}  // namespace lotwright::importer
