// The race datagram: one 64-byte NetRaceRecord each way per race frame (and
// per frame of the link wait) on UDP port 57737, little-endian, no header.
//
// Layout (byte-exact for the peer):
//   0 float x3 position, 12 float x3 facing, 24 int32 brake (0/1), 28 int32 0,
//   32 double steerLeft, 40 double steerRight, 48 double shownSpeed,
//   56 int32 RaceResult (never read by the receiver), 60 int32 start-sync
//   counter.
//
// Receiving is safe: every waiting datagram is drained each frame; only
// datagrams of exactly 64 bytes from the configured peer address and port
// 57737 whose fields pass CheckNetRaceRecord count; the newest of them is
// kept in NetReceiveRecord. A refused datagram does not count as hearing the
// peer. The drain stops after NetDrainLimit datagrams a frame, so the cost of
// a frame stays bounded whatever a sender floods.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/udp.h"

constexpr int NetRaceRecordBytes = 64;
constexpr int NetDrainLimit = 256;
// Positions beyond this (world units, on any axis) are refused.
constexpr float NetWorldBound = 1.0e6f;

struct NetRaceRecord {
  float position[3];
  float facing[3];
  int32_t brake;
  int32_t zero;
  double steerLeft;
  double steerRight;
  double shownSpeed;
  int32_t raceResult;
  int32_t startSync;
};

static_assert(offsetof(NetRaceRecord, facing) == 12);
static_assert(offsetof(NetRaceRecord, brake) == 24);
static_assert(offsetof(NetRaceRecord, zero) == 28);
static_assert(offsetof(NetRaceRecord, steerLeft) == 32);
static_assert(offsetof(NetRaceRecord, steerRight) == 40);
static_assert(offsetof(NetRaceRecord, shownSpeed) == 48);
static_assert(offsetof(NetRaceRecord, raceResult) == 56);
static_assert(offsetof(NetRaceRecord, startSync) == 60);
static_assert(sizeof(NetRaceRecord) == NetRaceRecordBytes);
static_assert(std::is_trivially_copyable_v<NetRaceRecord>);

// Built by the race frame and the link wait; the last accepted datagram.
// Both zeroed by ResetNetRace before a network race.
extern NetRaceRecord NetSendRecord;
extern NetRaceRecord NetReceiveRecord;

// The link words of a network race (zeroed by ResetNetRace).
struct NetLinkState {
  int lastPollResult;  // datagrams accepted by the last NetReceiveNewest (0 none)
  int silenceFrames;   // frames without an accepted datagram, up to 1800
  int linkTimeout;     // 1 after 1800 silent frames
  int refused;         // datagrams refused since the reset (wrong size, sender or values)
  int peerHeard;       // 1 once a datagram of the peer's race was accepted
};

extern NetLinkState NetLink;

// Silent frames after which the link times out.
constexpr int LinkTimeoutFrames = 1800;

// The silence rule, once per frame or link-wait pass: a pass that accepted a
// datagram from the peer (lastPollResult above 0) clears the silence and the
// time-out; a failed poll or socket is silence, counted up to
// LinkTimeoutFrames, and a silent pass past that sets linkTimeout and returns
// true.
bool CountLinkSilence();

// Field by field into 64 bytes.
void EncodeNetRaceRecord(const NetRaceRecord& record, unsigned char out[NetRaceRecordBytes]);
// 0 and `out` filled from exactly 64 bytes; -1 for any other size.
int DecodeNetRaceRecord(const void* bytes, int size, NetRaceRecord* out);
// 0 when every field is usable: finite floats and doubles inside the world
// bounds (|x| <= NetWorldBound, |shownSpeed| <= 1000, steering 0..10), brake 0
// or 1, the zero word 0, result 0..2, start-sync 0..3 (a side that timed out
// in its link wait raises its counter once more); else -1.
int CheckNetRaceRecord(const NetRaceRecord& record);

// Fills NetSendRecord from the player's car and the replay log's brake input
// (the start-sync counter is kept) and sends it to the peer. The send's result.
int NetSendRaceRecord();
// Drains the race socket (at most NetDrainLimit datagrams), keeps the newest
// acceptable one in NetReceiveRecord and returns how many were accepted.
// Stores the count in NetLink.lastPollResult (and peerHeard once one came).
int NetReceiveNewest();
// The matchmaking's ready packet (RaceSettings.readyPacket) once more to the
// peer, while its race has not been heard: a peer still waiting in its
// matchmaking for this side's ready (the datagram lost on the way) gets it
// again and starts too. The loading screen and the link wait send it once per
// pass; the peer's race refuses it (not a race datagram). The send's result,
// or -1 when nothing is due.
int NetSendReadyPacket();
