// Output disk files: what reaches the file, when each block goes, and the column the channel
// keeps over writes, line ends and block boundaries.
#include "support/channels/file_channels.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "fakes/fake_console_device.h"
#include "fakes/fake_file_system.h"
#include "support/run/run_failure.h"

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
    testing::FakeConsoleDevice console;
    auto opened = open_file_for_output(console, files, path, c.block);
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

// A line and its end in one call go out as a write of the line and a line end do: the same
// bytes in the same blocks at the same moments, the same column after, the same failure when
// the disk is full, for lines that end a block, split it, fill it to its last byte or its
// second-to-last, and lines wider than a block.
TEST(FileChannelsTest, ALineInOneCallIsALineWrittenAndEnded) {
  const std::string lines[] = {"",       "a",     "ab",          "abc",     "abcd",
                               "abcdef", "a\rbc", "abcdefghijk", "ab\x01c", std::string(30, 'z')};
  for (const std::size_t block : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 13u, 512u}) {
    for (const std::size_t room :
         {std::size_t{10}, std::size_t{40}, std::numeric_limits<std::size_t>::max()}) {
      testing::FakeFileSystem one_call;
      testing::FakeFileSystem two_calls;
      one_call.entries[path].room = room;
      two_calls.entries[path].room = room;
      testing::FakeConsoleDevice console;
      auto line_at_once = open_file_for_output(console, one_call, path, block);
      auto line_and_end = open_file_for_output(console, two_calls, path, block);
      for (int round = 0; round < 3; ++round) {
        for (const std::string& line : lines) {
          const std::string what = "block " + std::to_string(block) + ", room " +
                                   std::to_string(room) + ", line \"" + line + "\"";
          std::string failure_at_once;
          std::string failure_in_two;
          try {
            // Every other round, the line goes on from characters already written.
            if (round == 1) line_at_once.channel->write("xy");
            line_at_once.channel->write_line(line);
          } catch (const RunFailure& failure) {
            failure_at_once = failure.what();
          }
          try {
            if (round == 1) line_and_end.channel->write("xy");
            line_and_end.channel->write(line);
            line_and_end.channel->end_line();
          } catch (const RunFailure& failure) {
            failure_in_two = failure.what();
          }
          ASSERT_EQ(failure_at_once, failure_in_two) << what;
          ASSERT_EQ(one_call.entries[path].contents, two_calls.entries[path].contents) << what;
          ASSERT_EQ(one_call.write_sizes, two_calls.write_sizes) << what;
          ASSERT_EQ(line_at_once.channel->column(), line_and_end.channel->column()) << what;
        }
      }
      const auto finish = [](OutputChannel& channel) {
        try {
          channel.finish();
        } catch (const RunFailure& failure) {
          return std::string(failure.what());
        }
        return std::string();
      };
      EXPECT_EQ(finish(*line_at_once.channel), finish(*line_and_end.channel));
      EXPECT_EQ(one_call.entries[path].contents, two_calls.entries[path].contents);
      if (room > 1000) {
        std::string all;
        std::string after_xy;
        for (const std::string& line : lines) {
          all += line + "\r\n";
          after_xy += "xy" + line + "\r\n";
        }
        EXPECT_EQ(one_call.entries[path].contents, all + after_xy + all);
      }
    }
  }
}

}  // namespace
}  // namespace lotwright
