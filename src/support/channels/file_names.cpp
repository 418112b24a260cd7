#include "support/channels/file_names.h"

#include <vector>

#include "support/channels/upper_case.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper_case(a[i]) != upper_case(b[i])) return false;
  }
  return true;
}

// Characters a file name may not hold; '*' and '?' are wildcards, also refused.
bool is_refused_character(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code < 32 || code >= 127) return true;
  switch (c) {
    case '"':
    case '+':
    case ',':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '|':
    case '*':
    case '?':
      return true;
    default:
      return false;
  }
}

// Appends the names of a path; `typed`: both separators count, else only the host's '/'.
void split_into(std::string_view path, bool typed, std::vector<std::string>& names) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !(typed ? is_separator(path[end]) : path[end] == '/')) ++end;
    if (end > start) names.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

CompletedFileName complete_file_name(std::string_view name,
                                     const std::optional<std::string>& current_directory) {
  if (name.empty()) throw RunFailure(FailureNumber::bad_file_name_or_number);
  std::string_view rest = name;
  if (name.size() >= 2 && name[1] == ':') {
    // This host has one drive, the current one, and calls it C.
    if (upper_case(name[0]) != 'C') throw RunFailure(FailureNumber::device_unavailable);
    rest = name.substr(2);
  }
  std::vector<std::string> names;
  if (rest.empty() || !is_separator(rest.front())) {
    if (!current_directory) throw RunFailure(FailureNumber::device_unavailable);
    split_into(*current_directory, false, names);
  }
  // Only what was typed is checked: the current directory is the host's own.
  for (const char c : rest) {
    if (!is_separator(c) && is_refused_character(c)) throw RunFailure(FailureNumber::bad_file_name);
  }
  std::vector<std::string> typed;
  split_into(rest, true, typed);
  for (auto& component : typed) {
    if (component == ".") continue;
    if (component == "..") {
      if (names.empty()) throw RunFailure(FailureNumber::bad_file_name);
      names.pop_back();
      continue;
    }
    // "...", "..X" and a second dot in one name are not names.
    if (component.starts_with("..") || component.find('.') != component.rfind('.')) {
      throw RunFailure(FailureNumber::bad_file_name);
    }
    names.push_back(std::move(component));
  }

  CompletedFileName completed;
  for (const auto& component : names) {
    completed.path.push_back('/');
    completed.path.append(component);
  }
  if (names.empty()) completed.path.push_back('/');
  if (completed.path.size() > longest_file_name) throw RunFailure(FailureNumber::bad_file_name);
  completed.full_name = upper_cased(completed.path);
  return completed;
}

std::string find_host_path(const std::string& path, host::FileSystem& files) {
  std::vector<std::string> names;
  split_into(path, false, names);
  if (names.empty()) return "/";
  std::string whole;
  for (const auto& component : names) whole += '/' + component;
  // A name that exists as given lies in folders that all exist as given: the names are
  // looked up one by one only past the whole path or its folder, whichever exists, so a
  // file that is there or is to be made takes at most two looks.
  if (files.has_entry(whole)) return whole;
  const bool folder_exists = names.size() > 1 && files.has_entry(whole.substr(0, whole.rfind('/')));
  const std::size_t exact = folder_exists ? names.size() - 1 : 0;

  std::string found;
  bool looking = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& component = names[i];
    const std::string directory = found.empty() ? "/" : found;
    std::string spelt = component;
    const std::string as_given = found + '/' + component;
    if (looking && i >= exact && (as_given == whole || !files.has_entry(as_given))) {
      const std::string* only_match = nullptr;
      int matches = 0;
      const auto entries = files.directory_entries(directory);
      for (const auto& entry : entries) {
        if (same_ignoring_case(entry, component)) {
          only_match = &entry;
          ++matches;
        }
      }
      if (matches == 1) {
        spelt = *only_match;
      } else {
        looking = false;  // missing, or not one of several: the rest is as given
      }
    }
    found += '/';
    found += spelt;
  }
  return found;
}

}  // namespace lotwright
