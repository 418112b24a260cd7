// A real channel table over fakes, for the tests of whatever reads or writes through
// channels: an in-memory file system whose current directory /home/user exists, fake
// printers, and the console device a test gives it (a fake one, or a console over a fake
// terminal); and the message of the failure an action raises.
#pragma once

#include <string>

#include "fakes/fake_console_device.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_printers.h"
#include "support/channels/text_channels.h"
#include "support/run/run_failure.h"

namespace lotwright::testing {

// The message of the RunFailure that `action` raises; "" when it raises none.
template <class Action>
std::string failure_of(Action&& action) {
  try {
    action();
  } catch (const RunFailure& failure) {
    return std::string(failure.message());
  }
  return "";
}

// A rig that holds its console first derives from that and then from FakeChannels, so that
// the console is made before the table and goes after it.
struct FakeChannels {
  explicit FakeChannels(ConsoleDevice& console) : channels(console, files, printers) {
    files.add_directory("/home/user");
  }

  FakeFileSystem files;
  FakePrinters printers;
  ChannelTable channels;
};

// The channels' own rig: the table over a fake console device.
struct FakeConsoleDeviceHolder {
  FakeConsoleDevice console;
};
struct ChannelRig : FakeConsoleDeviceHolder, FakeChannels {
  ChannelRig() : FakeChannels(console) {}
};

}  // namespace lotwright::testing
