// Who keeps the encoded bytes of a memory load alive.
//
// A picture, sound, model or memory file loaded from memory reads its bytes
// after the load call returns: on a loader thread, while a sound streams,
// line by line. By default the caller keeps the bytes alive for as long as the
// handle lives. A load made while a KitBytesOwnerScope stands instead takes a
// reference to the scope's owner and keeps it for as long as it reads the
// bytes (the handle's life, a decode still running after the handle went, a
// decoded picture kept for a later load of the same bytes), so the caller may
// drop its own reference as soon as the load call returns.
#pragma once

#include <memory>

class KitBytesOwnerScope {
 public:
  explicit KitBytesOwnerScope(std::shared_ptr<const void> owner);
  ~KitBytesOwnerScope();
  KitBytesOwnerScope(const KitBytesOwnerScope&) = delete;
  KitBytesOwnerScope& operator=(const KitBytesOwnerScope&) = delete;

 private:
  std::shared_ptr<const void> previous_;
};

// The owner of the innermost scope standing on this thread, or null.
std::shared_ptr<const void> KitBytesOwner();
