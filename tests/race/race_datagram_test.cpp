// The 64-byte race datagram: golden bytes, the refusals of the receiver, and
// a hostile peer on the (virtual) network.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/udp_probe.h"
#include "race/player_car.h"
#include "race/race_datagram.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"

namespace {

// The only sender whose datagrams may be kept; NetExchangeTest stores it as the peer address, and
// the same bytes from any other address count as refused.
const Ipv4Address kDatagramPeer{{192, 168, 7, 9}};

// A record that passes CheckNetRaceRecord and encodes to the golden table below; other tests copy
// it and change one field, so that field alone decides the outcome.
NetRaceRecord SampleRecord() {
  NetRaceRecord r{};
  r.position[0] = 1.5f;
  r.position[1] = -2.0f;
  r.position[2] = 12845.0f;
  r.facing[0] = 0.0f;
  r.facing[1] = 0.0f;
  r.facing[2] = 1.0f;
  r.brake = 1;
  // Any value other than 0 here is refused, as the "word 28 not 0" case shows.
  r.zero = 0;
  r.steerLeft = 0.25;
  r.steerRight = 0.0;
  r.shownSpeed = 100.0;
  r.raceResult = 2;
  r.startSync = 1;
  return r;
}

// Encodes into a fixed buffer and returns the bytes as a string, so whole datagrams can be
// compared directly and cut with substr into wrong sizes.
std::string Bytes(const NetRaceRecord& r) {
  unsigned char out[NetRaceRecordBytes];
  EncodeNetRaceRecord(r, out);
  return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

TEST(RaceDatagram, GoldenBytes) {
  const unsigned char golden[64] = {
      0x00, 0x00, 0xC0, 0x3F,  // 1.5f
      0x00, 0x00, 0x00, 0xC0,  // -2.0f
      0x00, 0xB4, 0x48, 0x46,  // 12845.0f
      0x00, 0x00, 0x00, 0x00,  // 0
      0x00, 0x00, 0x00, 0x00,  // 0
      0x00, 0x00, 0x80, 0x3F,  // 1.0f
      0x01, 0x00, 0x00, 0x00,  // brake 1
      0x00, 0x00, 0x00, 0x00,  // always 0
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x3F,  // 0.25
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0.0
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x59, 0x40,  // 100.0
      0x02, 0x00, 0x00, 0x00,  // result 2
      0x01, 0x00, 0x00, 0x00,  // start-sync 1
  };
  // The layout shown by the golden comments adds up to 64 bytes: six 4-byte floats (24), two
  // 4-byte words (8), three 8-byte doubles (24) and two 4-byte words (8), all little-endian.
  EXPECT_EQ(Bytes(SampleRecord()), std::string(reinterpret_cast<const char*>(golden), 64));
  NetRaceRecord back{};
  // Decoding the golden bytes succeeds, and re-encoding the result gives the same bytes, so the
  // round trip loses nothing.
  ASSERT_EQ(DecodeNetRaceRecord(golden, 64, &back), 0);
  EXPECT_EQ(Bytes(back), Bytes(SampleRecord()));
  // Only exactly 64 bytes decode; empty, one byte short and one byte long all give -1.
  for (int size : {0, 63, 65}) EXPECT_EQ(DecodeNetRaceRecord(golden, size, &back), -1) << size;
}

TEST(RaceDatagram, EveryFieldIsRangeChecked) {
  struct Case {
    const char* what;
    void (*spoil)(NetRaceRecord&);
  };
  // Each case spoils one field of a good record, covering NaN, infinity, out-of-range values and
  // values outside a small set.
  const Case cases[] = {
      {"NaN position", [](NetRaceRecord& r) { r.position[1] = std::numeric_limits<float>::quiet_NaN(); }},
      {"infinite position", [](NetRaceRecord& r) { r.position[0] = std::numeric_limits<float>::infinity(); }},
      {"position beyond the world", [](NetRaceRecord& r) { r.position[2] = 2.0e6f; }},
      {"NaN facing", [](NetRaceRecord& r) { r.facing[0] = std::numeric_limits<float>::quiet_NaN(); }},
      {"brake 2", [](NetRaceRecord& r) { r.brake = 2; }},
      {"brake -1", [](NetRaceRecord& r) { r.brake = -1; }},
      {"word 28 not 0", [](NetRaceRecord& r) { r.zero = 7; }},
      {"negative steering", [](NetRaceRecord& r) { r.steerLeft = -0.5; }},
      {"NaN steering", [](NetRaceRecord& r) { r.steerRight = std::nan(""); }},
      {"speed 1e9", [](NetRaceRecord& r) { r.shownSpeed = 1e9; }},
      {"result 3", [](NetRaceRecord& r) { r.raceResult = 3; }},
      {"start-sync -1", [](NetRaceRecord& r) { r.startSync = -1; }},
      {"start-sync 4", [](NetRaceRecord& r) { r.startSync = 4; }},
  };
  // The unspoilt record must pass, or the -1 results below would prove nothing.
  EXPECT_EQ(CheckNetRaceRecord(SampleRecord()), 0);
  for (const Case& c : cases) {
    NetRaceRecord r = SampleRecord();
    c.spoil(r);
    EXPECT_EQ(CheckNetRaceRecord(r), -1) << c.what;
  }
}

class NetExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    RaceSettings = RaceSettingsRecord{};
    RaceSettings.network = 1;
    RaceSettings.peerAddress = kDatagramPeer;
    RaceSettings.socket = OpenUdpSocket(RacePort);
    // Without a socket, every scripted datagram below would have nowhere to go, so the test stops
    // here.
    ASSERT_NE(RaceSettings.socket, -1);
    // Records, link counters and replay data are cleared so refused counts and speeds start from
    // zero in each test.
    NetSendRecord = NetReceiveRecord = NetRaceRecord{};
    NetLink = NetLinkState{};
    ClearReplayData();
  }
  void TearDown() override { KitHeadlessFullReset(); }
  void Script(Ipv4Address from, int port, const std::string& bytes) {
    KitUdpScript(RacePort, 0, from, port, bytes);
  }
};

