/*
 * Converts the matchmaking record to and from its 208-byte little-endian wire form, and decides
 * which received datagrams and values may be used. Encode and decode walk the same offsets.
 * ReceiveNewestConnectPacket drains the socket, filters each datagram through
 * AcceptConnectDatagram and decodes only the accepted ones, keeping the last. Decoding checks
 * nothing but size, so a decoded record goes through CheckConnectPacket. That check refuses a bad
 * car or a ready packet with an impossible race choice, and resets the other out-of-range values.
 * ToDressUp and FromDressUp move the car's look words between the record and CarDressUp.
 */
#include "frontend/connect_packet.h"

#include <cstring>

#include "foundation/rival_catalogue.h"
#include "race/opponent.h"

namespace {

namespace off = connect_offsets;

// Writes the low byte first, whatever the host order: -2 is 0xFFFFFFFE and goes out as FE FF FF
// FF.
void PutI32(unsigned char* out, size_t at, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(u >> (8 * i));
}

int32_t GetI32(const unsigned char* in, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[at + i]) << (8 * i);
  return static_cast<int32_t>(u);
}

// Copies exactly `bytes` chars, zeros included, so the field's full width goes out as it stands.
void PutText(unsigned char* out, size_t at, const char* text, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<unsigned char>(text[i]);
}

void GetText(const unsigned char* in, size_t at, char* text, int bytes) {
  for (int i = 0; i < bytes; ++i) text[i] = static_cast<char>(in[at + i]);
}

// The thirteen car words from 0x34 on, in wire order.
int32_t* CarWords(ConnectPacket& p, int i) {
  // Built afresh on each call for the record passed in; index 0 is carId, and callers use 0..12.
  int32_t* const words[13] = {&p.carId,       &p.colorSlot,  &p.paintType, &p.completeAero, &p.aeroSet,
                              &p.bonnet,      &p.rearSpoiler, &p.wheelNumber, &p.wheelBrand, &p.special1,
                              &p.special2,    &p.lights,     &p.plateType};
  return words[i];
}
// Reuses the mutable table; the pointer handed back is const again.
const int32_t* CarWords(const ConnectPacket& p, int i) { return CarWords(const_cast<ConnectPacket&>(p), i); }

// The range of car word i: the wire and the opponent's table list the words
// in one order.
OpponentWordRange CarWordRange(int i) { return OpponentCarWordRanges[i]; }

// Replaces rather than clamps: a power level of 9 against 0..5 becomes 0, not 5.
void Within(int32_t* v, int lo, int hi, int otherwise = 0) {
  if (*v < lo || *v > hi) *v = otherwise;
}

