/*
 * Turns a list of named byte strings into pack bytes with the pack writer and can also write them
 * to a file. Any failure prints the reason and aborts the whole test program.
 */
#include "tests/support/pack_builder.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/test_support.h"
#include "foundation/pack_format.h"

std::string MakePackBytes(const PackFiles& files) {
  std::vector<PackItem> items;
  for (const auto& [name, bytes] : files) items.push_back({name, bytes, ""});
  std::string pack, error;
  if (!BuildPackBytes(items, &pack, &error)) {
    std::fprintf(stderr, "MakePackBytes: %s\n", error.c_str());
    std::abort();
  }
  return pack;
}

std::string WriteTestPack(const std::string& dir, const std::string& fileName,
                          const PackFiles& files) {
  std::string path = dir + "/" + fileName;
  // A file that cannot be written aborts as well, so no test goes on without its pack.
  if (!WriteWholeFile(path, MakePackBytes(files))) {
    std::fprintf(stderr, "WriteTestPack: cannot write %s\n", path.c_str());
    std::abort();
  }
  return path;
}
