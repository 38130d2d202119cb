// The network battle through the whole program on the headless kit with the
// virtual network: a registered player opens Network battle from the main
// menu, types two octets and leaves with Esc; opens it again, types the peer's
// address and confirms it. A scripted peer answers from that address (and a
// stranger from another address sends ready packets all along); the player
// wins the roll, chooses course 2, the first direction and Night; once the
// peer is ready too the race is handed over with the peer's car, and after it
// the main menu comes back, where the window closes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "frontend/connect.h"
#include "frontend/course_select.h"
#include "frontend/main_menu.h"
#include "frontend/title.h"
#include "game/program.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/udp_probe.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "tests/e2e/walk_helpers.h"
#include "tests/support/pack_builder.h"
#include "tests/support/program_fixture.h"
#include "tests/support/race_fixture.h"
#include "tests/support/test_support.h"

namespace network_battle_test {

using mvkr_test::kFontFile;
const Ipv4Address kOwn{{192, 168, 0, 10}};
const Ipv4Address kPeer{{192, 168, 0, 20}};
const Ipv4Address kStranger{{192, 168, 0, 66}};

struct Walk {
  int visits = 0;          // Network battle entered
  int lastBits = 0;
  int typedOctets = 0;     // octets scripted in this visit
  bool left = false;       // the first visit ended with Esc
  int races = 0;
  RaceRequestRecord request{};
  OpponentCarRecord opponent{};
  bool mainMenuAgain = false;
};
Walk W;

void RecordedRace() {
  W.request = RaceRequest;
  W.opponent = OpponentCar;
  ++W.races;
  AfterRaceAction = 3;  // back to the main menu
}

std::string Bytes(const ConnectPacket& p) {
  unsigned char b[ConnectPacketBytes];
  EncodeConnectPacket(p, b);
  return std::string(reinterpret_cast<char*>(b), ConnectPacketBytes);
}

// The peer's packet this frame: found, rolled 10, heard us; ready once we are.
ConnectPacket PeerPacket() {
  ConnectPacket p{};
  p.status = 1;
  std::strcpy(p.playerName, "PEER");
  std::strcpy(p.spareText, "No Data");
  p.carId = 7;
  p.colorSlot = 2;
  p.roleRoll = 10;
  p.heardFlag = 1;
  std::strcpy(p.plates[0], "PEERTOWN");
  p.ready = ConnectState == 10 ? 1 : 0;
  return p;
}

// A stranger's packet: ready with its own choice and a winning roll.
ConnectPacket StrangerPacket() {
  ConnectPacket p = PeerPacket();
  p.carId = 30;
  p.roleRoll = 100;
  p.course = 12;
  p.selectStep = 6;
  p.ready = 1;
  return p;
}

int Accel() { return 1 << ActiveKeyBindings[ActionAccel]; }
int Right() { return 1 << ActiveKeyBindings[ActionRight]; }

int CourseSelectInput() {
  const int step = CourseSelect.step;
  if (step <= 2 && CourseSelectScreen.anim.slide < 0) return 0;
  switch (step) {
    case 0: return RaceRequest.course != 2 ? Right() : Accel();
    case 1: return Accel();
    case 2: return RaceRequest.timeOfDay != 1 ? Right() : Accel();
    default: return 0;
  }
}

int ConnectInput(int frame) {
  const ConnectScreenRecord& s = ConnectScreen;
  if (ConnectState == 1 && s.addressStep == 1) {
    if (s.box > 0 || s.octetStep % 2 == 0 || s.octetStep / 2 != W.typedOctets) return 0;
    if (W.visits == 1 && W.typedOctets == 2) {
      KitHeadlessScriptText(frame, KitTextEventKind::Escape);
      W.left = true;
    } else {
      KitHeadlessScriptText(frame, KitTextEventKind::Commit, std::to_string(kPeer.octet[W.typedOctets]));
      KitHeadlessScriptText(frame, KitTextEventKind::Enter);
    }
    ++W.typedOctets;
    return 0;
  }
  if (ConnectState == 1 && s.addressStep == 2) return s.anim.slide == 0 ? Accel() : 0;
  if (ConnectState == 3) return ConnectRoleSettled(s.role) ? Accel() : 0;
  if (ConnectState == 5) return CourseSelectInput();
  return 0;
}

int Decide(int frame) {
  if (ConnectScreen.font16 != -1) return ConnectInput(frame);
  if (W.races > 0 || W.left) {
    if (MainMenu.initialised && MainMenu.decision == 0) {
      if (W.races > 0) {
        W.mainMenuAgain = true;
        KitHeadlessRequestClose();
        return 0;
      }
    }
  }
  if (Caution.phase < 5 || Title.phase == 0) return Accel();
  if (Title.phase == 1) return Title.boxOpening == 0 && Title.cursor == 0 ? Accel() : 0;
  if (!MainMenu.initialised || MainMenu.decision != 0 || MainMenu.anim.slide < 0) return 0;
  if (MainMenu.mode != ModeConnect) return Right();
  ++W.visits;
  W.typedOctets = 0;
  return Accel();
}

TEST(NetworkBattle, FromTheMainMenuToTheAddressAndBackThenIntoARaceWithThePeer) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  const ProgramStateScope program;
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  KitUdpSetLocalDelivery(false, kOwn);
  PackFiles image = RaceFixtureImageFiles();
  image.push_back({"msgothic.ttc", ReadWholeFile(kFontFile)});
  WriteTestPack(dir.path, "0001.mvkr", image);
  WriteTestPack(dir.path, "0002.mvkr", RaceFixtureModelFiles());
  WriteTestPack(dir.path, "0003.mvkr", RaceFixtureSoundFiles());
  OpenPacks();
  DefaultProfile();
  Profile.registered = 1;
  ASSERT_EQ(SaveProfile(), 0);

