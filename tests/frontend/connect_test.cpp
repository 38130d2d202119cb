// The matchmaking screen on the headless kit with the virtual network: the
// address entry (octets, Esc, refused addresses), the search and its Brake,
// a taken port, the role exchange with scripted rolls (and two simulated
// sides over a lagging link), the silence time-out, the other side's setting,
// a role conflict, the hand-over to the race and an End without an Init.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "foundation/bgm_selector.h"
#include "foundation/image_registry.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/rival_catalogue.h"
#include "frontend/connect.h"
#include "frontend/course_select.h"
#include "frontend/main_menu.h"
#include "frontend/setting.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/udp_probe.h"
#include "race/race_settings.h"
#include "tests/frontend/screen_fixture.h"
#include "tests/support/dress_up_places.h"

namespace {

const Ipv4Address kOwn{{192, 168, 0, 10}};
const Ipv4Address kPeer{{192, 168, 0, 20}};

class ConnectTest : public ScreenTest {
 protected:
  ConnectPacket peer{};
  bool peerSends = false;

  void SetUp() override {
    ScreenTest::SetUp();
    KitHeadlessFullReset();
    KitUdpSetLocalDelivery(false, kOwn);
    MainMenu.mode = 3;
    peer = ConnectPacket{};
    peer.status = 1;
    std::strcpy(peer.playerName, "RIVAL");
    peer.carId = 5;
    peer.colorSlot = 3;
    peer.powerLevel = 2;
    peer.bodyLevel = 4;
    peer.steerLevel = 1;
    std::strcpy(peer.plates[3], "12-34");
  }
  void TearDown() override {
    ConnectEnd();
    CourseSelectEnd();
    KitHeadlessFullReset();
    ScreenTest::TearDown();
  }
  // One frame with the pad bits; the peer's packet waits for it when it sends.
  void Frame(int bits = 0) {
    if (peerSends) {
      unsigned char b[ConnectPacketBytes];
      EncodeConnectPacket(peer, b);
      KitUdpScript(ConnectPort, KitHeadlessFrameIndex(), kPeer, ConnectPort,
                   std::string(reinterpret_cast<char*>(b), ConnectPacketBytes));
    }
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    PumpMessages();  // delivers the typed text
    ConnectFrame();
  }
  void Press(int action) {
    Frame(Bit(action));
    Frame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Types one octet (Enter ends it) and lets the screen take it.
  void Type(const std::string& text) {
    const int f = KitHeadlessFrameIndex();
    if (!text.empty()) KitHeadlessScriptText(f, KitTextEventKind::Commit, text);
    KitHeadlessScriptText(f, KitTextEventKind::Enter);
    Frames(2);
  }
  // From Init to the confirmation with the address typed.
  void TypeAddress(const std::vector<std::string>& octets) {
    Frames(16);  // the box opens
    for (const std::string& o : octets) Type(o);
  }
  void ConfirmYes() {
    Frames(16);  // the bars slide in
    Press(ActionAccel);
  }
  // Init, the peer's address, Yes: searching.
  void Search() {
    ConnectInit();
    TypeAddress({"192", "168", "0", "20"});
    ASSERT_EQ(ConnectScreen.addressStep, 2);
    ConfirmYes();
    ASSERT_EQ(ConnectState, 2);
  }
  // Found the peer and through the found counter into the exchange.
  void Exchange() {
    Search();
    peerSends = true;
    for (int i = 0; i < 200 && ConnectState == 2; ++i) Frame();
    ASSERT_EQ(ConnectState, 3);
  }
  // The exchange decides with `ownRoll` against the peer's `peerRoll`.
  void Decide(int ownRoll, int peerRoll) {
    KitHeadlessScriptRandomFor(100, {ownRoll});
    Exchange();
    peer.roleRoll = peerRoll;
    peer.heardFlag = 1;
    for (int i = 0; i < 60 && !ConnectRoleSettled(ConnectScreen.role); ++i) Frame();
    ASSERT_TRUE(ConnectRoleSettled(ConnectScreen.role));
  }
};

TEST_F(ConnectTest, OctetsAboveTwoFiftyFiveAreRefusedAndEmptyIsZero) {
  const struct {
    const char* text;
    bool taken;
    int value;
  } cases[] = {{"", true, 0}, {"7", true, 7}, {"255", true, 255}, {"256", false, 0}, {"300", false, 0}};
  for (const auto& c : cases) {
    ConnectInit();
    Frames(16);
    Type(c.text);
    EXPECT_EQ(ConnectScreen.octetStep, c.taken ? 3 : 1) << c.text;  // taken: on to the next octet
    EXPECT_EQ(ConnectScreen.octetValue[0], c.value) << c.text;
    EXPECT_EQ(ConnectState, 1);
    ConnectEnd();
  }
}

TEST_F(ConnectTest, EscInAnOctetLeaves) {
  ConnectInit();
  TypeAddress({"10", "0"});
  KitHeadlessScriptText(KitHeadlessFrameIndex(), KitTextEventKind::Escape);
  Frames(2);
  EXPECT_EQ(ConnectState, -1);
}

TEST_F(ConnectTest, NoPeerAddressIsRefusedAtYes) {
  for (const auto& octets : std::vector<std::vector<std::string>>{
           {"0", "0", "0", "0"}, {"255", "255", "255", "255"}, {"224", "0", "0", "1"}, {"239", "1", "2", "3"}}) {
    ConnectInit();
    TypeAddress(octets);
    ASSERT_EQ(ConnectScreen.addressStep, 2);
    ConfirmYes();
    EXPECT_EQ(ConnectState, 1) << octets[0];
    EXPECT_EQ(ConnectScreen.addressStep, 1);
    EXPECT_EQ(ConnectScreen.socket, -1);
    ConnectEnd();
  }
}

TEST_F(ConnectTest, NoTypesTheAddressAgainWithTheTextsKept) {
  ConnectInit();
  TypeAddress({"10", "1", "2", "3"});
  Frames(16);
  Press(ActionRight);
  Press(ActionAccel);
  EXPECT_EQ(ConnectScreen.addressStep, 1);
  EXPECT_EQ(ConnectScreen.peer.octet[0], 0);
  Frames(16);
  Type("");  // the first input kept "10"
  EXPECT_EQ(ConnectScreen.octetValue[0], 10);
}

TEST_F(ConnectTest, BrakeWhileSearchingDeletesTheSocketOnce) {
  Search();
  Frames(20);
  ASSERT_GE(ConnectScreen.socket, 0);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Socket), 1);
  Press(ActionBrake);
  Frames(2);
  EXPECT_EQ(ConnectState, -1);
  EXPECT_EQ(ConnectScreen.socket, -1);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Socket), 0);
  const int other = OpenUdpSocket(ConnectPort + 1);  // a handle End must not touch
  ConnectEnd();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Socket), 1);
  DeleteHandle(other);
}

