// Printers for tests: each of the three is present or not, records the bytes it was
// given, and can refuse its open, a write once it holds some bytes, or its close.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "host/printers.h"

namespace lotwright::testing {

class FakePrinters : public host::Printers {
 public:
  struct Printer {
    bool present = true;
    std::string printed;  // every byte handed to the printer, over all its opens
    bool raw = false;     // as asked at the last open
    bool open = false;
    int opens = 0;
    int closes = 0;
    host::HostError open_error = host::HostError::none;
    // A write that would take the printer past `write_error_after` bytes is refused.
    host::HostError write_error = host::HostError::none;
    std::size_t write_error_after = 0;
    host::HostError close_error = host::HostError::none;
    int writes = 0;  // calls of write, one per write operation of the channel
  };

  Printer& printer(int number) { return printers_.at(static_cast<std::size_t>(number - 1)); }

  host::PrinterOpenResult open(int number, bool raw) override {
    if (number < 1 || number > 3) return {host::HostError::unit_unknown, {}};
    Printer& p = printer(number);
    if (!p.present) return {host::HostError::unit_unknown, {}};
    if (p.open_error != host::HostError::none) return {p.open_error, {}};
    p.raw = raw;
    p.open = true;
    ++p.opens;
    return {host::HostError::none, host::PrinterHandle{number}};
  }
  host::HostError write(host::PrinterHandle handle, std::string_view bytes) override {
    Printer& p = printer(handle.id);
    ++p.writes;
    if (p.write_error != host::HostError::none &&
        p.printed.size() + bytes.size() > p.write_error_after) {
      return p.write_error;
    }
    p.printed += bytes;
    return host::HostError::none;
  }
  host::HostError close(host::PrinterHandle handle) override {
    Printer& p = printer(handle.id);
    p.open = false;
    ++p.closes;
    return p.close_error;
  }

 private:
  std::array<Printer, 3> printers_{};
};

}  // namespace lotwright::testing
