#include "import/import_command_line.h"

#include <array>

#include "import/field_number.h"
#include "support/command/command_text.h"

namespace lotwright::importer {
namespace {

constexpr std::string_view usage_text =
    "Usage: lotwright-import [OPTION]... FILE.csv\n"
    "Writes the trades of one security from a broker's CSV export as a transaction\n"
    "file for lotwright: purchases and sales in date order, in its fixed columns,\n"
    "with every stock split restating the trades before it.\n"
    "\n"
    "The export's header row names its columns, in any letter case: date, shares (or\n"
    "quantity), price and amount; and if the export has them, action (buy, sell or\n"
    "split), symbol, description and ratio (of a split).\n"
    "\n"
    "  -o, --output FILE       write to FILE, only when the whole export is good,\n"
    "                          instead of to standard output\n"
    "      --symbol SYMBOL     keep the rows of this security alone\n"
    "      --date-format FORMAT  how the export writes dates: %Y (or %y), %m and %d\n"
    "                          among other characters; %Y-%m-%d when not given\n"
    "      --newest-first      the export lists its newest row first, or with\n"
    "      --oldest-first      its oldest, for when its dates cannot tell\n"
    "      --price-scale SCALE  the price column's unit in the amount's: 0.01 for a\n"
    "                          price in pence beside an amount in pounds\n"
    "      --no-list-limits    write more than 100 purchases or 100 sales, which the\n"
    "                          dialogue of lotwright does not read\n"
    "      --date NAME         the name of the date column; so too --shares, --price,\n"
    "                          --amount, --action, --symbol-column, --description\n"
    "                          and --ratio for theirs\n"
    "      --help              show this help and exit\n"
    "      --version           show the version and exit\n"
    "\n"
    "Problems are named one to a line, as FILE:LINE: what is wrong, and end the run\n"
    "with status 1, writing nothing.\n"
    "\n"
    "The manual tells everything: man lotwright-import\n";

constexpr std::array<ColumnRole, column_role_count> column_roles{
    ColumnRole::date,   ColumnRole::shares, ColumnRole::price,       ColumnRole::amount,
    ColumnRole::action, ColumnRole::symbol, ColumnRole::description, ColumnRole::ratio};

ImportReply refusal(std::string_view what) {
  return ImportReply{
      {},
      "lotwright-import: " + std::string(what) + "\nTry 'lotwright-import --help'.\n",
      usage_status};
}

class ArgumentReader {
 public:
  explicit ArgumentReader(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  std::variant<ImportRequest, ImportReply> read() {
    ImportRequest request;
    bool options_ended = false;
    std::optional<std::string> date_format;
    for (next_ = 0; next_ < arguments_.size();) {
      const std::string_view argument = arguments_[next_++];
      if (options_ended || !argument.starts_with('-')) {
        if (!request.export_path.empty())
          return refusal("extra operand '" + shown_argument(argument) + "'");
        if (argument.empty()) return refusal("the file name is empty");
        request.export_path = argument;
        continue;
      }
      if (argument == "--") {
        options_ended = true;
        continue;
      }
      if (argument == "--help") return ImportReply{std::string(usage_text), {}, 0};
      if (argument == "--no-list-limits") {
        request.settings.beyond_list_limits = true;
        continue;
      }
      if (argument == "--newest-first" || argument == "--oldest-first") {
        request.settings.order =
            argument == "--newest-first" ? ListedOrder::newest_first : ListedOrder::oldest_first;
        continue;
      }
      if (argument == "--version") {
        return ImportReply{version_text("lotwright-import"), {}, 0};
      }
      std::optional<ImportReply> refused;
      if (const auto value = option_value(argument, "-o", "--output", refused)) {
        request.output_path = *value;
      } else if (const auto symbol = option_value(argument, "", "--symbol", refused)) {
        request.settings.symbol = *symbol;
      } else if (const auto format = option_value(argument, "", "--date-format", refused)) {
        date_format = *format;
      } else if (const auto scale = option_value(argument, "", "--price-scale", refused)) {
        const FieldNumber number = read_field_number(*scale, NumberKind::count);
        if (!number.value || number.value->negative || is_zero(*number.value)) {
          return refusal("--price-scale '" + shown_argument(*scale) +
                         "': not a number above 0, such as 0.01");
        }
        request.settings.price_scale = number.value;
      } else if (!refused && !column_name(argument, request.settings.names, refused) && !refused) {
        return refusal("unrecognized option '" + shown_argument(argument) + "'");
      }
      if (refused) return *refused;
    }
    if (request.export_path.empty()) return refusal("missing file operand");
    if (date_format) {
      std::string problem;
      const auto format = DateFormat::parse(*date_format, problem);
      if (!format)
        return refusal("--date-format '" + shown_argument(*date_format) + "': " + problem);
      request.settings.dates = *format;
    }
    return request;
  }

 private:
  // The value of the option when `argument` is it (short: "-oFILE" or "-o FILE"; long:
  // "--name=VALUE" or "--name VALUE"); `refused` set when its value is missing or empty.
  std::optional<std::string_view> option_value(std::string_view argument,
                                               std::string_view short_name,
                                               std::string_view long_name,
                                               std::optional<ImportReply>& refused) {
    std::optional<std::string_view> value;
    std::string_view name;
    if (!short_name.empty() && argument.starts_with(short_name)) {
      name = short_name;
      if (argument.size() > short_name.size()) value = argument.substr(short_name.size());
    } else if (argument == long_name) {
      name = long_name;
    } else if (argument.starts_with(std::string(long_name) + "=")) {
      name = long_name;
      value = argument.substr(long_name.size() + 1);
    } else {
      return std::nullopt;
    }
    if (!value) {
      if (next_ == arguments_.size()) {
        refused = refusal("option '" + std::string(name) + "' requires an argument");
        return std::nullopt;
      }
      value = arguments_[next_++];
    }
    if (value->empty()) {
      refused = refusal("option '" + std::string(name) + "' requires a value that is not empty");
      return std::nullopt;
    }
    return value;
  }

  // Whether `argument` names a column (--date NAME, ...); the name replaces the role's
  // default names.
  bool column_name(std::string_view argument, ColumnNames& names,
                   std::optional<ImportReply>& refused) {
    for (const ColumnRole role : column_roles) {
      if (const auto name = option_value(argument, "", role_option(role), refused)) {
        names.give(role, std::string(*name));
        return true;
      }
      if (refused) return false;
    }
    return false;
  }

  std::span<const std::string_view> arguments_;
  std::size_t next_ = 0;
};

}  // namespace

std::variant<ImportRequest, ImportReply> read_import_arguments(
    std::span<const std::string_view> arguments) {
  return ArgumentReader(arguments).read();
}

}  // namespace lotwright::importer
