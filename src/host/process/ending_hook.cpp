#include "host/process/ending_hook.h"

#include <atomic>

namespace lotwright::host::ending_hook {
namespace {

std::atomic<Hook> registered{nullptr};

static_assert(std::atomic<Hook>::is_always_lock_free, "read from a signal handler");

}  // namespace

void set(Hook hook) noexcept {
  registered.store(hook);
}

void run() noexcept {
  if (const Hook hook = registered.load()) hook();
}

}  // namespace lotwright::host::ending_hook
