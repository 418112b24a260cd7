#include "support/channels/file_channels.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/channels/host_failures.h"
#include "support/channels/line_reader.h"
#include "support/run/program_end.h"
#include "support/run/run_failure.h"

namespace lotwright {
namespace {

constexpr char sub = 26;

// A host device takes and gives one character at a time.
constexpr std::size_t device_block = 1;

// What the host said, raised as what it means: a refusal as its failure, the end of a wait
// for a device as the end of the program by a break (through the console, when there is
// one) or as the input's end.
void raise_if_ended_or_refused(ConsoleDevice* console, HostOperation operation,
                               host::HostError error, RaisingSite site = RaisingSite::here()) {
  if (error == host::HostError::break_requested) {
    if (console != nullptr) console->end_by_break();
    end_program();
  }
  if (error == host::HostError::keyboard_ended) {
    throw RunFailure(FailureNumber::input_past_end_of_file, site);
  }
  raise_if_refused(operation, error, site);
}

class FileInput : public InputChannel, private BlockSource {
 public:
  FileInput(ConsoleDevice* console, host::FileSystem& files, host::FileHandle handle, bool device,
            std::size_t block)
      : console_(console),
        files_(files),
        handle_(handle),
        device_(device),
        reader_(*this, block, LineRules{.sub_ends_text = !device, .line_ends = LineEnds::text}) {}
  ~FileInput() override {
    if (open_) files_.close(handle_);
  }

  bool at_end() override { return reader_.at_end(); }
  void read_line(std::string& line) override { reader_.read_line(line); }
  void read_lines(LineTaker& taker) override { reader_.read_lines(taker); }
  void close() override {
    open_ = false;
    raise_if_refused(operation(), files_.close(handle_));
  }

 private:
  HostOperation operation() const {
    return device_ ? HostOperation::device_transfer : HostOperation::disk_transfer;
  }
  std::size_t read_block(char* into, std::size_t capacity) override {
    const auto result = files_.read(handle_, into, capacity);
    raise_if_ended_or_refused(console_, operation(), result.error);
    return result.bytes;
  }

  ConsoleDevice* console_;
  host::FileSystem& files_;
  host::FileHandle handle_;
  bool device_;
  bool open_ = true;
  LineReader reader_;
};

// A disk file for Output: characters gather in the block, which goes to the host when it
// is full and at the close. The column is counted only when it is asked for or the block is
// dropped, over what came after the last count: a line end sets it to 0 without a count.
class DiskOutput : public OutputChannel {
 public:
  DiskOutput(host::FileSystem& files, host::FileHandle handle, std::size_t block)
      : files_(files), handle_(handle), block_(block) {}
  ~DiskOutput() override {
    if (open_) files_.close(handle_);
  }

  int column() const override {
    ColumnCount column = column_;
    column.count(pending().substr(counted_));
    return column.column();
  }
  int width() const override { return unlimited_width; }
  void write(std::string_view text) override {
    while (!text.empty()) {
      const std::size_t part = std::min(block_.size() - used_, text.size());
      std::copy_n(text.data(), part, block_.data() + used_);
      used_ += part;
      text.remove_prefix(part);
      if (used_ == block_.size()) write_out();
    }
  }
  void end_line() override {
    if (block_.size() - used_ > 2) {
      block_[used_++] = '\r';
      block_[used_++] = '\n';
    } else {
      write("\r\n");
    }
    column_ = ColumnCount{};
    counted_ = used_;
  }
  void write_line(std::string_view text) override {
    // With room for more than the line and its end, the block stays: write() and end_line()
    // would only have copied them.
    const std::size_t used = used_;
    const std::size_t length = text.size();
    if (length + 2 < block_.size() - used) {
      char* const to = block_.data() + used;
      std::memcpy(to, text.data(), length);
      to[length] = '\r';
      to[length + 1] = '\n';
      used_ = used + length + 2;
      counted_ = used_;
      column_ = ColumnCount{};
      return;
    }
    write_in_parts(text);
  }
  void finish() override { write_out(); }
  void close() override {
    open_ = false;
    raise_if_refused(HostOperation::disk_transfer, files_.close(handle_));
  }

 private:
  std::string_view pending() const { return {block_.data(), used_}; }
  // A line that fills the block, written as write() and end_line() write it; apart, so that
  // the common line does not pay for its frame. When what is left of the line and its end go
  // into the next block, the line's end sets the column to 0 before anyone can ask for it:
  // the characters the write-out drops are counted only if it fails.
  [[gnu::noinline]] void write_in_parts(std::string_view text) {
    while (!text.empty()) {
      const std::size_t part = std::min(block_.size() - used_, text.size());
      std::copy_n(text.data(), part, block_.data() + used_);
      used_ += part;
      text.remove_prefix(part);
      if (used_ == block_.size()) {
        write_out(text.size() + 2 < block_.size() ? Count::on_failure : Count::first);
      }
    }
    end_line();
  }

