// The printers of a POSIX host. Printer n is the character device lp(n-1) (first under
// /dev, then under /dev/usb) when it is there and writable; otherwise the n-th destination
// of the print system (the default first, then the others as `lpstat -e` lists them),
// whose job is collected and handed to `lp` when the printer is closed.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/printers.h"

namespace lotwright::host {

// How long a program of the print system (lpstat at the open, lp at the close) may take:
// one that has not ended by then is killed, and the printer counts as not ready.
inline constexpr std::chrono::seconds print_system_time_limit{30};

// Where the printers are found. The defaults are the host's own; tests point elsewhere.
struct PrinterPlaces {
  // Printer n is the first of these, followed by the digit n-1, that is a writable
  // character device.
  std::vector<std::string> device_prefixes{"/dev/lp", "/dev/usb/lp"};
  std::string lpstat_program = "lpstat";  // found on PATH unless it holds a '/'
  std::string lp_program = "lp";
  std::string spool_directory = "/tmp";  // where a queued job waits for its close
  std::chrono::milliseconds time_limit = print_system_time_limit;
};

// The destinations in printer order: the default destination first (when it has one),
// then the others in the order of the list. `default_report` is the output of
// `lpstat -d`, `list_report` that of `lpstat -e`, both in the C locale.
std::vector<std::string> order_print_destinations(std::string_view default_report,
                                                  std::string_view list_report);

class PosixPrinters : public Printers {
 public:
  PosixPrinters();
  explicit PosixPrinters(PrinterPlaces places);
  ~PosixPrinters() override;
  PosixPrinters(const PosixPrinters&) = delete;
  PosixPrinters& operator=(const PosixPrinters&) = delete;

  PrinterOpenResult open(int printer, bool raw) override;
  HostError write(PrinterHandle printer, std::string_view bytes) override;
  HostError close(PrinterHandle printer) override;

 private:
  struct Connection;
  PrinterPlaces places_;
  std::vector<std::unique_ptr<Connection>> connections_;  // indexed by handle id
};

}  // namespace lotwright::host
