// The matchmaking datagram as a peer sends it: decoded and checked as the
// receiving side does. A 208-byte datagram decodes and encodes back to its own
// bytes (the padding aside); a checked packet stays inside every range.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frontend/connect_packet.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ConnectPacket packet{};
  const int decoded = DecodeConnectPacket(data, static_cast<int>(size), &packet);
  if ((decoded == 0) != (size == ConnectPacketBytes)) FuzzFail("a datagram of the wrong size decodes");
  if (decoded != 0) return 0;
  unsigned char again[ConnectPacketBytes];
  EncodeConnectPacket(packet, again);
  if (std::memcmp(again, data, 0x25) != 0 || std::memcmp(again + 0x28, data + 0x28, ConnectPacketBytes - 0x28) != 0)
    FuzzFail("the datagram does not encode back to its bytes");
  const int trackCount = data[0x2c] % 20;
  if (CheckConnectPacket(&packet, trackCount) != ConnectPacketUsable) return 0;
  if (std::memchr(packet.playerName, 0, ConnectNameBytes) == nullptr) FuzzFail("the name leaves its field");
  for (const char* plate : packet.plates) {
    if (std::memchr(plate, 0, ConnectPlateBytes) == nullptr) FuzzFail("a plate leaves its field");
  }
  if (packet.course < -1 || packet.course > ConnectRandomBar) FuzzFail("course out of range");
  if (packet.bgmTrack < 0 || packet.bgmTrack > trackCount) FuzzFail("track out of range");
  if (packet.ready > 0 && (packet.course < 0 || packet.course > ConnectLastCourse)) FuzzFail("ready off the list");
  return 0;
}
