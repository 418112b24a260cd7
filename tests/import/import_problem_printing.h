// Problems shown by their line and message when a test fails.
#pragma once

#include <ostream>

#include "import/import_problem.h"

namespace lotwright::importer {

inline void PrintTo(const ImportProblem& problem, std::ostream* out) {
  *out << problem.line << ": " << problem.message;
}

}  // namespace lotwright::importer
