/*
 * Reads the export into memory block by block, and puts the finished transaction file at its path
 * through the host's replacer. The reading gives up at the first overlong line or once the whole
 * grows too large, so an endless input ends early with a reason. The writing refuses a path that
 * leads to the export, then takes begin, write and commit in that order, each only after the one
 * before succeeded.
 */
#include "import/export_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace lotwright::importer {
namespace {

namespace fs = std::filesystem;

std::string system_reason(int error) {
  return std::strerror(error);
}

// Closes the file on every way out.
class OpenFile {
 public:
  explicit OpenFile(std::FILE* file) : file_(file) {}
  ~OpenFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
};

// Counts the lines of the bytes read so far, as an editor does (CR LF is one line end), and
// the length of the one still open.
class LineBounds {
 public:
  // False when the open line passes the bound.
  bool take(std::string_view block) {
    for (const char c : block) {
      if (c == '\n' || c == '\r') {
        // The LF of a CR LF was counted with its CR. The flag outlives the call, so a pair cut in
        // two by the end of a block still counts once.
        if (!(c == '\n' && last_was_cr_)) ++line_;
        open_length_ = 0;
      } else if (++open_length_ > longest_export_line) {
        return false;
      }
      last_was_cr_ = c == '\r';
    }
    return true;
  }
  std::size_t line() const { return line_; }

 private:
  std::size_t line_ = 1;
  std::size_t open_length_ = 0;
  bool last_was_cr_ = false;
};

}  // namespace

FileContent read_whole_file(const std::string& path) {
  errno = 0;
  OpenFile file(std::fopen(path.c_str(), "rb"));
  if (file.get() == nullptr) return {std::nullopt, system_reason(errno)};
  std::string bytes;
  LineBounds lines;
  char block[65536];
  std::size_t count = 0;
  while ((count = std::fread(block, 1, sizeof block, file.get())) > 0) {
    if (!lines.take(std::string_view(block, count))) {
      return {std::nullopt, "the line is longer than 1 MB, which no line of an export is",
              lines.line()};
    }
    // Tested before the append, so the text in memory never passes the bound.
    if (bytes.size() + count > largest_export) {
      return {std::nullopt, "is larger than 128 MB, which no export is"};
    }
    bytes.append(block, count);
  }
  // fread gives 0 at the end and on an error alike; without this test a failed read would pass for
  // a shorter export.
  if (std::ferror(file.get())) return {std::nullopt, system_reason(errno)};
  return {std::move(bytes), {}};
}

std::optional<std::string> replace_file(host::FileReplacer& replacer, const std::string& path,
                                        std::string_view bytes, const std::string& export_path) {
  std::error_code error;
  // equivalent compares the files, not the spelling of their paths, so a link to the export is
  // caught too.
  if (fs::exists(fs::path(path), error) &&
      fs::equivalent(fs::path(path), fs::path(export_path), error)) {
    return "is the export itself, which the transaction file would replace";
  }
  auto started = replacer.begin(path);
  host::ReplacementResult result = std::move(started.refusal);
  // With no replacement, the refusal stays the result.
  if (started.replacement) {
    result = started.replacement->write(bytes);
    if (result.succeeded()) result = started.replacement->commit();
  }
  if (result.succeeded()) return std::nullopt;
  if (result.error == host::HostError::is_directory ||
      result.error == host::HostError::not_a_file) {
    return "is not a file; leave out -o to write to standard output";
  }
  return "cannot be written: " + result.reason;
}

}  // namespace lotwright::importer
