// A network battle on the fixture course against a scripted peer: the
// opponent stands on its grid spot until the peer is heard, then follows the
// peer's newest valid datagram and nothing else.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/profile.h"
#include "foundation/rival_catalogue.h"
#include "game/race_session.h"
#include "platform/udp_probe.h"
#include "race/opponent.h"
#include "race/race_datagram.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/loading_screen.h"
#include "tests/race/race_test_env.h"

namespace {

using OpponentNetworkTest = RaceTest;

constexpr Ipv4Address kPeer{{10, 0, 0, 2}};

std::string Datagram(Vec3f position, Vec3f facing, double shownSpeed) {
  NetRaceRecord r{};
  r.position[0] = position.x;
  r.position[1] = position.y;
  r.position[2] = position.z;
  r.facing[0] = facing.x;
  r.facing[1] = facing.y;
  r.facing[2] = facing.z;
  r.brake = 0;
  r.shownSpeed = shownSpeed;
  r.startSync = 1;
  unsigned char bytes[NetRaceRecordBytes];
  EncodeNetRaceRecord(r, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST_F(OpponentNetworkTest, TheOpponentFollowsOnlyItsPeer) {
  RaceRequest = RaceRequestRecord{};
  RaceRequest.course = 0;
  RaceRequest.network = 1;
  RaceRequest.mode = -1;
  RaceRequest.handlingSetting = 7;
  RaceRequest.peerAddress = kPeer;
  Profile.selectedCar = 0;
  Profile.garage[0].owned = 1;
  OpponentCar = OpponentCarRecord{};
  OpponentCar.carId = 200;  // the peer's car words are checked: car 0 instead
  OpponentCar.colorSlot = 3;
  std::memset(OpponentCar.name, 'P', sizeof OpponentCar.name);  // no end zero
  ExtraRace = 0;
  AfterRaceAction = 0;

  PrepareRace();
  StartRound();
  ASSERT_EQ(RaceSettings.network, 1);
  EXPECT_EQ(OpponentDriver.carId, 0);
  EXPECT_EQ(OpponentDriver.colorSlot, 3);
  EXPECT_STREQ(OpponentName(), "PPPPPPPPPPPP");
  const Vec3f grid = OpponentDriver.position;

  // The peer drives the line; a stranger, a lobby packet and a broken record
  // of the peer's own address come in between.
  const std::vector<Vec3f> line = RaceFixtureCentreLine(0);
  const int base = KitHeadlessFrameIndex() + 20;
  const int count = 400;
  std::vector<Vec3f> sent;
  for (int k = 0; k < count; ++k) {
    const Vec3f p = AddVectors(line[static_cast<size_t>(k)], Vec3f{40.0f, 1.0f, 0.0f});
    const Vec3f next = line[static_cast<size_t>(k + 1)];
    const Vec3f facing = NormalizeVector(SubtractVectors(next, line[static_cast<size_t>(k)]));
    sent.push_back(p);
    KitUdpScript(RacePort, base + k, kPeer, RacePort, Datagram(p, facing, 120.0));
    if (k % 7 == 3) {
      KitUdpScript(RacePort, base + k, Ipv4Address{{10, 0, 0, 9}}, RacePort,
                   Datagram({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 300.0));
      KitUdpScript(RacePort, base + k, kPeer, RacePort, std::string(208, '\x01'));
      const float nan = std::numeric_limits<float>::quiet_NaN();
      KitUdpScript(RacePort, base + k, kPeer, RacePort, Datagram({nan, 0.0f, 5e9f}, {0, 0, 1}, 120.0));
    }
  }

  // The link wait: nothing from the peer yet, the opponent stays on its grid.
  int waits = 0;
  while (RaceLoadState.loadState < RaceLoadLinked && waits < 200) {
    LinkWaitFrame();
    ++waits;
    EXPECT_FLOAT_EQ(OpponentDriver.position.x, grid.x);
    EXPECT_FLOAT_EQ(OpponentDriver.position.z, grid.z);
  }
  ASSERT_EQ(RaceLoadState.loadState, RaceLoadLinked);

  size_t last = 0;
  int moved = 0;
  for (int f = 0; f < 300 && AfterRaceAction == 0; ++f) {
    RaceFrame();
    const Vec3f o = OpponentDriver.position;
    ASSERT_FALSE(std::isnan(o.x) || std::isnan(o.y) || std::isnan(o.z));
    ASSERT_FALSE(std::isnan(OpponentDriver.yaw));
    if (OpponentDriver.peerHeard == 0) {
      EXPECT_FLOAT_EQ(o.x, grid.x);
      EXPECT_FLOAT_EQ(o.z, grid.z);
      continue;
    }
    // Always one of the peer's own positions, never going back.
    size_t at = last;
    while (at < sent.size() && !(sent[at].x == o.x && sent[at].z == o.z)) ++at;
    ASSERT_LT(at, sent.size()) << "frame " << f << ": the opponent is at " << o.x << ", " << o.z;
    if (at > last) ++moved;
    last = at;
    EXPECT_EQ(OpponentDriver.speed, 0.0);
    EXPECT_EQ(OpponentDriver.shownSpeed, 120.0);
  }
  EXPECT_GT(moved, 200);
  EXPECT_GT(NetLink.refused, 0);

  // The peer falls silent after its last datagram: the opponent holds the
  // last position it sent.
  for (int f = 0; f < 150 && AfterRaceAction == 0; ++f) RaceFrame();
  const Vec3f held = OpponentDriver.position;
  EXPECT_FLOAT_EQ(held.x, sent.back().x);
  EXPECT_FLOAT_EQ(held.z, sent.back().z);
  for (int f = 0; f < 200 && AfterRaceAction == 0; ++f) RaceFrame();
  EXPECT_FLOAT_EQ(OpponentDriver.position.x, held.x);
  EXPECT_FLOAT_EQ(OpponentDriver.position.z, held.z);
  ReleaseRaceSession();
}

}  // namespace
