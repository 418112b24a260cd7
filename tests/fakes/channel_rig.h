// What the channel tests share: a channel table on fake devices, and the message of the
// failure an action raises.
#pragma once

#include <string>

#include "fakes/fake_console_device.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_printers.h"
#include "support/channels/text_channels.h"
#include "support/run_failure.h"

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

// A channel table whose current directory /home/user exists.
struct ChannelRig {
  ChannelRig() { files.add_directory("/home/user"); }

  FakeConsoleDevice console;
  FakeFileSystem files;
  FakePrinters printers;
  ChannelTable channels{console, files, printers};
};

}  // namespace lotwright::testing
