#include "import/export_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace lotwright::importer {
namespace {

namespace fs = std::filesystem;

// Tries at new random names before giving up, should other files hold them.
constexpr int temporary_name_tries = 100;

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
  // Closes it now; false when the last of its data could not be written.
  bool close() {
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
  }

 private:
  std::FILE* file_;
};

// A new file of a name of its own beside `target`, created for writing; empty when none
// could be, with `error` set.
fs::path create_temporary_beside(const fs::path& target, std::FILE*& file, int& error) {
  std::random_device seed;
  std::mt19937_64 names(seed());
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < temporary_name_tries; ++attempt) {
    char suffix[20];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(names()));
    const fs::path name = folder / ("." + target.filename().string() + ".new-" + suffix);
    // "x": created here, never an existing file or link opened.
    file = std::fopen(name.c_str(), "wbx");
    if (file != nullptr) return name;
    if (errno != EEXIST) break;
  }
  error = errno;
  return {};
}

}  // namespace

FileContent read_whole_file(const std::string& path) {
  errno = 0;
  OpenFile file(std::fopen(path.c_str(), "rb"));
  if (file.get() == nullptr) return {std::nullopt, system_reason(errno)};
  std::string bytes;
  char block[65536];
  std::size_t count = 0;
  while ((count = std::fread(block, 1, sizeof block, file.get())) > 0) bytes.append(block, count);
  if (std::ferror(file.get())) return {std::nullopt, system_reason(errno)};
  return {std::move(bytes), {}};
}

std::optional<std::string> replace_file(const std::string& path, std::string_view bytes,
                                        const std::string& export_path) {
  std::error_code error;
  fs::path target(path);
  const fs::file_status status = fs::status(target, error);
  const bool exists = fs::exists(status);
  if (exists) {
    if (!fs::is_regular_file(status)) {
      return "is not a file; leave out -o to write to standard output";
    }
    if (fs::equivalent(target, fs::path(export_path), error)) {
      return "is the export itself, which the transaction file would replace";
    }
    // Through a link, the file it leads to is replaced, and the link stays.
    if (fs::is_symlink(fs::symlink_status(target, error))) {
      const fs::path resolved = fs::canonical(target, error);
      if (error) return "cannot be written: " + error.message();
      target = resolved;
    }
  }

  std::FILE* created = nullptr;
  int create_error = 0;
  const fs::path temporary = create_temporary_beside(target, created, create_error);
  if (temporary.empty()) return "cannot be written: " + system_reason(create_error);
  OpenFile file(created);
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                       std::fflush(file.get()) == 0;
  const int write_error = errno;
  const bool closed = file.close();
  if (!written || !closed) {
    fs::remove(temporary, error);
    return "cannot be written: " + system_reason(write_error != 0 ? write_error : errno);
  }
  if (exists) fs::permissions(temporary, fs::status(target, error).permissions(), error);
  fs::rename(temporary, target, error);
  if (error) {
    const std::string reason = error.message();
    fs::remove(temporary, error);
    return "cannot be written: " + reason;
  }
  return std::nullopt;
}

}  // namespace lotwright::importer