TEST_F(NetExchangeTest, TheSentRecordIsTheCarsStateToThePeersPort) {
  PlayerCar.position = Vec3f{1.5f, -2.0f, 12845.0f};
  PlayerCar.facing = Vec3f{0, 0, 1};
  PlayerCar.steerLeft = 0.25;
  PlayerCar.steerRight = 0;
  PlayerCar.shownSpeed = 100;
  // The sent brake word comes from the replay's first brake entry, not from a PlayerCar field.
  ReplayData.records[0].brake[0] = 1;
  // Set to match the sample's result; it is put back at the end because SetUp does not reset this
  // global.
  RaceResult = 2;
  NetSendRecord.startSync = 1;
  KitUdpSendLogClear();
  NetSendRaceRecord();
  ASSERT_EQ(KitUdpSendLog().size(), 1u);
  const UdpSendRecord& sent = KitUdpSendLog()[0];
  EXPECT_EQ(sent.toPort, RacePort);
  EXPECT_EQ(std::memcmp(sent.to.octet, kDatagramPeer.octet, 4), 0);
  // Sending copies position, facing, steering, shown speed, result and start-sync into exactly the
  // sample's bytes.
  EXPECT_EQ(sent.bytes, Bytes(SampleRecord()));
  RaceResult = 0;
}

// Wrong sizes, wrong senders, garbage and out-of-range values are refused and
// do not count as hearing the peer; the newest good datagram wins.
TEST_F(NetExchangeTest, OnlyGoodDatagramsFromThePeerAreKept) {
  NetRaceRecord first = SampleRecord();
  first.shownSpeed = 10;
  NetRaceRecord newest = SampleRecord();
  newest.shownSpeed = 20;
  NetRaceRecord outOfRange = SampleRecord();
  outOfRange.raceResult = 9;
  const std::string good = Bytes(first);
  Script(kDatagramPeer, RacePort, good.substr(0, 63));
  Script(kDatagramPeer, RacePort, good + "x");
  Script(kDatagramPeer, RacePort, std::string(208, '\x01'));  // a lobby packet
  Script(Ipv4Address{{10, 0, 0, 1}}, RacePort, good);
  Script(kDatagramPeer, RacePort + 1, good);
  Script(kDatagramPeer, RacePort, std::string(64, '\xFF'));
  Script(kDatagramPeer, RacePort, Bytes(outOfRange));
  // None of the seven is kept: the poll returns 0, each is counted once as refused, and the
  // cleared speed of 0 remains.
  EXPECT_EQ(NetReceiveNewest(), 0);
  EXPECT_EQ(NetLink.lastPollResult, 0);
  EXPECT_EQ(NetLink.refused, 7);
  EXPECT_EQ(NetReceiveRecord.shownSpeed, 0.0);

  Script(kDatagramPeer, RacePort, Bytes(first));
  Script(Ipv4Address{{10, 0, 0, 1}}, RacePort, Bytes(SampleRecord()));
  Script(kDatagramPeer, RacePort, Bytes(newest));
  // Two good datagrams from the peer, with another sender's in between; the call returns 2 and
  // keeps the later one, speed 20.
  EXPECT_EQ(NetReceiveNewest(), 2);
  EXPECT_EQ(NetReceiveRecord.shownSpeed, 20.0);
}

// A flood of 10,000 datagrams in one frame: each frame reads a bounded
// number, the race goes on, and the good datagram behind the flood is taken
// once the flood has drained.
TEST_F(NetExchangeTest, AFloodIsDrainedInBoundedSteps) {
  const Ipv4Address stranger{{203, 0, 113, 5}};
  for (int i = 0; i < 10000; ++i) {
    // Lengths run from 1 to 100; every third datagram is a 60-byte cut of a real record. The
    // 64-byte junk comes from i ending in 63, which is always odd and so always sent by the
    // stranger, so all 10000 are refused.
    std::string junk(static_cast<size_t>(1 + i % 100), static_cast<char>(i));
    Script(i % 2 ? stranger : kDatagramPeer, RacePort, i % 3 ? junk : Bytes(SampleRecord()).substr(0, 60));
  }
  NetRaceRecord last = SampleRecord();
  last.shownSpeed = 42;
  Script(kDatagramPeer, RacePort, Bytes(last));
  int frames = 0;
  while (NetReceiveRecord.shownSpeed != 42.0 && frames < 100) {
    NetReceiveNewest();
    ++frames;
    if (NetReceiveRecord.shownSpeed != 42.0) {
      EXPECT_EQ(NetLink.lastPollResult, 0);
      // While the flood lasts, each frame reads exactly NetDrainLimit datagrams, so the refused
      // count grows by that much per frame.
      EXPECT_EQ(NetLink.refused, frames * NetDrainLimit);
    }
  }
  // With 10001 datagrams queued and a limit of 64, 10001 / 64 = 156 full frames plus one frame
  // that reaches the good datagram gives 157 frames.
  EXPECT_EQ(frames, 10001 / NetDrainLimit + 1);
  EXPECT_EQ(NetLink.refused, 10000);
  // Once the good datagram is taken, nothing is left queued on the socket.
  EXPECT_EQ(HasUdpDatagram(RaceSettings.socket), 0);
}

}  // namespace
