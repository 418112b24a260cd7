#include "command/option_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lotwright {
namespace {

// Each argument as the reader gives it: "operand:TEXT", "NAME=VALUE" for the options -o and
// --year, "all" for the flag --all, "flag:TEXT" for any other option; "refused:WHY" ends
// the list.
std::vector<std::string> read_all(std::vector<std::string_view> arguments) {
  OptionReader reader(arguments);
  std::vector<std::string> read;
  while (const auto argument = reader.next()) {
    if (argument->is_operand) {
      read.push_back("operand:" + std::string(argument->text));
    } else if (const auto output = reader.value(*argument, "-o", "--output")) {
      read.push_back("output=" + std::string(*output));
    } else if (const auto year = reader.value(*argument, "", "--year")) {
      read.push_back("year=" + std::string(*year));
    } else if (reader.flag(*argument, "--all")) {
      read.push_back("all");
    } else if (reader.refusal()) {
      read.push_back("refused:" + reader.refusal_of(*argument));
      break;
    } else {
      read.push_back("flag:" + std::string(argument->text));
    }
  }
  return read;
}

TEST(OptionReader, ReadsOptionsAndOperandsInAnyOrder) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::vector<std::string> read;
  };
  const Case cases[] = {
      {{}, {}},
      {{"a", "--quiet", "b"}, {"operand:a", "flag:--quiet", "operand:b"}},
      {{"--year", "2024", "-o", "out", "a"}, {"year=2024", "output=out", "operand:a"}},
      {{"--year=24", "-oout", "--output=x=y"}, {"year=24", "output=out", "output=x=y"}},
      // A value is taken whatever it looks like.
      {{"--year", "--quiet", "-o", "-"}, {"year=--quiet", "output=-"}},
      // No abbreviation, and a name must end where the option's does.
      {{"--yea", "--yearly", "--year2"}, {"flag:--yea", "flag:--yearly", "flag:--year2"}},
      // "--" ends the options and is not given; a second one is an operand.
      {{"--", "--year", "-o", "--"}, {"operand:--year", "operand:-o", "operand:--"}},
      {{"-", ""}, {"flag:-", "operand:"}},
      {{"a", "--year"}, {"operand:a", "refused:option '--year' requires an argument"}},
      {{"-o"}, {"refused:option '-o' requires an argument"}},
      {{"--year="}, {"refused:option '--year' requires a value that is not empty"}},
      {{"--output", ""}, {"refused:option '--output' requires a value that is not empty"}},
      // A flag is its name alone.
      {{"--all", "-o", "--all", "--all"}, {"all", "output=--all", "all"}},
      {{"--alls", "--al", "-all"}, {"flag:--alls", "flag:--al", "flag:-all"}},
      {{"--all=yes"}, {"refused:option '--all' takes no value"}},
      {{"--all="}, {"refused:option '--all' takes no value"}},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto argument : c.arguments) shown += " [" + std::string(argument) + "]";
    EXPECT_EQ(read_all(c.arguments), c.read) << shown;
  }
}

}  // namespace
}  // namespace lotwright
