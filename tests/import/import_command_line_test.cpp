/*
 * Checks how the arguments of lotwright-import become either a request to convert an export or a
 * reply that ends the run. The tests pass their arguments through read, which hands back the
 * variant as it is, or through request_of, which unwraps the request and fails the test when a
 * reply came instead. Accepted arguments are then checked field by field on the ImportRequest.
 * Refusals, help and version are checked on the ImportReply, by exit status and by the text meant
 * for standard output and standard error.
 */
#include "import/import_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/project_version.h"

namespace lotwright::importer {
namespace {

// Taking a vector by value lets a test write its arguments as a braced list. The views point at
// string literals here, so nothing they refer to ends before the result is read.
std::variant<ImportRequest, ImportReply> read(std::vector<std::string_view> arguments) {
  return read_import_arguments(arguments);
}

// A reply fails the test with its error text but does not throw: an empty request goes back, and
// the caller's own checks still run and show what else differs.
ImportRequest request_of(std::vector<std::string_view> arguments) {
  auto read_back = read(arguments);
  if (auto* reply = std::get_if<ImportReply>(&read_back)) {
    ADD_FAILURE() << reply->standard_error;
    return {};
  }
  return std::get<ImportRequest>(read_back);
}

TEST(ImportCommandLineTest, TheExportAloneReadsAsTheDefaults) {
  const ImportRequest request = request_of({"export.csv"});
  EXPECT_EQ(request.export_path, "export.csv");
  EXPECT_EQ(request.output_path, std::nullopt);
  EXPECT_EQ(request.settings.symbol, std::nullopt);
  EXPECT_EQ(request.settings.dates, std::nullopt);  // found from the rows
  // The five default headings of the shares column are compared as an ordered list, so a change of
  // their order fails here as well as a missing name.
  EXPECT_EQ(request.settings.names.of(ColumnRole::shares),
            (std::vector<std::string>{"shares", "quantity", "qty", "units", "no. of shares"}));
  EXPECT_EQ(request.settings.names.of(ColumnRole::symbol),
            (std::vector<std::string>{"symbol", "ticker"}));
  EXPECT_EQ(request.layout, std::nullopt);
  EXPECT_FALSE(request.list_symbols);
}

TEST(ImportCommandLineTest, OptionsTakeTheirValueJoinedOrAsTheNextArgument) {
  // Mixes values in the next argument with values joined by an equals sign. A value may hold
  // spaces, as "Trade Date" does. The closing -- ends the options, which lets -export.csv be taken
  // as the file although it begins with a dash.
  const ImportRequest request = request_of({"--symbol",
                                            "ACME",
                                            "-o",
                                            "acme.txt",
                                            "--date-format=%m/%d/%Y",
                                            "--date",
                                            "Trade Date",
                                            "--shares=Qty",
                                            "--price",
                                            "Unit Price",
                                            "--amount",
                                            "Net",
                                            "--action=Type",
                                            "--symbol-column",
                                            "Ticker",
                                            "--description",
                                            "Memo",
                                            "--ratio",
                                            "Split Ratio",
                                            "--",
                                            "-export.csv"});
  EXPECT_EQ(request.export_path, "-export.csv");
  EXPECT_EQ(request.output_path, "acme.txt");
  EXPECT_EQ(request.settings.symbol, "ACME");
  EXPECT_EQ(request.settings.dates->text(), "%m/%d/%Y");
  // Naming a column replaces the default names of its role and does not add to them: shares has
  // five names by default, and after --shares=Qty its list is just Qty.
  const std::pair<ColumnRole, std::string> names[] = {
      {ColumnRole::date, "Trade Date"},  {ColumnRole::shares, "Qty"},
      {ColumnRole::price, "Unit Price"}, {ColumnRole::amount, "Net"},
      {ColumnRole::action, "Type"},      {ColumnRole::symbol, "Ticker"},
      {ColumnRole::description, "Memo"}, {ColumnRole::ratio, "Split Ratio"}};
  for (const auto& [role, name] : names) {
    EXPECT_EQ(request.settings.names.of(role), std::vector<std::string>{name}) << name;
  }
  // The short option takes a joined value without an equals sign, so -oout.txt gives out.txt.
  // These two lines also put the file once after the option and once before it.
  EXPECT_EQ(request_of({"-oout.txt", "x.csv"}).output_path, "out.txt");
  EXPECT_EQ(request_of({"x.csv", "--output=out.txt"}).output_path, "out.txt");
}

// The options that tell how an export writes itself are those a layout file gives: the
// words of the actions and the fees' columns add up, a flag takes no value.
TEST(ImportCommandLineTest, TheOptionsOfALayoutAreOptionsOfTheCommand) {
  // The flags --list-symbols, --decimal-comma, --cash-flow-signs and --newest-first are each
  // followed directly by another option or by the file. A flag that took a value would swallow
  // that argument and change the results below.
  const ImportRequest request = request_of({"--layout",        "schwab",
                                            "--list-symbols",  "--buy",
                                            "Acquired",        "--sell=Disposed",
                                            "--skip",          "Journaled Shares",
                                            "--fees",          "Commission",
                                            "--fees",          "Stamp Duty",
                                            "--decimal-comma", "--cash-flow-signs",
                                            "--price-scale",   "0.01",
                                            "--symbol-form",   "%s/*",
                                            "--newest-first",  "x.csv"});
  EXPECT_EQ(request.layout, "schwab");
  EXPECT_TRUE(request.list_symbols);
  // Stops the test on a wrong count, since the lines below index the list. Entries keep the order
  // of the command line: --buy, --sell, --skip.
  ASSERT_EQ(request.settings.action_words.size(), 3u);
  EXPECT_EQ(request.settings.action_words[0].words, "Acquired");
  EXPECT_EQ(request.settings.action_words[0].kind, ActionKind::purchase);
  EXPECT_EQ(request.settings.action_words[1].kind, ActionKind::sale);
  EXPECT_EQ(request.settings.action_words[2].kind, ActionKind::not_a_trade);
  EXPECT_EQ(request.settings.names.of(ColumnRole::fees),
            (std::vector<std::string>{"Commission", "Stamp Duty"}));
  EXPECT_EQ(request.settings.decimal_mark, DecimalMark::comma);
  EXPECT_TRUE(request.settings.cash_flow_signs);
  // The text 0.01 is held as a decimal, the number 1 with a scale of 2, so it can be compared
  // exactly, which a binary fraction would not allow.
  EXPECT_EQ(request.settings.price_scale, make_decimal(false, 1, 2));
  EXPECT_EQ(request.settings.symbol_forms, (std::vector<std::string>{"%s/*"}));
  EXPECT_EQ(request.settings.order, ListedOrder::newest_first);
}

TEST(ImportCommandLineTest, HelpAndVersionAnswerWhenReached) {
  // Arguments are read from the left and --help ends the reading. In the third list --bogus comes
  // after it and does no harm, while the refusals below have --bogus before --help and expect an
  // error.
  for (const auto& arguments : std::vector<std::vector<std::string_view>>{
           {"--help"}, {"x.csv", "--help"}, {"--help", "--bogus"}}) {
    const auto answer = read(arguments);
    ASSERT_TRUE(std::holds_alternative<ImportReply>(answer));
    const ImportReply& reply = std::get<ImportReply>(answer);
    EXPECT_EQ(reply.exit_status, 0);
    EXPECT_EQ(reply.standard_error, "");
    EXPECT_TRUE(
        reply.standard_output.starts_with("Usage: lotwright-import [OPTION]... FILE.csv\n"));
    EXPECT_TRUE(reply.standard_output.ends_with("man lotwright-import\n"));
    // Measures the help text line by line, end - start being the length without the newline. The
    // text closes with a newline, as checked just above, so the last step sets start to the size
    // and the loop ends.
    for (std::size_t start = 0; start < reply.standard_output.size();) {
      const std::size_t end = reply.standard_output.find('\n', start);
      EXPECT_LE(end - start, 80u) << reply.standard_output.substr(start, end - start);
      start = end + 1;
    }
  }
  const auto answer = read({"--version"});
  ASSERT_TRUE(std::holds_alternative<ImportReply>(answer));
  // A new version has to be entered here and again in the text expected below.
  EXPECT_EQ(project_version, "1.09");  // the version of lotwright, released together
  EXPECT_TRUE(std::get<ImportReply>(answer).standard_output.starts_with(
      "lotwright-import 1.09\nCopyright (c) 2026 the Lotwright authors\nLicense: MIT."));
}

TEST(ImportCommandLineTest, AWrongArgumentIsRefusedByNameWithStatus2) {
  // The member first_line leaves out the program's name in front and the hint after it. The
  // comparison at the end of the loop adds both, so the table holds just what differs between the
  // cases.
  struct Case {
    std::vector<std::string_view> arguments;
    std::string first_line;
  };
  // An empty value is refused joined, as in --symbol=, and as a separate argument, as after
  // --ratio. An escape character in the first operand is no error, so that case complains of the
  // second operand. When the refused operand itself holds one, the message shows it as the octal
  // \033.
  const Case cases[] = {
      {{"--bogus", "x.csv"}, "unrecognized option '--bogus'"},
      {{"-x", "x.csv"}, "unrecognized option '-x'"},
      {{"-"}, "unrecognized option '-'"},
      {{"--sym", "ACME", "x.csv"}, "unrecognized option '--sym'"},  // no abbreviations
      {{"--help=x"}, "unrecognized option '--help=x'"},
      {{"--bogus", "--help"}, "unrecognized option '--bogus'"},
      {{}, "missing file operand"},
      {{"--symbol", "ACME"}, "missing file operand"},
      {{"a.csv", "b.csv"}, "extra operand 'b.csv'"},
      {{""}, "the file name is empty"},
      {{"x.csv", "-o"}, "option '-o' requires an argument"},
      {{"x.csv", "--date"}, "option '--date' requires an argument"},
      {{"x.csv", "--symbol="}, "option '--symbol' requires a value that is not empty"},
      {{"x.csv", "--ratio", ""}, "option '--ratio' requires a value that is not empty"},
      {{"x.csv", "--date-format", "%d/%m"},
       "--date-format '%d/%m': it needs a year (%Y or %y), a month (%m, %b or %B) and %d, each "
       "once"},
      {{"x.csv", "--date-format", "%Y-%m-%dT%H"},
       "--date-format '%Y-%m-%dT%H': %H is not one of %Y %y %m %d %b %B %%"},
      {{"x.csv", "--newest-first=yes"}, "option '--newest-first' takes no value"},
      {{"x.csv", "--price-scale", "-1"}, "--price-scale '-1': not a number above 0, such as 0.01"},
      {{"x.csv", "--symbol-form", "*/*"},
       "--symbol-form '*/*': a form holds %s once, such as %s/*"},
      {{"x.csv", "--buy"}, "option '--buy' requires an argument"},
      {{"\x1b[2J.csv", "x.csv"}, "extra operand 'x.csv'"},
      {{"x.csv", "\x1b[2J"}, "extra operand '\\033[2J'"},
  };
  for (const Case& c : cases) {
    const auto answer = read(c.arguments);
    // Leaves the test when a wrong argument was accepted, because std::get would throw on a
    // request. The expected message tells which case it was.
    ASSERT_TRUE(std::holds_alternative<ImportReply>(answer)) << c.first_line;
    const ImportReply& reply = std::get<ImportReply>(answer);
    EXPECT_EQ(reply.exit_status, 2);
    EXPECT_EQ(reply.standard_output, "");
    EXPECT_EQ(reply.standard_error,
              "lotwright-import: " + c.first_line + "\nTry 'lotwright-import --help'.\n");
  }
}

}  // namespace
}  // namespace lotwright::importer
