// Reading lines from disk files, host devices and the keyboard.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/fake_channels.h"
#include "sweep_size.h"

namespace lotwright {
namespace {

using testing::ChannelRig;
using testing::failure_of;
using Lines = std::vector<std::string>;

// Every line of the file, reading while the end test says there is more; then checks that
// one more read fails as the end demands.
Lines read_all(ChannelRig& rig, int number) {
  Lines lines;
  while (!rig.channels.channel_at_end(number)) lines.push_back(rig.channels.read_line(number));
  EXPECT_EQ(failure_of([&] { rig.channels.read_line(number); }), "Input past end of file");
  EXPECT_TRUE(rig.channels.channel_at_end(number));
  return lines;
}

Lines lines_of_file(const std::string& contents) {
  ChannelRig rig;
  rig.files.add_file("/home/user/t.txt", contents);
  rig.channels.open_channel("t.txt", 1, ChannelMode::input);
  return read_all(rig, 1);
}

TEST(LineReadingTest, LineEndsOfADiskFile) {
  struct Case {
    std::string contents;
    Lines lines;
  };
  const Case cases[] = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\r\nB", {"A", "B"}},  // the last line without a line end, whole
      {"", {}},
      {"\r\n", {""}},
      {"\r\n\r\n", {"", ""}},
      {"A\rB\rC", {"A", "B", "C"}},  // CR alone ends a line
      {"X\r\r\n", {"X", ""}},        // CR CR LF: a line, then an empty line
      {"A\nB", {"A", "B"}},          // LF alone ends a line
      {"A\r\nB", {"A", "B"}},        // CR LF is one line end
      {"A\n\rB", {"A", "", "B"}},    // LF CR is two: no CR goes with an LF
      {"A\n\rB\r\n", {"A", "", "B"}},
      {"A\nB\nC\n", {"A", "B", "C"}},  // the line ends of this system
      {"\n", {""}},
      {"\n\n", {"", ""}},
      {"A\n\n\rB\r", {"A", "", "", "B"}},
      {"A\n\r\rB", {"A", "", "", "B"}},
      {"A\r\n\nB\r\n", {"A", "", "B"}},  // one LF goes with the CR, the next ends a line
      {"A\r\n\r\nB\n\nC", {"A", "", "B", "", "C"}},
      {"A\n\x1A"
       "B\n",
       {"A"}},
      {std::string("A\n\0\rB", 5), {"A", "", "B"}},
      {std::string("A\0\nB", 4), {"A", "B"}},
      {std::string("A\0B\r\n", 5), {"AB"}},
      {std::string("\0\0\r\n", 4), {""}},
      {std::string("AB\r\n\0", 5), {"AB", ""}},  // a NUL is a character, dropped from its line
      {"AB\x1A"
       "CD\r\n",
       {"AB"}},  // SUB ends the line and the file
      {"\x1A"
       "CD",
       {}},
      {"A\r\x1A"
       "B",
       {"A"}},
      {"A\r\n\x1A\r\n", {"A"}},
      {"\x80\xFF\x01\x7F\r\n", {"\x80\xFF\x01\x7F"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lines_of_file(c.contents), c.lines) << ::testing::PrintToString(c.contents);
  }
}

TEST(LineReadingTest, LinesCrossBlockBoundaries) {
  const std::string x511(511, 'x');
  const std::string long_line(1300, 'y');
  struct Case {
    std::string contents;
    Lines lines;
  };
  const Case cases[] = {
      {x511 + "\r\nZ", {x511, "Z"}},        // the LF of the CR is in the next block
      {x511 + "\r\x1A", {x511}},            // so is a SUB after it
      {x511 + "\nZ", {x511, "Z"}},          // an LF at the end of a block
      {x511 + "\n\rZ\r", {x511, "", "Z"}},  // the CR after an LF, in the next block, is its own
      {x511 + "\n\n\n\rZ\r", {x511, "", "", "", "Z"}},
      {std::string(510, 'x') + "\r\n\nZ", {std::string(510, 'x'), "", "Z"}},  // CR LF, then LF
      {std::string(512, 'x') + "\r\n", {std::string(512, 'x')}},
      {long_line + "\r\n" + long_line, {long_line, long_line}},
      {std::string(1023, 'x') + std::string("\0", 1) + "\r\n", {std::string(1023, 'x')}},
      {std::string(1024, 'x') + "\x1A"
                                "tail",
       {std::string(1024, 'x')}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lines_of_file(c.contents), c.lines) << c.contents.size() << " bytes";
  }
}

// The rules of a disk file read one character at a time, as plainly as they are stated:
// a CR ends a line, with an LF directly after it; an LF ends a line; NUL is dropped; SUB
// ends the text. The model the block reader must agree with.
class CharacterModel {
 public:
  explicit CharacterModel(std::string text) : text_(std::move(text)) {}

