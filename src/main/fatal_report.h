// The fatal failure report: the one line that ends a run whose failure nobody caught.
#pragma once

#include "host/clock.h"
#include "host/terminal.h"
#include "support/channels/text_channels.h"
#include "support/console/console.h"
#include "support/run/run_failure.h"

namespace lotwright {

// Writes the report line as the console writes text (on the screen it keeps, at its cursor;
// to a redirected standard output as it stands), and to standard error too when standard
// output is not the terminal; closes every channel (pending output is written out), and,
// when both standard streams are the terminal, asks for a key with
// "Hit any key to return to system" after a brief pause. Returns the exit status: the failure's
// number.
int report_fatal_failure(const RunFailure& failure, Console& console, ChannelTable& channels,
                         host::Terminal& terminal, host::Clock& clock);

}  // namespace lotwright
