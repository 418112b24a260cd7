#include "support/format/plain_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "support/format/template_formatter.h"
#include "sweep_size.h"

namespace lotwright {
namespace {

TEST(PlainNumberText, ShowsTheFieldsDigitsWithoutTheField) {
  struct Case {
    double x;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {1234.5, 2, "1234.50"},
      {0.0, 2, "0.00"},
      {-0.0, 2, "0.00"},
      {-0.004, 2, "-0.00"},  // a negative value that rounds to zero keeps its minus
      {-1e-13, 2, "-0.00"},
      {0.5, 2, "0.50"},
      {-0.5, 2, "-0.50"},
      {2.675, 2, "2.68"},  // stored a little below, rounded on its 16 digits
      {1.005, 2, "1.01"},
      {0.045, 2, "0.05"},
      {33.3335, 3, "33.334"},
      {1.0 / 3, 3, "0.333"},
      {100.0, 3, "100.000"},
      {9999999.9995, 3, "10000000.000"},
      {999999999.99, 2, "999999999.99"},
      // Wider than any field of the report, written in full: 16 digits, then zeros.
      {12345678901234.0, 2, "12345678901234.00"},
      {-1234567890123456789.0, 2, "-1234567890123457000.00"},
      {1e20, 2, "100000000000000000000.00"},
      {0.5, 0, "1"},
      {0.4, 0, "0"},
      {123456789.987654, 3, "123456789.988"},
  };
  for (const auto& c : cases) EXPECT_EQ(plain_number_text(c.x, c.decimals), c.text) << c.x;
}

// Wherever the report's field holds the number, its text without the leading blanks.
TEST(PlainNumberText, IsTheReportsFieldWithoutItsBlanks) {
  constexpr int count = testing::sweep_size(200000, 20000);
  std::mt19937_64 random(4711);
  const TemplateLayout money("#####################.##");
  const TemplateLayout shares("####################.###");
  for (int i = 0; i < count; ++i) {
    // Money and shares of every size a column holds, to the cent and beyond.
    const std::int64_t units =
        static_cast<std::int64_t>(random() % 100'000'000'000'000u) - 50'000'000'000'000;
    const double x = static_cast<double>(units) / std::array{1.0, 100.0, 1000.0, 7.0}[i % 4];
    for (const auto& [layout, decimals] : {std::pair{&money, 2}, std::pair{&shares, 3}}) {
      std::string field;
      append_formatted_line(field, *layout, std::array{TemplateItem{TemplateNumber{x}}});
      field.erase(0, field.find_first_not_of(' '));
      ASSERT_EQ(plain_number_text(x, decimals), field)
          << std::hex << std::bit_cast<std::uint64_t>(x);
    }
  }
}

}  // namespace
}  // namespace lotwright
