#include "import/export_files.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_file_replacer.h"

namespace lotwright::importer {
namespace {

using host::HostError;
using host::ReplacementResult;
using testing::FakeFileReplacer;

// The transaction file is in place only when every step of its replacement went through;
// a refusal at any step leaves the file as it was and names the step's reason.
TEST(ReplaceFileTest, TheFileIsInPlaceOnlyWhenEveryStepWentThrough) {
  using Refusals = FakeFileReplacer::Refusals;
  struct Case {
    const char* name;
    ReplacementResult Refusals::*step;  // the step refused, or none
    HostError error;
    const char* reason;
    std::optional<std::string> problem;
  };
  const Case cases[] = {
      {"written", nullptr, HostError::none, "", std::nullopt},
      {"a folder", &Refusals::at_begin, HostError::is_directory, "Is a directory",
       "is not a file; leave out -o to write to standard output"},
      {"a device", &Refusals::at_begin, HostError::not_a_file, "Not a regular file",
       "is not a file; leave out -o to write to standard output"},
      {"no folder", &Refusals::at_begin, HostError::missing_directory, "No such file or directory",
       "cannot be written: No such file or directory"},
      {"a full disk", &Refusals::at_write, HostError::no_space, "No space left on device",
       "cannot be written: No space left on device"},
      {"a refused rename", &Refusals::at_commit, HostError::access_refused, "Permission denied",
       "cannot be written: Permission denied"},
  };
  for (const Case& step : cases) {
    SCOPED_TRACE(step.name);
    FakeFileReplacer replacer;
    replacer.files["out.txt"] = "what was there";
    if (step.step != nullptr) replacer.refusals["out.txt"].*step.step = {step.error, step.reason};
    const auto problem = replace_file(replacer, "out.txt", "new", "export.csv");
    EXPECT_EQ(problem, step.problem);
    EXPECT_EQ(replacer.files["out.txt"], step.problem ? "what was there" : "new");
    EXPECT_EQ(replacer.replacements_alive, 0);
  }
}

}  // namespace
}  // namespace lotwright::importer
