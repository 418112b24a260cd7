/*
 * Has mallopt add 1 MiB of spare room to each heap growth and trim only above 16 MiB free.
 */
#include "host/process/heap_settings.h"

#include <malloc.h>

namespace lotwright::host {

void keep_heap_for_the_run() noexcept {
#if defined(M_TOP_PAD) && defined(M_TRIM_THRESHOLD)
  constexpr int growth_room = 1 << 20;
  constexpr int kept_free = 16 << 20;
  ::mallopt(M_TOP_PAD, growth_room);
  ::mallopt(M_TRIM_THRESHOLD, kept_free);
#endif
}

}  // namespace lotwright::host
