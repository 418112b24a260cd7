#include "import/export_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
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

// A file past the bounds of any export is refused where it passes them, its line named,
// rather than read until memory runs out.
TEST(ReadWholeFileTest, ALineOrAFilePastTheBoundsOfAnExportIsRefused) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("export-bounds-" + std::to_string(::getpid()));
  const auto write = [&](const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  };
  const std::string longest(longest_export_line, 'x');
  write("a\r\nb\n" + longest + "\r" + longest + "\n");
  EXPECT_EQ(read_whole_file(path.string()).bytes->size(), 5 + 2 * (longest.size() + 1));
  write("a\r\nb\rc\n" + longest + "y\n");
  const FileContent refused = read_whole_file(path.string());
  EXPECT_EQ(refused.bytes, std::nullopt);
  EXPECT_EQ(refused.line, 4u);
  EXPECT_EQ(refused.problem, "the line is longer than 1 MB, which no line of an export is");
  std::filesystem::remove(path);

  const FileContent zeros = read_whole_file("/dev/zero");
  EXPECT_EQ(zeros.bytes, std::nullopt);
  EXPECT_EQ(zeros.line, 1u);
}

}  // namespace
}  // namespace lotwright::importer
