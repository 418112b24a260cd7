// The stages of a run after the transaction file has been read, once each and in order,
// for the dialogue and the command alike: the lots matched, the year limit and the ranges
// it selects, the destination and the security name, the report written.
#pragma once

#include "engine/report_writer.h"
#include "engine/run_answers.h"
#include "main/run_state.h"

namespace lotwright {

// Takes the run's answers as the stages need them; returns what the report showed.
ReportSummary match_and_report(RunAnswers& answers, RunState& state);

}  // namespace lotwright
