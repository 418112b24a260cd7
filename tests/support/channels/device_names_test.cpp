/*
 * Checks the two steps that read a device name. classify_channel_name splits it into a kind, a
 * printer number and the options after the colon, and printer_raw_option turns a printer's options
 * into a raw flag: "lpt1: bin" gives printer 1 with " bin", which then reads as true.
 */
#include "support/channels/device_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace lotwright {
namespace {

TEST(DeviceNamesTest, ClassifiesByTheFirstFourCharactersAndTheColon) {
  struct Case {
    std::string_view name;
    NameKind kind;
    // Stays 0 for kinds other than printer, even for COM1: and COM2:, whose number is not
    // reported.
    int printer;
    std::string_view options;
  };
  // Case is ignored, but the colon must be the fifth character. A blank or a drive in front makes
  // the name a disk file, and so does a number out of range, as in LPT4: or COM3:.
  const Case cases[] = {
      {"SCRN:", NameKind::screen, 0, ""},
      {"scrn:", NameKind::screen, 0, ""},
      {"ScRn:", NameKind::screen, 0, ""},
      {"SCRN:XYZ", NameKind::screen, 0, "XYZ"},
      {"KYBD:", NameKind::keyboard, 0, ""},
      {"cons:", NameKind::console, 0, ""},
      {"LPT1:", NameKind::printer, 1, ""},
      {"lpt2:", NameKind::printer, 2, ""},
      {"LPT3:BIN", NameKind::printer, 3, "BIN"},
      {"lpt1: bin", NameKind::printer, 1, " bin"},
      {"LPT1:X", NameKind::printer, 1, "X"},
      {"COM1:", NameKind::serial_port, 0, ""},
      {"com2:", NameKind::serial_port, 0, ""},
      {"PIPE:", NameKind::pipe, 0, ""},
      // Not device names: these are disk file names.
      {"SCRN", NameKind::disk_file, 0, ""},
      {"CON:", NameKind::disk_file, 0, ""},
      {"CON", NameKind::disk_file, 0, ""},
      {" LPT1:", NameKind::disk_file, 0, ""},
      {"LPT4:", NameKind::disk_file, 0, ""},
      {"LPT0:", NameKind::disk_file, 0, ""},
      {"COM3:", NameKind::disk_file, 0, ""},
      {"SCRNX:", NameKind::disk_file, 0, ""},
      {"C:SCRN:", NameKind::disk_file, 0, ""},
      {"", NameKind::disk_file, 0, ""},
  };
  for (const auto& c : cases) {
    const auto classified = classify_channel_name(c.name);
    EXPECT_EQ(classified.kind, c.kind) << c.name;
    EXPECT_EQ(classified.printer, c.printer) << c.name;
    EXPECT_EQ(classified.options, c.options) << c.name;
  }
}

TEST(DeviceNamesTest, PrinterOptionsAreBlanksOrBin) {
  struct Case {
    std::string_view options;
    // No value means the options are refused; false means they are accepted without raw output.
    std::optional<bool> raw;
  };
  // Blanks around BIN are dropped, but a tab or a blank inside the word is not.
  const Case cases[] = {
      {"", false},
      {"   ", false},
      {"BIN", true},
      {"bin", true},
      {" bin", true},
      {"BiN  ", true},
      {"  BIN  ", true},
      {"X", std::nullopt},
      {"BINX", std::nullopt},
      {"B IN", std::nullopt},
      {"BIN BIN", std::nullopt},
      {"\tBIN", std::nullopt},
      {"BI", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printer_raw_option(c.options), c.raw) << '"' << c.options << '"';
  }
}

}  // namespace
}  // namespace lotwright
