// Small packs for tests, built with the pack writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

using PackFiles = std::vector<std::pair<std::string, std::string>>;  // bare name, bytes

// The bytes of a pack holding `files` in order (names are CP932 bytes).
// Aborts the test program on a name the writer refuses.
std::string MakePackBytes(const PackFiles& files);

// Writes a pack holding `files` to `dir`/`fileName` and returns its path.
std::string WriteTestPack(const std::string& dir, const std::string& fileName,
                          const PackFiles& files);
