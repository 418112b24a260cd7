// The speed of parse_number on the texts of transaction columns, against the C library's
// strtod and std::from_chars on the same texts, with the ratios printed after the runs.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/numbers/number_text.h"

namespace {

constexpr int texts_per_set = 4096;

// Right-aligned column texts as the transaction file holds them.
std::vector<std::string> make_texts(const char* format, double scale, double negative_share,
                                    std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> magnitude(0.0, scale);
  std::bernoulli_distribution negative(negative_share);
  std::vector<std::string> texts;
  for (int i = 0; i < texts_per_set; ++i) {
    char buffer[32];
    const double value = negative(random) ? -magnitude(random) : magnitude(random);
    std::snprintf(buffer, sizeof buffer, format, value);
    texts.emplace_back(buffer);
  }
  return texts;
}

// Amounts: 10 characters with two decimals ("   1234.56", "  -960.00"); prices: 10 characters
// with three decimals; share counts: 9 characters, whole or with three decimals.
const std::vector<std::string>& texts_of(int set) {
  static const std::vector<std::string> amounts = make_texts("%10.2f", 99999.0, 0.2, 1);
  static const std::vector<std::string> prices = make_texts("%10.3f", 999.0, 0.0, 2);
  static const std::vector<std::string> shares = [] {
    std::vector<std::string> texts = make_texts("%9.3f", 9999.0, 0.0, 3);
    const std::vector<std::string> whole = make_texts("%9.0f", 99999.0, 0.0, 4);
    for (std::size_t i = 0; i < texts.size(); i += 2) texts[i] = whole[i];
    return texts;
  }();
  return set == 0 ? amounts : set == 1 ? prices : shares;
}

const char* const set_names[] = {"amounts", "prices", "shares"};

template <typename Parse>
void run(benchmark::State& state, Parse parse) {
  const std::vector<std::string>& texts = texts_of(static_cast<int>(state.range(0)));
  state.SetLabel(set_names[state.range(0)]);
  for (auto _ : state) {
    double sum = 0;
    for (const std::string& text : texts) sum += parse(text);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

void scan_with_parse_number(benchmark::State& state) {
  run(state, [](const std::string& text) { return lotwright::parse_number(text); });
}

void scan_with_strtod(benchmark::State& state) {
  run(state, [](const std::string& text) { return std::strtod(text.c_str(), nullptr); });
}

// from_chars takes no leading blanks: they are passed over first, as strtod does.
void scan_with_from_chars(benchmark::State& state) {
  run(state, [](const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && *first == ' ') ++first;
    double value = 0;
    std::from_chars(first, last, value);
    return value;
  });
}

// The console report, then parse_number's time per text against each baseline: the median
// when the runs are repeated (--benchmark_repetitions), else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!single && !median) continue;
      const int set = std::stoi(run.run_name.args);
      nanoseconds_[set][run.run_name.function_name] = run.GetAdjustedCPUTime() / texts_per_set;
    }
  }

  void print_ratios() const {
    std::printf("\n%-8s %14s %10s %14s %16s %18s\n", "texts", "parse_number", "strtod",
                "from_chars", "strtod/parse", "from_chars/parse");
    for (const auto& [set, times] : nanoseconds_) {
      if (times.size() != 3) continue;  // a filter left out one of the three
      const double ours = times.at("parse_number");
      std::printf("%-8s %11.2f ns %7.2f ns %11.2f ns %16.2f %18.2f\n", set_names[set], ours,
                  times.at("strtod"), times.at("from_chars"), times.at("strtod") / ours,
                  times.at("from_chars") / ours);
    }
  }

 private:
  std::map<int, std::map<std::string, double>> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RegisterBenchmark("parse_number", scan_with_parse_number)->DenseRange(0, 2);
  benchmark::RegisterBenchmark("strtod", scan_with_strtod)->DenseRange(0, 2);
  benchmark::RegisterBenchmark("from_chars", scan_with_from_chars)->DenseRange(0, 2);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
