// Lines written into the columns of a template's image against the same lines laid out field
// by field from the 16-digit form, and against the template formatter for items that do not
// match the fields.
#include "support/format/column_line.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "field_values.h"
#include "support/format/numeric_field.h"
#include "support/run/run_failure.h"
#include "sweep_size.h"

namespace lotwright {
namespace {

constexpr int lines_swept = testing::sweep_size(1'000'000, 50'000);

// The report's templates, one with its fields side by side, and narrow fields whose numbers
// leave their columns.
constexpr std::string_view four_numbers = "    Total ########.### #########.## #########.## ##.##";
constexpr std::string_view narrow = "[#.##|.##|###|####.|#.#|!]";
constexpr std::string_view detail =
    "\\    \\    \\    \\ #######.### #########.## #########.## ##########.##";
constexpr std::string_view adjacent = "\\    \\########.###_-#########.##";

// The line laid out field by field, each number from its 16-digit form.
std::string in_steps(const TemplateLayout& layout, const std::vector<TemplateItem>& items) {
  std::string line;
  for (std::size_t i = 0; i < items.size(); ++i) {
    line += layout.literal_before(i);
    const TemplateField& field = layout.fields()[i];
    if (const auto* text = std::get_if<std::string>(&items[i])) {
      line += format_text(field, *text);
    } else {
      // Infinities and NaN have no 16-digit form: their text is fixed.
      const double x = std::get<TemplateNumber>(items[i]).value;
      if (std::isfinite(x)) {
        append_decimal_field(line, field, decimal_form_of(to_decimal_digits(x)), 'D');
      } else {
        append_numeric_field(line, field, x, 'D');
      }
    }
  }
  return line + std::string(layout.literal_before(items.size()));
}

std::string in_columns(const ColumnLayout& layout, const std::vector<TemplateItem>& items) {
  ColumnLine line(layout);
  for (const TemplateItem& item : items) {
    if (const auto* text = std::get_if<std::string>(&item)) {
      line.text(*text);
    } else {
      line.number(std::get<TemplateNumber>(item).value);
    }
  }
  return std::string(line.finish());
}

TEST(ColumnLineTest, WritesTheEdgeCasesAsTheSixteenDigitForm) {
  const ColumnLayout layout(four_numbers);
  ASSERT_TRUE(layout.has_image());
  const struct {
    double shares, sales, purchase, gain;
    std::string_view line;
  } cases[] = {
      {10.0, 32.1, 100.0, -67.9, "    Total       10.000        32.10       100.00 %-67.90"},
      // halves: stored below (2.675, 1.005) and exact (0.125), shown as their 16 digits
      {0.0005, 2.675, 1.005, -0.125, "    Total        0.001         2.68         1.01 -0.13"},
      // carries into a new digit, and out of the columns behind a "%"
      {9.9996, 9.9999, 999999999.995, 99.996,
       "    Total       10.000        10.00 %1000000000.00 %100.00"},
      // negative zero has no minus; a minus that rounds away stays
      {-0.0, -0.001, 0.0, -0.004, "    Total        0.000        -0.00         0.00 -0.00"},
      // a minus that takes the last position, and one position too many
      {-9999999.0, -99999999.0, 5e-324, -9.99,
       "    Total -9999999.000 -99999999.00         0.00 -9.99"},
      {-99999999.0, 0.1, 4503599627370496.0, -10.0,
       "    Total %-99999999.000         0.10 % 45035996.27D+08 %-10.00"},
  };
  for (const auto& c : cases) {
    const std::vector<TemplateItem> items{TemplateNumber{c.shares}, TemplateNumber{c.sales},
                                          TemplateNumber{c.purchase}, TemplateNumber{c.gain}};
    EXPECT_EQ(in_columns(layout, items), c.line);
    EXPECT_EQ(in_columns(layout, items), in_steps(layout.layout(), items)) << c.line;
  }

  const ColumnLayout narrow_layout(narrow);
  ASSERT_TRUE(narrow_layout.has_image());
  const struct {
    double a, b, c, d, e;
    std::string_view line;
  } narrow_cases[] = {
      {-1.0, 0.5, 2.5, 12.0, 0.05, "[%-1.00|.50|  3|  12.|0.1|x]"},
      {9.996, -0.5, 0.4, -123.4, -0.04, "[%10.00|%-.50|  0|-123.|-.0|x]"},
      {-0.5, 0.995, -99.5, 9999.5, 9.96, "[-.50|%1.00|%-100|%10000.|%10.0|x]"},
  };
  for (const auto& c : narrow_cases) {
    const std::vector<TemplateItem> items{TemplateNumber{c.a}, TemplateNumber{c.b},
                                          TemplateNumber{c.c}, TemplateNumber{c.d},
                                          TemplateNumber{c.e}, std::string("xyz")};
    EXPECT_EQ(in_columns(narrow_layout, items), c.line);
    EXPECT_EQ(in_columns(narrow_layout, items), in_steps(narrow_layout.layout(), items)) << c.line;
  }
}

TEST(ColumnLineTest, GivesTheLinesOfTheSixteenDigitForm) {
  const ColumnLayout layouts[] = {ColumnLayout(detail), ColumnLayout(adjacent),
                                  ColumnLayout(four_numbers), ColumnLayout(narrow)};
  const std::string texts[] = {"870115", "88", "", "ABCDEFGHIJ"};
  std::mt19937_64 random(20261225);
  int within_columns = 0;
  int numbers = 0;
  for (int n = 0; n < lines_swept; ++n) {
    const ColumnLayout& layout = layouts[random() % std::size(layouts)];
    ASSERT_TRUE(layout.has_image());
    std::vector<TemplateItem> items;
    for (const TemplateField& field : layout.layout().fields()) {
      if (field.kind == FieldKind::text) {
        items.emplace_back(texts[random() % std::size(texts)]);
        continue;
      }
      const double x = value_near_field_roundings(random);
      items.emplace_back(TemplateNumber{x});
      ++numbers;
      const std::string shown = format_number(field, x);
      if (shown.find('%') == std::string::npos) ++within_columns;
    }
    const std::string expected = in_steps(layout.layout(), items);
    const std::string got = in_columns(layout, items);
    if (got != expected) {
      ADD_FAILURE() << "\"" << got << "\" instead of \"" << expected << "\"";
      break;
    }
  }
  // Most numbers stay within their columns, or the sweep tests the fallback alone.
  EXPECT_GT(within_columns, numbers / 2);
}

TEST(ColumnLineTest, ItemsThatDoNotMatchTheFieldsGiveTheFormattersLine) {
  const TemplateItem date = std::string("870115");
  const TemplateItem year = std::string("88");
  const TemplateItem one = TemplateNumber{1.5};
  const TemplateItem two = TemplateNumber{-2.25};
  const TemplateItem wide = TemplateNumber{1e20};
  const struct {
    std::string_view template_text;
    std::vector<TemplateItem> items;
    bool has_image;
  } cases[] = {
      {detail, {}, true},                                 // no item: an empty line
      {detail, {date, year, one}, true},                  // fields left over are not written
      {detail, {date, year, one, wide, two, two}, true},  // a number too wide for its columns
      {"\\  \\ ##.# ", {date, one, year, two}, true},     // an item left over starts again
      {"!##.##", {date, one, year, wide, date}, true},    // again, and out of the columns
      {"& ##.##", {date, one}, false},                    // a text field of the whole text
      {"\\ \\ $$##.## ##.##", {date, one, two}, false},   // a numeric field with options
      {"\\    \\ ##.####", {date, one}, false},           // more decimals than columns take
  };
  for (const auto& c : cases) {
    const ColumnLayout layout(c.template_text);
    EXPECT_EQ(layout.has_image(), c.has_image) << c.template_text;
    EXPECT_EQ(in_columns(layout, c.items), format_template(c.template_text, c.items))
        << c.template_text;
  }
}

TEST(ColumnLineTest, AnItemOfTheOtherKindFailsAsInTheFormatter) {
  const ColumnLayout layout(detail);
  for (const std::size_t wrong : {0u, 1u, 2u, 5u}) {
    ColumnLine line(layout);
    auto place = [&](std::size_t i) {
      if ((i < 2) != (i == wrong)) {
        line.text("870115");
      } else {
        line.number(1.0);
      }
    };
    try {
      for (std::size_t i = 0; i < 6; ++i) place(i);
      ADD_FAILURE() << "no failure for item " << wrong;
    } catch (const RunFailure& failure) {
      EXPECT_STREQ(failure.what(), "Type mismatch") << wrong;
    }
  }
  EXPECT_THROW(ColumnLayout("no field"), RunFailure);
  EXPECT_THROW(ColumnLayout("#####################.###"), RunFailure);
}

}  // namespace
}  // namespace lotwright
