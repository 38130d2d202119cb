/*
 * Packs the player's car state into a 64-byte little-endian datagram and sends it to the peer,
 * then drains the race socket, decoding and range-checking each datagram before it may replace
 * NetReceiveRecord. The byte helpers write integers low byte first whatever the host order; floats
 * and doubles travel as their bit patterns. NetReceiveNewest stores its count in
 * NetLink.lastPollResult, and CountLinkSilence reads it, so the receive must come before the
 * silence count in a pass. NetSendReadyPacket is due only until an accepted datagram sets
 * peerHeard.
 */
#include "race/race_datagram.h"

#include <cmath>
#include <cstring>

#include "platform/kit.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"

NetRaceRecord NetSendRecord;
NetRaceRecord NetReceiveRecord;
NetLinkState NetLink;

namespace {

// Low byte first: 0x01020304 is written as the bytes 04 03 02 01.
void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutU64(unsigned char* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint32_t GetU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
// The first four bytes form the low word and the next four the high word.
uint64_t GetU64(const unsigned char* p) {
  return static_cast<uint64_t>(GetU32(p)) | (static_cast<uint64_t>(GetU32(p + 4)) << 32);
}
// memcpy moves the bit pattern without an aliasing cast; both sides must share the IEEE float
// layout for the value to survive.
void PutFloat(unsigned char* p, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  PutU32(p, u);
}
void PutDouble(unsigned char* p, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  PutU64(p, u);
}
float GetFloat(const unsigned char* p) {
  const uint32_t u = GetU32(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
double GetDouble(const unsigned char* p) {
  const uint64_t u = GetU64(p);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

// NaN and infinities fail isfinite before the bound is tested; the bound is inclusive.
bool FiniteWithin(double v, double bound) { return std::isfinite(v) && std::fabs(v) <= bound; }

bool SameAddress(const Ipv4Address& a, const Ipv4Address& b) { return std::memcmp(a.octet, b.octet, 4) == 0; }

}  // namespace

// The offsets match the record's static_asserts, so the bytes follow the struct layout field for
// field.
void EncodeNetRaceRecord(const NetRaceRecord& r, unsigned char out[NetRaceRecordBytes]) {
  for (int i = 0; i < 3; ++i) PutFloat(out + 4 * i, r.position[i]);
  for (int i = 0; i < 3; ++i) PutFloat(out + 12 + 4 * i, r.facing[i]);
  PutU32(out + 24, static_cast<uint32_t>(r.brake));
  PutU32(out + 28, static_cast<uint32_t>(r.zero));
  PutDouble(out + 32, r.steerLeft);
  PutDouble(out + 40, r.steerRight);
  PutDouble(out + 48, r.shownSpeed);
  PutU32(out + 56, static_cast<uint32_t>(r.raceResult));
  PutU32(out + 60, static_cast<uint32_t>(r.startSync));
}

// On a null pointer or a wrong size it returns before writing, so out is left unchanged; the
// values are not checked here.
int DecodeNetRaceRecord(const void* bytes, int size, NetRaceRecord* out) {
  if (bytes == nullptr || out == nullptr || size != NetRaceRecordBytes) return -1;
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  for (int i = 0; i < 3; ++i) out->position[i] = GetFloat(p + 4 * i);
  for (int i = 0; i < 3; ++i) out->facing[i] = GetFloat(p + 12 + 4 * i);
  out->brake = static_cast<int32_t>(GetU32(p + 24));
  out->zero = static_cast<int32_t>(GetU32(p + 28));
  out->steerLeft = GetDouble(p + 32);
  out->steerRight = GetDouble(p + 40);
  out->shownSpeed = GetDouble(p + 48);
  out->raceResult = static_cast<int32_t>(GetU32(p + 56));
  out->startSync = static_cast<int32_t>(GetU32(p + 60));
  return 0;
}

// The first bad field refuses the whole record; facing components may reach 2 in magnitude,
// steering may not be negative, and shownSpeed may go down to -1000.
int CheckNetRaceRecord(const NetRaceRecord& r) {
  for (int i = 0; i < 3; ++i) {
    if (!FiniteWithin(r.position[i], NetWorldBound)) return -1;
    if (!FiniteWithin(r.facing[i], 2.0)) return -1;
  }
  if (r.brake != 0 && r.brake != 1) return -1;
  if (r.zero != 0) return -1;
  if (!FiniteWithin(r.steerLeft, 10.0) || r.steerLeft < 0) return -1;
  if (!FiniteWithin(r.steerRight, 10.0) || r.steerRight < 0) return -1;
  if (!FiniteWithin(r.shownSpeed, 1000.0)) return -1;
  if (r.raceResult < 0 || r.raceResult > 2) return -1;
  if (r.startSync < 0 || r.startSync > 3) return -1;
  return 0;
}

// startSync is not written here, so whatever value NetSendRecord already holds goes out with each
// frame's datagram.
int NetSendRaceRecord() {
  NetRaceRecord& s = NetSendRecord;
  s.position[0] = PlayerCar.position.x;
  s.position[1] = PlayerCar.position.y;
  s.position[2] = PlayerCar.position.z;
  s.facing[0] = PlayerCar.facing.x;
  s.facing[1] = PlayerCar.facing.y;
  s.facing[2] = PlayerCar.facing.z;
  s.brake = CurrentDriveInputs().brake ? 1 : 0;
  s.zero = 0;
  s.steerLeft = PlayerCar.steerLeft;
  s.steerRight = PlayerCar.steerRight;
  s.shownSpeed = PlayerCar.shownSpeed;
  s.raceResult = RaceResult;
  unsigned char bytes[NetRaceRecordBytes];
  EncodeNetRaceRecord(s, bytes);
  return SendUdpDatagram(RaceSettings.socket, RaceSettings.peerAddress, RacePort, bytes, NetRaceRecordBytes);
}

// Each accepted datagram overwrites NetReceiveRecord, so the last one read in this pass is kept; a
// refused datagram still uses up one of the NetDrainLimit turns.
int NetReceiveNewest() {
  int accepted = 0;
  for (int n = 0; n < NetDrainLimit; ++n) {
    if (HasUdpDatagram(RaceSettings.socket) != 1) break;
    unsigned char bytes[NetRaceRecordBytes];
    Ipv4Address from{};
    int fromPort = 0;
    const int size = ReceiveUdpDatagram(RaceSettings.socket, &from, &fromPort, bytes, sizeof bytes, 0);
    // Only -1 and -3 end the drain; any other negative size fails the size test below and is
    // counted as refused.
    if (size == -3 || size == -1) break;
    NetRaceRecord record;
    // The short-circuit order means record is checked only after it has been decoded.
    if (size != NetRaceRecordBytes || fromPort != RacePort || !SameAddress(from, RaceSettings.peerAddress) ||
        DecodeNetRaceRecord(bytes, size, &record) != 0 || CheckNetRaceRecord(record) != 0) {
      ++NetLink.refused;
      continue;
    }
    NetReceiveRecord = record;
    ++accepted;
  }
  // Zero here, from an empty socket or from refusing everything, is what CountLinkSilence treats
  // as silence.
  NetLink.lastPollResult = accepted;
  if (accepted > 0) NetLink.peerHeard = 1;
  return accepted;
}

int NetSendReadyPacket() {
  const RaceSettingsRecord& s = RaceSettings;
  // Nothing is sent outside a network race, once the peer's race has been heard, or when the
  // stored size is outside 1..ReadyPacketBytes.
  if (!s.network || NetLink.peerHeard || s.readyPacketSize <= 0 || s.readyPacketSize > ReadyPacketBytes) return -1;
  return SendUdpDatagram(s.socket, s.peerAddress, RacePort, s.readyPacket, s.readyPacketSize);
}

// Example: the first 1800 silent passes raise silenceFrames to 1800 and return false; the 1801st
// sets linkTimeout and returns true.
bool CountLinkSilence() {
  if (NetLink.lastPollResult > 0) {
    NetLink.silenceFrames = 0;
    NetLink.linkTimeout = 0;
    return false;
  }
  if (NetLink.silenceFrames < LinkTimeoutFrames) {
    ++NetLink.silenceFrames;
    return false;
  }
  NetLink.linkTimeout = 1;
  return true;
}
