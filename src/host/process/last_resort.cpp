#include "host/process/last_resort.h"

#include <cxxabi.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>
#include <typeinfo>

#include "host/process/ending_hook.h"

namespace lotwright::host {
namespace {

constexpr std::string_view out_of_memory_message = "lotwright: out of memory\n";

// Set by the new-handler: an allocation failed. When the runtime then cannot even allocate
// the std::bad_alloc it is to throw, it terminates, and only this tells why.
bool memory_ran_out = false;

void on_allocation_failure() {
  memory_ran_out = true;
  throw std::bad_alloc();
}

bool terminating_for_bad_alloc() {
  const std::type_info* escaping = abi::__cxa_current_exception_type();
  return escaping != nullptr && *escaping == typeid(std::bad_alloc);
}

[[noreturn]] void on_terminate() noexcept {
  if (memory_ran_out || terminating_for_bad_alloc()) end_out_of_memory();
  ending_hook::run();
  std::abort();
}

}  // namespace

void install_last_resort_handlers() noexcept {
  std::set_new_handler(on_allocation_failure);
  std::set_terminate(on_terminate);
}

void end_out_of_memory() noexcept {
  ending_hook::run();
  const char* data = out_of_memory_message.data();
  std::size_t size = out_of_memory_message.size();
  while (size > 0) {
    const ssize_t written = ::write(STDERR_FILENO, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  ::_exit(out_of_memory_status);
}

}  // namespace lotwright::host
