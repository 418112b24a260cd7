// The dialogue's side of the transaction file: the channel the driver reads it on, the
// fault dialogue for a line that breaks a rule of the file, and the exit statuses of the
// ends of reading that write no report.
#pragma once

#include <string_view>

#include "support/console/console.h"

namespace lotwright {

inline constexpr std::string_view transaction_guide_line =
    "YYMMDD DDDDDDDDDDDDDDDDDDDDD AAAAAAAAAA PPPPPPPPPP SSSSSSSSS";
// The channel on which the driver has opened the transaction file for reading.
inline constexpr int transaction_channel = 1;

// The exit statuses of the ends of reading that write no report, apart from every other
// status of the program: 0 (a report, END, a break), 1 and 2 (the command line), the
// failure numbers (5 to 76) and 99 (a fault of the program itself).
inline constexpr int cancelled_status = 80;  // Cancel in the fault dialogue
inline constexpr int too_many_purchases_status = 81;
inline constexpr int too_many_liquidations_status = 82;

// The fault dialogue for one line: the line under the column guide, the message, and the
// question Ignore or Cancel. Returns when the user chose Ignore (any answer not beginning
// with C or c); Cancel ends the program with cancelled_status and the message. Its text
// stays on the screen.
void report_transaction_error(Console& console, std::string_view line, std::string_view message);

}  // namespace lotwright
