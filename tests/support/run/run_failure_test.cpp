/*
 * Checks the exception raised for a numbered run failure: which text each number gives, and which
 * address the raising place gives. The first test compares all numbers from 0 to 255 with its own
 * table. The others expect the segment to follow the source file and the offset to follow the
 * line.
 */
#include "support/run/run_failure.h"

#include <gtest/gtest.h>

#include <map>
#include <string_view>

namespace lotwright {
namespace {

TEST(RunFailureTest, EveryNumberHasItsMessageAndTheRestAreUnprintable) {
  const std::map<int, std::string_view> messages{
      {5, "Illegal function call"},
      {6, "Overflow"},
      {13, "Type mismatch"},
      {14, "Out of string space"},
      {24, "Device timeout"},
      {25, "Device fault"},
      {27, "Out of paper"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {64, "Bad file name"},
      {67, "Too many files"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {72, "Disk-media error"},
      {75, "Path/File access error"},
      {76, "Path not found"},
  };
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end. Numbers missing from the table, such as 7, expect the fallback text.
  for (int number = 0; number <= 255; ++number) {
    const auto found = messages.find(number);
    const std::string_view expected =
        found == messages.end() ? std::string_view("Unprintable error") : found->second;
    const RunFailure failure(static_cast<std::uint8_t>(number));
    EXPECT_EQ(failure.number(), number);
    EXPECT_EQ(failure.message(), expected) << number;
    EXPECT_EQ(std::string_view(failure.what()), expected) << number;
  }
}

TEST(RunFailureTest, TheAddressNamesTheRaisingLine) {
  // Both calls share the one construction inside the lambda, so their offsets match although the
  // calls stand on different lines.
  const auto raise_here = [] { return RunFailure(FailureNumber::disk_full); };
  const RunFailure first = raise_here();
  const RunFailure again = raise_here();
  const RunFailure elsewhere(FailureNumber::disk_full);
  EXPECT_EQ(first.segment(), again.segment());
  EXPECT_EQ(first.offset(), again.offset());
  EXPECT_EQ(first.segment(), elsewhere.segment());  // the same source file
  EXPECT_NE(first.offset(), elsewhere.offset());    // another line
}

// A helper that raises for its caller passes its own defaulted site on, as the formatter's
// and the overflow check's do.
[[noreturn]] void fail_for_caller(RaisingSite site = RaisingSite::here()) {
  throw RunFailure(FailureNumber::overflow, site);
}

TEST(RunFailureTest, TheOffsetIsTheLineOfTheRaisingCall) {
  // Keep this directly above its check, which counts back one line from __LINE__.
  const RunFailure direct(FailureNumber::disk_full);
  EXPECT_EQ(direct.offset(), __LINE__ - 1);
  try {
    // The default site is evaluated at this call, two lines above the offset check; inserting a
    // line between them breaks the count.
    fail_for_caller();
  } catch (const RunFailure& passed_on) {
    EXPECT_EQ(passed_on.offset(), __LINE__ - 2);  // the helper's caller, not the helper
    EXPECT_EQ(passed_on.segment(), direct.segment());
  }
}

}  // namespace
}  // namespace lotwright