  W = Walk{};
  OuterLoop = DefaultOuterLoop;
  OuterLoop.runRaceSession = RecordedRace;
  KitHeadlessSetFrameHook([](int frame) {
    if (frame > 30000) {
      if (frame == 30001) ADD_FAILURE() << "stalled in state " << ConnectState << " visits " << W.visits;
      KitHeadlessRequestClose();
      return;
    }
    if (ConnectScreen.socket >= 0 && ConnectState >= 2 && ConnectState < 11) {
      if (!ConnectScreen.courseSelectOpen && KitHeadlessScriptedRandomLeftFor(100) == 0)
        KitHeadlessScriptRandomFor(100, {90});  // our roll
      KitUdpScript(ConnectPort, frame, kPeer, ConnectPort, Bytes(PeerPacket()));
      KitUdpScript(ConnectPort, frame, kStranger, ConnectPort, Bytes(StrangerPacket()));
    }
    const int bits = W.lastBits == 0 ? Decide(frame) : 0;
    W.lastBits = bits;
    KitHeadlessScriptPad(frame, bits, 0, 0);
  });
  const int result = WinMain(nullptr, nullptr, nullptr, 0);
  KitHeadlessSetFrameHook({});
  OuterLoop = DefaultOuterLoop;
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(W.left);
  EXPECT_EQ(W.visits, 2);
  ASSERT_EQ(W.races, 1);
  EXPECT_TRUE(W.mainMenuAgain);
  EXPECT_EQ(W.request.network, 1);
  EXPECT_EQ(W.request.mode, -1);
  EXPECT_EQ(W.request.course, 2);
  EXPECT_EQ(W.request.direction, 0);
  EXPECT_EQ(W.request.timeOfDay, 1);
  EXPECT_EQ(W.request.startSideSwap, 1);  // the chooser's side
  EXPECT_EQ(W.request.handlingSetting, 7);
  EXPECT_EQ(std::memcmp(W.request.peerAddress.octet, kPeer.octet, 4), 0);
  EXPECT_EQ(W.opponent.carId, 7);  // the peer's car, not the stranger's
  EXPECT_EQ(W.opponent.colorSlot, 2);
  EXPECT_EQ(std::string(W.opponent.name), "PEER");
  EXPECT_EQ(std::string(W.opponent.plate.placeName), "PEERTOWN");
  KitHeadlessFullReset();
}

}  // namespace network_battle_test
