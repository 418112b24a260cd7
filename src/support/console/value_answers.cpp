#include "support/console/value_answers.h"

#include <algorithm>
#include <optional>

#include "support/numbers/number_text.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

constexpr std::string_view redo_message = "Redo from start";

// The blanks before and after the one value of an answer: space, tab and LF, the blanks
// the scan of a number skips before it. A CR is never in an answer: it ends it.
bool is_blank_around_value(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

std::size_t skip_blanks(std::string_view answer, std::size_t from) {
  while (from < answer.size() && is_blank_around_value(answer[from])) ++from;
  return from;
}

// Each reading gives the answer's one value, or nothing when it does not hold exactly one.
std::optional<std::string> read_text(std::string_view answer) {
  const std::size_t start = skip_blanks(answer, 0);
  std::string value;
  std::size_t after;
  if (start < answer.size() && answer[start] == '"') {
    // Quoted: up to the closing quotation mark, or the end; blanks and commas stay.
    const std::size_t close = answer.find('"', start + 1);
    const std::size_t stop = close == std::string_view::npos ? answer.size() : close;
    value = answer.substr(start + 1, stop - start - 1);
    after = close == std::string_view::npos ? answer.size() : close + 1;
  } else {
    // Unquoted: up to a comma or the end, trailing spaces removed.
    after = std::min(answer.find(',', start), answer.size());
    value = answer.substr(start, after - start);
    value.erase(value.find_last_not_of(' ') + 1);
  }
  if (skip_blanks(answer, after) != answer.size()) return std::nullopt;
  return value;
}

// The question, the answer and its reading, asked again after "Redo from start" until an
// answer holds one value. The cursor is not placed again: each retry starts where the
// refusal left it.
template <typename Read>
auto ask_value(Console& console, std::string_view prompt, QuestionMark question_mark, Read read) {
  for (;;) {
    std::string shown(prompt);
    if (question_mark == QuestionMark::yes) shown += "? ";
    console.write_text(shown);
    const std::string answer = console.edit_answer_line();

    std::optional<std::string_view> failure;
    try {
      if (const auto value = read(answer)) return *value;
    } catch (const RunFailure& reading_failure) {
      failure = reading_failure.message();
    }
    console.line_end();
    if (failure) console.print_line(*failure);
    console.print_line(redo_message);
  }
}

}  // namespace

std::string ask_text(Console& console, std::string_view prompt, QuestionMark question_mark) {
  return ask_value(console, prompt, question_mark, read_text);
}

std::optional<std::int16_t> ask_integer(Console& console, std::string_view prompt,
                                        QuestionMark question_mark) {
  // The scan and the rounding may fail; the failure reaches the retry loop, which shows its
  // message.
  return ask_value(console, prompt, question_mark, read_integer_answer);
}

std::optional<std::optional<std::int16_t>> read_integer_answer(std::string_view answer) {
  const std::size_t start = skip_blanks(answer, 0);
  if (start == answer.size()) return std::optional<std::int16_t>{};
  const NumberScan scan = scan_number(answer, start);
  const std::int16_t value = round_to_int16(scan.value);
  if (skip_blanks(answer, scan.end) != answer.size()) return std::nullopt;
  return value;
}

}  // namespace lotwright
