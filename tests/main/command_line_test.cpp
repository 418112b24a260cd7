/*
 * Checks how the arguments of lotwright are sorted into three outcomes: a request for the
 * dialogue, a request for a run over a file, or a reply with text and an exit status. read gives
 * the variant itself, while reply_to and request_of take one alternative out of it and fail the
 * test when the other one came. Accepted options are checked on the fields of CommandRequest, and
 * refusals by status 2 and the exact text of standard error.
 */
#include "main/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/project_version.h"

namespace lotwright {
namespace {

CommandLine read(std::vector<std::string_view> arguments) {
  return read_command_line(arguments);
}

// The reply is copied out because the variant ends with this function. Without a reply the test
// fails, and an empty one is returned so that the caller can go on.
CommandLineReply reply_to(std::vector<std::string_view> arguments) {
  const CommandLine line = read(arguments);
  if (const auto* reply = std::get_if<CommandLineReply>(&line)) return *reply;
  ADD_FAILURE() << "no reply";
  return {};
}

// When a reply came instead, its error text becomes the failure message, which tells why the
// arguments were refused.
CommandRequest request_of(std::vector<std::string_view> arguments) {
  const CommandLine line = read(arguments);
  if (const auto* request = std::get_if<CommandRequest>(&line)) return *request;
  if (const auto* reply = std::get_if<CommandLineReply>(&line)) {
    ADD_FAILURE() << reply->standard_error;
  }
  return {};
}

TEST(CommandLineTest, NoArgumentRunsTheDialogue) {
  // The dialogue needs an empty argument list. A lone -- does not open it: the refusals below
  // expect that to be a missing file.
  EXPECT_TRUE(std::holds_alternative<DialogueRequest>(read({})));
}

TEST(CommandLineTest, HelpTellsBothWaysToRunAndWhereTheManualIs) {
  // The first --help reached decides, whatever follows it, even an unknown option. A file before
  // it does not start a run.
  for (const auto& arguments : std::vector<std::vector<std::string_view>>{
           {"--help"}, {"--help", "--version"}, {"--help", "--bogus"}, {"trades.txt", "--help"}}) {
    const auto reply = reply_to(arguments);
    EXPECT_EQ(reply.exit_status, 0);
    EXPECT_EQ(reply.standard_error, "");
    const std::string& text = reply.standard_output;
    EXPECT_TRUE(text.starts_with("Usage: lotwright [OPTION]... TRADES\n  or:  lotwright\n"))
        << text;
    // One of these parts contains a line break, so it also fixes where the help text wraps.
    // Rewording the paragraph around it can fail this check.
    for (const char* part :
         {"capital gains", "on the terminal", "standard\ninput when that is redirected",
          "--year YEAR", "--security NAME", "-o, --output FILE", "--format FORMAT",
          "--ignore-bad-lines", "--quiet", "TRADES:LINE"}) {
      EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    EXPECT_TRUE(text.ends_with("man lotwright\n"));
    // Walks the text by its newlines and allows 80 bytes to a line. The last line ends in a
    // newline too, so start reaches the size and the loop ends.
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find('\n', start);
      EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
      start = end + 1;
    }
  }
}

TEST(CommandLineTest, VersionNamesTheProgramAndTheProjectsVersion) {
  const auto reply = reply_to({"--version"});
  EXPECT_EQ(reply.exit_status, 0);
  EXPECT_EQ(reply.standard_error, "");
  // The version stands here and in the text expected below, and both must change with a release.
  EXPECT_EQ(project_version, "1.09");  // the version the start screen shows
  EXPECT_TRUE(
      reply.standard_output.starts_with("lotwright 1.09\nCopyright (c) 2026 the "
                                        "Lotwright authors\nLicense: MIT."))
      << reply.standard_output;
}

TEST(CommandLineTest, ATransactionFileAloneIsARunWithTheDefaults) {
  const CommandRequest request = request_of({"trades.txt"});
  EXPECT_EQ(request.transactions_path, "trades.txt");
  EXPECT_EQ(request.year, std::nullopt);
  EXPECT_EQ(request.security_name, std::nullopt);
  EXPECT_EQ(request.output_path, std::nullopt);
  EXPECT_EQ(request.format, OutputFormat::report);
  EXPECT_FALSE(request.ignore_bad_lines);
  EXPECT_FALSE(request.quiet);
}

TEST(CommandLineTest, OptionsTakeTheirValuesAfterThemOrAfterAnEqualsSign) {
  // Both lists ask for the same run. One has the values as separate arguments and the file last,
  // the other has them joined and the file first, so one loop can check the two. The years 1987
  // and 87 both come out as 87.
  const CommandRequest spaced =
      request_of({"--year", "1987", "--security", "ACME, INC.", "-o", "out.txt", "--format", "csv",
                  "--ignore-bad-lines", "--quiet", "trades.txt"});
  const CommandRequest joined =
      request_of({"trades.txt", "--year=87", "--security=ACME, INC.", "-oout.txt", "--format=csv",
                  "--quiet", "--ignore-bad-lines"});
  for (const CommandRequest& request : {spaced, joined}) {
    EXPECT_EQ(request.transactions_path, "trades.txt");
    EXPECT_EQ(request.year, 87);
    EXPECT_EQ(request.security_name, "ACME, INC.");
    EXPECT_EQ(request.output_path, "out.txt");
    EXPECT_EQ(request.format, OutputFormat::csv);
    EXPECT_TRUE(request.ignore_bad_lines);
    EXPECT_TRUE(request.quiet);
  }
  EXPECT_EQ(request_of({"t", "--output", "x"}).output_path, "x");
  EXPECT_EQ(request_of({"t", "--output=x", "--format", "report"}).format, OutputFormat::report);
  // "-" is standard output, and the last -o holds.
  EXPECT_EQ(request_of({"t", "-o", "x", "-o", "-"}).output_path, std::nullopt);
  // After --, every argument is the file, whatever it begins with.
  EXPECT_EQ(request_of({"--", "--year"}).transactions_path, "--year");
  // An option that needs a value takes the next argument whatever it is. Here -- is the output's
  // name and does not end the options, and t is left as the file.
  EXPECT_EQ(request_of({"-o", "--", "t"}).output_path, "--");
}

TEST(CommandLineTest, TheYearFollowsTheYearAnswersRules) {
  // Counted from 1900, as the dates' years are: 87 for 1987, 124 for 2024.
  const std::pair<std::string_view, std::int16_t> taken[] = {
      {"1987", 87},   {"87", 87},    {"1999", 99},   {"71", 71},   {" 1987 ", 87},
      {"24", 124},    {"2024", 124}, {"0", 100},     {"70", 170},  {"2070", 170},
      {"1900", 1900}, {"2071", 171}, {"1987.5", 88}, {"86.5", 86},
  };
  // Numbers from 0 to 70 count as 2000 to 2070, so 24 gives 124 and 70 gives 170, while 71 and 87
  // stay as they are. Four digits lose 1900: 2071 gives 171. The entry 1900 is expected back
  // unchanged. A half is rounded to the even number: 1987.5 becomes 1988 and so 88, but 86.5
  // becomes 86.
  for (const auto& [text, year] : taken) {
    EXPECT_EQ(request_of({"t", "--year", text}).year, year) << text;
  }
  // Though 2070 is taken, 1970 and 1901 are refused. 40000 and 1E9 are beyond what std::int16_t
  // can hold. The message repeats the answer as it was typed, even a single space.
  for (const std::string_view text :
       {"-1", "-5", "1970", "1901", "87x", "1,987", "40000", "1E9", "%", " "}) {
    const auto reply = reply_to({"t", "--year", text});
    EXPECT_EQ(reply.exit_status, 2) << text;
    EXPECT_EQ(reply.standard_error,
              "lotwright: --year '" + std::string(text) +
                  "' is not a year: write it as 2024, 24, 1987 or 87\nTry 'lotwright --help'.\n");
  }
}

TEST(CommandLineTest, WhatCannotBeTakenIsRefusedByNameWithStatus2) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string first_line;
  };
  // A flag with a joined value, as in --quiet=yes, counts as an unknown option. The names of the
  // formats depend on case, so CSV is refused where csv is taken. In the last entry escape, tab
  // and delete appear as the octal numbers 033, 011 and 177.
  const Case cases[] = {
      {{"--bogus"}, "lotwright: unrecognized option '--bogus'"},
      {{"-h"}, "lotwright: unrecognized option '-h'"},
      {{"--hel"}, "lotwright: unrecognized option '--hel'"},  // no abbreviations
      {{"--help=x"}, "lotwright: unrecognized option '--help=x'"},
      {{"--quiet=yes", "t"}, "lotwright: unrecognized option '--quiet=yes'"},
      {{"-"}, "lotwright: unrecognized option '-'"},
      {{"--"}, "lotwright: missing file operand"},
      {{"--quiet"}, "lotwright: missing file operand"},
      {{"a.txt", "b.txt"}, "lotwright: extra operand 'b.txt'"},
      {{""}, "lotwright: the file name is empty"},
      {{"t", "--year"}, "lotwright: option '--year' requires an argument"},
      {{"t", "-o"}, "lotwright: option '-o' requires an argument"},
      {{"t", "--security="}, "lotwright: option '--security' requires a value that is not empty"},
      {{"t", "--output", ""}, "lotwright: option '--output' requires a value that is not empty"},
      {{"t", "--format", "xls"}, "lotwright: --format 'xls': the format is report or csv"},
      {{"t", "--format", "CSV"}, "lotwright: --format 'CSV': the format is report or csv"},
      {{"--bogus", "--version"}, "lotwright: unrecognized option '--bogus'"},
      // Control characters are shown, never sent: no escape sequence reaches the terminal.
      {{"a", "\x1b[2J\t\x7f"}, "lotwright: extra operand '\\033[2J\\011\\177'"},
  };
  // A refusal must leave standard output empty, so that a redirected report does not receive an
  // error text.
  for (const auto& c : cases) {
    const auto reply = reply_to(c.arguments);
    EXPECT_EQ(reply.exit_status, 2) << c.first_line;
    EXPECT_EQ(reply.standard_output, "");
    EXPECT_EQ(reply.standard_error, c.first_line + "\nTry 'lotwright --help'.\n");
  }
}

}  // namespace
}  // namespace lotwright
