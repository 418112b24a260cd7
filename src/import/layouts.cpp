/*
 * Gathers layouts from the user's folder and from those built into the package, either all of them
 * or the one that is asked for. Each text, wherever it comes from, passes through add_layout,
 * which keeps the layout or reports its problems. The user's files are looked at first, so that
 * they can stand in for a built-in layout of the same name.
 */
#include "import/layouts.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "import/settings_options.h"

namespace lotwright::importer {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view layout_extension = ".layout";

// The folder of the user's own layouts.
fs::path user_folder() {
  // A variable set to nothing counts as unset; otherwise the path would be relative and name a
  // folder below the current directory.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != 0) {
    return fs::path(config) / "lotwright" / "layouts";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0) {
    return fs::path(home) / ".config" / "lotwright" / "layouts";
  }
  return {};
}

void add_layout(LayoutLoading& loading, std::string name, std::string_view text,
                const std::string& source) {
  LayoutText read = read_layout_text(text);
  for (const std::string& problem : read.problems)
    loading.problems.push_back(source + ": " + problem);
  // One problem is enough to leave the layout out, so those in `layouts` were read in full.
  if (read.problems.empty()) loading.layouts.push_back({std::move(name), std::move(read.settings)});
}

bool add_file(LayoutLoading& loading, const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // False means only that the file did not open; faults in its text go to `problems` and still
  // return true.
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  std::string name = path.filename().string();
  // "acme.layout" becomes "acme"; a file with another ending keeps its whole name.
  if (name.ends_with(layout_extension)) name.resize(name.size() - layout_extension.size());
  add_layout(loading, std::move(name), text.str(), path.string());
  return true;
}

std::vector<fs::path> user_layout_files() {
  std::vector<fs::path> files;
  std::error_code error;
  const fs::path folder = user_folder();
  // With an error code, a missing folder gives no files instead of an exception.
  if (folder.empty() || !fs::is_directory(folder, error)) return files;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == layout_extension && entry.is_regular_file(error)) {
      files.push_back(entry.path());
    }
  }
  // A directory is listed in no fixed order; sorting keeps the order of layouts and problems the
  // same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

LayoutLoading known_layouts() {
  LayoutLoading loading;
  for (const fs::path& file : user_layout_files()) add_file(loading, file);
  for (const BuiltinLayout& builtin : builtin_layouts()) {
    // Only layouts read without problems are compared, so a faulty file of the user's does not
    // displace the built-in one.
    const bool replaced = std::any_of(loading.layouts.begin(), loading.layouts.end(),
                                      [&](const auto& own) { return own.name == builtin.name; });
    if (!replaced)
      add_layout(loading, std::string(builtin.name), builtin.text, std::string(builtin.name));
  }
  return loading;
}

LayoutLoading layout_named(std::string_view name_or_file) {
  LayoutLoading loading;
  const std::string name(name_or_file);
  // "./acme" and "acme.layout" are paths, taken from the current directory; "acme" is a name to
  // look up.
  if (name.find('/') != std::string::npos || name.ends_with(layout_extension)) {
    if (!add_file(loading, fs::path(name))) {
      loading.problems.push_back(name + ": no layout file can be read there");
    }
    return loading;
  }
  for (const fs::path& file : user_layout_files()) {
    if (file.stem() == name) {
      add_file(loading, file);
      // Returns even when the file has problems: they are reported, and no built-in layout is used
      // in its place.
      return loading;
    }
  }
  for (const BuiltinLayout& builtin : builtin_layouts()) {
    if (builtin.name == name) {
      add_layout(loading, name, builtin.text, name);
      return loading;
    }
  }
  std::string known;
  for (const BuiltinLayout& builtin : builtin_layouts()) {
    known += (known.empty() ? "" : ", ") + std::string(builtin.name);
  }
  loading.problems.push_back("--layout '" + name +
                             "': no layout has that name (the package's: " + known + ")");
  return loading;
}

}  // namespace lotwright::importer
