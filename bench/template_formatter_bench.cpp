// Cost of one report line: format_template on the detail template and on a grand total
// line with overflowing fields, the detail line written into the columns of its layout as the
// report writes it, against snprintf building the same detail line in the same process.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "support/format/column_line.h"
#include "support/format/template_formatter.h"

namespace {

using lotwright::TemplateItem;
using lotwright::TemplateNumber;

constexpr std::string_view detail_template =
    "\\    \\    \\    \\ #######.### #########.## #########.## ##########.##";
constexpr std::string_view grand_total_template =
    "    Grand Total ########.### #########.## #########.## ##########.##";

void BM_DetailLine(benchmark::State& state) {
  const std::vector<TemplateItem> items{std::string("870115"),   std::string("880220"),
                                        TemplateNumber{100.0},   TemplateNumber{1234.5},
                                        TemplateNumber{1000.25}, TemplateNumber{234.25}};
  for (auto _ : state) {
    std::string line = lotwright::format_template(detail_template, items);
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(BM_DetailLine);

void BM_GrandTotalLineWithOverflow(benchmark::State& state) {
  const std::vector<TemplateItem> items{TemplateNumber{12345678.5}, TemplateNumber{12345678901.0},
                                        TemplateNumber{0.0}, TemplateNumber{-1e15}};
  for (auto _ : state) {
    std::string line = lotwright::format_template(grand_total_template, items);
    benchmark::DoNotOptimize(line);
  }
}
BENCHMARK(BM_GrandTotalLineWithOverflow);

void BM_DetailLineInColumns(benchmark::State& state) {
  const lotwright::ColumnLayout layout(detail_template);
  const std::string bought = "870115";
  const std::string sold = "880220";
  std::array<double, 4> numbers{100.0, 1234.5, 1000.25, 234.25};
  for (auto _ : state) {
    benchmark::DoNotOptimize(numbers);  // read anew at every line, as the report's rows are
    lotwright::ColumnLine line(layout);
    line.text(bought);
    line.text(sold);
    for (const double x : numbers) line.number(x);
    std::string_view text = line.finish();
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_DetailLineInColumns);

// The baseline: the same detail line from the C library, which rounds the binary value.
void BM_DetailLineSnprintf(benchmark::State& state) {
  for (auto _ : state) {
    char line[128];
    std::snprintf(line, sizeof line, "%-6s    %-6s %11.3f %12.2f %12.2f %13.2f", "870115", "880220",
                  100.0, 1234.5, 1000.25, 234.25);
    std::string text(line);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_DetailLineSnprintf);

}  // namespace

BENCHMARK_MAIN();
