// The command's standard streams for tests: what it writes to each is kept, and standard
// output can be made to refuse its bytes.
#pragma once

#include <string>
#include <string_view>

#include "main/command_streams.h"

namespace lotwright::testing {

class RecordingStreams final : public CommandStreams {
 public:
  bool write_output(std::string_view bytes) override {
    if (refuse_output) return false;
    output += bytes;
    return true;
  }
  void write_error(std::string_view bytes) override { errors += bytes; }

  std::string output;
  std::string errors;
  bool refuse_output = false;
};

}  // namespace lotwright::testing
