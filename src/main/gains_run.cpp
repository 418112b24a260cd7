/*
 * Takes a run from the filled transaction lists to the written report, leaving the intermediate
 * results in RunState for the callers.
 */
#include "main/gains_run.h"

#include "engine/lot_matching.h"
#include "engine/year_selection.h"

namespace lotwright {

ReportSummary match_and_report(RunAnswers& answers, RunState& state) {
  // Stored before the first answer is taken, so that a dialogue ended by an answer can still name
  // these sales.
  state.uncovered_sales = match_lots(state.lists, state.short_term, state.long_term);

  state.year_limit = answers.year_limit();
  state.short_range = select_year_range(state.short_term, state.year_limit);
  state.long_range = select_year_range(state.long_term, state.year_limit);

  ReportOutput& output = answers.destination(state.report);
  state.report.security_name = answers.security_name();
  return write_report(output, state.report, state.short_term, state.short_range, state.long_term,
                      state.long_range);
}

}  // namespace lotwright