  bool at_end() {
    if (!next()) return true;
    --position_;
    return false;
  }
  // The next line, or nullopt at the end.
  std::optional<std::string> read_line() {
    auto c = next();
    if (!c) return std::nullopt;
    std::string line;
    while (c) {
      if (*c == '\r') {
        if (const auto after = next(); after && *after != '\n') --position_;
        return line;
      }
      if (*c == '\n') return line;
      if (*c != '\0') line += *c;
      c = next();
    }
    return line;
  }

 private:
  std::optional<char> next() {
    if (!more_ || position_ == text_.size() || text_[position_] == '\x1A') {
      more_ = false;
      return std::nullopt;
    }
    return text_[position_++];
  }

  std::string text_;
  std::size_t position_ = 0;
  bool more_ = true;
};

TEST(LineReadingTest, AgreesWithTheCharacterRulesOnRandomFiles) {
  constexpr int files = testing::sweep_size(3000, 300);
  // Mostly text, with every character that has a rule, so that stops fall anywhere in a
  // word and a block.
  const std::string alphabet = std::string("aaaaaaaaaabbbbbbbb\x80\x1F\t\r\r\n\n\0\0", 27) + "\x1A";
  std::mt19937 random(20240601);
  for (int file = 0; file < files; ++file) {
    const bool with_sub = file % 4 == 0;
    const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 2100)(random);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - (with_sub ? 1 : 2));
    std::string contents;
    for (std::size_t i = 0; i < length; ++i) contents += alphabet[pick(random)];

    CharacterModel model(contents);
    ChannelRig rig;
    rig.files.add_file("/home/user/t.txt", contents);
    rig.channels.open_channel("t.txt", 1, ChannelMode::input);
    for (;;) {
      const bool at_end = model.at_end();
      ASSERT_EQ(rig.channels.channel_at_end(1), at_end) << "file " << file;
      const auto expected = model.read_line();
      if (!expected) {
        ASSERT_EQ(failure_of([&] { rig.channels.read_line(1); }), "Input past end of file");
        break;
      }
      ASSERT_EQ(rig.channels.read_line(1), *expected) << "file " << file;
    }
  }
}