TEST_F(ConnectTest, ATakenPortShowsTheConnectionError) {
  const int taken = OpenUdpSocket(ConnectPort);
  Search();
  Frame();
  EXPECT_EQ(ConnectScreen.error, 1);
  Frames(30);
  Press(ActionAccel);
  EXPECT_EQ(ConnectState, -1);
  DeleteHandle(taken);
}

TEST_F(ConnectTest, OwnPacketsLoopedBackNeverFindAPeer) {
  KitUdpSetLocalDelivery(true, kPeer);  // we are the address we typed
  Search();
  Frames(300);
  EXPECT_EQ(ConnectState, 2);
  EXPECT_EQ(ConnectScreen.receive.status, 0);
  EXPECT_GT(ConnectScreen.refused, 0);
  Press(ActionBrake);
  Frames(2);
  EXPECT_EQ(ConnectState, -1);
}

TEST_F(ConnectTest, TheHigherRollChoosesAndTiesRollAgain) {
  const struct {
    std::vector<int> own;
    int peer;
    int chooser;
  } cases[] = {{{100}, 99, 1}, {{99}, 100, 0}, {{50, 60}, 50, 1}, {{0, 0, 0, 1}, 0, 1}};
  for (const auto& c : cases) {
    KitHeadlessScriptRandomFor(100, c.own);
    Exchange();
    peer.roleRoll = c.peer;
    peer.heardFlag = 1;
    for (int i = 0; i < 80 && !ConnectRoleSettled(ConnectScreen.role); ++i) Frame();
    EXPECT_TRUE(ConnectRoleSettled(ConnectScreen.role));
    EXPECT_EQ(ConnectScreen.role.chooser, c.chooser) << c.own[0];
    EXPECT_EQ(KitHeadlessScriptedRandomLeftFor(100), 0);
    Press(ActionAccel);
    EXPECT_EQ(ConnectState, c.chooser ? 5 : 10);  // untuned car: no setting on the other side
    ConnectEnd();
    CourseSelectEnd();
    KitUdpResetVirtualNetwork();
    KitUdpSetLocalDelivery(false, kOwn);
    peerSends = false;
  }
}

