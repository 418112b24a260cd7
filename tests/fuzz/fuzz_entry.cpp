// The entry of every fuzz target: the bytes go to the target as a FuzzInput. A target keeps
// every input in the corpus (libFuzzer's status 0); a broken promise aborts instead.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lotwright::fuzzing::FuzzInput input(data, size);
  lotwright::fuzzing::fuzz_one_input(input);
  return 0;
}
