#include "support/format/internal/template_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace lotwright {
namespace {

// A field written compactly: kind, extent in the template and the parts that matter.
std::string describe(const TemplateField& f) {
  std::string s = std::to_string(f.start) + "-" + std::to_string(f.end) + " ";
  if (f.kind == FieldKind::text) {
    return s + (f.whole_text ? "text*" : "text" + std::to_string(f.width));
  }
  s += "num" + std::to_string(f.positions);
  if (f.has_point) s += "." + std::to_string(f.decimals);
  if (f.thousands) s += " ,";
  if (f.sign == SignPlacement::plus_in_front) s += " +front";
  if (f.sign == SignPlacement::minus_behind) s += " -behind";
  if (f.sign == SignPlacement::plus_behind) s += " +behind";
  if (f.dollar) s += " $";
  if (f.asterisk_fill) s += " *";
  if (f.exponent_digits > 0) s += " ^" + std::to_string(f.exponent_digits);
  return s;
}

std::vector<std::string> scan_all(std::string_view text) {
  std::vector<std::string> fields;
  TemplateScanner scanner(text);
  while (const auto field = scanner.next_field()) fields.push_back(describe(*field));
  return fields;
}

struct ScanCase {
  std::string_view text;
  std::vector<std::string> fields;
};

TEST(TemplateScanTest, FindsTheFieldsInOrder) {
  const ScanCase cases[] = {
      // The report's templates.
      {"\\    \\    \\    \\ #######.### #########.## #########.## ##########.##",
       {"0-6 text6", "10-16 text6", "17-28 num7.3", "29-41 num9.2", "42-54 num9.2",
        "55-68 num10.2"}},
      {"          \\    \\########.### #########.## #########.## ##########.##",
       {"10-16 text6", "16-28 num8.3", "29-41 num9.2", "42-54 num9.2", "55-68 num10.2"}},
      {"    Grand Total ########.### #########.## #########.## ##########.##",
       {"16-28 num8.3", "29-41 num9.2", "42-54 num9.2", "55-68 num10.2"}},
      // Text fields.
      {"\\\\", {"0-2 text2"}},
      {"a!b&c", {"1-2 text1", "3-4 text*"}},
      {"\\ x\\", {}},  // only "\" blanks "\" is a field
      {"\\   ", {}},
      {"\\", {}},
      // Numeric fields: points, the point without decimals, a lone point, the end.
      {"#", {"0-1 num1"}},
      {".#", {"0-2 num0.1"}},
      {"##.", {"0-3 num2.0"}},
      {"##..#", {"0-3 num2.0", "3-5 num0.1"}},
      {"x. y.", {}},
      {"##.#.##", {"0-4 num2.1", "4-7 num0.2"}},
      {"## and ##", {"0-2 num2", "7-9 num2"}},
      // Escapes.
      {"_#_!_&_\\ \\", {}},
      {"__#", {"2-3 num1"}},
      {"#_", {"0-1 num1"}},
      // Separators: among the positions, before the point; not before a blank.
      {"#,###.##", {"0-8 num5.2 ,"}},
      {"##,.##", {"0-6 num3.2 ,"}},
      {"##, ##", {"0-2 num2", "4-6 num2"}},
      {",##", {"1-3 num2"}},
      // Signs.
      {"+##.##", {"0-6 num3.2 +front"}},
      {"+.##", {"0-4 num1.2 +front"}},
      {"+ ##", {"2-4 num2"}},
      {"##-", {"0-3 num2 -behind"}},
      {"##.##+", {"0-6 num2.2 +behind"}},
      {"+##-", {"0-3 num3 +front"}},  // one sign per field: the "-" is literal
      {"##-##", {"0-3 num2 -behind", "3-5 num2"}},
      {"+", {}},
      // Dollar and asterisks.
      {"$$##.##", {"0-7 num4.2 $"}},
      {"**##", {"0-4 num4 *"}},
      {"**$#,###", {"0-8 num8 , $ *"}},
      {"$$", {"0-2 num2 $"}},
      {"$#", {"1-2 num1"}},
      {"*#", {"1-2 num1"}},
      {"+$$#", {"0-4 num4 +front $"}},
      // Carets: four or five after the digits; fewer are literal.
      {"##.##^^^^", {"0-9 num2.2 ^2"}},
      {"##.##^^^^^^", {"0-10 num2.2 ^3"}},
      {"#^^^", {"0-1 num1"}},
      {"##.^^^^-", {"0-8 num2.0 -behind ^2"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scan_all(c.text), c.fields) << c.text;
  }
}

TEST(TemplateScanTest, CountsEveryPositionTowardTheLimit) {
  const std::string hashes(30, '#');
  const auto h = [&](std::size_t n) { return hashes.substr(0, n); };
  const struct {
    std::string text;
    bool within;
  } cases[] = {
      {h(24), true},
      {h(25), false},
      {h(22) + "." + h(1), true},   // 22 + 1 + 1
      {h(23) + "." + h(1), false},  // 23 + 1 + 1
      {h(23) + ".", true},          // 23 + 0 + 1
      {h(24) + ".", false},
      {"." + h(23), true},
      {"." + h(24), false},
      {"+**$" + h(20), true},  // 1 + 3 + 20
      {"+**$" + h(21), false},
      {"#,###,###,###,###,###", true},  // 21 positions, the separators among them
      {"#,###,###,###,###,###,###", false},
      {h(24) + "^^^^-", true},  // carets and a sign behind are not positions
  };
  for (const auto& c : cases) {
    TemplateScanner scanner(c.text);
    const auto field = scanner.next_field();
    ASSERT_TRUE(field.has_value()) << c.text;
    EXPECT_EQ(field->end, c.text.size()) << c.text;
    EXPECT_EQ(field->within_limit(), c.within) << c.text;
  }
}

}  // namespace
}  // namespace lotwright
