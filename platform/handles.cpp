#include "platform/handles.h"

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
  std::lock_guard<std::recursive_mutex> lock(TableMutex());
  auto it = Table().find(handle);
  if (it == Table().end() || it->second.type != type) return nullptr;
  return it->second.object;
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
