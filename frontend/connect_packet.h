// The network battle's matchmaking datagram: one 208-byte ConnectPacket each
// way per frame on UDP port 57737, little-endian, no header, the same layout
// both ways (byte-exact for the peer):
//
//   0x00 int32 status (1 in every packet sent)
//   0x04 char[13] player name (CP932, zero-ended inside the field)
//   0x11 char[20] spare text "No Data"          0x25 3 zero bytes
//   0x28 int32 driver rank (the car's challenge record, 0..25)
//   0x2c int32 role roll 0..100                 0x30 int32 heard flag 0/1
//   0x34 int32 car id 0..68, then colour slot, paint type, complete aero, aero
//        set, bonnet, rear spoiler, wheel NUMBER (0x50), wheel BRAND (0x54),
//        special parts 1 and 2, lights, plate type, aura (0x68)
//   0x6c int32 Power, 0x70 Body, 0x74 Steer level (this order), 0x78 maintenance
//   0x7c, 0x8b, 0x9a, 0xa9 char[15] the plate's four texts
//   0xb8 int32 course, direction, time of day, race BGM track, course-select
//        step, 0xcc ready (above 0 once the sender's choices are done)
//
// Receiving is safe: a datagram counts only when it is exactly 208 bytes,
// comes from the typed peer address and port 57737 and not from our own
// socket, and has status 1 (AcceptConnectDatagram); its values are then
// checked (CheckConnectPacket) before anything reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/car_dress_up.h"
#include "platform/udp.h"

constexpr int ConnectPort = 57737;
constexpr int ConnectPacketBytes = 208;
constexpr int ConnectNameBytes = 13;
constexpr int ConnectSpareBytes = 20;
constexpr int ConnectPlateBytes = 15;
// The courses a ready chooser can send (0..12) and the Random bar it may
// stand on while it browses (13).
constexpr int ConnectLastCourse = 12;
constexpr int ConnectRandomBar = 13;

struct ConnectPacket {
  int32_t status;
  char playerName[ConnectNameBytes];
  char spareText[ConnectSpareBytes];
  unsigned char padding[3];
  int32_t driverRank;
  int32_t roleRoll;
  int32_t heardFlag;
  int32_t carId, colorSlot, paintType, completeAero, aeroSet, bonnet, rearSpoiler, wheelNumber, wheelBrand,
      special1, special2, lights, plateType, aura;
  int32_t powerLevel, bodyLevel, steerLevel, maintenanceLevel;
  char plates[4][ConnectPlateBytes];  // place name, class number, hiragana, serial
  int32_t course, direction, timeOfDay, bgmTrack, selectStep, ready;
};

// The dress-up words a packet carries (no meter's: they read as 0), and the
// packet's words set from `dressUp`; its other fields are kept.
CarDressUp ToDressUp(const ConnectPacket& packet);
void FromDressUp(ConnectPacket* packet, const CarDressUp& dressUp);

// The wire offsets; the record's own layout matches them (asserted) so that
// a reader of either finds the fields where the peer puts them.
namespace connect_offsets {
constexpr size_t status = 0x00, playerName = 0x04, spareText = 0x11, padding = 0x25, driverRank = 0x28,
                 roleRoll = 0x2c, heardFlag = 0x30, carId = 0x34, wheelNumber = 0x50, wheelBrand = 0x54,
                 aura = 0x68, powerLevel = 0x6c, bodyLevel = 0x70, steerLevel = 0x74, maintenanceLevel = 0x78,
                 plates = 0x7c, course = 0xb8, direction = 0xbc, timeOfDay = 0xc0, bgmTrack = 0xc4,
                 selectStep = 0xc8, ready = 0xcc;
}  // namespace connect_offsets

