/*
 * Sends report lines to the report channel and handles page ends by the kind in settings_, read at
 * each call. Console, channels and settings are held by reference, so they must outlive this
 * object.
 */
#include "engine/channel_report_output.h"

#include <string>

#include "support/console/value_answers.h"

namespace lotwright {
namespace {

constexpr std::string_view form_feed = "\f";

}  // namespace

void ChannelReportOutput::write_line(std::string_view text) {
  channels_.write_line(report_channel, text);
}

void ChannelReportOutput::write_figures_line(std::string_view text) {
  channels_.write_chars_then_end_line(report_channel, text);
}

// With `first` set, this prepares the destination before any page is written; otherwise it closes
// the page just written.
void ChannelReportOutput::end_page(bool first) {
  if (!first) {
    switch (settings_.kind) {
      case DestinationKind::screen:
        // The pause comes before the clearing, or the page would vanish unread.
        console_.move_cursor(25, 1);
        ask_text(console_, "Press ENTER to continue", QuestionMark::yes);
        console_.clear_screen();
        break;
      case DestinationKind::printer:
        channels_.write_line(report_channel, form_feed);
        break;
      case DestinationKind::file:
        break;
    }
    return;
  }
  switch (settings_.kind) {
    case DestinationKind::screen:
      console_.clear_screen();
      break;
    case DestinationKind::printer:
      console_.print_line("Ready " + settings_.destination + " and set form to top of page");
      ask_text(console_, "Press ENTER when ready", QuestionMark::yes);
      break;
    case DestinationKind::file:
      break;
  }
}

}  // namespace lotwright
