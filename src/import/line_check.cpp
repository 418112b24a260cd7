/*
 * Tests text laid out for lotwright by reading it back with parse_number. One function takes a
 * single column and the decimal it stands for, and accepts it only if the number, written out
 * again, matches; the other cuts three columns from a whole line at fixed places and returns a
 * message for each rule broken. Neither keeps any state, and a RunFailure from parse_number
 * becomes a result here instead of reaching the caller.
 */
#include "import/line_check.h"

#include <charconv>
#include <cmath>

#include "support/numbers/number_text.h"
#include "support/numbers/thresholds.h"
#include "support/run/run_failure.h"

namespace lotwright::importer {
namespace {

// Where the program cuts a line: start (from 0) and width of each number column.
struct ColumnPlace {
  std::string_view name;
  std::size_t start;
  std::size_t width;
};
constexpr ColumnPlace amount_place{"amount", 29, 10};
constexpr ColumnPlace price_place{"price", 40, 10};
constexpr ColumnPlace shares_place{"shares", 51, 9};
// The shares column ends here, 51 + 9 = 60, so a line that passes this length holds all three
// columns in full and no substr starts beyond its end.
constexpr std::size_t shortest_read_line = 60;

std::string shown(std::string_view line, const ColumnPlace& place) {
  const std::string_view column = line.substr(place.start, place.width);
  const std::size_t first = column.find_first_not_of(' ');
  return std::string(first == std::string_view::npos ? "" : column.substr(first));
}

}  // namespace

bool reads_back_as(std::string_view column, const ExactDecimal& meant) {
  double read = 0.0;
  try {
    read = parse_number(column);
  } catch (const RunFailure&) {
    return false;
  }
  if (!std::isfinite(read)) return false;
  char text[400];
  // Rounding to the scale of `meant` hides the binary error: 0.1 at scale 2 comes back as 0.10. A
  // number too long for the buffer sets ec and counts as not read back.
  const auto written =
      std::to_chars(text, text + sizeof text, read, std::chars_format::fixed, meant.scale);
  if (written.ec != std::errc{}) return false;
  std::string_view back(text, static_cast<std::size_t>(written.ptr - text));
  if (back.starts_with('-') && back.find_first_not_of("-0.") == std::string_view::npos) {
    back.remove_prefix(1);  // a negative zero is a zero
  }
  return back == decimal_text(meant);
}

std::vector<std::string> transaction_line_problems(std::string_view line) {
  if (line.size() < shortest_read_line) {
    return {"the line is shorter than 60 characters, and lotwright would skip it"};
  }
  std::vector<std::string> problems;
  double values[3] = {};
  const ColumnPlace* places[3] = {&amount_place, &price_place, &shares_place};
  for (int i = 0; i < 3; ++i) {
    try {
      values[i] = parse_number(line.substr(places[i]->start, places[i]->width));
    } catch (const RunFailure& failure) {
      problems.push_back("the " + std::string(places[i]->name) + " " + shown(line, *places[i]) +
                         " ends lotwright with \"" + std::string(failure.message()) + "\"");
    }
  }
  // A column that failed to parse still holds 0.0 in values, which the tests below would report a
  // second time as too small.
  if (!problems.empty()) return problems;
  const auto [amount, price, shares] = values;
  constexpr std::string_view is_left_out =
      " is less than 0.005 in size, and lotwright would leave the trade out";
  constexpr std::string_view are_left_out =
      " are less than 0.005 in size, and lotwright would leave the trade out";
  if (std::fabs(amount) < money_threshold) {
    problems.push_back("the amount " + shown(line, amount_place) + std::string(is_left_out));
  }
  if (std::fabs(price) < money_threshold) {
    problems.push_back("the price " + shown(line, price_place) + std::string(is_left_out));
  }
  // Shares from 0.0005 to 0.005 in size pass the first test of the program and are then
  // neither a sale nor a purchase; smaller ones are skipped at once.
  if (!(shares < sale_threshold || shares > purchase_threshold)) {
    problems.push_back("the shares " + shown(line, shares_place) + std::string(are_left_out));
  }
  // Shares of -10 need a negative amount: -10 with 250.00 is reported, -10 with -250.00 passes.
  if ((shares < 0 && amount > 0) || (shares > 0 && amount < 0)) {
    problems.push_back(
        "the amount and the shares have different signs, and lotwright would stop at the line");
  }
  return problems;
}

}  // namespace lotwright::importer
