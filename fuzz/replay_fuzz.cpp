// A replay file (the player's file or a demo in the image pack): decoded and
// its headers checked as the race reads it. A block of the file's size
// decodes, and encodes back to its own bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "race/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto block = std::make_unique<ReplayDataRecord>();
  const int decoded = DecodeReplayData(data, size, block.get());
  if ((decoded == 0) != (size == static_cast<size_t>(ReplayDataBytes))) FuzzFail("a block of the wrong size decodes");
  if (decoded != 0) return 0;
  CheckReplayHeaders(*block);
  const std::string again = EncodeReplayData(*block);
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0)
    FuzzFail("the block does not encode back to its bytes");
  return 0;
}
