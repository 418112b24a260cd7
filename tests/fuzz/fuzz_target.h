// What each fuzz target defines: its run over one input, which checks the promises of what it
// fuzzes. The entry that libFuzzer and the replay main call (fuzz_entry.cpp) hands it the bytes
// as a FuzzInput.
#pragma once

#include "fuzz/fuzz_input.h"

namespace lotwright::fuzzing {

void fuzz_one_input(FuzzInput& input);

}  // namespace lotwright::fuzzing
