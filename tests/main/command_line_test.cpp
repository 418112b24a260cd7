/*
 * Checks what reply_to_arguments makes of the arguments of lotwright itself. An empty result means
 * that there is nothing to answer and the program should go on; otherwise the reply holds an exit
 * status and the text for each output stream. The first argument settles the outcome in the lists
 * tried here, whether it is a known option or a wrong argument.
 */
#include "main/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command/project_version.h"

namespace lotwright {
namespace {

std::optional<CommandLineReply> reply_to(std::vector<std::string_view> arguments) {
  return reply_to_arguments(arguments);
}

TEST(CommandLineTest, NoArgumentRunsTheDialogue) {
  EXPECT_FALSE(reply_to({}).has_value());
}

TEST(CommandLineTest, HelpTellsWhatTheProgramDoesHowItAsksAndWhereTheManualIs) {
  for (const auto& arguments : std::vector<std::vector<std::string_view>>{
           {"--help"}, {"--help", "--version"}, {"--help", "--bogus"}}) {
    const auto reply = reply_to(arguments);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->exit_status, 0);
    EXPECT_EQ(reply->standard_error, "");
    const std::string& text = reply->standard_output;
    EXPECT_TRUE(text.starts_with("Usage: lotwright [--help | --version]\n")) << text;
    EXPECT_NE(text.find("capital gains"), std::string::npos);
    EXPECT_NE(text.find("on the terminal"), std::string::npos);
    // The phrase spans a line break, so wrapping the help text differently fails here even when no
    // word changes.
    EXPECT_NE(text.find("standard\ninput when that is redirected"), std::string::npos);
    EXPECT_TRUE(text.ends_with("man lotwright\n"));
    // Each pass measures one line without its newline and then steps over it, which relies on the
    // newline that ends the text.
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find('\n', start);
      EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
      start = end + 1;
    }
  }
}

TEST(CommandLineTest, VersionNamesTheProgramAndTheProjectsVersion) {
  const auto reply = reply_to({"--version"});
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->exit_status, 0);
  EXPECT_EQ(reply->standard_error, "");
  // Comparing the constant by itself shows whether a mismatch below comes from the number or from
  // the text around it.
  EXPECT_EQ(project_version, "1.09");  // the version the start screen shows
  EXPECT_TRUE(
      reply->standard_output.starts_with("lotwright 1.09\nCopyright (c) 2026 the "
                                         "Lotwright authors\nLicense: MIT."))
      << reply->standard_output;
}

TEST(CommandLineTest, AnyOtherArgumentIsRefusedByNameWithStatus2) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string first_line;
  };
  // A leading dash makes an argument an option, even - or -- alone; the rest, the empty string
  // included, are operands, and none is accepted. So trades.txt is refused before --help is
  // reached. Control bytes appear as a backslash and three octal digits: tab is \011 and 0x7f is
  // \177.
  const Case cases[] = {
      {{"--bogus"}, "lotwright: unrecognized option '--bogus'"},
      {{"-h"}, "lotwright: unrecognized option '-h'"},
      {{"--hel"}, "lotwright: unrecognized option '--hel'"},  // no abbreviations
      {{"--help=x"}, "lotwright: unrecognized option '--help=x'"},
      {{"--"}, "lotwright: unrecognized option '--'"},
      {{"-"}, "lotwright: unrecognized option '-'"},
      {{"trades.txt"}, "lotwright: extra operand 'trades.txt'"},
      {{""}, "lotwright: extra operand ''"},
      {{"trades.txt", "--help"}, "lotwright: extra operand 'trades.txt'"},
      {{"--bogus", "--version"}, "lotwright: unrecognized option '--bogus'"},
      // Control characters are shown, never sent: no escape sequence reaches the terminal.
      {{"\x1b[2J\t\x7f"}, "lotwright: extra operand '\\033[2J\\011\\177'"},
  };
  for (const auto& c : cases) {
    const auto reply = reply_to(c.arguments);
    // The reply is dereferenced below, so an empty one, which would start the dialogue, must end
    // the test here.
    ASSERT_TRUE(reply.has_value()) << c.first_line;
    EXPECT_EQ(reply->exit_status, 2);
    EXPECT_EQ(reply->standard_output, "");
    EXPECT_EQ(reply->standard_error, c.first_line + "\nTry 'lotwright --help'.\n");
  }
}

}  // namespace
}  // namespace lotwright
