// The heap after a big release: free pages between blocks still in use go
// back to the system.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/heap.h"

namespace {

// The process's resident bytes, from /proc/self/statm.
size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = false;  // the sanitizer's allocator keeps its own free lists
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kOwnAllocator = false;
#else
constexpr bool kOwnAllocator = true;
#endif
#else
constexpr bool kOwnAllocator = true;
#endif

TEST(Heap, FreePagesBetweenLiveBlocksGoBackToTheSystem) {
  if (!kOwnAllocator) GTEST_SKIP() << "built with a sanitizer's allocator";
  // 32 MB in 16 KB blocks (below the allocator's threshold for blocks of
  // their own), each then shrunk in place to its first 32 bytes, which stay:
  // the freed tails leave whole free pages between blocks still in use, which
  // the heap cannot give back by shrinking at its top. (A small block of its
  // own could come from a free list an earlier test left anywhere in the heap,
  // and the big blocks would then free a run at the top instead.)
  constexpr size_t kBlocks = 2048, kBig = 16 * 1024;
  std::vector<char*> small(kBlocks);
  for (size_t i = 0; i < kBlocks; ++i) {
    small[i] = static_cast<char*>(std::malloc(kBig));
    std::memset(small[i], 1, kBig);
    std::memset(small[i], 2, 32);
  }
  // Read back, so the writes that made the pages resident are not dropped.
  long sum = 0;
  for (char* p : small) sum += p[0] + p[kBig - 1];
  ASSERT_EQ(sum, 3 * static_cast<long>(kBlocks));
  for (char*& p : small) {
    const uintptr_t was = reinterpret_cast<uintptr_t>(p);
    p = static_cast<char*>(std::realloc(p, 32));
    ASSERT_EQ(reinterpret_cast<uintptr_t>(p), was) << "shrunk in place";
  }
  const size_t before = ResidentBytes();
  EXPECT_TRUE(ReturnFreeMemory());
  const size_t after = ResidentBytes();
  const size_t given = before > after ? before - after : 0;
  EXPECT_GE(given, kBlocks * kBig / 2) << "resident bytes given back: " << given;
  for (char* p : small) EXPECT_EQ(p[31], 2);
  for (char* p : small) std::free(p);
}

}  // namespace
