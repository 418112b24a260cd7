// What a reader of every line of an Input channel implements: the channel hands it each
// line in turn, where the line lies, so that a file of many lines is read without a call
// through the channel table for each.
#pragma once

#include <string_view>

namespace lotwright {

class LineTaker {
 public:
  // The next line, without its line end; valid during this call only. A failure raised
  // here ends the reading and passes to the reader's caller; the channel being read stays
  // open meanwhile, and a taker never closes it.
  virtual void take(std::string_view line) = 0;

 protected:
  ~LineTaker() = default;
};

}  // namespace lotwright
