// The channel table: opening in its order of checks, devices, disk files for Output,
// writing with width and column, the end test, and closing.
#include "support/channels/text_channels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/fake_channels.h"
#include "support/run/program_end.h"

namespace lotwright {
namespace {

using host::HostError;
using testing::ChannelRig;
using testing::failure_of;
using Arrange = std::function<void(ChannelRig&)>;

// The tests open the bare name "trades.txt" and look the file up in the fake under this full path,
// so the two agree only while the rig resolves relative names against /home/user.
const std::string trades = "/home/user/trades.txt";

// Most rows break more than one rule at once, so the failure reported shows which check ran first.
// "A.B.C" with number 0, for example, must report the name and not the number. A reordering of the
// checks inside open_channel shows up here as a changed message, even if each check still works
// alone.
TEST(TextChannelsTest, OpenChecksInItsOrder) {
  struct Case {
    std::string what;
    Arrange setup;
    std::string name;
    int number;
    ChannelMode mode;
    int record_length;
    std::string failure;
  };
  const Arrange nothing = [](ChannelRig&) {};
  // Occupies both number 1 and the file open.txt. Rows that reuse number 1 meet the number check,
  // while rows that open the same file on number 2 get past it and meet the check for a file open
  // elsewhere.
  const Arrange one_open = [](ChannelRig& rig) {
    rig.files.add_file("/home/user/open.txt");
    rig.channels.open_channel("open.txt", 1, ChannelMode::input);
  };
  // Takes away LPT1: to LPT3:, so that "LPT2:XYZ" has two things wrong, its option and its missing
  // printer, and the option must be the one reported.
  const Arrange no_printers = [](ChannelRig& rig) {
    for (int n = 1; n <= 3; ++n) rig.printers.printer(n).present = false;
  };
  using M = ChannelMode;
  // A record length of -1 passes the length check: "PIPE:" with -1 goes on to "Device
  // unavailable", while with 0 it stops at "Illegal function call". The values 0, -2 and 32768 are
  // refused.
  const Case cases[] = {
      {"a bad name before the number", nothing, "A.B.C", 0, M::input, -1, "Bad file name"},
      {"an empty name", nothing, "", 300, M::input, 0, "Bad file name or number"},
      {"a drive before the number", nothing, "D:x", 300, M::output, -1, "Device unavailable"},
      {"number 0", nothing, "x", 0, M::input, -1, "Bad file name or number"},
      {"number 256", nothing, "x", 256, M::input, -1, "Bad file name or number"},
      {"number -1", nothing, "SCRN:", -1, M::output, -1, "Bad file name or number"},
      {"a bad name before a number in use", one_open, "A.B.C", 1, M::input, -1, "Bad file name"},
      {"a number in use", one_open, "x", 1, M::input, -1, "File already open"},
      {"a number in use before the option", one_open, "LPT1:X", 1, M::output, -1,
       "File already open"},
      {"a number in use before the length", one_open, "x", 1, M::input, 0, "File already open"},
      {"a number in use before the mode", one_open, "SCRN:", 1, M::input, -1, "File already open"},
      {"length 0", nothing, "x", 1, M::input, 0, "Illegal function call"},
      {"length -2", nothing, "x", 1, M::input, -2, "Illegal function call"},
      {"length 32768", nothing, "x", 1, M::input, 32768, "Illegal function call"},
      {"length before PIPE:", nothing, "PIPE:", 1, M::input, 0, "Illegal function call"},
      {"length before a file open elsewhere", one_open, "open.txt", 2, M::output, 0,
       "Illegal function call"},
      {"a file open elsewhere", one_open, "OPEN.TXT", 2, M::output, -1, "File already open"},
      {"PIPE:", nothing, "PIPE:", 1, M::output, -1, "Device unavailable"},
      {"COM1: before the mode", nothing, "COM1:", 1, M::input, -1, "Device unavailable"},
      {"com2:", nothing, "com2:", 1, M::output, -1, "Device unavailable"},
      {"KYBD: for Output", nothing, "KYBD:", 1, M::output, -1, "Bad file mode"},
      {"SCRN: for Input", nothing, "SCRN:", 1, M::input, -1, "Bad file mode"},
      {"CONS: for Input", nothing, "CONS:", 1, M::input, -1, "Bad file mode"},
      {"LPT1: for Input", nothing, "LPT1:", 1, M::input, -1, "Bad file mode"},
      {"the mode before the option", nothing, "LPT1:X", 1, M::input, -1, "Bad file mode"},
      {"a bad option", nothing, "LPT1:X", 1, M::output, -1, "Bad file name"},
      {"the option before the printer", no_printers, "LPT2:XYZ", 1, M::output, -1, "Bad file name"},
      {"no printer", no_printers, "LPT3:", 1, M::output, -1, "Device unavailable"},
      {"CON:", nothing, "CON:", 1, M::output, -1, "Bad file name"},
      {"a missing file", nothing, "x", 1, M::input, -1, "File not found"},
  };
  // A new rig for each row keeps a channel opened by one_open, or a printer taken away, from
  // deciding the result of the next row.
  for (const auto& c : cases) {
    ChannelRig rig;
    c.setup(rig);
    EXPECT_EQ(
        failure_of([&] { rig.channels.open_channel(c.name, c.number, c.mode, c.record_length); }),
        c.failure)
        << c.what;
  }
}

// A failed open must not leave its number taken. The read on 7 fails as on a number that was never
// opened, and the second open on 7 would report "File already open" if the first had left an entry
// behind.
TEST(TextChannelsTest, ANumberIsFreeAgainAfterAFailedOpen) {
  ChannelRig rig;
  EXPECT_EQ(failure_of([&] { rig.channels.open_channel("missing", 7, ChannelMode::input); }),
            "File not found");
  EXPECT_EQ(failure_of([&] { rig.channels.read_line(7); }), "Bad file name or number");
  rig.files.add_file("/home/user/there", "line\r\n");
  rig.channels.open_channel("there", 7, ChannelMode::input);
  EXPECT_EQ(rig.channels.read_line(7), "line");
}

TEST(TextChannelsTest, DeviceNamesOpenTheirDevices) {
  // Text after the colon of SCRN: is ignored, unlike the option of a printer, where a wrong one is
  // a bad file name. The creation count shows that none of these names fell through to a disk
  // file.
  for (const std::string name : {"SCRN:", "scrn:", "SCRN:XYZ"}) {
    ChannelRig rig;
    rig.channels.open_channel(name, 2, ChannelMode::output);
    rig.channels.write_line(2, "hello");
    EXPECT_EQ(rig.console.transcript, "hello\n") << name;
    EXPECT_EQ(rig.files.creations, 0) << name;
  }
  {
    // Without its colon the name is an ordinary file name, so the text goes to disk and the screen
    // stays empty. The close has to come before the contents are compared, because a short line
    // stays in the channel's block until then.
    ChannelRig rig;
    rig.channels.open_channel("SCRN", 2, ChannelMode::output);
    rig.channels.write_line(2, "hello");
    rig.channels.close_channel(2);
    EXPECT_EQ(rig.files.contents_of("/home/user/SCRN"), "hello\r\n");
    EXPECT_EQ(rig.console.transcript, "");
  }
  // The option is matched without regard to case or to blanks around it, and an option of blanks
  // alone counts as none.
  for (const std::string name : {"LPT1:BIN", "lpt1: bin", "LPT1:", "lpt1:   "}) {
    ChannelRig rig;
    rig.channels.open_channel(name, 2, ChannelMode::output);
    // The letter b occurs in these names only as part of the option, so finding it in either case
    // tells which rows expect a raw printer.
    EXPECT_EQ(rig.printers.printer(1).raw, name.find_first_of("Bb") != std::string::npos) << name;
    EXPECT_EQ(rig.printers.printer(1).opens, 1) << name;
  }
  ChannelRig rig;
  // CONS: and SCRN: are different destinations. CONS: goes to standard output with CR LF as its
  // line end and leaves the screen's transcript untouched.
  rig.channels.open_channel("cons:", 3, ChannelMode::output);
  rig.channels.write_line(3, "to stdout");
  EXPECT_EQ(rig.console.standard_output, "to stdout\r\n");
  EXPECT_EQ(rig.console.transcript, "");
}

TEST(TextChannelsTest, OpenForInputRefusals) {
  struct Case {
    std::string what;
    Arrange setup;
    std::string failure;
  };
  // The inner lambda holds the error by value because it runs after the outer call has returned; a
  // reference to the parameter would dangle by then.
  const auto refusing = [](HostError error) {
    return [error](ChannelRig& rig) { rig.files.add_file(trades).open_error = error; };
  };
  const Case cases[] = {
      {"missing file", [](ChannelRig&) {}, "File not found"},
      {"missing directory", [](ChannelRig& rig) { rig.files.entries.erase("/home/user"); },
       "Path not found"},
      {"a directory", [](ChannelRig& rig) { rig.files.add_directory(trades); },
       "Path/File access error"},
      {"access", refusing(HostError::access_refused), "Path/File access error"},
      {"locked", refusing(HostError::locked), "Permission denied"},
      {"no free handle",
       [](ChannelRig& rig) {
         // The file is there, so the lack of a handle is the only reason for the refusal. For
         // Input this is reported as "File not found"; the same state for Output gives "Too many
         // files".
         rig.files.add_file(trades);
         rig.files.free_handles = 0;
       },
       "File not found"},
      {"other", refusing(HostError::other), "File not found"},
      {"not ready", refusing(HostError::not_ready), "Disk not ready"},
      {"device error", refusing(HostError::device_error), "Device I/O error"},
  };
  for (const auto& c : cases) {
    ChannelRig rig;
    c.setup(rig);
    EXPECT_EQ(failure_of([&] { rig.channels.open_channel("trades.txt", 1, ChannelMode::input); }),
              c.failure)
        << c.what;
    // A refused open must give back any handle it obtained on the way, or repeated failures would
    // use up the host's supply.
    EXPECT_EQ(rig.files.open_handles(), 0) << c.what;
  }
}

// The rows follow an Output open through its stages: finding the directory, opening a file that
// exists, creating one that does not, and opening the file just created. The same host error can
// be refused at several stages, and errors without a message of their own end as "Too many files"
// here but as "File not found" for Input.
TEST(TextChannelsTest, OpenForOutputRefusals) {
  struct Case {
    std::string what;
    Arrange setup;
    std::string failure;
  };
  const auto refusing = [](HostError error) {
    return [error](ChannelRig& rig) { rig.files.add_file(trades).open_error = error; };
  };
  // No file is added, so the open finds nothing and has to create one, which is where create_error
  // takes effect. Adding the file as `refusing` does would keep the creation from being reached.
  const auto refusing_creation = [](HostError error) {
    return [error](ChannelRig& rig) { rig.files.create_error = error; };
  };
  const Case cases[] = {
      {"missing directory", [](ChannelRig& rig) { rig.files.entries.erase("/home/user"); },
       "Path not found"},
      {"a directory", [](ChannelRig& rig) { rig.files.add_directory(trades); },
       "Path/File access error"},
      {"read-only", refusing(HostError::access_refused), "Path/File access error"},
      {"locked", refusing(HostError::locked), "Permission denied"},
      {"write-protected", refusing(HostError::write_protected), "Permission denied"},
      {"no free handle",
       [](ChannelRig& rig) {
         rig.files.add_file(trades);
         rig.files.free_handles = 0;
       },
       "Too many files"},
      {"other", refusing(HostError::other), "Too many files"},
      {"creation refused for access", refusing_creation(HostError::access_refused),
       "Path/File access error"},
      {"creation in a full directory", refusing_creation(HostError::directory_full),
       "Too many files"},
      {"creation on a read-only disk", refusing_creation(HostError::write_protected),
       "Permission denied"},
      {"creation refused otherwise", refusing_creation(HostError::other), "Too many files"},
      {"created file gone again",
       [](ChannelRig& rig) { rig.files.open_error_after_create = HostError::missing_file; },
       "File not found"},
      {"created file refused for access",
       [](ChannelRig& rig) { rig.files.open_error_after_create = HostError::access_refused; },
       "Path/File access error"},
      {"created file locked",
       [](ChannelRig& rig) { rig.files.open_error_after_create = HostError::locked; },
       "Permission denied"},
      {"created file without a handle",
       [](ChannelRig& rig) { rig.files.open_error_after_create = HostError::no_free_handle; },
       "Too many files"},
  };
  // The rig is new for each row, because both the error settings and the files created by a row
  // stay in the fake file system.
  for (const auto& c : cases) {
    ChannelRig rig;
    c.setup(rig);
    EXPECT_EQ(failure_of([&] { rig.channels.open_channel("trades.txt", 2, ChannelMode::output); }),
              c.failure)
        << c.what;
    EXPECT_EQ(rig.files.open_handles(), 0) << c.what;
  }
}

// The folder is found without regard to case, so "reports" leads to the existing "Reports", while
// the last part of the name is new and keeps its typed spelling. Matching the folder exactly would
// end in "Path not found" instead.
TEST(TextChannelsTest, AMissingFileIsCreatedWithTheNameAsTyped) {
  ChannelRig rig;
  rig.files.add_directory("/home/user/Reports");
  rig.channels.open_channel("reports/Gains.TXT", 2, ChannelMode::output);
  rig.channels.write_line(2, "x");
  rig.channels.close_channel(2);
  EXPECT_EQ(rig.files.creations, 1);
  EXPECT_EQ(rig.files.contents_of("/home/user/Reports/Gains.TXT"), "x\r\n");
}

// The names differ in case, in being full or relative, in slashes, in a drive letter and in a
// detour through "..", yet lead to one file. The check must therefore compare resolved paths, not
// the names as typed; otherwise a second Output channel could empty a file that another channel is
// using.
TEST(TextChannelsTest, AFileOpenOnAnotherChannelIsAlreadyOpenForOutput) {
  for (const std::string name :
       {"trades.txt", "TRADES.TXT", "Trades.Txt", "/home/user/trades.txt",
        "C:\\HOME\\USER\\TRADES.TXT", "./x/../trades.txt", "c:trades.txt"}) {
    // The first channel's direction makes no difference to the refusal: a file being read is
    // protected from a second Output open just as one being written is.
    for (const auto first_mode : {ChannelMode::input, ChannelMode::output}) {
      ChannelRig rig;
      rig.files.add_file(trades, "A\r\n");
      rig.channels.open_channel("trades.txt", 1, first_mode);
      EXPECT_EQ(failure_of([&] { rig.channels.open_channel(name, 2, ChannelMode::output); }),
                "File already open")
          << name;
      // For Input the same file may be open on several channels.
      if (first_mode == ChannelMode::input) {
        // Sharing is allowed only when both channels read, so this open is tried only if the first
        // one was for Input. It is made after the refused Output open and still reads the first
        // line, which shows that the refusal left the contents alone.
        rig.channels.open_channel(name, 3, ChannelMode::input);
        EXPECT_EQ(rig.channels.read_line(3), "A") << name;
      }
    }
  }
  // Host devices are not files: the same one opens twice.
  ChannelRig rig;
  // These two opens have no expectation around them: a failure thrown by either would end the test
  // as failed. The second name differs in case, so it must also be found without regard to case.
  rig.files.add_device("/dev/null");
  rig.channels.open_channel("/dev/null", 1, ChannelMode::output);
  rig.channels.open_channel("/DEV/NULL", 2, ChannelMode::output);
}

// A second name of an open file (a link, a path through a linked folder) is the same file:
// refused for Output before anything could empty it, and free for Input.
TEST(TextChannelsTest, AFileOpenUnderAnotherNameIsAlreadyOpenForOutput) {
  // Two entries share this identity while their paths differ, so comparing resolved paths cannot
  // find the match; the open has to ask the host which file it has reached.
  const host::FileIdentity same{8, 1234};
  for (const auto first_mode : {ChannelMode::input, ChannelMode::output}) {
    ChannelRig rig;
    rig.files.add_file(trades, "A\r\n").identity = same;
    rig.files.add_file("/home/user/link.txt", "A\r\n").identity = same;
    // The first number equals that of the shared identity and only the second differs. A
    // comparison that stopped at the first number would wrongly refuse the later open of
    // other.txt.
    rig.files.add_file("/home/user/other.txt", "B\r\n").identity = host::FileIdentity{8, 99};
    rig.channels.open_channel("trades.txt", 1, first_mode);
    EXPECT_EQ(failure_of([&] { rig.channels.open_channel("link.txt", 2, ChannelMode::output); }),
              "File already open");
    EXPECT_EQ(rig.files.contents_of("/home/user/link.txt"), "A\r\n");
    // The order inside the open matters: the identity must be compared before any emptying, since
    // a truncation through link.txt would destroy the data behind channel 1 as well.
    EXPECT_EQ(rig.files.truncations, 0);
    // The refused open leaves nothing open and its number free.
    EXPECT_EQ(rig.files.open_handles(), 1);
    // Reusing number 2 shows that the refused open released it. Nothing is written before the
    // close, so the old "B" line is removed by the close itself.
    rig.channels.open_channel("other.txt", 2, ChannelMode::output);
    rig.channels.close_channel(2);
    EXPECT_EQ(rig.files.contents_of("/home/user/other.txt"), "");
    if (first_mode == ChannelMode::input) {
      rig.channels.open_channel("link.txt", 3, ChannelMode::input);
      EXPECT_EQ(rig.channels.read_line(3), "A");
    }
  }
}

// Opening for Output leaves the old contents in place. They go when the first full block is
// written out, or at the close if no block filled, so a program that stops between the open and
// the first write-out has not yet touched the file.
TEST(TextChannelsTest, AnOutputFileIsEmptiedAtItsFirstWriteOutOrAtItsClose) {
  const std::string old(2000, 'o');
  {
    ChannelRig rig;
    rig.files.add_file(trades, old);
    rig.channels.open_channel("trades.txt", 2, ChannelMode::output);
    EXPECT_EQ(rig.files.contents_of(trades), old);
    rig.channels.close_channel(2);
    EXPECT_EQ(rig.files.contents_of(trades), "");
  }
  {
    ChannelRig rig;
    rig.files.add_file(trades, old);
    rig.channels.open_channel("trades.txt", 2, ChannelMode::output);
    rig.channels.write_line(2, "short");
    EXPECT_EQ(rig.files.contents_of(trades), old);  // still in the block
    rig.channels.close_channel(2);
    EXPECT_EQ(rig.files.contents_of(trades), "short\r\n");  // no SUB, nothing added
    EXPECT_EQ(rig.files.truncations, 1);
  }
  {
    ChannelRig rig;
    rig.files.add_file(trades, old);
    rig.channels.open_channel("trades.txt", 2, ChannelMode::output);
    // One byte short of the default block of 512, so nothing has gone out and the old 2000 bytes
    // are still there.
    rig.channels.write_chars(2, std::string(511, 'a'));
    EXPECT_EQ(rig.files.contents_of(trades), old);
    // The "b" is byte 512 and completes the block, which empties the old file and is written; the
    // "c" waits as the first byte of the next block.
    rig.channels.write_chars(2, "bc");
    EXPECT_EQ(rig.files.contents_of(trades), std::string(511, 'a') + "b");
    // With the waiting "c" this makes 1024 bytes, exactly two more blocks, so the file holds 3 x
    // 512 = 1536 bytes and the close has nothing left to write.
    rig.channels.write_chars(2, std::string(1023, 'd'));
    EXPECT_EQ(rig.files.contents_of(trades)->size(), 1536u);
    rig.channels.close_channel(2);
    EXPECT_EQ(rig.files.contents_of(trades), std::string(511, 'a') + "bc" + std::string(1023, 'd'));
    EXPECT_EQ(rig.files.write_sizes, (std::vector<std::size_t>{512, 512, 512}));
    // The emptying must happen once only. Repeated at each write-out, it would throw away the
    // blocks already written.
    EXPECT_EQ(rig.files.truncations, 1);
  }
  {
    // A record length sets the block.
    ChannelRig rig;
    rig.channels.open_channel("new.txt", 2, ChannelMode::output, 10);
    // The 25 characters fill two blocks of 10, which go out during the write; the remaining 5 go
    // at the close.
    rig.channels.write_chars(2, std::string(25, 'z'));
    rig.channels.close_channel(2);
    EXPECT_EQ(rig.files.write_sizes, (std::vector<std::size_t>{10, 10, 5}));
  }
  {
    // With another block size the old contents still go at the first write-out, once.
    ChannelRig rig;
    rig.files.add_file(trades, old);
    rig.channels.open_channel("trades.txt", 2, ChannelMode::output, 10);
    rig.channels.write_chars(2, std::string(9, 'z'));
    EXPECT_EQ(rig.files.contents_of(trades), old);
    // With the 9 characters waiting this makes 25: two blocks of 10 go out and replace the old
    // contents, and 5 stay in the block until the close.
    rig.channels.write_chars(2, std::string(16, 'z'));
    EXPECT_EQ(rig.files.contents_of(trades), std::string(20, 'z'));
    rig.channels.close_channel(2);
    EXPECT_EQ(rig.files.contents_of(trades), std::string(25, 'z'));
    EXPECT_EQ(rig.files.truncations, 1);
  }
}

// A failed write-out loses its block, on purpose of the close that follows: if the block were
// kept, each later close would try it again and fail again, and the channel could not be closed.
TEST(TextChannelsTest, DiskFullKeepsWhatTheHostTookAndDropsTheBlock) {
  ChannelRig rig;
  // Room for 700 bytes takes the first block of 512 whole and 188 bytes of the second, which is
  // why the file ends with 188 of the "b" characters.
  rig.files.add_file(trades, "old").room = 700;
  rig.channels.open_channel("trades.txt", 2, ChannelMode::output);
  rig.channels.write_chars(2, std::string(512, 'a'));
  EXPECT_EQ(failure_of([&] { rig.channels.write_chars(2, std::string(512, 'b')); }), "Disk full");
  EXPECT_EQ(rig.files.contents_of(trades), std::string(512, 'a') + std::string(188, 'b'));
  // The channel stays open; its failed block is gone, so the close writes nothing more.
  rig.channels.write_chars(2, "");
  rig.channels.close_channel(2);
  EXPECT_EQ(rig.files.contents_of(trades)->size(), 700u);
  EXPECT_EQ(rig.files.open_handles(), 0);

  // A host that takes nothing refuses for lack of space: still "Disk full", at the close.
  ChannelRig full;
  full.files.add_file(trades).room = 0;
  full.channels.open_channel("trades.txt", 2, ChannelMode::output);
  // The line fits in the block, so this write succeeds although the disk has no room. The failure
  // appears only when the close writes the block out.
  full.channels.write_line(2, "x");
  EXPECT_EQ(failure_of([&] { full.channels.close_channel(2); }), "Disk full");
  // A close that fails in writing out keeps its channel, so number 2 is still taken. The next
  // close succeeds because the failed block has been dropped.
  EXPECT_EQ(failure_of([&] { full.channels.open_channel("other", 2, ChannelMode::output); }),
            "File already open");
  full.channels.close_channel(2);
  EXPECT_EQ(full.files.open_handles(), 0);
}

// The same host errors are raised at three moments: writing a block, emptying the old file and
// closing the handle. The message depends on the error and not on the moment, but what is left of
// the file and the channel does differ.
TEST(TextChannelsTest, WriteRefusalsOfDiskFiles) {
  struct Case {
    HostError error;
    std::string failure;
  };
  const Case cases[] = {
      {HostError::access_refused, "Path/File access error"},
      {HostError::other, "Path/File access error"},
      {HostError::locked, "Permission denied"},
      {HostError::write_protected, "Permission denied"},
      {HostError::no_space, "Disk full"},
      {HostError::not_ready, "Disk not ready"},
      {HostError::device_error, "Device I/O error"},
  };
  for (const auto& c : cases) {
    ChannelRig rig;
    auto& entry = rig.files.add_file(trades);
    entry.write_error = c.error;
    entry.write_error_after = 0;
    rig.channels.open_channel("trades.txt", 2, ChannelMode::output);
    // Exactly one block of 512, so the write-out happens inside this call; a shorter text would
    // wait and the error would come at the close.
    EXPECT_EQ(failure_of([&] { rig.channels.write_chars(2, std::string(512, 'x')); }), c.failure)
        << c.failure;
  }
  for (const auto& c : cases) {
    ChannelRig rig;
    // Nothing is written here, so the close itself must empty the file and meets the refusal. The
    // old contents survive it.
    rig.files.add_file(trades, "old").truncate_error = c.error;
    rig.channels.open_channel("trades.txt", 2, ChannelMode::output);
    EXPECT_EQ(failure_of([&] { rig.channels.close_channel(2); }), c.failure) << c.failure;
    EXPECT_EQ(rig.files.contents_of(trades), "old");
  }
  for (const auto& c : cases) {
    ChannelRig rig;
    rig.files.add_file(trades).close_error = c.error;
    rig.channels.open_channel("trades.txt", 2, ChannelMode::output);
    rig.channels.write_line(2, "x");
    // The block is written before the handle is closed, so the line is in the file despite the
    // error. Unlike a failed write-out, a failed handle close still removes the channel.
    EXPECT_EQ(failure_of([&] { rig.channels.close_channel(2); }), c.failure) << c.failure;
    // The handle is gone, and so is the channel.
    EXPECT_EQ(rig.files.contents_of(trades), "x\r\n");
    rig.channels.open_channel("SCRN:", 2, ChannelMode::output);
  }
}

// A device has no block to wait in: each write reaches it before the call returns. SUB is dropped
// from the text, and a device is not emptied at its open, its first write or its close.
TEST(TextChannelsTest, AHostDevicePassesEachWriteOnAtOnceWithoutSub) {
  ChannelRig rig;
  auto& device = rig.files.add_device("/dev/ttyS1");
  rig.channels.open_channel("/dev/ttys1", 2, ChannelMode::output);  // found without case
  // The literal is split because B is a hexadecimal digit: joined, it would be read as part of the
  // \x escape.
  rig.channels.write_chars(2,
                           "A\x1A"
                           "B");
  EXPECT_EQ(device.received, "AB");
  rig.channels.write_line(2, std::string(300, 'c'));  // unlimited width: no line break
  EXPECT_EQ(device.received, "AB" + std::string(300, 'c') + "\r\n");
  rig.channels.close_channel(2);
  EXPECT_EQ(rig.files.truncations, 0);
  // Two bytes for "AB" without its SUB, 300 for the line's text, then a separate write of 2 for
  // its CR LF.
  EXPECT_EQ(rig.files.write_sizes, (std::vector<std::size_t>{2, 300, 2}));

  struct Case {
    HostError error;
    std::size_t after;
    std::string failure;
  };
  // Devices translate errors by their own table: no_space, "Disk full" on a disk file, is a
  // "Device I/O error" here, and not_ready is a "Device timeout" instead of "Disk not ready". In
  // the last row the device takes 1 of the 3 bytes, and that partial write counts as a failure.
  const Case cases[] = {
      {HostError::other, 0, "Device I/O error"},
      {HostError::none, 0, ""},
      {HostError::not_ready, 0, "Device timeout"},
      {HostError::out_of_paper, 0, "Out of paper"},
      {HostError::write_fault, 0, "Device fault"},
      {HostError::no_space, 1, "Device I/O error"},  // a short write
  };
  for (const auto& c : cases) {
    ChannelRig refusing;
    auto& entry = refusing.files.add_device("/dev/ttyS1");
    entry.write_error = c.error;
    entry.write_error_after = c.after;
    refusing.channels.open_channel("/dev/ttyS1", 2, ChannelMode::output);
    EXPECT_EQ(failure_of([&] { refusing.channels.write_chars(2, "abc"); }), c.failure);
  }
}

// A wait for a device that is not ready ends as a wait for an answer does: a break ends the
// program with "*Break*" at the cursor, the end of a redirected input fails as an answer's
// does; whether the wait came at the open, a read or a write.
TEST(TextChannelsTest, AWaitForADeviceEndsAsAnAnswersWaitEnds) {
  enum class At { open_for_input, read, open_for_output, write };
  for (const At at : {At::open_for_input, At::read, At::open_for_output, At::write}) {
    for (const HostError ending : {HostError::break_requested, HostError::keyboard_ended}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(at)) + " " +
                   std::to_string(static_cast<int>(ending)));
      ChannelRig rig;
      auto& device = rig.files.add_device("/dev/pipe", "line\r\n");
      // Selects the field that receives the error, so that exactly one of open, read or write is
      // refused and the steps before it succeed.
      const bool at_open = at == At::open_for_input || at == At::open_for_output;
      (at_open          ? device.open_error
       : at == At::read ? device.read_error
                        : device.write_error) = ending;
      bool broken = false;
      // The two endings leave by different exceptions. ProgramEnd is caught inside the lambda and
      // noted in `broken`, leaving failure_of to report only a run failure; after a break its text
      // is not examined.
      const std::string failure = failure_of([&] {
        try {
          if (at == At::open_for_input || at == At::read) {
            rig.channels.open_channel("/dev/pipe", 1, ChannelMode::input);
            rig.channels.read_line(1);
          } else {
            rig.channels.open_channel("/dev/pipe", 2, ChannelMode::output);
            rig.channels.write_chars(2, "x");
          }
        } catch (const ProgramEnd& end) {
          // A break counts only if it ends the program with status 0, so an end with another
          // status would leave `broken` false and fail the test.
          broken = end.exit_status == 0;
        }
      });
      if (ending == HostError::break_requested) {
        EXPECT_TRUE(broken);
        EXPECT_EQ(rig.console.transcript, "*Break*");
      } else {
        EXPECT_EQ(failure, "Input past end of file");
        EXPECT_EQ(rig.console.transcript, "");
      }
    }
  }
}

