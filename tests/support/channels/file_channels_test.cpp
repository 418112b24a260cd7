// Output disk files: what reaches the file, when each block goes, and the column the channel
// keeps over writes, line ends and block boundaries.
#include "support/channels/file_channels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_file_system.h"

namespace lotwright {
namespace {

const std::string path = "/out.txt";

// One step of a run of writes: a text, or a line end when `text` is empty.
struct Step {
  std::string text;
  int column_after;
};

TEST(FileChannelsTest, AnOutputFileKeepsItsColumn) {
  struct Case {
    std::string what;
    std::size_t block;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"characters of code 32 and above count", 512, {{"abc", 3}, {"\t\x01x", 4}}},
      {"a CR starts again", 512, {{"abcd\rxy", 2}, {"z", 3}, {"\r", 0}}},
      {"a line end gives 0", 512, {{"abc", 3}, {"", 0}, {"de", 2}, {"", 0}}},
      {"across blocks", 4, {{"abcdefghij", 10}, {"k", 11}}},
      {"a CR in a block written out", 4, {{"ab\rcdefgh", 6}}},
      {"a line end split by the block", 3, {{"ab", 2}, {"", 0}, {"c", 1}, {"", 0}}},
      {"a line end that fills the block", 4, {{"ab", 2}, {"", 0}, {"cd", 2}}},
      {"8 bits wide", 512, {{std::string(300, 'x'), 44}}},
      {"8 bits wide across blocks", 7, {{std::string(250, 'x'), 250}, {"yyyyyyyy", 2}}},
  };
  for (const Case& c : cases) {
    testing::FakeFileSystem files;
    auto opened = open_file_for_output(files, path, c.block);
    std::string expected;
    for (const Step& step : c.steps) {
      if (step.text.empty()) {
        opened.channel->end_line();
        expected += "\r\n";
      } else {
        opened.channel->write(step.text);
        expected += step.text;
      }
      EXPECT_EQ(opened.channel->column(), step.column_after) << c.what;
      // Each block goes out as soon as it is full, and only then.
      const std::size_t whole = expected.size() / c.block * c.block;
      EXPECT_EQ(files.entries[path].contents, expected.substr(0, whole)) << c.what;
    }
    opened.channel->finish();
    opened.channel->close();
    EXPECT_EQ(files.entries[path].contents, expected) << c.what;
  }
}

}  // namespace
}  // namespace lotwright
