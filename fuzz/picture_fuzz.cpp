// Picture decoding (PNG, JPEG, BMP, TGA, as the kit tells them apart): the
// picture whole, then cut into 48 x 72 tiles as the digit strips are.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/kit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartKit();
  if (size > 1 << 22) return 0;
  const int length = static_cast<int>(size);
  const int picture = CreateImageFromMemory(data, length, nullptr, 0, 1, 0);
  if (picture != -1) DeleteHandle(picture);
  int tiles[10];
  for (int& t : tiles) t = -1;
  if (CreateImageTilesFromMemory(data, length, 10, 10, 1, 48, 72, tiles, 1, 0, nullptr) == 0) {
    for (int t : tiles)
      if (t != -1) DeleteHandle(t);
  }
  return 0;
}
