#include "import/shown_field.h"

#include <gtest/gtest.h>

#include <string>

namespace lotwright::importer {
namespace {

TEST(ShownFieldTest, AFieldIsShownTrimmedCutAfter40CharactersAndEscaped) {
  const struct {
    std::string field;
    std::string shown;
  } cases[] = {
      {"  Cash Dividend ", "'Cash Dividend'"},
      {std::string(40, 'x'), "'" + std::string(40, 'x') + "'"},
      {std::string(41, 'x'), "'" + std::string(40, 'x') + "...'"},
      {std::string(50 << 20, 'x'), "'" + std::string(40, 'x') + "...'"},
      // Characters, not bytes: 41 of two bytes each are cut after the 40th, never inside one.
      [] {
        std::string e_acute;
        for (int i = 0; i < 41; ++i) e_acute += "\xC3\xA9";
        return decltype(cases[0]){e_acute, "'" + e_acute.substr(0, 80) + "...'"};
      }(),
      {"a\x1b[2Jb", "'a\\033[2Jb'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quoted_field(c.field), c.shown) << c.field.substr(0, 60);
  }
}

}  // namespace
}  // namespace lotwright::importer
