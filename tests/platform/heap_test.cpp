// The heap after a big release: free pages between blocks still in use go
// back to the system.
#include <gtest/gtest.h>

#include <unistd.h>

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
  // their own), each followed by a small block that stays: freeing the big
  // ones leaves whole free pages the heap cannot give back by shrinking at
  // its top.
  constexpr size_t kBlocks = 2048, kBig = 16 * 1024;
  std::vector<char*> big(kBlocks), small(kBlocks);
  for (size_t i = 0; i < kBlocks; ++i) {
    big[i] = static_cast<char*>(std::malloc(kBig));
    std::memset(big[i], 1, kBig);
    small[i] = static_cast<char*>(std::malloc(32));
    std::memset(small[i], 2, 32);
  }
  // Read back, so the writes that made the pages resident are not dropped.
  long sum = 0;
  for (char* p : big) sum += p[0] + p[kBig - 1];
  ASSERT_EQ(sum, 2 * static_cast<long>(kBlocks));
  for (char* p : big) std::free(p);
  const size_t before = ResidentBytes();
  EXPECT_TRUE(ReturnFreeMemory());
  const size_t after = ResidentBytes();
  const size_t given = before > after ? before - after : 0;
  EXPECT_GE(given, kBlocks * kBig / 2) << "resident bytes given back: " << given;
  for (char* p : small) EXPECT_EQ(p[31], 2);
  for (char* p : small) std::free(p);
}

}  // namespace
