#include "platform/heap.h"

#include <cstdlib>  // any C library header: it says which C library this is

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool ReturnFreeMemory() {
#if defined(__GLIBC__)
  return malloc_trim(0) != 0;
#else
  return false;
#endif
}

void KitLimitHeapArenas() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 2);
#endif
}