TEST(TextChannelsTest, TheScreenBreaksItemsThatDoNotFitItsWidthOf80) {
  struct Case {
    int cursor_column;  // of the console, 1 to 81
    std::size_t length;
    bool line_end_first;
  };
  // The line end comes first when the cursor is past column 1 and the characters already on the
  // line plus the item exceed 80. At column 71 there are 70: an item of 10 just fits, one of 11
  // does not. Column 81 is a full line, where an empty item still fits and a single character does
  // not. At column 1 a break would gain nothing, whatever the length.
  const Case cases[] = {
      {1, 80, false},  {1, 100, false}, {1, 300, false},  // at the start of a line: never
      {71, 10, false}, {71, 11, true},  {80, 1, false},  {80, 2, true},
      {81, 0, false},  {81, 1, true},   {2, 79, false},  {2, 80, true},
  };
  for (const auto& c : cases) {
    ChannelRig rig;
    rig.channels.open_channel("SCRN:", 2, ChannelMode::output);
    rig.console.column = c.cursor_column;
    rig.channels.write_item(2, std::string(c.length, 'x'));
    // The items consist of x only, so a leading newline can come only from a break before the
    // item. The test for an empty transcript must come first, because the row with length 0 may
    // print nothing and front() needs a character.
    const bool broke = !rig.console.transcript.empty() && rig.console.transcript.front() == '\n';
    EXPECT_EQ(broke, c.line_end_first) << c.cursor_column << " " << c.length;
  }
  ChannelRig rig;
  rig.channels.open_channel("SCRN:", 2, ChannelMode::output);
  rig.channels.write_chars(2, "ab\rcd");  // a CR is the screen's line end
  rig.channels.end_line(2);
  rig.channels.write_line(2, "");
  EXPECT_EQ(rig.console.transcript, "ab\ncd\n\n");
}

