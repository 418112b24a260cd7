// Where the lines of a report go, and what ends one of its pages there: the dialogue's
// channel 2, paged on the console for the screen and the printer, or the report file that
// the command writes whole.
#pragma once

#include <string_view>

namespace lotwright {

class ReportOutput {
 public:
  // A fixed line: a heading, a rule, the spacer, the page header.
  virtual void write_line(std::string_view text) = 0;
  // A line of figures as the formatter built it, however wide, then the line end.
  virtual void write_figures_line(std::string_view text) = 0;
  // Ends a page before the next one starts; `first` for the first time, before anything is
  // written.
  virtual void end_page(bool first) = 0;

 protected:
  ~ReportOutput() = default;
};

}  // namespace lotwright