  // When the characters a write-out drops are counted into the column.
  enum class Count { first, on_failure };

  // The old contents go at the first write-out, even of an empty block, so that a file
  // closed with nothing written is left empty. A failed block is dropped; the file keeps
  // what the host took.
  void write_out(Count count = Count::first) {
    // The dropped characters stay in the block's storage until the next write.
    const std::string_view uncounted = pending().substr(counted_);
    counted_ = 0;
    if (count == Count::first) column_.count(uncounted);
    struct DropBlock {
      std::size_t& used;
      ~DropBlock() { used = 0; }
    } drop{used_};
    try {
      if (empty_on_first_write_) {
        raise_if_refused(HostOperation::disk_transfer, files_.truncate(handle_));
        empty_on_first_write_ = false;
      }
      if (used_ == 0) return;
      const auto result = files_.write(handle_, block_.data(), used_);
      raise_if_refused(HostOperation::disk_transfer, result.error);
      if (result.bytes < used_) throw RunFailure(FailureNumber::disk_full);
    } catch (const RunFailure&) {
      if (count == Count::on_failure) column_.count(uncounted);
      throw;
    }
  }

  host::FileSystem& files_;
  host::FileHandle handle_;
  std::vector<char> block_;  // its size is the block's
  std::size_t used_ = 0;     // the characters pending in the block
  bool empty_on_first_write_ = true;
  bool open_ = true;
  ColumnCount column_;       // the column up to block_[counted_]
  std::size_t counted_ = 0;  // the pending characters the column has counted
};

// A host device for Output: the characters of each write operation go out before it
// returns; SUB is never written.
class DeviceOutput : public OutputChannel {
 public:
  DeviceOutput(ConsoleDevice& console, host::FileSystem& files, host::FileHandle handle)
      : console_(console), files_(files), handle_(handle) {}
  ~DeviceOutput() override {
    if (open_) files_.close(handle_);
  }

  int column() const override { return column_.column(); }
  int width() const override { return unlimited_width; }
  void write(std::string_view text) override {
    column_.count(text);
    std::string bytes(text);
    std::erase(bytes, sub);
    if (bytes.empty()) return;
    const auto result = files_.write(handle_, bytes.data(), bytes.size());
    raise_if_ended_or_refused(&console_, HostOperation::device_transfer, result.error);
    if (result.bytes < bytes.size()) throw RunFailure(FailureNumber::device_io_error);
  }
  void end_line() override { write("\r\n"); }
  void finish() override {}
  void close() override {
    open_ = false;
    raise_if_refused(HostOperation::device_transfer, files_.close(handle_));
  }

 private:
  ConsoleDevice& console_;
  host::FileSystem& files_;
  host::FileHandle handle_;
  bool open_ = true;
  ColumnCount column_;
};

OpenedInput open_input(ConsoleDevice* console, host::FileSystem& files, const std::string& path,
                       std::size_t block_size) {
  const auto opened = files.open_for_reading(path);
  raise_if_ended_or_refused(console, HostOperation::open_for_input, opened.error);
  if (opened.is_device) {
    return {ChannelKind::host_device,
            std::make_unique<FileInput>(console, files, opened.handle, true, device_block)};
  }
  return {ChannelKind::disk_file,
          std::make_unique<FileInput>(console, files, opened.handle, false, block_size),
          opened.identity};
}

}  // namespace

OpenedInput open_file_for_input(ConsoleDevice& console, host::FileSystem& files,
                                const std::string& path, std::size_t block_size) {
  return open_input(&console, files, path, block_size);
}

OpenedInput open_file_for_input(host::FileSystem& files, const std::string& path,
                                std::size_t block_size) {
  return open_input(nullptr, files, path, block_size);
}

OpenedOutput open_file_for_output(ConsoleDevice& console, host::FileSystem& files,
                                  const std::string& path, std::size_t block_size) {
  auto opened = files.open_for_writing(path);
  if (opened.error == host::HostError::missing_file) {
    raise_if_refused(HostOperation::create_for_output, files.create_file(path));
    opened = files.open_for_writing(path);
    raise_if_ended_or_refused(&console, HostOperation::reopen_for_output, opened.error);
  } else {
    raise_if_ended_or_refused(&console, HostOperation::open_for_output, opened.error);
  }
  if (opened.is_device) {
    return {ChannelKind::host_device,
            std::make_unique<DeviceOutput>(console, files, opened.handle)};
  }
  return {ChannelKind::disk_file, std::make_unique<DiskOutput>(files, opened.handle, block_size),
          opened.identity};
}

}  // namespace lotwright
