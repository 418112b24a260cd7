// The characters of a formatted line, gathered in a buffer and appended to the line's string
// a buffer at a time: a report line is a few dozen pieces of a few characters each, and the
// string's own appends cost far more per piece. Flushed by its destructor. Internal to the
// format: offered because TemplateLine, in template_formatter.h, holds one, and column_line.h's
// inline code copies its texts with it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace lotwright {

// Copies text to `to`. A text of up to 16 characters (the pieces and the text fields of a
// line) goes in moves of a fixed size, two of which may overlap, rather than in a call.
inline void copy_short_text(char* to, std::string_view text) {
  const char* from = text.data();
  const std::size_t n = text.size();
  if (n >= 8 && n <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, n);
  }
}

class TextGather {
 public:
  static constexpr std::size_t capacity = 256;

  explicit TextGather(std::string& line) : line_(line) {}
  ~TextGather() { flush(); }
  TextGather(const TextGather&) = delete;
  TextGather& operator=(const TextGather&) = delete;

  TextGather& operator+=(char c) {
    if (size_ == capacity) flush();
    buffer_[size_++] = c;
    return *this;
  }
  TextGather& operator+=(std::string_view text) {
    make_room(text.size());
    if (text.size() > capacity) {
      line_ += text;
      return *this;
    }
    copy_short_text(buffer_.data() + size_, text);
    size_ += text.size();
    return *this;
  }
  void append(std::size_t count, char c) {
    make_room(count);
    if (count > capacity) {
      line_.append(count, c);
      return;
    }
    std::fill_n(buffer_.begin() + static_cast<std::ptrdiff_t>(size_), count, c);
    size_ += count;
  }
  // A text of at most `reach` characters whose storage goes on for `reach` characters from
  // its start: copied as one block, of which the line keeps the text.
  template <std::size_t reach>
  void append_within(std::string_view text) {
    static_assert(reach <= capacity);
    make_room(reach);
    std::memcpy(buffer_.data() + size_, text.data(), reach);
    size_ += text.size();
  }
  // Room for the next `count` characters, count <= reach, which the caller writes over the
  // first `count` characters of `block`.
  template <std::size_t reach>
  char* extend_over(std::size_t count, const std::array<char, reach>& block) {
    static_assert(reach <= capacity);
    make_room(reach);
    char* const start = buffer_.data() + size_;
    std::memcpy(start, block.data(), reach);
    size_ += count;
    return start;
  }

 private:
  void make_room(std::size_t count) {
    if (count > capacity - size_) flush();
  }
  void flush() {
    line_.append(buffer_.data(), size_);
    size_ = 0;
  }

  std::string& line_;
  std::array<char, capacity> buffer_;
  std::size_t size_ = 0;
};

}  // namespace lotwright
