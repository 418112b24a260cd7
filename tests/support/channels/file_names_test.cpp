/*
 * Checks how a typed file name becomes a path on the host, in two steps. complete_file_name works
 * from the name and the current directory: it drops the drive, turns backslashes into slashes,
 * resolves dots, and fails with a message when the name is malformed or too long. find_host_path
 * then looks the path up among the host's files without regard to case. The path keeps the typed
 * case for that lookup, while full_name is the same path in capitals.
 */
#include "support/channels/file_names.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_channels.h"
#include "fakes/fake_file_system.h"

namespace lotwright {
namespace {

using testing::failure_of;

// The current directory for relative names. It is optional because a host may have none to give,
// which has a test of its own below.
const std::optional<std::string> home = "/home/user";

TEST(FileNamesTest, CompletesUnderTheCurrentDirectory) {
  struct Case {
    std::string name;
    std::string path;
    std::string full_name;
  };
  // C: is dropped in either case, and what follows may still be relative. "../../x" starts at
  // /home/user, goes up to /home and then to /, and ends as /x. A trailing or doubled slash adds
  // no component, so "dir/" and "a//b" complete without one.
  const Case cases[] = {
      {"trades.txt", "/home/user/trades.txt", "/HOME/USER/TRADES.TXT"},
      {"C:trades.txt", "/home/user/trades.txt", "/HOME/USER/TRADES.TXT"},
      {"c:Trades.Txt", "/home/user/Trades.Txt", "/HOME/USER/TRADES.TXT"},
      {"/data/x", "/data/x", "/DATA/X"},
      {"\\data\\x", "/data/x", "/DATA/X"},
      {"C:\\data/x.y", "/data/x.y", "/DATA/X.Y"},
      {"sub\\dir/file", "/home/user/sub/dir/file", "/HOME/USER/SUB/DIR/FILE"},
      // The host has long names: no dot goes into a long component.
      {"ABCDEFGHIJ", "/home/user/ABCDEFGHIJ", "/HOME/USER/ABCDEFGHIJ"},
      {"abcdefghijklm.text", "/home/user/abcdefghijklm.text", "/HOME/USER/ABCDEFGHIJKLM.TEXT"},
      {"SCRN", "/home/user/SCRN", "/HOME/USER/SCRN"},
      {"./x", "/home/user/x", "/HOME/USER/X"},
      {"a/./b", "/home/user/a/b", "/HOME/USER/A/B"},
      {".", "/home/user", "/HOME/USER"},
      {"..", "/home", "/HOME"},
      {"../x", "/home/x", "/HOME/X"},
      {"../..", "/", "/"},
      {"../../x", "/x", "/X"},
      {"a/../b", "/home/user/b", "/HOME/USER/B"},
      {"C:", "/home/user", "/HOME/USER"},
      {"C:\\", "/", "/"},
      {"/", "/", "/"},
      {"dir/", "/home/user/dir", "/HOME/USER/DIR"},
      {"a//b", "/home/user/a/b", "/HOME/USER/A/B"},
      {".profile", "/home/user/.profile", "/HOME/USER/.PROFILE"},
      {"x.", "/home/user/x.", "/HOME/USER/X."},
      {"my file", "/home/user/my file", "/HOME/USER/MY FILE"},
      {"a-b_c~d!e#f$g%h&i'j(k)l@m^n`o{p}", "/home/user/a-b_c~d!e#f$g%h&i'j(k)l@m^n`o{p}",
       "/HOME/USER/A-B_C~D!E#F$G%H&I'J(K)L@M^N`O{P}"},
  };
  for (const auto& c : cases) {
    const auto completed = complete_file_name(c.name, home);
    EXPECT_EQ(completed.path, c.path) << c.name;
    EXPECT_EQ(completed.full_name, c.full_name) << c.name;
  }
}

TEST(FileNamesTest, RefusesBadNames) {
  struct Case {
    std::string name;
    std::string failure;
  };
  // A component may hold one dot, or be "." or ".." as a whole; "a..b" and "..x" are neither.
  // Going above the root is refused, not ignored: /home/user has two levels, so "../.." ends at /
  // and a third ".." fails. The empty name has a message of its own.
  std::vector<Case> cases = {
      {"", "Bad file name or number"},
      {"A.B.C", "Bad file name"},
      {"a..b", "Bad file name"},
      {"...", "Bad file name"},
      {"..x", "Bad file name"},
      {"x/.../y", "Bad file name"},
      {"../../..", "Bad file name"},
      {"/..", "Bad file name"},
      {"C:\\..", "Bad file name"},
      {"ab:c", "Bad file name"},
      {"D:x", "Device unavailable"},
      {"d:x", "Device unavailable"},
      {"A:", "Device unavailable"},
      {"1:x", "Device unavailable"},
      // The drive is looked at before the characters.
      {"D:a*b", "Device unavailable"},
      {std::string(1, '\x1F'), "Bad file name"},
      {std::string(1, '\x7F'), "Bad file name"},
      {std::string(1, '\xC8'), "Bad file name"},
      {std::string("a\0b", 3), "Bad file name"},
      {"a\tb", "Bad file name"},
  };
  for (const char c : std::string_view("\"+,:;<=>[]|*?")) {
    // The two letters in front matter for the colon. As second character it would mark a drive,
    // and "a:d" would give "Device unavailable" instead.
    cases.push_back({std::string("ab") + c + "d", "Bad file name"});
  }
  for (const auto& c : cases) {
    EXPECT_EQ(failure_of([&] { complete_file_name(c.name, home); }), c.failure)
        << '"' << c.name << '"';
  }
}

// The limit applies to the completed path: 11 + 117 makes 128, and one more letter is refused.
// With "../" in front the directory shrinks to "/home/", 6 characters, so a name of 117 + 5 = 122
// letters still fits.
TEST(FileNamesTest, TheCompletedNameHoldsAtMost128Characters) {
  // "/home/user/" is 11 characters.
  const std::string longest(117, 'n');
  EXPECT_EQ(complete_file_name(longest, home).path.size(), 128u);
  EXPECT_EQ(failure_of([&] { complete_file_name(longest + "n", home); }), "Bad file name");
  // ".." shortens the completed name before it is measured.
  EXPECT_EQ(complete_file_name("../" + longest + "nnnnn", home).path.size(), 128u);
  const std::string absolute = "/" + std::string(127, 'a');
  // An absolute name is measured without the current directory: the slash and 127 letters make
  // 128.
  EXPECT_EQ(complete_file_name(absolute, home).path, absolute);
  EXPECT_EQ(failure_of([&] { complete_file_name(absolute + "a", home); }), "Bad file name");
}

TEST(FileNamesTest, ARelativeNameNeedsACurrentDirectory) {
  EXPECT_EQ(failure_of([] { complete_file_name("x", std::nullopt); }), "Device unavailable");
  // C: does not make a name absolute. What is left after it is the relative "x", so it fails in
  // the same way.
  EXPECT_EQ(failure_of([] { complete_file_name("C:x", std::nullopt); }), "Device unavailable");
  EXPECT_EQ(complete_file_name("/x", std::nullopt).path, "/x");
}

TEST(FileNamesTest, OnlyTheTypedPartIsChecked) {
  // The host's own directory may hold what a typed name may not.
  const auto completed = complete_file_name("x", std::string("/src/c++/a.b.c"));
  // Typed, "a.b.c" would be refused for its second dot and "c++" for its plus signs; as part of
  // the current directory both pass unchanged.
  EXPECT_EQ(completed.path, "/src/c++/a.b.c/x");
  // The capitals cover the whole path, the host's directory included.
  EXPECT_EQ(completed.full_name, "/SRC/C++/A.B.C/X");
  // A backslash inside a host directory name is not a separator.
  EXPECT_EQ(complete_file_name("x", std::string("/odd\\dir")).path, "/odd\\dir/x");
}

TEST(FileNamesTest, FindsEachNameOnTheHostWithoutRegardToCase) {
  testing::FakeFileSystem files;
  // Stored in one spelling only, so a request in whatever case finds it.
  files.add_file("/home/user/Trades.TXT");
  files.add_file("/home/user/a.txt");
  files.add_file("/home/user/A.txt");
  // Three spellings of one name. "b.txt" is there exactly, while "B.txt" has three candidates and
  // no exact one, so it counts as missing.
  files.add_file("/home/user/b.txt");
  files.add_file("/home/user/B.TXT");
  files.add_file("/home/user/b.Txt");
  // Its directories exist through the file, and their capitals have to be found as well.
  files.add_file("/home/user/Data/Year/x.csv");
  struct Case {
    std::string path;
    std::string host_path;
  };
  const Case cases[] = {
      {"/home/user/trades.txt", "/home/user/Trades.TXT"},
      {"/HOME/USER/TRADES.TXT", "/home/user/Trades.TXT"},
      {"/home/user/Trades.TXT", "/home/user/Trades.TXT"},
      // An exact match wins over the others.
      {"/home/user/a.txt", "/home/user/a.txt"},
      {"/home/user/A.txt", "/home/user/A.txt"},
      // Several matches, none exact: missing, so the name stays as given.
      {"/home/user/A.TXT", "/home/user/A.TXT"},
      {"/home/user/b.txt", "/home/user/b.txt"},
      {"/home/user/B.txt", "/home/user/B.txt"},
      {"/home/user/data/year/X.CSV", "/home/user/Data/Year/x.csv"},
      {"/home/USER/a.txt", "/home/user/a.txt"},
      {"/home/USER/A.txt", "/home/user/A.txt"},
      {"/HOME", "/home"},
      // A missing name keeps the case it was typed in, and so does all after it.
      {"/home/user/New.txt", "/home/user/New.txt"},
      {"/home/user/Missing/year/x.csv", "/home/user/Missing/year/x.csv"},
      {"/", "/"},
  };
  for (const auto& c : cases) {
    // Each component is matched in the directory found so far. For /home/USER/a.txt, USER leads to
    // user, and there a.txt is an exact match that wins over A.txt. Once a component is missing
    // there is no directory to search, so the rest stays as typed.
    EXPECT_EQ(find_host_path(c.path, files), c.host_path) << c.path;
  }
}

}  // namespace
}  // namespace lotwright
