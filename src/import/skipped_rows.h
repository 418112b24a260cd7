// The rows an export holds that are no trades of the security: counted as they are passed
// over, and told in one line each kind on standard error, so that nothing is left out unseen:
// "skipped 14 rows that are not trades: Cash Dividend 9, Credit Interest 5".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lotwright::importer {

class SkippedRows {
 public:
  // A row whose action says it is no trade, by the words that say so.
  void not_a_trade(std::string_view label);
  void of_another_security() { ++other_securities_; }
  void without_a_date(std::size_t line);
  // A statement's total, another section's row, a repeated header.
  void outside_the_table() { ++outside_; }
  void after_the_table(std::size_t line);

  std::vector<std::string> notes() const;

 private:
  struct Label {
    std::string text;
    std::size_t count = 0;
  };
  std::vector<Label> labels_;
  std::size_t not_trades_ = 0;
  std::size_t other_securities_ = 0;
  std::size_t undated_ = 0;
  std::size_t first_undated_ = 0;
  std::size_t outside_ = 0;
  std::size_t after_ = 0;
  std::size_t first_after_ = 0;
};

}  // namespace lotwright::importer
