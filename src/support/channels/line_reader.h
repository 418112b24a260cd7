// Reading text lines from a source of blocks. On files and host devices a CR, an LF, or a
// CR with an LF directly after it ends a line; from the keyboard a CR alone ends it and an
// LF stays in the line. NUL is dropped, and on a disk file SUB ends the text. Lines hold at
// most 32,766 characters.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "support/channels/line_taker.h"

namespace lotwright {

inline constexpr std::size_t longest_line = 32766;

class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // Up to `capacity` bytes (at least 1) into `into`; 0 at the end. A refusal raises the
  // RunFailure it stands for.
  virtual std::size_t read_block(char* into, std::size_t capacity) = 0;
};

enum class LineEnds {
  // Disk files and host devices: a CR ends a line, and an LF directly after it goes with
  // it; an LF alone ends a line too. So A LF CR B is A, an empty line, and B.
  text,
  // The keyboard: a CR ends a line and nothing more is read. An LF stays in the line, with
  // the LFs directly after it and one CR after them, which then does not end the line.
  keyboard,
};

struct LineRules {
  bool sub_ends_text = true;  // a disk file: SUB is never taken, and nothing after it
  LineEnds line_ends = LineEnds::text;
};

class LineReader {
 public:
  // `capacity`: the block size, in bytes, asked of the source at each read.
  LineReader(BlockSource& source, std::size_t capacity, LineRules rules);

  // Whether no further character can be read; reads ahead without taking anything.
  bool at_end();
  // The next line without its line end, into `line`, whose old contents go and whose
  // storage is kept, so that a reader of many lines allocates once for the longest. Fails
  // with "Input past end of file" at the end, "Illegal function call" once 32,767 bytes have
  // been read into the line (so a source of nothing but NULs ends too), and "Out of string
  // space" when memory runs out.
  void read_line(std::string& line);
  // Every line from here to the end, handed to `taker` one at a time: a line that lies
  // whole in the block, the common line, is handed over where it lies, never copied.
  void read_lines(LineTaker& taker);

 private:
  // at_end() and then, unless at the end, the next line: false at the end. `line` is valid
  // until the next read or end test: it shows the block itself when the line lies whole in
  // it, else `storage`, where it was gathered.
  bool read_line_unless_at_end(std::string& storage, std::string_view& line);
  bool next_available();  // a character stands at position_; false at the end
  void take_line(std::string& line);
  void append(std::string& line, const char* from, std::size_t count);
  void count_toward_limit(std::size_t bytes);

  BlockSource& source_;
  LineRules rules_;
  std::size_t capacity_;
  std::unique_ptr<char[]> block_;
  std::size_t position_ = 0;  // the next character of the block
  std::size_t filled_ = 0;    // bytes in the block
  bool more_data_ = true;     // cleared at the end; once clear, every read meets the end
  // Bytes read into the line being taken, the NULs it dropped among them.
  std::size_t line_bytes_ = 0;
};

}  // namespace lotwright
