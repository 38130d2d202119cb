// The heap after a big release: free pages between blocks still in use go
// back to the system.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/heap.h"

namespace {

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
  // 32 MB in 16 KB blocks (below the allocator's threshold for blocks of their own),
  // each followed by a small block that stays: freeing the big ones leaves
  // whole free pages the heap cannot give back by shrinking at its top.
  constexpr size_t kBlocks = 2048, kBig = 16 * 1024;
  std::vector<char*> big(kBlocks), small(kBlocks);
  for (size_t i = 0; i < kBlocks; ++i) {
    big[i] = static_cast<char*>(std::malloc(kBig));
    std::memset(big[i], 1, kBig);
    small[i] = static_cast<char*>(std::malloc(32));
    std::memset(small[i], 2, 32);
  }
  for (char* p : big) std::free(p);
  const size_t given = ReturnFreeMemory();
  EXPECT_GE(given, kBlocks * kBig / 2) << "resident bytes given back: " << given;
  for (char* p : small) EXPECT_EQ(p[31], 2);
  for (char* p : small) std::free(p);
}

}  // namespace
