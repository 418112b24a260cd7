// The written file checked by the program's own reading: each number column read back with
// parse_number, as the program reads it, must give the decimal meant, and each line must pass
// the rules by which the program keeps or drops a line, so that no trade the export holds is
// silently left out or misread by the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/exact_decimal.h"

namespace lotwright::importer {

// Whether the program reads the column's text as `meant`: the double it reads, written with
// as many decimals as `meant` has, gives `meant` again.
bool reads_back_as(std::string_view column, const ExactDecimal& meant);

// The rules of the program that the line breaks: shorter than 60 characters, an amount or a
// price less than 0.005 in size, shares less than 0.005 in size, amount and shares of
// different signs. Each is named with what the program would do.
std::vector<std::string> transaction_line_problems(std::string_view line);

}  // namespace lotwright::importer
