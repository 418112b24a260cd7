// A problem found in an export: the line it stands on (0 for the export as a whole) and what
// is wrong, in words a user can act on. The conversion finds every problem it can before it
// gives up, so that one run names them all.
#pragma once

#include <cstddef>
#include <string>

namespace lotwright::importer {

struct ImportProblem {
  std::size_t line = 0;
  std::string message;

  friend bool operator==(const ImportProblem&, const ImportProblem&) = default;
};

}  // namespace lotwright::importer