// What takes every line it is handed, as it is handed over.
class LineList final : public LineTaker {
 public:
  void take(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// Long runs of text, so that whole lines lie in a block as often as they cross one, in
// blocks of any record length; read by the end test and the read, or all at once.
TEST(LineReadingTest, AgreesWithTheCharacterRulesOnLongLinesInBlocksOfAnySize) {
  constexpr int files = testing::sweep_size(3000, 300);
  const std::string stops = std::string("\t\x1F\r\n\0\x1A", 6);
  std::mt19937 random(20240713);
  for (int file = 0; file < files; ++file) {
    const bool with_sub = file % 4 == 0;
    const int record_length = file % 3 == 0 ? 512 : 1 + static_cast<int>(random() % 700);
    std::string contents;
    const std::size_t length = random() % 3000;
    while (contents.size() < length) {
      contents.append(random() % 100, static_cast<char>('a' + random() % 26));
      const auto end = random() % 4;
      if (end == 0) contents += "\r\n";
      if (end == 1) contents += '\n';
      if (end >= 2) contents += stops[random() % (with_sub ? stops.size() : stops.size() - 1)];
    }

    CharacterModel model(contents);
    ChannelRig rig;
    rig.files.add_file("/home/user/t.txt", contents);
    rig.channels.open_channel("t.txt", 1, ChannelMode::input, record_length);
    if (file % 2 == 0) {
      LineList taken;
      rig.channels.read_lines(1, taken);
      std::vector<std::string> expected;
      while (const auto next = model.read_line()) expected.push_back(*next);
      ASSERT_EQ(taken.lines, expected) << "file " << file << ", record length " << record_length;
      continue;
    }
    std::string line;
    for (;;) {
      const bool at_end = model.at_end();
      const auto expected = model.read_line();
      ASSERT_EQ(rig.channels.channel_at_end(1), at_end) << "file " << file;
      if (!expected) break;
      rig.channels.read_line(1, line);
      ASSERT_EQ(line, *expected) << "file " << file << ", record length " << record_length;
    }
  }
}

TEST(LineReadingTest, AtMost32766BytesAreReadIntoALineTheDroppedNulsAmongThem) {
  const std::string longest(32766, 'a');
  const std::string nul(1, '\0');
  const std::string with_nuls = nul + std::string(32764, 'a') + nul;  // 32,766 bytes
  struct Case {
    std::string contents;
    Lines lines;
  };
  const Case read[] = {
      {longest + "\r\n" + "b", {longest, "b"}},
      {longest, {longest}},
      // The LFs that end lines are not in them and do not count.
      {std::string(32765, 'a') + "\n\n", {std::string(32765, 'a'), ""}},
      {longest + "\n\r", {longest, ""}},
      // A dropped NUL was read all the same: it counts.
      {with_nuls + "\r\nb", {std::string(32764, 'a'), "b"}},
      {std::string(32766, '\0') + "\r\n", {""}},
      // Each line counts from 0.
      {std::string(20000, '\0') + "\r\n" + std::string(20000, '\0'), {"", ""}},
  };
  for (const auto& c : read) EXPECT_EQ(lines_of_file(c.contents), c.lines) << c.contents.size();

  for (const std::string& too_long :
       {longest + "a", longest + "a\r\n", longest + "a\n", std::string(40000, 'a'), nul + longest,
        longest + nul, with_nuls + nul + "\r\n", std::string(32767, '\0'),
        std::string(100000, '\0')}) {
    ChannelRig rig;
    rig.files.add_file("/home/user/t.txt", too_long);
    rig.channels.open_channel("t.txt", 1, ChannelMode::input);
    EXPECT_EQ(failure_of([&] { rig.channels.read_line(1); }), "Illegal function call")
        << too_long.size();
  }

  // A device that gives NULs without end (/dev/zero) ends in the same failure.
  ChannelRig zeros;
  zeros.files.add_device("/dev/zero", std::string(100000, '\0'));
  zeros.channels.open_channel("/dev/zero", 1, ChannelMode::input);
  EXPECT_FALSE(zeros.channels.channel_at_end(1));
  EXPECT_EQ(failure_of([&] { zeros.channels.read_line(1); }), "Illegal function call");
  EXPECT_EQ(zeros.files.read_sizes.size(), 32767u);
}

TEST(LineReadingTest, ADiskFileIsReadInBlocksOfTheRecordLength) {
  const std::string contents = std::string(1500, 'x') + "\r\n" + std::string(300, 'y');
  ChannelRig rig;
  rig.files.add_file("/home/user/t.txt", contents);
  rig.channels.open_channel("t.txt", 1, ChannelMode::input);
  EXPECT_EQ(read_all(rig, 1), (Lines{std::string(1500, 'x'), std::string(300, 'y')}));
  // 1802 bytes are four blocks, and a fifth read meets the end.
  EXPECT_EQ(rig.files.read_sizes, (std::vector<std::size_t>(5, 512)));

  ChannelRig small;
  small.files.add_file("/home/user/t.txt", "AB\r\nCD");
  small.channels.open_channel("t.txt", 1, ChannelMode::input, 4);
  EXPECT_EQ(read_all(small, 1), (Lines{"AB", "CD"}));
  EXPECT_EQ(small.files.read_sizes, (std::vector<std::size_t>{4, 4, 4}));
}

TEST(LineReadingTest, TheEndTestReadsNothingAway) {
  ChannelRig rig;
  rig.files.add_file("/home/user/t.txt", "A\r\nB");
  rig.channels.open_channel("t.txt", 1, ChannelMode::input);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(rig.channels.channel_at_end(1));
  EXPECT_EQ(rig.channels.read_line(1), "A");
  EXPECT_FALSE(rig.channels.channel_at_end(1));
  EXPECT_EQ(rig.channels.read_line(1), "B");
  EXPECT_TRUE(rig.channels.channel_at_end(1));
  // Once the end is met it stays met: the file is not read again.
  const auto reads = rig.files.read_sizes.size();
  rig.files.entries.at("/home/user/t.txt").contents += "more\r\n";
  EXPECT_TRUE(rig.channels.channel_at_end(1));
  EXPECT_EQ(failure_of([&] { rig.channels.read_line(1); }), "Input past end of file");
  EXPECT_EQ(rig.files.read_sizes.size(), reads);
}

TEST(LineReadingTest, AHostDeviceIsReadACharacterAtATimeWithoutTheSubRule) {
  ChannelRig rig;
  rig.files.add_device("/dev/ttyS0",
                       "AB\x1A"
                       "CD\r\nEF\r\x1A\nGH\n\rIJ");
  rig.channels.open_channel("/dev/ttyS0", 1, ChannelMode::input);
  // The line ends are those of a disk file: CR, LF, and CR LF as one.
  EXPECT_EQ(read_all(rig, 1), (Lines{"AB\x1A"
                                     "CD",
                                     "EF", "\x1A", "GH", "", "IJ"}));
  for (const auto size : rig.files.read_sizes) EXPECT_EQ(size, 1u);
}

TEST(LineReadingTest, ReadRefusalsFailByKind) {
  using host::HostError;
  struct Case {
    bool device;
    HostError error;
    std::string failure;
  };
  const Case cases[] = {
      {false, HostError::access_refused, "Path/File access error"},
      {false, HostError::other, "Path/File access error"},
      {false, HostError::locked, "Permission denied"},
      {false, HostError::not_ready, "Disk not ready"},
      {false, HostError::medium_unknown, "Disk-media error"},
      {false, HostError::device_error, "Device I/O error"},
      {true, HostError::other, "Device I/O error"},
      {true, HostError::not_ready, "Device timeout"},
      {true, HostError::locked, "Permission denied"},
  };
  for (const auto& c : cases) {
    ChannelRig rig;
    auto& entry = c.device ? rig.files.add_device("/home/user/t", "AB\r\nCD")
                           : rig.files.add_file("/home/user/t", "AB\r\nCD");
    entry.read_error = c.error;
    rig.channels.open_channel("t", 1, ChannelMode::input);
    EXPECT_EQ(failure_of([&] { rig.channels.channel_at_end(1); }), c.failure);
  }
  // A refusal in the middle of a line fails that read.
  ChannelRig rig;
  auto& entry = rig.files.add_file("/home/user/t", std::string(600, 'x'));
  entry.read_error = HostError::device_error;
  entry.read_error_after = 512;
  rig.channels.open_channel("t", 1, ChannelMode::input);
  EXPECT_EQ(failure_of([&] { rig.channels.read_line(1); }), "Device I/O error");
}

TEST(LineReadingTest, TheKeyboardEndsALineAtCrWithoutReadingOn) {
  struct Case {
    std::string keys;
    Lines lines;
    int waits;  // keys asked for: none beyond the CR
  };
  const Case cases[] = {
      {"AB\r", {"AB"}, 3},
      {"A\r\nB\r", {"A", "\nB"}, 5},
      {"A\n\rB\r", {"A\n\rB"}, 5},
      {std::string("A\0B\r", 4), {"AB"}, 4},  // keys without a character code
      {"AB", {"AB"}, 3},                      // input ends: the line ends with it
      {"\x1A"
       "B\r",
       {"\x1A"
        "B"},
       3},
  };
  for (const auto& c : cases) {
    ChannelRig rig;
    rig.console.type(c.keys);
    rig.channels.open_channel("KYBD:", 1, ChannelMode::input);
    Lines lines;
    for (std::size_t i = 0; i < c.lines.size(); ++i) lines.push_back(rig.channels.read_line(1));
    EXPECT_EQ(lines, c.lines) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(rig.console.waits, c.waits) << ::testing::PrintToString(c.keys);
  }
  ChannelRig rig;
  rig.channels.open_channel("kybd:", 1, ChannelMode::input);
  EXPECT_EQ(failure_of([&] { rig.channels.read_line(1); }), "Input past end of file");
}

}  // namespace
}  // namespace lotwright
