// The pack directory: parsed from the bytes, then a pack file of those bytes
// opened as the game opens its packs, every entry looked up and its bytes
// touched at both ends. Every entry served must lie inside the file.
#include <cstddef>
#include <cstdint>

#include "foundation/pack_format.h"
#include "foundation/resource_pack.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  PackDirectory dir = ParsePackDirectory(data, size);
  if (dir.ok && static_cast<size_t>(dir.dataStart) > size) FuzzFail("data starts past the end");

  file.Write(data, size);
  ResourcePack pack;
  if (pack.Open(file.path()) != 0) return 0;
  volatile unsigned sum = 0;
  for (const PackEntry& entry : pack.entries) {
    const unsigned char* bytes;
    int length;
    // Found by its bare name, unless the name holds what ends a bare name (a
    // backslash byte) or a path (a zero byte).
    const bool findable = entry.name.find('\\') == std::string::npos && entry.name.find('\0') == std::string::npos;
    std::string path = "GameData\\" + entry.name;
    if (!pack.Lookup(path.c_str(), &bytes, &length)) {
      if (findable) FuzzFail("an entry of the list is not found");
      continue;
    }
    if (length < 0 || bytes < pack.view || bytes + length > pack.view + pack.viewSize)
      FuzzFail("an entry runs outside the pack");
    if (length > 0) sum = sum + bytes[0] + bytes[length - 1];
  }
  return 0;
}
