/*
 * Turns the arguments into either a request to convert or a reply that ends the run. One loop
 * takes them in turn, tries each against the options named here and offers what is left to the
 * settings options, which fill the request's settings. Any reply leaves the loop at once and drops
 * the request gathered so far, so a request comes back only when every argument was accepted and a
 * file was named.
 */
#include "import/import_command_line.h"

#include "command/command_text.h"
#include "command/option_reader.h"
#include "import/settings_options.h"

namespace lotwright::importer {
namespace {

// Printed as it stands, each line with its own newline. Nothing ties it to the options that are
// read, so a new option needs its line added here by hand.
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

// Standard output stays empty, so a refusal cannot be mistaken for converted trades. The words in
// `what` come without a final newline, which is added here before the hint.
ImportReply refusal(std::string_view what) {
  return ImportReply{
      {},
      "lotwright-import: " + std::string(what) + "\nTry 'lotwright-import --help'.\n",
      usage_status};
}

// Whether the argument is an option of the settings, which it then applies; `refused`: why
// its value is refused, when it is.
bool settings_option(OptionReader& reader, const OptionReader::Argument& argument,
                     ConversionSettings& settings, std::optional<std::string>& refused) {
  // The name ends before the first '=': "--price-scale=0.01" gives "--price-scale". Without a '='
  // find returns npos and the whole argument is the name.
  const std::string_view name = argument.text.substr(0, argument.text.find('='));
  const auto takes_value = settings_option_takes_value(name);
  // Three answers are told apart: nothing for a name that is no settings option, true for one with
  // a value, false for a flag.
  if (!takes_value) return false;
  std::optional<std::string_view> value;
  if (*takes_value) {
    value = reader.value(argument, "", name);
  } else if (reader.flag(argument, name)) {
    // A flag gets an empty value, which differs from no value and so passes the test below.
    value = std::string_view();
  }
  // The name is known but the reader gave no value for it. `refused` stays unset, so the caller
  // takes its words from the reader instead.
  if (!value) return false;
  if (const auto problem = apply_settings_option(name, *value, settings)) {
    refused = std::string(name) + " '" + shown_argument(*value) + "': " + *problem;
    // False with `refused` set means a known option with a bad value; the caller must look at
    // `refused` before it words the refusal.
    return false;
  }
  return true;
}

}  // namespace

std::variant<ImportRequest, ImportReply> read_import_arguments(
    std::span<const std::string_view> arguments) {
  OptionReader reader(arguments);
  ImportRequest request;
  while (const auto argument = reader.next()) {
    const std::string_view text = argument->text;
    if (argument->is_operand) {
      // The check is given the path read so far along with the new operand, so it has to come
      // before the assignment.
      if (const auto why = refused_file_operand(request.export_path, text)) return refusal(*why);
      request.export_path = text;
      continue;
    }
    if (text == "--help") return ImportReply{std::string(usage_text), {}, 0};
    if (text == "--version") return ImportReply{version_text("lotwright-import"), {}, 0};
    // Made anew for each argument, so it can only hold the reason for this one.
    std::optional<std::string> refused;
    if (text == "--list-symbols") {
      request.list_symbols = true;
    } else if (const auto output = reader.value(*argument, "-o", "--output")) {
      request.output_path = *output;
    } else if (const auto symbol = reader.value(*argument, "", "--symbol")) {
      request.settings.symbol = *symbol;
    } else if (const auto layout = reader.value(*argument, "", "--layout")) {
      // Only stored: whether such a layout exists is not looked up while the arguments are read.
      request.layout = *layout;
    } else if (settings_option(reader, *argument, request.settings, refused)) {
      continue;
    } else {
      return refusal(refused ? *refused : reader.refusal_of(*argument));
    }
  }
  // Tested after the loop, since the file may stand before or after the options. An empty path is
  // the mark of no file.
  if (request.export_path.empty()) return refusal(missing_file_operand);
  return request;
}

}  // namespace lotwright::importer