// Two sides, each seeing the other's packet `delay` frames late, with rolls
// drawn from a small range so that ties are common; each presses Accel as
// soon as its display settles. They never settle on the same role.
TEST(ConnectRoles, TwoSidesOverALaggingLinkNeverShareARole) {
  static std::mt19937 rng(7);
  int (*draw)() = [] { return int(rng() % 3); };  // ties one time in three
  int forcedTies = 0;
  for (int run = 0; run < 1000; ++run) {
    ConnectRole side[2];
    side[0].roll = side[1].roll = draw();  // every run starts tied
    ++forcedTies;
    const int delay[2] = {2, 0};  // frames until side i sees the other's packet
    std::deque<ConnectRole> sent[2];  // what each side sent, newest last
    bool done[2] = {false, false};
    for (int frame = 0; frame < 2000 && !(done[0] && done[1]); ++frame) {
      ConnectRole seen[2];
      bool heard[2];
      for (int i = 0; i < 2; ++i) {
        const std::deque<ConnectRole>& q = sent[1 - i];
        const int back = delay[i];
        heard[i] = int(q.size()) > back;
        seen[i] = heard[i] ? q[q.size() - 1 - size_t(back)] : ConnectRole{1, -1, 0, 0, 0};
      }
      for (int i = 0; i < 2; ++i) {
        if (done[i]) continue;
        StepConnectRole(side[i], seen[i].roll, seen[i].heard, heard[i], draw);
        if (ConnectRoleSettled(side[i])) done[i] = true;
      }
      for (int i = 0; i < 2; ++i) sent[i].push_back(side[i]);
    }
    ASSERT_TRUE(done[0] && done[1]) << "run " << run;
    ASSERT_NE(side[0].chooser, side[1].chooser) << "run " << run;
  }
  EXPECT_EQ(forcedTies, 1000);
}

TEST_F(ConnectTest, ExactlyTwelveHundredSilentFramesShowTheError) {
  KitHeadlessScriptRandomFor(100, {40});
  Exchange();
  peerSends = false;
  Frames(ConnectSilenceFrames - 1);
  EXPECT_EQ(ConnectScreen.error, 0);
  Frame();
  EXPECT_EQ(ConnectScreen.error, 1);
  Frames(30);  // the box opens, the error slides in
  Press(ActionBrake);
  EXPECT_EQ(ConnectState, -1);
}

TEST_F(ConnectTest, TheChoicesNeverTimeOutAndBrakeReopensTheSetting) {
  GarageCar& g = Profile.garage[Profile.selectedCar];
  g.powerLevel = g.steerLevel = g.bodyLevel = 3;
  Decide(10, 90);
  ASSERT_EQ(ConnectScreen.role.chooser, 0);
  Press(ActionAccel);
  Frame();
  ASSERT_EQ(ConnectState, 8);
  peerSends = false;
  Frames(2000);
  EXPECT_EQ(ConnectScreen.error, 0);
  Press(ActionBrake);
  EXPECT_EQ(ConnectState, 8);
  EXPECT_EQ(SettingState.result, 0);
  Frames(20);
  Press(ActionRight);
  Press(ActionAccel);
  Frame();
  EXPECT_EQ(ConnectState, 10);
  EXPECT_EQ(ConnectScreen.send.ready, 1);
  EXPECT_EQ(SettingState.value, 8);
}

TEST_F(ConnectTest, ThePeersReadyChoiceStartsTheRaceWithItsCheckedCar) {
  Profile.soundtrackAlbum = 1;
  Decide(10, 90);
  Press(ActionAccel);
  ASSERT_EQ(ConnectState, 10);
  peer.course = 4;
  peer.direction = 1;
  peer.timeOfDay = 2;
  peer.bgmTrack = 6;
  peer.selectStep = 6;
  peer.ready = 1;
  std::memset(peer.playerName, 'R', sizeof peer.playerName);  // unterminated
  for (int i = 0; i < 3 && ConnectState != 11; ++i) Frame();
  ASSERT_EQ(ConnectState, 11);
  // The frame that reached 11 still sent this side's ready packet, and the
  // race is handed the same bytes to send on.
  ASSERT_FALSE(KitUdpSendLog().empty());
  const UdpSendRecord& last = KitUdpSendLog().back();
  EXPECT_EQ(last.frame, KitHeadlessFrameIndex() - 1);
  ASSERT_EQ(last.bytes.size(), size_t{ConnectPacketBytes});
  EXPECT_EQ(last.bytes[0xcc], 1);  // ready
  ASSERT_EQ(RaceRequest.readyPacketSize, ConnectPacketBytes);
  EXPECT_EQ(std::memcmp(RaceRequest.readyPacket, last.bytes.data(), ConnectPacketBytes), 0);
  EXPECT_EQ(RaceRequest.course, 4);
  EXPECT_EQ(RaceRequest.direction, 1);
  EXPECT_EQ(RaceRequest.timeOfDay, 2);
  EXPECT_EQ(RaceRequest.network, 1);
  EXPECT_EQ(RaceRequest.mode, -1);
  EXPECT_EQ(RaceRequest.startSideSwap, 0);
  EXPECT_EQ(RaceRequest.bgmTrack, 6);
  EXPECT_EQ(RaceRequest.bgmAlbum, BgmSelection.album);
  EXPECT_EQ(RaceRequest.handlingSetting, 7);
  EXPECT_EQ(std::memcmp(RaceRequest.peerAddress.octet, kPeer.octet, 4), 0);
  EXPECT_EQ(OpponentCar.carId, 5);
  EXPECT_EQ(OpponentCar.colorSlot, 3);
  EXPECT_EQ(OpponentCar.bodyLevel, 4);
  EXPECT_EQ(OpponentCar.steerLevel, 1);
  EXPECT_EQ(std::string(OpponentCar.name), std::string(12, 'R'));
  EXPECT_EQ(std::string(OpponentCar.plate.serial), "12-34");
  // Nothing is read after 11: a later packet changes nothing.
  peer.carId = 9;
  Frames(2);
  EXPECT_EQ(OpponentCar.carId, 5);
}

