#include "platform/handles.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct HandleEntry {
  HandleType type;
  void* object;
  HandleDestroyFn destroy;
};

constexpr int kFirstHandle = 0x10000;

std::recursive_mutex& TableMutex() {
  static std::recursive_mutex m;
  return m;
}

// Ordered by value, so "oldest first" is simply the map order.
std::map<int, HandleEntry>& Table() {
  static std::map<int, HandleEntry> table;
  return table;
}

int g_nextHandle = kFirstHandle;

// Look-ups repeat the same few hundred handles frame after frame (every mesh,
// picture and sound a frame draws or plays). Each thread keeps the entries it
// found in a small direct-mapped cache, checked without the lock; any release
// moves the table's generation on, and an entry of an older generation is no
// longer taken. A new handle changes no entry that is cached.
std::atomic<uint64_t> g_generation{1};

struct CachedLookup {
  uint64_t generation = 0;
  int handle = 0;
  HandleType type = HandleType::None;
  void* object = nullptr;
};

constexpr int kCacheSlots = 1024;

thread_local CachedLookup t_cache[kCacheSlots];

}  // namespace

int KitNewHandle(HandleType type, void* object, HandleDestroyFn destroy) {
  std::lock_guard<std::recursive_mutex> lock(TableMutex());
  int h = g_nextHandle++;
  if (g_nextHandle <= 0) g_nextHandle = kFirstHandle;  // after 2^31 handles; never in practice
  Table()[h] = HandleEntry{type, object, destroy};
  return h;
}

void* KitLookupHandle(int handle, HandleType type) {
  if (handle <= 0) return nullptr;
  const uint64_t generation = g_generation.load(std::memory_order_acquire);
  CachedLookup& slot = t_cache[static_cast<unsigned>(handle) % kCacheSlots];
  if (slot.handle == handle && slot.generation == generation) return slot.type == type ? slot.object : nullptr;
  std::lock_guard<std::recursive_mutex> lock(TableMutex());
  auto it = Table().find(handle);
  if (it == Table().end()) return nullptr;
  // Cached only while no release came in between (the generation is read
  // again under the lock, where releases move it).
  if (g_generation.load(std::memory_order_relaxed) == generation)
    slot = CachedLookup{generation, handle, it->second.type, it->second.object};
  return it->second.type == type ? it->second.object : nullptr;
}

HandleType KitHandleType(int handle) {
  if (handle <= 0) return HandleType::None;
  std::lock_guard<std::recursive_mutex> lock(TableMutex());
  auto it = Table().find(handle);
  return it == Table().end() ? HandleType::None : it->second.type;
}

static int ReleaseIf(int handle, HandleType type, bool anyType) {
  if (handle <= 0) return -1;
  HandleEntry entry;
  {
    std::lock_guard<std::recursive_mutex> lock(TableMutex());
    auto it = Table().find(handle);
    if (it == Table().end()) return -1;
    if (!anyType && it->second.type != type) return -1;
    entry = it->second;
    Table().erase(it);
    g_generation.fetch_add(1, std::memory_order_release);
  }
  // The destroy function runs outside the lock's bookkeeping: it may delete
  // dependent handles (a parent picture's tiles, a model's collision lists).
  if (entry.destroy) entry.destroy(entry.object);
  return 0;
}

int KitReleaseHandle(int handle) { return ReleaseIf(handle, HandleType::None, true); }

int KitReleaseHandleOfType(int handle, HandleType type) { return ReleaseIf(handle, type, false); }

void KitReleaseAllOfType(HandleType type) {
  std::vector<int> victims;
  {
    std::lock_guard<std::recursive_mutex> lock(TableMutex());
    for (const auto& [h, e] : Table())
      if (e.type == type) victims.push_back(h);
  }
  for (int h : victims) ReleaseIf(h, type, false);
}

int KitLiveHandleCount(HandleType type) {
  std::lock_guard<std::recursive_mutex> lock(TableMutex());
  int n = 0;
  for (const auto& [h, e] : Table())
    if (e.type == type) ++n;
  return n;
}

int DeleteHandle(int handle) { return KitReleaseHandle(handle); }
