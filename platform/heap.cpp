#include "platform/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <unistd.h>

#include <fstream>

namespace {

// The process's resident bytes, from /proc/self/statm (0 when unreadable).
size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  const long page = sysconf(_SC_PAGESIZE);
  return resident * static_cast<size_t>(page > 0 ? page : 4096);
}

}  // namespace

size_t ReturnFreeMemory() {
#if defined(__GLIBC__)
  const size_t before = ResidentBytes();
  malloc_trim(0);
  const size_t after = ResidentBytes();
  return before > after ? before - after : 0;
#else
  return 0;
#endif
}
