// The dialogue's report output: channel 2, opened by ask_destination, and the end of a
// page as its destination kind wants it: the "Press ENTER to continue" pause on the screen,
// a form feed on a printer (after the console's prompt to set the form before the first
// page), nothing in a file.
#pragma once

#include <string_view>

#include "engine/report_output.h"
#include "engine/report_settings.h"
#include "support/channels/text_channels.h"
#include "support/console/console.h"

namespace lotwright {

class ChannelReportOutput final : public ReportOutput {
 public:
  ChannelReportOutput(Console& console, ChannelTable& channels, const ReportSettings& settings)
      : console_(console), channels_(channels), settings_(settings) {}

  void write_line(std::string_view text) override;
  void write_figures_line(std::string_view text) override;
  void end_page(bool first) override;

 private:
  Console& console_;
  ChannelTable& channels_;
  const ReportSettings& settings_;
};

}  // namespace lotwright
