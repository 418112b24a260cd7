// A number as a numeric field of the report shows it, without the field around it: the
// same digits, rounded half up to the field's decimals on the 16-digit decimal form, but
// no blanks before them, never the "%" of a number too wide for its positions and never
// the exponential form. For text that another program reads (a CSV cell, a summary line).
#pragma once

#include <string>

namespace lotwright {

// x (finite) with `decimals` decimals, 0 or more: 1234.5 with 2 gives "1234.50", -0.004
// gives "-0.00" (a negative value that rounds to zero keeps its minus, as in the report),
// 1e20 gives "100000000000000000000.00", 0.5 with 0 gives "1".
std::string plain_number_text(double x, int decimals);

// The same without the zeros that end its fraction, nor a point they leave alone: shares as
// a message or a CSV cell shows them, 100 for 100.000 and 20.5 for 20.500 with 3 decimals.
std::string trimmed_number_text(double x, int decimals);

}  // namespace lotwright
