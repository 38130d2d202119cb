// Decoded pictures kept after their last handle went.
//
// The game deletes every picture at the big transitions (around the title,
// after a race) and loads many of the same pictures again right after. A
// picture decoded from encoded bytes stays here, with its texture, once no
// handle shows it any more; a later load of the same bytes (the same address,
// size and contents, or the same contents when the picture keeps its encoded
// bytes alive through their owner) takes it instead of decoding and uploading
// again. The pictures no handle shows are limited to a budget of texels, the
// least recently used going first; the budget is small, as what it keeps
// weighs on the main menu after every race. A picture changed after its load
// (filtered, reloaded) is never taken again. Only while a renderer runs
// (headless, loads behave as they always did), or when a test asks for it.
#include <cstring>
#include <vector>

#include "platform/async_load.h"
#include "platform/gl_share.h"
#include "platform/kit_lifecycle.h"

namespace {

constexpr size_t kIdleBudgetBytes = 16u << 20;

struct Kept {
  const void* data = nullptr;
  int size = 0;
  uint64_t hash = 0;
  std::shared_ptr<PixelStore> store;
  uint64_t lastUse = 0;
};

struct Cache {
  std::vector<Kept> entries;
  uint64_t clock = 0;
  bool forTests = false;
  bool hooked = false;
};

Cache& C() {
  static auto* cache = new Cache;  // stores may outlive the statics of other files
  return *cache;
}

bool On() { return C().forTests || KitRendererReady(); }

bool Idle(const PixelStore& s) { return s.views == 0; }

// The kept entry was loaded from these bytes: the same address, or, when the
// store keeps its own encoded bytes alive, the same contents.
bool SameBytes(const Kept& e, const void* data, int size, uint64_t hash) {
  if (e.size != size || e.hash != hash) return false;
  if (e.data == data) return true;
  const PixelStore& s = *e.store;
  return s.sourceOwner && s.source == e.data && s.sourceSize == size &&
         std::memcmp(s.source, data, static_cast<size_t>(size)) == 0;
}

// A prefetch still decoding (it has a token, never a handle).
bool Prefetching(const PixelStore& s) { return s.state == PixelState::Loading && s.loadHandle < -1; }

// A kept picture that still shows what it showed when it was loaded.
bool Usable(const PixelStore& s) {
  if (s.state != PixelState::Ready || s.modified || s.renderTarget) return false;
  if (s.texture && s.glGeneration == KitRendererGeneration() && s.uploadedVersion == s.version) return true;
  return s.rgba.size() >= static_cast<size_t>(s.w) * s.h * 4;
}

void Evict() {
  Cache& c = C();
  // A picture no handle shows that never finished loading never will.
  for (size_t i = 0; i < c.entries.size();) {
    const PixelStore& s = *c.entries[i].store;
    if (Idle(s) && !Usable(s) && !Prefetching(s)) c.entries.erase(c.entries.begin() + static_cast<long>(i));
    else ++i;
  }
  for (;;) {
    size_t idleBytes = 0;
    size_t oldest = c.entries.size();
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const PixelStore& s = *c.entries[i].store;
      if (!Idle(s)) continue;
      idleBytes += static_cast<size_t>(s.w) * s.h * 4;
      if (oldest == c.entries.size() || c.entries[i].lastUse < c.entries[oldest].lastUse) oldest = i;
    }
    if (idleBytes <= kIdleBudgetBytes || oldest == c.entries.size()) return;
    c.entries.erase(c.entries.begin() + static_cast<long>(oldest));
  }
}

}  // namespace

uint64_t KitPictureHash(const void* data, int size) {
  const auto* p = static_cast<const uint8_t*>(data);
  const size_t n = size > 0 ? static_cast<size_t>(size) : 0;
  const uint64_t kMul = 0x9E3779B97F4A7C15ull;
  uint64_t lane[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull, 0x082EFA98EC4E6C89ull};
  size_t i = 0;
  for (; i + 32 <= n; i += 32)
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, p + i + 8 * k, 8);
      lane[k] = (lane[k] ^ w) * kMul;
      lane[k] ^= lane[k] >> 29;
    }
  uint64_t h = n * kMul;
  for (int k = 0; k < 4; ++k) h = (h ^ lane[k]) * kMul, h ^= h >> 31;
  for (; i < n; ++i) h = (h ^ p[i]) * kMul, h ^= h >> 29;
  return h;
}

std::shared_ptr<PixelStore> KitKeptPictureTake(const void* data, int size, uint64_t hash) {
  if (!On()) return nullptr;
  Cache& c = C();
  std::shared_ptr<PixelStore> store;
  // One no handle shows: a picture shown by a live handle is not shared, a
  // new load decodes its own copy.
  for (const Kept& e : c.entries)
    if (SameBytes(e, data, size, hash) && Idle(*e.store)) {
      store = e.store;
      break;
    }
  if (!store) return nullptr;
  // Wanted now: a prefetch finishes here if no loader thread has it yet.
  if (Prefetching(*store)) KitAsyncFinish(store->loadHandle);
  for (size_t i = 0; i < c.entries.size(); ++i) {
    if (c.entries[i].store != store) continue;
    if (!Usable(*store)) {
      c.entries.erase(c.entries.begin() + static_cast<long>(i));
      return nullptr;
    }
    c.entries[i].lastUse = ++c.clock;
    return store;
  }
  return nullptr;
}

void KitKeptPicturePut(const std::shared_ptr<PixelStore>& store, const void* data, int size, uint64_t hash) {
  if (!On() || !store) return;
  Cache& c = C();
  if (!c.hooked) {
    KitOnShutdown(KitKeptPicturesClear);
    c.hooked = true;
  }
  for (size_t i = 0; i < c.entries.size(); ++i)
    if (SameBytes(c.entries[i], data, size, hash) && Idle(*c.entries[i].store)) {
      c.entries.erase(c.entries.begin() + static_cast<long>(i));
      break;
    }
  c.entries.push_back(Kept{data, size, hash, store, ++c.clock});
  Evict();
}

bool KitKeptPictureWanted(const void* data, int size, uint64_t hash) {
  if (!On()) return false;
  for (const Kept& e : C().entries)
    if (SameBytes(e, data, size, hash) && (Usable(*e.store) || Prefetching(*e.store)))
      return false;
  return true;
}

void KitKeptPicturesClear() { C().entries.clear(); }

void KitKeptPicturesForTests(bool on) {
  C().forTests = on;
  if (!on) KitKeptPicturesClear();
}