// Items of 200 and 300 characters follow one another without a line end, where the screen or a
// printer would have broken before the second. Character 255 is kept in the file but dropped on
// its way to the console.
TEST(TextChannelsTest, DisksAndTheConsoleHaveNoWidth) {
  ChannelRig rig;
  rig.channels.open_channel("cons:", 2, ChannelMode::output);
  rig.channels.open_channel("file", 3, ChannelMode::output);
  for (const int number : {2, 3}) {
    rig.channels.write_item(number, std::string(200, 'a'));
    rig.channels.write_item(number, std::string(300, 'b'));
    rig.channels.write_line(number,
                            "\xFF"
                            "c");
  }
  // The close is needed before the comparison, since the last part of the file's text, less than a
  // block, is still held by its channel.
  rig.channels.close_all_channels();
  const std::string text = std::string(200, 'a') + std::string(300, 'b');
  EXPECT_EQ(rig.console.standard_output, text + "c\r\n");  // 255 never goes to the console
  EXPECT_EQ(rig.files.contents_of("/home/user/file"), text +
                                                          "\xFF"
                                                          "c\r\n");
}

// Without BIN the channel counts columns, adds CR LF as soon as column 80 is filled, and completes
// a CR with an LF. With BIN it passes the characters through unchanged, yet still counts columns,
// which matters only to write_item.
TEST(TextChannelsTest, PrinterLinesBreakAt80WithoutTheRawFlag) {
  struct Case {
    std::string what;
    std::string option;
    std::function<void(ChannelTable&)> write;
    std::string printed;
  };
  const std::string x80(80, 'x');
  // In the first row the 80th character fills the line and brings its own CR LF; the line end of
  // write_line then adds a second one, giving the empty line. With 79 characters only the second
  // is printed.
  const Case cases[] = {
      {"80 characters and a line end give an empty line", "",
       [&](ChannelTable& c) { c.write_line(2, x80); }, x80 + "\r\n\r\n"},
      {"79 characters do not", "", [&](ChannelTable& c) { c.write_line(2, x80.substr(1)); },
       x80.substr(1) + "\r\n"},
      {"a CR brings its LF", "", [](ChannelTable& c) { c.write_chars(2, "a\rb\nc"); }, "a\r\nb\nc"},
      {"an item that does not fit ends the line first", "",
       [&](ChannelTable& c) {
         // 50 + 31 = 81 passes the width of 80, so the line is ended before the second item
         // instead of in the middle of it.
         c.write_item(2, std::string(50, 'a'));
         c.write_item(2, std::string(31, 'b'));
       },
       std::string(50, 'a') + "\r\n" + std::string(31, 'b')},
      {"an item that fits fills the line", "",
       [&](ChannelTable& c) {
         // 50 + 30 = 80 fits, so no line end comes first, but the line is now full and is ended
         // straight after the item.
         c.write_item(2, std::string(50, 'a'));
         c.write_item(2, std::string(30, 'b'));
       },
       std::string(50, 'a') + std::string(30, 'b') + "\r\n"},
      {"control characters take no column", "",
       [&](ChannelTable& c) {
         // The 79 letters leave one column free. The tab and the escape take none, so the "b" is
         // the 80th and ends the line.
         c.write_chars(2, std::string(79, 'a') +
                              "\t\x1B"
                              "b");
       },
       std::string(79, 'a') + "\t\x1B"
                              "b\r\n"},
      {"a backspace takes one off a column above 0", "",
       [&](ChannelTable& c) {
         // The column runs 0, 0, 1, 2, 1, 0, 0: a backspace at column 0 does not go below it. A
         // negative column would make the item of 80 seem to end short of the width, and the line
         // end after it would be missing.
         c.write_chars(2, "\b\bab\b\b\b");
         c.write_item(2, x80);  // column 0: no line end first
       },
       "\b\bab\b\b\b" + x80 + "\r\n"},
      {"backspaces make room", "",
       [&](ChannelTable& c) {
         // 78 letters less two backspaces leave column 76. "1234" then reaches 80 and ends the
         // line, and "5" starts the next.
         c.write_chars(2, std::string(78, 'a') + "\b\b");
         c.write_item(2, "1234");
         c.write_item(2, "5");
       },
       std::string(78, 'a') + "\b\b1234\r\n5"},
      {"raw: nothing added, nothing broken", "BIN",
       [&](ChannelTable& c) {
         // 82 characters pass without a break, the CR gets no LF and the LF stays as it is. Only
         // end_line adds a CR LF.
         c.write_chars(2, x80 + "yy\rz\n");
         c.end_line(2);
       },
       x80 + "yy\rz\n\r\n"},
      {"raw: an item past the width ends the line first", " bin ",
       [&](ChannelTable& c) {
         // The raw text has reached column 81, so even an empty item does not fit, and its only
         // effect is the line end put before it.
         c.write_chars(2, x80 + "y");
         c.write_item(2, "");
       },
       x80 + "y\r\n"},
      {"raw: the line end is one CR LF", "bin", [&](ChannelTable& c) { c.write_line(2, x80); },
       x80 + "\r\n"},
  };
  for (const auto& c : cases) {
    ChannelRig rig;
    rig.channels.open_channel("LPT2:" + c.option, 2, ChannelMode::output);
    c.write(rig.channels);
    rig.channels.close_channel(2);
    EXPECT_EQ(rig.printers.printer(2).printed, c.printed) << c.what;
    EXPECT_EQ(rig.printers.printer(2).closes, 1) << c.what;
  }
  // Every write operation reaches the printer before it returns.
  ChannelRig rig;
  rig.channels.open_channel("LPT1:", 2, ChannelMode::output);
  rig.channels.write_chars(2, "a");
  EXPECT_EQ(rig.printers.printer(1).printed, "a");
  rig.channels.write_line(2, "b");
  EXPECT_EQ(rig.printers.printer(1).printed, "ab\r\n");
  // One write for "a", then two for the line: its "b" and its CR LF go separately, as they do to a
  // host device.
  EXPECT_EQ(rig.printers.printer(1).writes, 3);
}

