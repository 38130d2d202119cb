/*
 * Backs KitPoolAllocator with per-size free lists of raw blocks. One mutex guards them and is
 * shared with KitPool's object lists. A block given back waits for the next request of exactly the
 * same byte count.
 */
#include "platform/draw_pool.h"

#include <new>

namespace {

struct SizeList {
  std::size_t bytes;
  std::vector<void*> free;
};

// A handful of sizes are ever used (one per pooled type).
std::vector<SizeList>& Lists() {
  static auto* lists = new std::vector<SizeList>;
  return *lists;
}

std::vector<void*>& ListFor(std::size_t bytes) {
  for (SizeList& l : Lists())
    if (l.bytes == bytes) return l.free;
  Lists().push_back(SizeList{bytes, {}});
  return Lists().back().free;
}

}  // namespace

std::mutex& KitPoolMutex() {
  static auto* m = new std::mutex;
  return *m;
}

void* KitPoolBlockTake(std::size_t bytes) {
  {
    std::lock_guard<std::mutex> lock(KitPoolMutex());
    std::vector<void*>& free = ListFor(bytes);
    if (!free.empty()) {
      void* block = free.back();
      free.pop_back();
      return block;
    }
  }
  // Allocated outside the lock; a fresh block joins a free list only when it is given back.
  return ::operator new(bytes);
}

void KitPoolBlockGive(void* block, std::size_t bytes) {
  std::lock_guard<std::mutex> lock(KitPoolMutex());
  ListFor(bytes).push_back(block);
}
