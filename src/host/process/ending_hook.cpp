/*
 * Keeps one process-wide hook that can be replaced atomically.
 */
#include "host/process/ending_hook.h"

#include <atomic>

#include "host/process/temporary_files.h"

namespace lotwright::host::ending_hook {
namespace {

std::atomic<Hook> registered{nullptr};

static_assert(std::atomic<Hook>::is_always_lock_free, "read from a signal handler");

}  // namespace

void set(Hook hook) noexcept {
  registered.store(hook);
}

void run() noexcept {
  // A single load serves both test and call, so clearing it in between cannot cause a null call.
  if (const Hook hook = registered.load()) hook();
  temporary_files::remove_all();
}

}  // namespace lotwright::host::ending_hook