// Opening and writing share their messages except for an error of no particular kind, which means
// no usable printer at the open but a "Device I/O error" once it is open. A failing close uses the
// messages of a write.
TEST(TextChannelsTest, PrinterFailures) {
  struct Case {
    HostError error;
    std::string on_open;
    std::string on_write;
  };
  const Case cases[] = {
      {HostError::unit_unknown, "Device unavailable", "Device unavailable"},
      {HostError::access_refused, "Device unavailable", "Device unavailable"},
      {HostError::not_ready, "Device timeout", "Device timeout"},
      {HostError::out_of_paper, "Out of paper", "Out of paper"},
      {HostError::write_fault, "Device fault", "Device fault"},
      {HostError::locked, "Permission denied", "Permission denied"},
      {HostError::device_error, "Device I/O error", "Device I/O error"},
      {HostError::other, "Device unavailable", "Device I/O error"},
  };
  for (const auto& c : cases) {
    ChannelRig opening;
    opening.printers.printer(3).open_error = c.error;
    EXPECT_EQ(failure_of([&] { opening.channels.open_channel("LPT3:", 2, ChannelMode::output); }),
              c.on_open);
    ChannelRig writing;
    writing.printers.printer(3).write_error = c.error;
    // The printer accepts three characters and then refuses, so "abc" passes and the "d" fails.
    // This shows that an error after successful output is still reported by the call that met it.
    writing.printers.printer(3).write_error_after = 3;
    writing.channels.open_channel("LPT3:", 2, ChannelMode::output);
    writing.channels.write_chars(2, "abc");
    EXPECT_EQ(failure_of([&] { writing.channels.write_chars(2, "d"); }), c.on_write);
    ChannelRig closing;
    closing.printers.printer(3).close_error = c.error;
    closing.channels.open_channel("LPT3:", 2, ChannelMode::output);
    EXPECT_EQ(failure_of([&] { closing.channels.close_channel(2); }), c.on_write);
    // Even when the close fails, the printer is released and number 2 is given up, so the open
    // after it can take the number again.
    EXPECT_FALSE(closing.printers.printer(3).open);
    closing.channels.open_channel("SCRN:", 2, ChannelMode::output);  // the number is free
  }
}

