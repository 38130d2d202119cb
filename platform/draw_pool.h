// Kit-internal: recycled payloads of draw records.
//
// The records of a frame live until two presents later; then each payload
// (2D and 3D details, scene snapshots) goes back to a free list of its type,
// keeping the capacity of its vectors and strings, and a later record takes it
// from there. The shared-pointer bookkeeping comes from free lists too, so a
// steady frame allocates nothing. Objects in the lists are never destroyed.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// Blocks of `bytes` bytes (aligned for any type) from per-size free lists.
void* KitPoolBlockTake(std::size_t bytes);
void KitPoolBlockGive(void* block, std::size_t bytes);
std::mutex& KitPoolMutex();

template <class U>
struct KitPoolAllocator {
  using value_type = U;
  KitPoolAllocator() = default;
  template <class V>
  KitPoolAllocator(const KitPoolAllocator<V>&) {}
  U* allocate(std::size_t n) { return static_cast<U*>(KitPoolBlockTake(n * sizeof(U))); }
  void deallocate(U* p, std::size_t n) { KitPoolBlockGive(p, n * sizeof(U)); }
  template <class V>
  bool operator==(const KitPoolAllocator<V>&) const {
    return true;
  }
};

// T has a default constructor and `void Recycle()`, which puts the object
// back to its default state (keeping what it owns for reuse).
template <class T>
class KitPool {
 public:
  static std::shared_ptr<T> Take() {
    T* object = nullptr;
    {
      std::lock_guard<std::mutex> lock(KitPoolMutex());
      std::vector<T*>& free = Free();
      if (!free.empty()) {
        object = free.back();
        free.pop_back();
      }
    }
    if (object == nullptr) object = new T;
    return std::shared_ptr<T>(object, Give, KitPoolAllocator<T>());
  }

 private:
  static void Give(T* object) {
    object->Recycle();
    std::lock_guard<std::mutex> lock(KitPoolMutex());
    Free().push_back(object);
  }
  static std::vector<T*>& Free() {
    static auto* list = new std::vector<T*>;  // never destroyed: records may outlive statics
    return *list;
  }
};
