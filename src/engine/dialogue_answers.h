// The dialogue's answers: every decision of the run asked of the user on the console, in
// the order of its screens. A bad line shows the fault dialogue (Ignore or Cancel), a full
// list ends the program with its message on a cleared screen, and the report goes where
// the destination prompt names, on channel 2.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/channel_report_output.h"
#include "engine/run_answers.h"
#include "support/channels/text_channels.h"
#include "support/console/console.h"

namespace lotwright {

class DialogueAnswers final : public RunAnswers {
 public:
  DialogueAnswers(Console& console, ChannelTable& channels)
      : console_(console), channels_(channels) {}

  void bad_line(std::string_view line, std::string_view message) override;
  // "Too many purchases, program maximum is 100" on a cleared screen, then the end.
  [[noreturn]] void list_full(TransactionList list) override;
  YearLimit year_limit() override;
  // Asks at row 7 and opens channel 2; a failure of the open is not caught.
  ReportOutput& destination(ReportSettings& settings) override;
  // Asks at row 8.
  std::string security_name() override;

 private:
  Console& console_;
  ChannelTable& channels_;
  std::optional<ChannelReportOutput> output_;
};

}  // namespace lotwright