// Channels 1 to 8, one of each kind and direction: the file `trades` for input (holding
// `trades_text`), a file and a device for output, the console, the keyboard, the screen, a
// printer, a device for input.
void open_one_of_each_kind(ChannelRig& rig, std::string_view trades_text) {
  rig.files.add_file(trades, std::string(trades_text));
  rig.files.add_device("/dev/null");
  rig.channels.open_channel("trades.txt", 1, ChannelMode::input);
  rig.channels.open_channel("out.txt", 2, ChannelMode::output);
  // Channel 8 opens the same device again below. That works because the check for a file already
  // open does not apply to host devices.
  rig.channels.open_channel("/dev/null", 3, ChannelMode::output);
  rig.channels.open_channel("CONS:", 4, ChannelMode::output);
  rig.channels.open_channel("KYBD:", 5, ChannelMode::input);
  rig.channels.open_channel("SCRN:", 6, ChannelMode::output);
  rig.channels.open_channel("LPT1:", 7, ChannelMode::output);
  rig.channels.open_channel("/dev/null", 8, ChannelMode::input);
}

// The three operations refuse a wrong channel in different ways. The end test separates files and
// devices opened for output from the keyboard, screen and printer; a read on any output channel
// simply reports the end of input; a write to an input channel is a bad mode. Numbers that are not
// open or out of range fail alike in all three.
TEST(TextChannelsTest, TheEndTestAndWrongDirectionsFailByKind) {
  ChannelRig rig;
  open_one_of_each_kind(rig, "A\r\n");
  struct Case {
    int number;
    std::string at_end;
    std::string read;
    std::string write;
  };
  // An empty text means that the call must succeed. Channel 1 holds a single line, which its one
  // read takes; channel 8 is at its end from the start, so its end test works while its read
  // fails.
  const Case cases[] = {
      {1, "", "", "Bad file mode"},
      {2, "Bad file mode", "Input past end of file", ""},
      {3, "Bad file mode", "Input past end of file", ""},
      {4, "Bad file mode", "Input past end of file", ""},
      {5, "Illegal function call", "Input past end of file", "Bad file mode"},
      {6, "Illegal function call", "Input past end of file", ""},
      {7, "Illegal function call", "Input past end of file", ""},
      {8, "", "Input past end of file", "Bad file mode"},
      {9, "Bad file name or number", "Bad file name or number", "Bad file name or number"},
      {0, "Bad file name or number", "Bad file name or number", "Bad file name or number"},
      {256, "Bad file name or number", "Bad file name or number", "Bad file name or number"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failure_of([&] { rig.channels.channel_at_end(c.number); }), c.at_end) << c.number;
    EXPECT_EQ(failure_of([&] { rig.channels.read_line(c.number); }), c.read) << c.number;
    // The four ways of writing must give the same result for a channel, so each is tried in turn.
    // The lambdas hold `rig` and `c` by reference, which is sound because they are called within
    // the same pass of the loop.
    for (const auto& write : std::initializer_list<std::function<void()>>{
             [&] { rig.channels.write_item(c.number, "x"); },
             [&] { rig.channels.write_chars(c.number, "x"); },
             [&] { rig.channels.end_line(c.number); },
             [&] { rig.channels.write_line(c.number, "x"); }}) {
      EXPECT_EQ(failure_of(write), c.write) << c.number;
    }
  }
}