bool Inside(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

void EncodeConnectPacket(const ConnectPacket& p, unsigned char out[ConnectPacketBytes]) {
  // Zeroing first leaves the padding bytes 0x25..0x27 as zeros, since no field write below covers
  // them.
  std::memset(out, 0, ConnectPacketBytes);
  PutI32(out, off::status, p.status);
  PutText(out, off::playerName, p.playerName, ConnectNameBytes);
  PutText(out, off::spareText, p.spareText, ConnectSpareBytes);
  PutI32(out, off::driverRank, p.driverRank);
  PutI32(out, off::roleRoll, p.roleRoll);
  PutI32(out, off::heardFlag, p.heardFlag);
  // The thirteen car words are contiguous, 4 bytes apart: word 7 (wheelNumber) lands at 0x34 + 28
  // = 0x50.
  for (int i = 0; i < 13; ++i) PutI32(out, off::carId + 4 * size_t(i), *CarWords(p, i));
  PutI32(out, off::aura, p.aura);
  PutI32(out, off::powerLevel, p.powerLevel);
  PutI32(out, off::bodyLevel, p.bodyLevel);
  PutI32(out, off::steerLevel, p.steerLevel);
  PutI32(out, off::maintenanceLevel, p.maintenanceLevel);
  // Four 15-byte plate texts back to back, at 0x7c, 0x8b, 0x9a and 0xa9.
  for (int k = 0; k < 4; ++k) PutText(out, off::plates + ConnectPlateBytes * size_t(k), p.plates[k], ConnectPlateBytes);
  PutI32(out, off::course, p.course);
  PutI32(out, off::direction, p.direction);
  PutI32(out, off::timeOfDay, p.timeOfDay);
  PutI32(out, off::bgmTrack, p.bgmTrack);
  PutI32(out, off::selectStep, p.selectStep);
  PutI32(out, off::ready, p.ready);
}

int DecodeConnectPacket(const void* bytes, int size, ConnectPacket* out) {
  // Any size other than 208 is refused before a byte is read, so every offset below stays inside
  // the buffer.
  if (bytes == nullptr || out == nullptr || size != ConnectPacketBytes) return -1;
  const unsigned char* in = static_cast<const unsigned char*>(bytes);
  ConnectPacket& p = *out;
  p.status = GetI32(in, off::status);
  GetText(in, off::playerName, p.playerName, ConnectNameBytes);
  GetText(in, off::spareText, p.spareText, ConnectSpareBytes);
  // Unlike encoding, the padding is taken over as received.
  for (int i = 0; i < 3; ++i) p.padding[i] = in[off::padding + size_t(i)];
  p.driverRank = GetI32(in, off::driverRank);
  p.roleRoll = GetI32(in, off::roleRoll);
  p.heardFlag = GetI32(in, off::heardFlag);
  for (int i = 0; i < 13; ++i) *CarWords(p, i) = GetI32(in, off::carId + 4 * size_t(i));
  p.aura = GetI32(in, off::aura);
  p.powerLevel = GetI32(in, off::powerLevel);
  p.bodyLevel = GetI32(in, off::bodyLevel);
  p.steerLevel = GetI32(in, off::steerLevel);
  p.maintenanceLevel = GetI32(in, off::maintenanceLevel);
  for (int k = 0; k < 4; ++k) GetText(in, off::plates + ConnectPlateBytes * size_t(k), p.plates[k], ConnectPlateBytes);
  p.course = GetI32(in, off::course);
  p.direction = GetI32(in, off::direction);
  p.timeOfDay = GetI32(in, off::timeOfDay);
  p.bgmTrack = GetI32(in, off::bgmTrack);
  p.selectStep = GetI32(in, off::selectStep);
  p.ready = GetI32(in, off::ready);
  return 0;
}

ConnectPacketVerdict CheckConnectPacket(ConnectPacket* packet, int trackCount) {
  ConnectPacket& p = *packet;
  // The car id is checked before anything is changed: a bad one returns with the record untouched.
  if (!Inside(p.carId, CarWordRange(0).lo, CarWordRange(0).hi)) return ConnectPacketBadCar;
  // This runs before the resets below, so a ready packet with a bad course, direction or time of
  // day is refused instead of quietly set to 0 or -1.
  if (p.ready > 0 && (!Inside(p.course, 0, ConnectLastCourse) || !Inside(p.direction, 0, 1) ||
                      !Inside(p.timeOfDay, 0, 2)))
    return ConnectPacketBadChoice;
  // One scratch buffer sized for the widest text (20) serves the 13-byte name and the 15-byte
  // plates in turn; each fitted copy is written back over its field.
  char text[ConnectSpareBytes];
  CopyFittedText(text, ConnectNameBytes, p.playerName, ConnectNameBytes);
  std::memcpy(p.playerName, text, ConnectNameBytes);
  CopyFittedText(text, ConnectSpareBytes, p.spareText, ConnectSpareBytes);
  std::memcpy(p.spareText, text, ConnectSpareBytes);
  for (char* plate : p.plates) {
    CopyFittedText(text, ConnectPlateBytes, plate, ConnectPlateBytes);
    std::memcpy(plate, text, ConnectPlateBytes);
  }
  // Starts at 1 because word 0, the car id, was checked above and refused rather than reset.
  for (int i = 1; i < 13; ++i) Within(CarWords(p, i), CarWordRange(i).lo, CarWordRange(i).hi);
  Within(&p.aura, OpponentAuraRange.lo, OpponentAuraRange.hi);
  Within(&p.powerLevel, 0, 5);
  Within(&p.bodyLevel, 0, 5);
  Within(&p.steerLevel, 0, 5);
  Within(&p.maintenanceLevel, 0, 999);
  Within(&p.driverRank, 0, 25);
  Within(&p.roleRoll, 0, 100);
  p.heardFlag = p.heardFlag > 0 ? 1 : 0;
  // Step is clamped, not reset: 9 becomes 6.
  if (p.selectStep < 0) p.selectStep = 0;
  if (p.selectStep > 6) p.selectStep = 6;
  if (p.ready < 0) p.ready = 0;
  // A course outside 0..13 becomes -1, not 0; this runs before the BGM fallback below reads the
  // course.
  Within(&p.course, 0, ConnectRandomBar, -1);
  Within(&p.direction, 0, 1);
  Within(&p.timeOfDay, 0, 2);
  // Example with trackCount 20: track 25 on course 3 becomes 4, and on course 13 or -1 it becomes
  // 0. With trackCount 3 on course 5, the follow value 6 exceeds 3, so the track becomes 0.
  if (!Inside(p.bgmTrack, 0, trackCount)) {
    const int follow = p.course >= 0 && p.course <= ConnectLastCourse ? p.course + 1 : 0;
    p.bgmTrack = follow <= trackCount ? follow : 0;
  }
  return ConnectPacketUsable;
}

bool AcceptConnectDatagram(int socket, int size, Ipv4Address from, int fromPort, Ipv4Address peer,
                           const unsigned char* bytes) {
  // Size and null are checked first so that reading the status word at offset 0 stays inside the
  // datagram.
  if (size != ConnectPacketBytes || bytes == nullptr) return false;
  // Both the port and all four address octets must match the typed peer.
  if (fromPort != ConnectPort || std::memcmp(from.octet, peer.octet, 4) != 0) return false;
  if (IsOwnUdpSender(socket, from, fromPort)) return false;
  return GetI32(bytes, off::status) == 1;
}

// Each accepted datagram is decoded over `newest`, so the last one read wins; refused ones never
// touch it.
ConnectReceipt ReceiveNewestConnectPacket(int socket, Ipv4Address peer, int limit, ConnectPacket* newest) {
  ConnectReceipt r;
  // With a limit of 0 or less nothing is read, and lastResult keeps its default of -3.
  for (int n = 0; n < limit; ++n) {
    unsigned char bytes[ConnectPacketBytes];
    Ipv4Address from{};
    int fromPort = 0;
    const int size = ReceiveUdpDatagram(socket, &from, &fromPort, bytes, sizeof bytes, 0);
    r.lastResult = size;
    // A result of -3 or -1 ends the drain. Any other result, including a size that is not 208, is
    // judged by AcceptConnectDatagram and counted as refused if it fails.
    if (size == -3 || size == -1) break;
    if (!AcceptConnectDatagram(socket, size, from, fromPort, peer, bytes)) {
      ++r.refused;
      continue;
    }
    DecodeConnectPacket(bytes, size, newest);
    ++r.accepted;
  }
  return r;
}

bool IsConnectableAddress(Ipv4Address a) {
  const unsigned first = a.octet[0];
  if (first == 0 && a.octet[1] == 0 && a.octet[2] == 0 && a.octet[3] == 0) return false;
  if (first == 255 && a.octet[1] == 255 && a.octet[2] == 255 && a.octet[3] == 255) return false;
  return first < 224 || first > 239;
}

CarDressUp ToDressUp(const ConnectPacket& p) {
  // Value-initialised, so any CarDressUp field not set below reads 0; the car id is not carried.
  CarDressUp d{};
  d.colorSlot = p.colorSlot;
  d.paintType = p.paintType;
  d.completeAero = p.completeAero;
  d.aeroSet = p.aeroSet;
  d.bonnet = p.bonnet;
  d.rearSpoiler = p.rearSpoiler;
  d.wheelBrand = p.wheelBrand;
  d.wheelNumber = p.wheelNumber;
  d.special1 = p.special1;
  d.special2 = p.special2;
  d.lights = p.lights;
  d.plateType = p.plateType;
  d.aura = p.aura;
  return d;
}

void FromDressUp(ConnectPacket* p, const CarDressUp& d) {
  // Copies the same thirteen words ToDressUp reads; carId and every other packet field keep their
  // values.
  p->colorSlot = d.colorSlot;
  p->paintType = d.paintType;
  p->completeAero = d.completeAero;
  p->aeroSet = d.aeroSet;
  p->bonnet = d.bonnet;
  p->rearSpoiler = d.rearSpoiler;
  p->wheelBrand = d.wheelBrand;
  p->wheelNumber = d.wheelNumber;
  p->special1 = d.special1;
  p->special2 = d.special2;
  p->lights = d.lights;
  p->plateType = d.plateType;
  p->aura = d.aura;
}
