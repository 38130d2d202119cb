// The pack directory: parsed from the bytes, then a pack file of those bytes
// opened as the game opens its packs, every entry looked up, read and its
// bytes touched at both ends. Every entry served must lie inside the file.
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
    // Found by its bare name, unless the name holds what ends a bare name (a
    // backslash byte) or a path (a zero byte).
    const bool findable = entry.name.find('\\') == std::string::npos && entry.name.find('\0') == std::string::npos;
    std::string path = "GameData\\" + entry.name;
    const PackEntry* found = pack.Find(path.c_str());
    if (!found) {
      if (findable) FuzzFail("an entry of the list is not found");
      continue;
    }
    if (found->offset < 0 || found->size < 0 ||
        static_cast<long long>(pack.dataStart) + found->offset + found->size > pack.fileSize)
      FuzzFail("an entry runs outside the pack");
    PackBytes bytes = pack.Read(path.c_str());
    if (!bytes || bytes->size() != static_cast<size_t>(found->size)) FuzzFail("an entry is not read whole");
    if (!bytes->empty()) sum = sum + bytes->front() + bytes->back();
  }
  return 0;
}
