/*
 * Turns option names and values into ConversionSettings, for single options and for whole layout
 * texts. settings_option_takes_value looks a name up in the tables below, and
 * apply_settings_option then stores its value; read_layout_text runs both for each line that holds
 * an option and collects problems without stopping at the first. overlaid merges two finished
 * settings into a third and changes neither.
 */
#include "import/settings_options.h"

#include <array>
#include <utility>

#include "command/command_text.h"
#include "import/field_text.h"
#include "import/symbol_match.h"

namespace lotwright::importer {
namespace {

// Each of these adds an entry to action_words, so one option may be given several times with
// different words.
constexpr std::array<std::pair<std::string_view, ActionKind>, 11> word_options{{
    {"--buy", ActionKind::purchase},
    {"--sell", ActionKind::sale},
    {"--skip", ActionKind::not_a_trade},
    {"--trade", ActionKind::trade},
    {"--reinvest", ActionKind::reinvest},
    {"--split", ActionKind::split},
    {"--reverse-split", ActionKind::reverse_split},
    {"--split-close", ActionKind::split_close},
    {"--split-open", ActionKind::split_open},
    {"--fee-row", ActionKind::fee},
    {"--short", ActionKind::short_trade},
}};

// A name added here also needs its line in apply_flag, which passes over a name it does not know
// without a word.
constexpr std::array<std::string_view, 6> flag_options{"--newest-first",    "--oldest-first",
                                                       "--decimal-comma",   "--decimal-point",
                                                       "--cash-flow-signs", "--no-list-limits"};

// A name added here needs a branch in apply_settings_option too; without one it would reach
// apply_flag and its value would be dropped.
constexpr std::array<std::string_view, 4> value_options{"--date-format", "--price-scale",
                                                        "--symbol-form", "--refuse"};

std::optional<ColumnRole> column_option(std::string_view name) {
  for (std::size_t r = 0; r < column_role_count; ++r) {
    if (role_option(static_cast<ColumnRole>(r)) == name) return static_cast<ColumnRole>(r);
  }
  return std::nullopt;
}

void apply_flag(std::string_view name, ConversionSettings& settings) {
  if (name == "--newest-first") settings.order = ListedOrder::newest_first;
  if (name == "--oldest-first") settings.order = ListedOrder::oldest_first;
  if (name == "--decimal-comma") settings.decimal_mark = DecimalMark::comma;
  if (name == "--decimal-point") settings.decimal_mark = DecimalMark::point;
  if (name == "--cash-flow-signs") settings.cash_flow_signs = true;
  if (name == "--no-list-limits") settings.beyond_list_limits = true;
}

// A value in double quotes keeps blanks at its ends; the quotes are no part of it.
std::string_view unquoted(std::string_view value) {
  value = trimmed(value);
  // The length test keeps a lone quote, which is both first and last character, from being taken
  // for a pair.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

// Empty means an unknown name, false a known flag: test for a value before reading the bool, since
// an optional holding false still counts as true in a condition.
std::optional<bool> settings_option_takes_value(std::string_view name) {
  if (column_option(name)) return true;
  for (const auto& [option, kind] : word_options) {
    if (option == name) return true;
  }
  for (const std::string_view option : value_options) {
    if (option == name) return true;
  }
  for (const std::string_view option : flag_options) {
    if (option == name) return false;
  }
  return std::nullopt;
}

// Expects a name that settings_option_takes_value knows; any other ends in apply_flag and returns
// as if applied. Single settings such as the date format take the last value given, while action
// words and symbol forms pile up. A value refused with a problem leaves the settings as they were.
std::optional<std::string> apply_settings_option(std::string_view name, std::string_view value,
                                                 ConversionSettings& settings) {
  if (const auto role = column_option(name)) {
    settings.names.give(*role, std::string(value));
    return std::nullopt;
  }
  for (const auto& [option, kind] : word_options) {
    if (option == name) {
      settings.action_words.push_back({std::string(value), kind});
      return std::nullopt;
    }
  }
  if (name == "--date-format") {
    std::string problem;
    const auto format = DateFormat::parse(value, problem);
    if (!format) return problem;
    settings.dates = *format;
  } else if (name == "--price-scale") {
    // settings.decimal_mark is not passed on, so --decimal-comma has no say in how this number is
    // read.
    const FieldNumber number = read_field_number(value, NumberKind::count);
    if (!number.value || number.value->negative || is_zero(*number.value)) {
      return std::string("not a number above 0, such as 0.01");
    }
    settings.price_scale = number.value;
  } else if (name == "--symbol-form") {
    if (!is_symbol_form(value)) return std::string("a form holds %s once, such as %s/*");
    settings.symbol_forms.emplace_back(value);
  } else if (name == "--refuse") {
    settings.refusal = std::string(value);
  } else {
    apply_flag(name, settings);
  }
  return std::nullopt;
}

LayoutText read_layout_text(std::string_view text) {
  LayoutText layout;
  layout.settings.names = ColumnNames::none();
  std::size_t number = 0;
  // A text that ends in a newline gives one last empty line, which is skipped; without a final
  // newline, end + 1 passes the size and ends the loop.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Blank lines and comments are counted before they are skipped, so the number in a problem
    // matches the line of the text.
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    // Both `--date Run Date` and `--date=Run Date` give the name --date and the value Run Date.
    const std::size_t blank = line.find_first_of(" \t=");
    const std::string_view name = line.substr(0, blank);
    const std::string_view value =
        blank == std::string_view::npos ? std::string_view{} : unquoted(line.substr(blank + 1));
    const std::string where = "line " + std::to_string(number) + ": ";
    const auto takes_value = settings_option_takes_value(name);
    if (!takes_value) {
      layout.problems.push_back(where + "'" + shown_argument(name) + "' is no option of a layout");
    } else if (*takes_value && value.empty()) {
      layout.problems.push_back(where + std::string(name) + " needs a value");
    } else if (!*takes_value && !value.empty()) {
      layout.problems.push_back(where + std::string(name) + " takes no value");
    } else if (const auto problem = apply_settings_option(name, value, layout.settings)) {
      layout.problems.push_back(where + std::string(name) + " '" + shown_argument(value) +
                                "': " + *problem);
    }
  }
  return layout;
}

ConversionSettings overlaid(const ConversionSettings& layout, const ConversionSettings& command) {
  ConversionSettings settings = layout;
  for (std::size_t r = 0; r < column_role_count; ++r) {
    if (command.names.given[r]) {
      settings.names.accepted[r] = command.names.accepted[r];
      settings.names.given[r] = true;
    }
  }
  if (command.dates) settings.dates = command.dates;
  if (command.symbol) settings.symbol = command.symbol;
  if (command.order) settings.order = command.order;
  if (command.decimal_mark) settings.decimal_mark = command.decimal_mark;
  if (command.price_scale) settings.price_scale = command.price_scale;
  // Either side can switch these on, and neither can switch off what the other has set.
  settings.cash_flow_signs = layout.cash_flow_signs || command.cash_flow_signs;
  settings.beyond_list_limits = layout.beyond_list_limits || command.beyond_list_limits;
  // The order matters to a search that stops at the first match: A from the command line over B
  // and C from the layout gives A, B, C.
  settings.action_words = command.action_words;
  settings.action_words.insert(settings.action_words.end(), layout.action_words.begin(),
                               layout.action_words.end());
  settings.symbol_forms = command.symbol_forms;
  settings.symbol_forms.insert(settings.symbol_forms.end(), layout.symbol_forms.begin(),
                               layout.symbol_forms.end());
  return settings;
}

}  // namespace lotwright::importer
