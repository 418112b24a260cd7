// The program driver: the start screen, the transaction-file dialogue, then every stage of
// the computation once, in order, until the report is written and the run ends.
#pragma once

#include <string>
#include <string_view>

#include "host/clock.h"
#include "host/file_system.h"
#include "host/printers.h"
#include "host/speaker.h"
#include "host/terminal.h"
#include "support/channels/text_channels.h"
#include "support/console/console.h"

namespace lotwright {

// What the program needs of the machine it runs on.
struct Host {
  host::Terminal& terminal;
  host::Clock& clock;
  host::Speaker& speaker;
  host::FileSystem& files;
  host::Printers& printers;
};

// Runs the program from the start screen to its end and gives the exit status: 0 after
// the report, END and a break; the status of an end without the report (Cancel, a list
// limit), whose message also goes to standard error when standard output is not the
// terminal; the failure's number after the fatal failure report. Every end names on
// standard error the sales whose shares no purchase covered.
int run_program(const Host& host);

void show_start_screen(Console& console);
// A non-empty name that could be opened for reading; "END" or "end" ends the program.
std::string ask_transaction_file(Console& console, ChannelTable& channels);
// Opens the name on channel 4 and closes it again; any failure of the open means false.
bool input_file_exists(ChannelTable& channels, std::string_view name);

}  // namespace lotwright
