// What the tests of the command share: its host over fakes (an in-memory file system, the
// standard streams recorded, destination files replaced in memory), a run from the
// arguments of a command line, and the dialogue's run of the same file for comparison.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fakes/fake_clock.h"
#include "fakes/fake_file_replacer.h"
#include "fakes/fake_file_system.h"
#include "fakes/fake_printers.h"
#include "fakes/fake_speaker.h"
#include "fakes/fake_terminal.h"
#include "fakes/recording_streams.h"
#include "main/command_line.h"
#include "main/command_run.h"
#include "main/program_driver.h"

namespace lotwright::testing {

struct CommandRig {
  // The command line's arguments after the program's name; they must ask for a run.
  int run(std::vector<std::string_view> arguments) {
    const CommandLine command_line = read_command_line(arguments);
    const auto* request = std::get_if<CommandRequest>(&command_line);
    if (request == nullptr) {
      ADD_FAILURE() << "the arguments ask for no run";
      return -1;
    }
    return run_command(*request, CommandHost{files, streams, destinations});
  }

  FakeFileSystem files;
  RecordingStreams streams;
  FakeFileReplacer destinations;
};

// The dialogue over fakes, both standard streams redirected, its keys typed from the start
// screen on. The transaction file is trades.txt of the current directory, /home/user.
struct DialogueRig {
  DialogueRig() {
    terminal.link_clock(clock);
    files.add_directory("/home/user");
  }
  int run(std::string_view keys) {
    terminal.type(keys);
    return run_program(Host{terminal, clock, speaker, files, printers});
  }

  FakeClock clock;
  FakeTerminal terminal{false, false};
  FakeSpeaker speaker;
  FakeFileSystem files;
  FakePrinters printers;
};

}  // namespace lotwright::testing