// What takes every line it is handed, in order.
class LineList final : public LineTaker {
 public:
  // The text is copied into a string of its own, so the list stays valid whatever the reader does
  // with the viewed characters after the call.
  void take(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// The reading of every line fails as the end test does, and reads as the end test and the
// read do.
TEST(TextChannelsTest, TheReadingOfEveryLineFailsAsTheEndTest) {
  ChannelRig rig;
  open_one_of_each_kind(rig, "A\r\nB");
  // These are the numbers whose end test fails; 1 and 8 are left out because they can be read.
  // Comparing the two calls with each other, and not with a fixed text, ties read_lines to
  // channel_at_end if a message changes.
  for (const int number : {2, 3, 4, 5, 6, 7, 9, 0, 256}) {
    LineList taken;
    EXPECT_EQ(failure_of([&] { rig.channels.read_lines(number, taken); }),
              failure_of([&] { rig.channels.channel_at_end(number); }))
        << number;
    EXPECT_TRUE(taken.lines.empty()) << number;
  }
  LineList null_device;
  rig.channels.read_lines(8, null_device);
  EXPECT_TRUE(null_device.lines.empty());
  LineList file;
  rig.channels.read_lines(1, file);
  EXPECT_EQ(file.lines, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(rig.channels.channel_at_end(1));
  // The same list is passed again, so any line delivered twice would raise its count above 2.
  rig.channels.read_lines(1, file);  // at the end: nothing more
  EXPECT_EQ(file.lines.size(), 2u);
}

TEST(TextChannelsTest, ClosingFreesTheNumberAndIgnoresNumbersNotOpen) {
  ChannelRig rig;
  // Closing is harmless for numbers outside the valid range as well as for valid ones with nothing
  // open, whereas reads and writes on such numbers fail.
  for (const int number : {0, -5, 1, 255, 256, 1000}) rig.channels.close_channel(number);
  rig.files.add_file(trades, "A\r\n");
  rig.channels.open_channel("trades.txt", 255, ChannelMode::input);
  rig.channels.close_channel(255);
  rig.channels.close_channel(255);
  EXPECT_EQ(failure_of([&] { rig.channels.read_line(255); }), "Bad file name or number");
  // The same file on the same number in the other direction opens only if the close released both;
  // a leftover of either would give "File already open".
  rig.channels.open_channel("trades.txt", 255, ChannelMode::output);
  EXPECT_EQ(rig.files.open_handles(), 1);
  rig.channels.close_channel(255);
  EXPECT_EQ(rig.files.open_handles(), 0);
  // The repeated close of 255 must not reach the host: a handle closed twice could by then belong
  // to another file.
  EXPECT_EQ(rig.files.bad_closes, 0);
}

// Channel 2 fails while 3 and 4 still wait to be closed. The failure must be held back until the
// others are written out and released, or the line "kept" would be lost and the printer left open.
TEST(TextChannelsTest, CloseAllWritesEverythingOutAndClosesTheRestAfterAFailure) {
  ChannelRig rig;
  rig.files.add_file(trades, "A\r\n");
  rig.files.add_file("/home/user/full.txt").room = 2;
  rig.channels.open_channel("trades.txt", 1, ChannelMode::input);
  rig.channels.open_channel("full.txt", 2, ChannelMode::output);
  rig.channels.open_channel("report.txt", 3, ChannelMode::output);
  rig.channels.open_channel("LPT1:", 4, ChannelMode::output);
  // The write succeeds because the line fits in the block. At the close the file has room for 2
  // bytes, which is why only "to" arrives.
  rig.channels.write_line(2, "too long");
  rig.channels.write_line(3, "kept");
  EXPECT_EQ(failure_of([&] { rig.channels.close_all_channels(); }), "Disk full");
  EXPECT_EQ(rig.files.contents_of("/home/user/report.txt"), "kept\r\n");
  EXPECT_EQ(rig.files.contents_of("/home/user/full.txt"), "to");
  EXPECT_EQ(rig.files.open_handles(), 0);
  EXPECT_FALSE(rig.printers.printer(1).open);
  // Closing everything gives up channel 2 too, although its write-out failed; close_channel would
  // have kept it open after the same failure.
  for (int number = 1; number <= 4; ++number) {
    EXPECT_EQ(failure_of([&] { rig.channels.end_line(number); }), "Bad file name or number");
  }
  rig.channels.close_all_channels();  // nothing open: nothing to do
}

// The table is built directly on the fakes, not through a rig, so that it can be destroyed by the
// inner scope while they remain to be examined. The fakes must outlive it, because its destructor
// still uses them to release the handles and the printer.
TEST(TextChannelsTest, TheTableReleasesWhatIsStillOpenWhenItGoes) {
  testing::FakeConsoleDevice console;
  testing::FakeFileSystem files;
  testing::FakePrinters printers;
  {
    ChannelTable channels(console, files, printers);
    files.add_file(trades, "A\r\n");
    channels.open_channel("trades.txt", 1, ChannelMode::input);
    channels.open_channel("out.txt", 2, ChannelMode::output);
    channels.open_channel("LPT1:", 3, ChannelMode::output);
  }
  EXPECT_EQ(files.open_handles(), 0);
  EXPECT_FALSE(printers.printer(1).open);
}

}  // namespace
}  // namespace lotwright