// Every packet this side sends carries its own garage car's looks, word by
// word where the peer reads them: a dressed car (each special part its own
// way, the wheel's brand and number apart) from the search on through the
// role exchange.
TEST_F(ConnectTest, EverySentPacketCarriesTheOwnCarsLooks) {
  CarDressUp looks{};
  looks.colorSlot = 6, looks.paintType = 2, looks.completeAero = 1, looks.aeroSet = 4, looks.bonnet = 3;
  looks.rearSpoiler = 5, looks.wheelBrand = 2, looks.wheelNumber = 1, looks.special1 = 1, looks.special2 = 0;
  looks.lights = 2, looks.plateType = 4, looks.aura = 7, looks.meterDesign = 2, looks.meterVariant = 1;
  Profile.selectedCar = 12;
  Profile.garage[12].owned = 1;
  FromDressUp(&Profile.garage[12], looks);
  Exchange();
  ASSERT_FALSE(KitUdpSendLog().empty());
  CarDressUp sentLooks = looks;  // the packet carries no meter
  sentLooks.meterDesign = sentLooks.meterVariant = 0;
  for (const UdpSendRecord& sent : KitUdpSendLog()) {
    SCOPED_TRACE(sent.frame);
    ConnectPacket p{};
    ASSERT_EQ(DecodeConnectPacket(sent.bytes.data(), static_cast<int>(sent.bytes.size()), &p), 0);
    EXPECT_EQ(p.carId, 12);
    ExpectSameLooks(ToDressUp(p), sentLooks, "sent packet");
  }
}

TEST_F(ConnectTest, AReadyPeerWithABadCourseOrABadCarShowsTheError) {
  for (int bad = 0; bad < 2; ++bad) {
    Decide(10, 90);
    Press(ActionAccel);
    ASSERT_EQ(ConnectState, 10);
    if (bad == 0) {
      peer.course = 13;
      peer.selectStep = 6;
      peer.ready = 1;
    } else {
      peer.carId = 69;
    }
    Frames(2);
    EXPECT_EQ(ConnectScreen.error, 1) << bad;
    EXPECT_NE(ConnectState, 11);
    ConnectEnd();
    CourseSelectEnd();
    KitUdpResetVirtualNetwork();
    KitUdpSetLocalDelivery(false, kOwn);
    peerSends = false;
    peer.course = 0;
    peer.carId = 5;
    peer.ready = 0;
    peer.selectStep = 0;
  }
}

TEST_F(ConnectTest, APeerThatAlsoChoseIsARoleConflict) {
  Decide(90, 10);
  Press(ActionAccel);
  ASSERT_EQ(ConnectState, 5);
  ConnectState = 10;  // as if our choice were done
  peer.selectStep = 6;
  peer.ready = 1;
  Frames(2);
  EXPECT_EQ(ConnectScreen.error, 1);
  EXPECT_NE(ConnectState, 11);
}

TEST_F(ConnectTest, EndWithoutTheCourseSelectLeavesAnEarlierOneAlone) {
  CourseSelectInit();
  ASSERT_EQ(CourseSelectScreen.initialised, 1);
  ConnectInit();
  Frames(3);
  ConnectEnd();
  ConnectEnd();
  EXPECT_EQ(CourseSelectScreen.initialised, 1);
}

}  // namespace
