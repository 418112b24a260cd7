// The speed of the line reader's scan: 16 MB of lines handed over by read_lines from blocks
// of 512 bytes (a channel's) and of 65536 (the command's), without the system calls that the
// whole runs of bench/measure_runs.py also pay for; bytes and lines per second are printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "support/channels/line_reader.h"

namespace {

constexpr std::size_t text_size = 16 * 1024 * 1024;

// Lines of one kind, repeated to text_size bytes.
std::string repeated(std::string_view line) {
  std::string text;
  text.reserve(text_size + line.size());
  while (text.size() < text_size) text += line;
  return text;
}

// A comment line and a trade line as transaction files hold them, and a long line of text.
const std::string& text_of(int kind) {
  static const std::string comments =
      repeated("; a comment line that is long enough to be read but holds no numbers at all\r\n");
  static const std::string trades =
      repeated("870115                       -1234.56    12.345   100.000 TRADE\r\n");
  static const std::string long_lines = repeated(std::string(300, 'x') + "\tend\n");
  return kind == 0 ? comments : kind == 1 ? trades : long_lines;
}

const char* const kind_names[] = {"comment lines", "trade lines", "300-byte lines"};

class TextSource final : public lotwright::BlockSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::size_t read_block(char* into, std::size_t capacity) override {
    const std::size_t count = std::min(capacity, text_.size());
    std::memcpy(into, text_.data(), count);
    text_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view text_;
};

class LineCount final : public lotwright::LineTaker {
 public:
  void take(std::string_view line) override {
    ++lines;
    bytes += line.size();
  }
  std::size_t lines = 0;
  std::size_t bytes = 0;
};

void read_lines(benchmark::State& state) {
  const std::string& text = text_of(static_cast<int>(state.range(0)));
  const auto block = static_cast<std::size_t>(state.range(1));
  state.SetLabel(kind_names[state.range(0)]);
  std::size_t lines = 0;
  for (auto _ : state) {
    TextSource source(text);
    lotwright::LineReader reader(source, block, lotwright::LineRules{});
    LineCount count;
    reader.read_lines(count);
    benchmark::DoNotOptimize(count.bytes);
    lines = count.lines;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines));
}

}  // namespace

BENCHMARK(read_lines)->ArgsProduct({{0, 1, 2}, {512, 65536}})->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