static_assert(offsetof(ConnectPacket, status) == connect_offsets::status);
static_assert(offsetof(ConnectPacket, playerName) == connect_offsets::playerName);
static_assert(offsetof(ConnectPacket, spareText) == connect_offsets::spareText);
static_assert(offsetof(ConnectPacket, padding) == connect_offsets::padding);
static_assert(offsetof(ConnectPacket, driverRank) == connect_offsets::driverRank);
static_assert(offsetof(ConnectPacket, roleRoll) == connect_offsets::roleRoll);
static_assert(offsetof(ConnectPacket, heardFlag) == connect_offsets::heardFlag);
static_assert(offsetof(ConnectPacket, carId) == connect_offsets::carId);
static_assert(offsetof(ConnectPacket, wheelNumber) == connect_offsets::wheelNumber);
static_assert(offsetof(ConnectPacket, wheelBrand) == connect_offsets::wheelBrand);
static_assert(offsetof(ConnectPacket, aura) == connect_offsets::aura);
static_assert(offsetof(ConnectPacket, powerLevel) == connect_offsets::powerLevel);
static_assert(offsetof(ConnectPacket, bodyLevel) == connect_offsets::bodyLevel);
static_assert(offsetof(ConnectPacket, steerLevel) == connect_offsets::steerLevel);
static_assert(offsetof(ConnectPacket, maintenanceLevel) == connect_offsets::maintenanceLevel);
static_assert(offsetof(ConnectPacket, plates) == connect_offsets::plates);
static_assert(offsetof(ConnectPacket, course) == connect_offsets::course);
static_assert(offsetof(ConnectPacket, direction) == connect_offsets::direction);
static_assert(offsetof(ConnectPacket, timeOfDay) == connect_offsets::timeOfDay);
static_assert(offsetof(ConnectPacket, bgmTrack) == connect_offsets::bgmTrack);
static_assert(offsetof(ConnectPacket, selectStep) == connect_offsets::selectStep);
static_assert(offsetof(ConnectPacket, ready) == connect_offsets::ready);
static_assert(sizeof(ConnectPacket) == ConnectPacketBytes);
static_assert(std::is_trivially_copyable_v<ConnectPacket>);

// Field by field into 208 bytes (the padding as zeros).
void EncodeConnectPacket(const ConnectPacket& packet, unsigned char out[ConnectPacketBytes]);
// 0 and `out` filled from exactly 208 bytes; -1 for any other size.
int DecodeConnectPacket(const void* bytes, int size, ConnectPacket* out);

// What CheckConnectPacket found.
enum ConnectPacketVerdict : int {
  ConnectPacketUsable = 0,     // every value is inside its range now (out-of-range ones were reset)
  ConnectPacketBadCar = 1,     // car id outside 0..68: the peer cannot be shown or raced
  ConnectPacketBadChoice = 2,  // ready with a course outside 0..12, a direction outside 0..1 or a
                               // time of day outside 0..2: no race can follow
};

// Checks a received packet's values and puts the harmless ones inside their
// ranges: name and plates cut inside their fields on a character boundary
// (zero-ended and zero-filled); colour 0..9, paint 0..2, wheel number 0..5,
// wheel brand 0..4, plate type 0..4, the parts and the aura to what the
// opponent's car can show, levels 0..5, maintenance 0..999, rank 0..25, roll
// 0..100, heard 0/1, step 0..6, a negative ready 0; while the
// sender browses a course outside 0..13 becomes -1 (no logo), a direction or
// time of day out of range 0; a BGM track outside 0..`trackCount` (of the local
// album) becomes course + 1 when that is a track of it, else 0 (no music).
ConnectPacketVerdict CheckConnectPacket(ConnectPacket* packet, int trackCount);

// True when a received datagram may be used: exactly 208 bytes, from
// `peer`:57737, not our own (IsOwnUdpSender of `socket`), status 1.
bool AcceptConnectDatagram(int socket, int size, Ipv4Address from, int fromPort, Ipv4Address peer,
                           const unsigned char* bytes);

// What one drain of the socket brought.
struct ConnectReceipt {
  int accepted = 0;   // datagrams that passed AcceptConnectDatagram
  int refused = 0;    // datagrams dropped (size, sender, status)
  int lastResult = -3;  // the last ReceiveUdpDatagram result of the drain
};

// Reads every waiting datagram (at most `limit`) and keeps the newest
// accepted one, decoded, in `newest` (untouched when none was accepted).
ConnectReceipt ReceiveNewestConnectPacket(int socket, Ipv4Address peer, int limit, ConnectPacket* newest);

// True for an address the matchmaking may send to: not 0.0.0.0, not the
// broadcast 255.255.255.255 and not multicast (224.0.0.0/4).
bool IsConnectableAddress(Ipv4Address address);
