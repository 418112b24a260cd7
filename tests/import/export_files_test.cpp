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
  struct Case {
    const char* name;
    FakeFileReplacer::Refusals refusals;
    std::optional<std::string> problem;
  };
  const ReplacementResult full{HostError::no_space, "No space left on device"};
  const Case cases[] = {
      {"written", {}, std::nullopt},
      {"a folder",
       {.at_begin = {HostError::is_directory, "Is a directory"}},
       "is not a file; leave out -o to write to standard output"},
      {"a device",
       {.at_begin = {HostError::not_a_file, "Not a regular file"}},
       "is not a file; leave out -o to write to standard output"},
      {"no folder",
       {.at_begin = {HostError::missing_directory, "No such file or directory"}},
       "cannot be written: No such file or directory"},
      {"a full disk", {.at_write = full}, "cannot be written: No space left on device"},
      {"a refused rename",
       {.at_commit = {HostError::access_refused, "Permission denied"}},
       "cannot be written: Permission denied"},
  };
  for (const Case& step : cases) {
    SCOPED_TRACE(step.name);
    FakeFileReplacer replacer;
    replacer.files["out.txt"] = "what was there";
    replacer.refusals["out.txt"] = step.refusals;
    const auto problem = replace_file(replacer, "out.txt", "new", "export.csv");
    EXPECT_EQ(problem, step.problem);
    EXPECT_EQ(replacer.files["out.txt"], step.problem ? "what was there" : "new");
    EXPECT_EQ(replacer.replacements_alive, 0);
  }
}

}  // namespace
}  // namespace lotwright::importer
