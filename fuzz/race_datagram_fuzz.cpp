// The race datagram as a peer sends it: decoded and checked as the receiving
// side does. A 64-byte datagram decodes, and encodes back to its own bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "race/race_datagram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NetRaceRecord record{};
  const int decoded = DecodeNetRaceRecord(data, static_cast<int>(size), &record);
  if ((decoded == 0) != (size == NetRaceRecordBytes)) FuzzFail("a datagram of the wrong size decodes");
  if (decoded != 0) return 0;
  CheckNetRaceRecord(record);
  unsigned char again[NetRaceRecordBytes];
  EncodeNetRaceRecord(record, again);
  if (std::memcmp(again, data, NetRaceRecordBytes) != 0) FuzzFail("the datagram does not encode back to its bytes");
  return 0;
}
