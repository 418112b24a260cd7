#include "support/channels/printer_channel.h"

#include <cstdint>
#include <string>

#include "support/channels/host_failures.h"

namespace lotwright {
namespace {

constexpr int printer_width = 80;
constexpr char backspace = 8;

class Printer : public OutputChannel {
 public:
  Printer(host::Printers& printers, host::PrinterHandle handle, bool raw)
      : printers_(printers), handle_(handle), raw_(raw) {}
  ~Printer() override {
    if (open_) printers_.close(handle_);
  }

  int column() const override { return column_; }
  int width() const override { return printer_width; }
  void write(std::string_view text) override {
    std::string bytes;
    bytes.reserve(text.size() + 2);
    for (const char c : text) put(c, bytes);
    send(bytes);
  }
  void end_line() override {
    std::string bytes;
    put('\r', bytes);
    // Without the raw flag the CR brought its LF along already.
    if (raw_) bytes += '\n';
    send(bytes);
  }
  void finish() override {}
  // A queued printer hands its job over at the close: a job the host refuses is reported,
  // so that a lost printout is not taken for a finished one.
  void close() override {
    open_ = false;
    raise_if_refused(HostOperation::printer_transfer, printers_.close(handle_));
  }

 private:
  void put(char c, std::string& bytes) {
    bytes += c;
    if (c == '\r') {
      column_ = 0;
      if (!raw_) bytes += '\n';
    } else if (c == backspace) {
      if (column_ > 0) --column_;
    } else if (static_cast<unsigned char>(c) >= 32) {
      ++column_;
      if (!raw_ && column_ == printer_width) {
        bytes += "\r\n";
        column_ = 0;
      }
    }
  }
  void send(const std::string& bytes) {
    raise_if_refused(HostOperation::printer_transfer, printers_.write(handle_, bytes));
  }

  host::Printers& printers_;
  host::PrinterHandle handle_;
  bool raw_;
  bool open_ = true;
  std::uint8_t column_ = 0;
};

}  // namespace

std::unique_ptr<OutputChannel> open_printer(host::Printers& printers, int printer, bool raw) {
  const auto opened = printers.open(printer, raw);
  raise_if_refused(HostOperation::printer_open, opened.error);
  return std::make_unique<Printer>(printers, opened.handle, raw);
}

}  // namespace lotwright
