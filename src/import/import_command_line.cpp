#include "import/import_command_line.h"

#include "command/command_text.h"
#include "import/settings_options.h"

namespace lotwright::importer {
namespace {

constexpr std::string_view usage_text =
    "Usage: lotwright-import [OPTION]... FILE.csv\n"
    "Writes the trades of one security from a broker's CSV export as a transaction\n"
    "file for lotwright: purchases and sales in the order they happened, in its fixed\n"
    "columns, with every stock split restating the trades before them.\n"
    "\n"
    "The export's header row tells its layout: the package knows many brokers'\n"
    "exports, and otherwise the columns are found by the names brokers give them:\n"
    "date, shares (or quantity), amount, and if the export has them, price, action\n"
    "(buy, sell, split, dividend, ...), symbol, ISIN, description and ratio.\n"
    "\n"
    "  -o, --output FILE       write to FILE, only when the whole export is good,\n"
    "                          instead of to standard output\n"
    "      --symbol SYMBOL     keep the rows of this security (ticker or ISIN) alone\n"
    "      --list-symbols      list the export's securities and their trades\n"
    "      --layout NAME       read the export as this layout, by name or file\n"
    "      --date-format FORMAT  how the export writes dates: %Y (or %y), %m (or %b)\n"
    "                          and %d among other characters; found when not given\n"
    "      --decimal-comma     numbers are written 1.234,56, --decimal-point 1,234.56\n"
    "      --price-scale SCALE  the price column's unit in the amount's: 0.01 for a\n"
    "                          price in pence beside an amount in pounds\n"
    "      --cash-flow-signs   a negative amount is money paid: a purchase\n"
    "      --fees NAME         a column of commission the amount does not hold\n"
    "      --buy WORD          an action word of a purchase; so too --sell, --skip\n"
    "                          (no trade), --trade (its signs tell), --reinvest,\n"
    "                          --split, --reverse-split, --fee-row and --short\n"
    "      --newest-first      the export lists its newest row first, or with\n"
    "      --oldest-first      its oldest, for when its dates cannot tell\n"
    "      --no-list-limits    write more than 100 purchases or 100 sales, which the\n"
    "                          dialogue of lotwright does not read\n"
    "      --date NAME         the name of the date column; so too --time, --shares,\n"
    "                          --price, --amount, --action, --symbol-column, --isin,\n"
    "                          --description, --ratio, --price-currency,\n"
    "                          --amount-currency and --exchange-rate for theirs\n"
    "      --help              show this help and exit\n"
    "      --version           show the version and exit\n"
    "\n"
    "Problems are named one to a line, as FILE:LINE: what is wrong, and end the run\n"
    "with status 1, writing nothing.\n"
    "\n"
    "The manual tells everything: man lotwright-import\n";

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
      if (argument == "--version") {
        return ImportReply{version_text("lotwright-import"), {}, 0};
      }
      if (argument == "--list-symbols") {
        request.list_symbols = true;
        continue;
      }
      std::optional<ImportReply> refused;
      if (const auto value = option_value(argument, "-o", "--output", true, refused)) {
        request.output_path = *value;
      } else if (const auto symbol = option_value(argument, "", "--symbol", true, refused)) {
        request.settings.symbol = *symbol;
      } else if (const auto layout = option_value(argument, "", "--layout", true, refused)) {
        request.layout = *layout;
      } else if (!refused && !settings_option(argument, request.settings, refused) && !refused) {
        return refusal("unrecognized option '" + shown_argument(argument) + "'");
      }
      if (refused) return *refused;
    }
    if (request.export_path.empty()) return refusal("missing file operand");
    return request;
  }

 private:
  // The value of the option when `argument` is it (short: "-oFILE" or "-o FILE"; long:
  // "--name=VALUE" or "--name VALUE"); `refused` set when its value is missing or empty.
  std::optional<std::string_view> option_value(std::string_view argument,
                                               std::string_view short_name,
                                               std::string_view long_name, bool takes_value,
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
    if (!takes_value) {
      if (value) {
        refused = refusal("option '" + std::string(name) + "' takes no value");
        return std::nullopt;
      }
      return std::string_view{};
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

  // Whether `argument` is an option of the settings, which it then applies.
  bool settings_option(std::string_view argument, ConversionSettings& settings,
                       std::optional<ImportReply>& refused) {
    const std::string_view name = argument.substr(0, argument.find('='));
    const auto takes_value = settings_option_takes_value(name);
    if (!takes_value) return false;
    const auto value = option_value(argument, "", name, *takes_value, refused);
    if (!value) return false;
    if (const auto problem = apply_settings_option(name, *value, settings)) {
      refused = refusal(std::string(name) + " '" + shown_argument(*value) + "': " + *problem);
      return false;
    }
    return true;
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
