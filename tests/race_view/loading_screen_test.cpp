// The race loading screen: passes and states with instant and slow loads, a
// failed load, the mode logo and band tint tables, the course picture, the
// tyre and the pulse, the BGM plate of an album's last track; and the link
// wait against a scripted peer: the handshake, strangers and wrong sizes,
// the silence rule and a dead socket, the newest of a queue, a later round.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/bgm_selector.h"
#include "foundation/input_pacing.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "game/race_session.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/udp_probe.h"
#include "race/opponent.h"
#include "race/race_datagram.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/loading_screen.h"
#include "race_view/race_sounds.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/race_fixture.h"
#include "tests/support/start_finish_env.h"

namespace {

const Ipv4Address kPeer{{192, 168, 1, 20}};

// What a pass showed before its own state step (the frame hook runs at the
// present, which comes first in a pass).
struct PassView {
  int loadState, closingStep, closingSlide, slideIn, pending;
};

class LoadingScreenTest : public StartFinishTest {
 protected:
  void SetUp() override {
    StartFinishTest::SetUp();
    Profile.analogDeadZone = 0;
    RaceRequest = RaceRequestRecord{};
    RaceRequest.course = 0;
    RaceRequest.mode = 1;
    RaceRequest.handlingSetting = 7;
    ArcadeRun = ArcadeRunState{};
    ArcadeMenu = ArcadeMenuState{};
    Challenge = ChallengeState{};
    OpponentCar = OpponentCarRecord{};
    OpponentCar.genericDriver = 1;
    OpponentCar.characterId = -1;
    AfterRaceAction = 0;
    ExtraRace = 0;
    RaceResult = 0;
    RacePhase = 0;
    RaceTimers = RaceTimersRecord{};
    RaceSettings = RaceSettingsRecord{};
    OpponentDriver = OpponentDriverRecord{};
    RaceSounds = RaceSoundsRecord{};
    NetSendRecord = NetReceiveRecord = NetRaceRecord{};
    NetLink = NetLinkState{};
  }
  void TearDown() override {
    KitHeadlessSetFrameHook({});
    StartFinishTest::TearDown();
  }

  // PrepareRace with every pass of its loading screen recorded.
  std::vector<PassView> PrepareRecorded() {
    std::vector<PassView> passes;
    KitHeadlessSetFrameHook([&passes](int) {
      const RaceLoadStateRecord& r = RaceLoadState;
      passes.push_back(
          PassView{r.loadState, r.closingStep, r.closingSlide, r.slideIn, GetPendingAsyncLoadCount()});
    });
    PrepareRace();
    KitHeadlessSetFrameHook({});
    return passes;
  }

  // The settings RaceLoadInit reads, without a whole race preparation.
  static void Settings(int timeAttack, int arcade, int story, int network, int playback) {
    RaceSettings = RaceSettingsRecord{};
    RaceSettings.timeAttack = timeAttack;
    RaceSettings.arcade = arcade;
    RaceSettings.storyChapter = story;
    RaceSettings.network = network;
    RaceSettings.playback = playback;
  }

  // The path the image registry holds for `slot`, or "".
  static std::string PathOf(const int* slot) {
    for (size_t i = 0; i < ImageRegistry.slots.size(); ++i)
      if (ImageRegistry.slots[i] == slot) return ImageRegistry.paths[i];
    return "";
  }
};

TEST_F(LoadingScreenTest, InstantLoadsCloseInEighteenPasses) {
  const std::vector<PassView> passes = PrepareRecorded();
  ASSERT_EQ(passes.size(), 18u);
  EXPECT_EQ(passes[0].loadState, RaceLoadPending);
  EXPECT_EQ(passes[1].loadState, RaceLoadClosing);  // after pass 1
  EXPECT_EQ(passes[16].closingSlide, 400);           // pass 17 slides the last step
  EXPECT_EQ(passes[16].closingStep, 1);
  EXPECT_EQ(passes[17].loadState, RaceLoadClosing);
  EXPECT_EQ(RaceLoadState.loadState, RaceLoadDone);  // set in pass 18
  EXPECT_EQ(RaceLoadState.closingStep, 2);
  EXPECT_EQ(AfterRaceAction, 0);
  // Not a network race: the start-sync counter stays 0.
  EXPECT_EQ(NetSendRecord.startSync, 0);
}

// Loads that take 40 presents: the screen animates all the while, and closes
// once nothing is pending.
TEST_F(LoadingScreenTest, SlowLoadsKeepTheScreenAnimating) {
  KitHeadlessSetAsyncPresents(40);
  const std::vector<PassView> passes = PrepareRecorded();
  // The pass whose state step first found nothing pending.
  size_t loaded = 0;
  while (loaded < passes.size() && passes[loaded].loadState == RaceLoadPending) ++loaded;
  ASSERT_GE(loaded, 40u);
  for (size_t i = 0; i + 1 < loaded; ++i) EXPECT_GT(passes[i].pending, 0) << i;
  EXPECT_EQ(passes[16].slideIn, 0);  // the bands slid in while the loads ran
  EXPECT_EQ(passes.size(), loaded + 17);  // then the closing slide
  EXPECT_EQ(RaceLoadState.loadState, RaceLoadDone);
  EXPECT_EQ(AfterRaceAction, 0);
}

struct FailedLoadCase {
  const char* what;
  const char* model;   // the file of the model pack to spoil
  bool garbage;        // replaced by bytes that are no model (else left out)
  int timeAttack;
  bool cutShort = false;  // the whole pack is written, then cut short on disk after it was opened
};

void PrintTo(const FailedLoadCase& c, std::ostream* os) { *os << c.what; }

class FailedLoads : public LoadingScreenTest, public ::testing::WithParamInterface<FailedLoadCase> {};

// A course or car model that did not load: the screen says so, the session
// runs no round and hands back to the main menu.
TEST_P(FailedLoads, EndTheSessionWithAMessageAndNoRound) {
  const FailedLoadCase& c = GetParam();
  PackFiles models;
  for (auto& file : RaceFixtureModelFiles()) {
    if (c.cutShort || file.first != c.model) {
      models.push_back(file);
    } else if (c.garbage) {
      models.emplace_back(file.first, "not a model at all\n");
    }
  }
  const std::string modelPack = WriteTestPack(dir_.path, "0002.mvkr", models);
  OpenPacks();
  // What copying a new pack over the game's while it runs does: the file
  // is cut short in place; only the directory read at open is left.
  if (c.cutShort) {
    ASSERT_EQ(truncate(modelPack.c_str(), ModelPack.dataStart), 0);
  }
  RaceRequest.mode = c.timeAttack ? 1 : 0;
  KitHeadlessSetAsyncPresents(3);
  KitDrawLogSetKeepFrames(400);
  RunRaceSession();
  EXPECT_EQ(AfterRaceAction, 3);
  EXPECT_EQ(RaceTimers.raceFrameCount, 0);  // not one race frame
  int messageFrames = 0;
  for (const DrawFrame& f : KitDrawLogKeptFrames())
    for (const DrawRecord& r : f.records)
      if (r.op == DrawOp::Text && r.text == "コースまたは車のデータを読み込めませんでした") ++messageFrames;
  EXPECT_EQ(messageFrames, LoadFailurePasses);
  KitDrawLogSetKeepFrames(0);
  if (c.cutShort) {
    // The log names what could not be read.
    bool named = false;
    for (const std::string& line : KitHeadlessLogLines())
      named = named || line.find("could not be read (the pack changed on disk)") != std::string::npos;
    EXPECT_TRUE(named);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedLoads,
    ::testing::Values(FailedLoadCase{"no near course model", "beginner_DrawNear.mqo", false, 1},
                      FailedLoadCase{"an unreadable collision model", "beginner_hantei.mqo", true, 1},
                      FailedLoadCase{"no car body", "FD3S.mqo", false, 1},
                      FailedLoadCase{"an unreadable car body against an opponent", "FD3S.mqo", true, 0},
                      FailedLoadCase{"the model pack cut short on disk before the race", "", false, 1, true}));

TEST_F(LoadingScreenTest, AccelEndsTheFailureMessageEarly) {
  PackFiles models = RaceFixtureModelFiles();
  models.erase(models.begin());  // no collision model
  WriteTestPack(dir_.path, "0002.mvkr", models);
  OpenPacks();
  const int accel = 1 << ActiveKeyBindings[ActionAccel];
  KitHeadlessScriptPad(20, accel, 0, 0);
  const std::vector<PassView> passes = PrepareRecorded();
  EXPECT_LT(passes.size(), 25u);
  EXPECT_EQ(AfterRaceAction, 3);
  EXPECT_EQ(RaceLoadState.loadFailed, 1);
}

struct LogoCase {
  int timeAttack, arcade, story, network, playback, idle;
  const char* logo;  // "" none
  int r, g, b;       // the bands' tint
};

TEST_F(LoadingScreenTest, ModeLogoAndBandTintByTheFirstRowThatHolds) {
  const LogoCase cases[] = {
      {0, 0, 0, 0, 1, 0, "GameData\\Graph\\Race\\ModeLogo\\Replaylogo.png", 255, 255, 50},
      {1, 0, 0, 0, 1, 1, "", 255, 50, 50},  // the title's demo race: no logo
      {1, 0, 1, 0, 0, 0, "GameData\\Graph\\Race\\ModeLogo\\Storylogo.png", 50, 50, 255},
      {1, 1, 0, 1, 0, 0, "GameData\\Graph\\Race\\ModeLogo\\TimeAttacklogo.png", 255, 50, 50},
      {0, 1, 1, 1, 0, 0, "GameData\\Graph\\Race\\ModeLogo\\Arcadelogo.png", 255, 50, 255},
      {0, 0, 1, 1, 0, 0, "GameData\\Graph\\Race\\ModeLogo\\Storylogo.png", 50, 50, 255},
      {0, 0, 0, 1, 0, 0, "GameData\\Graph\\Race\\ModeLogo\\Connectlogo.png", 255, 150, 50},
      {0, 0, 0, 0, 0, 0, "GameData\\Graph\\Race\\ModeLogo\\Challengelogo.png", 255, 255, 50},
  };
  for (const LogoCase& c : cases) {
    ClearImageRegistry();
    Settings(c.timeAttack, c.arcade, c.story, c.network, c.playback);
    RaceRequest.titleDemo = c.idle;
    RaceLoadInit();
    EXPECT_EQ(PathOf(&RaceLoadState.modeLogo), c.logo);
    EXPECT_EQ(RaceLoadState.modeLogo == -1, std::string(c.logo).empty());
    KitDrawLogCurrent().clear();
    RaceLoadDrawBands();
    const std::vector<DrawRecord>& drawn = KitDrawLogCurrent();
    ASSERT_EQ(drawn.size(), std::string(c.logo).empty() ? 2u : 3u);
    for (int band = 0; band < 2; ++band) {
      EXPECT_EQ(drawn[band].handle, RaceLoadState.band);
      EXPECT_EQ(drawn[band].brightR, c.r);
      EXPECT_EQ(drawn[band].brightG, c.g);
      EXPECT_EQ(drawn[band].brightB, c.b);
    }
    EXPECT_TRUE(drawn[1].mirror);  // the bottom band is turned
    if (drawn.size() == 3) {
      EXPECT_EQ(drawn[2].handle, RaceLoadState.modeLogo);
      EXPECT_EQ(drawn[2].brightG, 255);  // the logo untinted
    }
    RaceLoadEnd();
  }
}

struct BackgroundCase {
  int course, timeOfDay, timeAttack, character, generic;
  const char* path;  // "" none
};

TEST_F(LoadingScreenTest, TheCoursePictureByTimeOfDayAndTheSpecialRival) {
  const BackgroundCase cases[] = {
      {3, 2, 1, -1, 1, "GameData\\Graph\\Load\\Thum\\REDNIGHT\\REDNIGHT_Usui01.png"},
      {0, 0, 1, -1, 1, "GameData\\Graph\\Load\\Thum\\DAY\\DAY_Tensenkyo01.png"},
      {13, 1, 0, 4, 0, "GameData\\Graph\\Load\\Thum\\NIGHT\\NIGHT_Hakone01.png"},
      {5, 0, 0, 22, 0, "GameData\\Graph\\Load\\Thum\\NIGHT\\NIGHT_Hakone_Mikage.png"},
      {5, 0, 1, 22, 0, "GameData\\Graph\\Load\\Thum\\DAY\\DAY_Shigasaka01.png"},  // not in time attack
      {5, 0, 0, 22, 1, "GameData\\Graph\\Load\\Thum\\DAY\\DAY_Shigasaka01.png"},  // not a hidden one
      {-1, 0, 1, -1, 1, ""},  // no course: no picture, no crash
      {2, 3, 1, -1, 1, ""},   // no such time of day
  };
  for (const BackgroundCase& c : cases) {
    ClearImageRegistry();
    Settings(c.timeAttack, 0, 0, 0, 0);
    RaceSettings.course = c.course;
    RaceSettings.timeOfDay = c.timeOfDay;
    OpponentDriver.characterId = c.character;
    OpponentDriver.genericDriver = static_cast<uint8_t>(c.generic);
    RaceLoadInit();
    EXPECT_EQ(PathOf(&RaceLoadState.background), c.path) << c.course << "/" << c.timeOfDay;
    RaceLoadDraw();  // an unknown course draws the unknown logos and nothing else goes wrong
    RaceLoadEnd();
  }
}


TEST_F(LoadingScreenTest, TheTyreTurnsFasterWithAccelAndGlowsRedWithBrake) {
  Settings(1, 0, 0, 0, 0);
  RaceLoadInit();
  const int accel = ActiveKeyBindings[ActionAccel], brake = ActiveKeyBindings[ActionBrake];
  RaceLoadDrawBands();
  EXPECT_NEAR(RaceLoadState.tireAngle, 0.2, 1e-12);
  Input.hold[accel] = 3;
  RaceLoadDrawBands();
  EXPECT_NEAR(RaceLoadState.tireAngle, 0.6, 1e-12);
  // Back to 0 in the pass after reaching 180.
  RaceLoadState.tireAngle = 179.9;
  RaceLoadDrawBands();
  EXPECT_NEAR(RaceLoadState.tireAngle, 180.3, 1e-9);
  RaceLoadDrawBands();
  EXPECT_EQ(RaceLoadState.tireAngle, 0);
  Input.hold[accel] = 0;
  // Brake: +5 up to 255; released: -3 down to 0.
  Input.hold[brake] = 1;
  for (int i = 0; i < 52; ++i) RaceLoadDrawBands();
  EXPECT_EQ(RaceLoadState.redTireAlpha, 255);
  Input.hold[brake] = 0;
  RaceLoadDrawBands();
  EXPECT_EQ(RaceLoadState.redTireAlpha, 252);
  for (int i = 0; i < 100; ++i) RaceLoadDrawBands();
  EXPECT_EQ(RaceLoadState.redTireAlpha, 0);
  RaceLoadEnd();
}

TEST_F(LoadingScreenTest, TheTextPulsesAndTheBandsSlideIn) {
  Settings(1, 0, 0, 0, 0);
  RaceLoadInit();
  std::vector<int> alphas;
  for (int i = 0; i < 260; ++i) {
    RaceLoadDrawBands();
    alphas.push_back(RaceLoadState.textAlpha);
  }
  EXPECT_EQ(alphas[0], 253);
  EXPECT_EQ(alphas[126], 1);
  EXPECT_EQ(alphas[127], -1);  // one step below, then 0 and rising
  EXPECT_EQ(alphas[128], 0);
  EXPECT_EQ(alphas[129], 2);
  EXPECT_EQ(RaceLoadState.slideIn, 0);
  RaceLoadEnd();
}

// The plate of the race music takes the album's own track count: the last
// track of the 17-track album is a track, not Random Select.
TEST_F(LoadingScreenTest, TheBgmPlateCountsTheRaceAlbumsTracks) {
  Settings(1, 0, 0, 0, 0);
  RaceSettings.bgmAlbum = 1;
  RaceSettings.bgmTrack = 17;
  RaceLoadInit();
  EXPECT_EQ(BgmSelection.album, 1);
  EXPECT_EQ(BgmSelection.trackCount, 17);
  EXPECT_EQ(BgmSelection.randomIndex, 18);
  EXPECT_EQ(BgmSelection.track, 17);
  EXPECT_EQ(BgmSelection.followCourse, 0);
  RaceLoadEnd();
}

TEST_F(LoadingScreenTest, TheSkillCutInOnlyForARivalCharacter) {
  struct Case {
    int timeAttack, network, playback, generic, character;
    bool loaded;
  };
  const Case cases[] = {{0, 0, 0, 0, 5, true},  {1, 0, 0, 0, 5, false}, {0, 1, 0, 0, 5, false},
                        {0, 0, 1, 0, 5, false}, {0, 0, 0, 1, 5, false}, {0, 0, 0, 0, 26, false},
                        {0, 0, 0, 0, -3, false}};
  for (const Case& c : cases) {
    Settings(c.timeAttack, 0, 0, c.network, c.playback);
    OpponentDriver.characterId = c.character;
    OpponentDriver.genericDriver = static_cast<uint8_t>(c.generic);
    RaceLoadInit();
    EXPECT_EQ(RaceLoadState.skillCutIn.characterId == c.character, c.loaded) << c.character;
    RaceLoadEnd();
  }
}

// The link wait against a peer on the virtual network.
class LinkWaitTest : public LoadingScreenTest {
 protected:
  void SetUp() override {
    LoadingScreenTest::SetUp();
    Settings(0, 0, 0, 1, 0);
    RaceSettings.peerAddress = kPeer;
    RaceSettings.socket = OpenUdpSocket(RacePort);
    ASSERT_NE(RaceSettings.socket, -1);
    RaceLoadInit();
    RaceLoadState.loadState = RaceLoadDone;  // the loading screen is over
    NetSendRecord.startSync = 1;
    NetLink = NetLinkState{};
  }

  static std::string Record(int startSync, int raceResult = 0, double shownSpeed = 0) {
    NetRaceRecord r{};
    r.facing[2] = 1;
    r.startSync = startSync;
    r.raceResult = raceResult;
    r.shownSpeed = shownSpeed;
    unsigned char bytes[NetRaceRecordBytes];
    EncodeNetRaceRecord(r, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }

  // Link-wait passes until loadState 3 (at most `limit`).
  static int Wait(int limit = 5000) {
    int passes = 0;
    while (RaceLoadState.loadState < RaceLoadLinked && passes < limit) {
      LinkWaitFrame();
      ++passes;
    }
    return passes;
  }
};

TEST_F(LinkWaitTest, ThePeersCounterEndsTheWaitInTheNextPass) {
  KitUdpScript(RacePort, 10, kPeer, RacePort, Record(1));
  const int passes = Wait();
  // Passes 1..9 hear nothing; pass 10 reads the record (its present begins
  // frame 10), pass 11 leaves.
  EXPECT_EQ(passes, 11);
  EXPECT_EQ(NetLink.linkTimeout, 0);
  EXPECT_EQ(NetSendRecord.startSync, 1);
  // Every pass sent this side's record to the peer's port, and drew the text.
  EXPECT_EQ(KitUdpSendLog().size(), 11u);
  EXPECT_EQ(KitUdpSendLog().back().toPort, RacePort);
  const DrawFrame* last = KitDrawLogLastFrame();
  ASSERT_NE(last, nullptr);
  bool text = false;
  for (const DrawRecord& r : last->records)
    text = text || (r.op == DrawOp::Text && r.text == "通信待機中" && r.x[0] == 960 / 2 - 50);
  EXPECT_TRUE(text);
}

// Strangers, wrong sizes, a record of the peer's previous round and a poll
// error all count as silence: 1,800 silent checks, and the next one times
// the link out and ends the wait, raising this side's counter once more.
TEST_F(LinkWaitTest, OnlyThePeersUndecidedRecordsCountAndSilenceEndsTheWait) {
  const std::string good = Record(1);
  KitUdpScript(RacePort, 0, Ipv4Address{{10, 0, 0, 9}}, RacePort, good);
  KitUdpScript(RacePort, 5, kPeer, RacePort, good.substr(0, 63));
  KitUdpScript(RacePort, 6, kPeer, RacePort, good + "!");
  KitUdpScript(RacePort, 7, kPeer, RacePort + 3, good);
  KitUdpScript(RacePort, 1000, kPeer, RacePort, Record(2, 1));  // accepted, but from a decided round
  std::vector<int> silence;
  int passes = 0;
  while (RaceLoadState.loadState < RaceLoadLinked && passes < 5000) {
    LinkWaitFrame();
    ++passes;
    silence.push_back(NetLink.silenceFrames);
  }
  // The decided record read in pass 1000 is heard (the silence restarts) but
  // does not end the wait: 1,800 more silent checks, then the time-out.
  EXPECT_EQ(silence[998], 999);
  EXPECT_EQ(silence[999], 0);
  EXPECT_EQ(passes, 1000 + 1800 + 1);
  EXPECT_EQ(NetLink.linkTimeout, 1);
  EXPECT_EQ(NetSendRecord.startSync, 1);  // the wait ended in the pass that timed out
}

// A link that had timed out before the wait (a long loading screen) ends it
// in one pass, raising this side's counter once more.
TEST_F(LinkWaitTest, ALinkTimedOutBeforeTheWaitEndsItAtOnce) {
  NetLink.linkTimeout = 1;
  EXPECT_EQ(Wait(), 1);
  EXPECT_EQ(NetSendRecord.startSync, 2);
}

TEST_F(LinkWaitTest, ADeadSocketEndsInTheTimeOut) {
  DeleteHandle(RaceSettings.socket);
  RaceSettings.socket = -1;
  EXPECT_EQ(Wait(), LinkTimeoutFrames + 1);
  EXPECT_EQ(NetLink.linkTimeout, 1);
}

// The matchmaking's ready packet goes on, in the loading passes and the
// link wait, until the peer's race has been heard; then only race records.
TEST_F(LinkWaitTest, TheReadyPacketGoesOnUntilThePeersRaceIsHeard) {
  for (int i = 0; i < ReadyPacketBytes; ++i) RaceSettings.readyPacket[i] = static_cast<unsigned char>(i * 7 + 1);
  RaceSettings.readyPacketSize = ReadyPacketBytes;
  const std::string ready(reinterpret_cast<const char*>(RaceSettings.readyPacket), ReadyPacketBytes);
  // Heard in the fifth link-wait pass (frame 7); its counter does not end the wait.
  KitUdpScript(RacePort, 7, kPeer, RacePort, Record(0));
  RaceLoadFrame();
  RaceLoadFrame();
  for (int pass = 0; pass < 6; ++pass) LinkWaitFrame();
  EXPECT_EQ(NetLink.peerHeard, 1);
  int readyFrames = 0, lastReadyFrame = -1;
  for (const UdpSendRecord& send : KitUdpSendLog()) {
    if (send.bytes.size() != static_cast<size_t>(ReadyPacketBytes)) continue;
    EXPECT_EQ(send.bytes, ready);
    EXPECT_EQ(send.toPort, RacePort);
    EXPECT_EQ(std::memcmp(send.to.octet, kPeer.octet, 4), 0);
    ++readyFrames;
    lastReadyFrame = send.frame;
  }
  // Two loading passes and the five link-wait passes up to the one that heard
  // the peer, each after its present (frames 1..7).
  EXPECT_EQ(readyFrames, 2 + 5);
  EXPECT_EQ(lastReadyFrame, 7);
  // With nothing handed over, nothing but race records goes out.
  KitUdpSendLogClear();
  NetLink = NetLinkState{};
  RaceSettings.readyPacketSize = 0;
  LinkWaitFrame();
  ASSERT_EQ(KitUdpSendLog().size(), 1u);
  EXPECT_EQ(KitUdpSendLog()[0].bytes.size(), static_cast<size_t>(NetRaceRecordBytes));
}

TEST_F(LinkWaitTest, TheNewestOfAQueueWins) {
  for (int i = 1; i <= 300; ++i) KitUdpScript(RacePort, 0, kPeer, RacePort, Record(0, 0, i));
  LinkWaitFrame();
  LinkWaitFrame();
  EXPECT_EQ(NetReceiveRecord.shownSpeed, 300);
  EXPECT_EQ(RaceLoadState.loadState, RaceLoadDone);  // counter 0: not yet
}

// A later round of a session starts the handshake again: a record the peer
// sent in the round before does not start it.
TEST_F(LinkWaitTest, ALaterRoundWaitsForThePeerAgain) {
  BeginStartLinkRound();  // the first round keeps the loading screen's handshake
  EXPECT_EQ(RaceLoadState.loadState, RaceLoadDone);
  KitUdpScript(RacePort, 0, kPeer, RacePort, Record(1));
  EXPECT_EQ(Wait(), 2);
  // The race: both counters at 2, a result, a time-out.
  NetSendRecord.startSync = 2;
  NetReceiveRecord.startSync = 2;
  NetLink.linkTimeout = 1;
  NetLink.silenceFrames = 1800;
  BeginStartLinkRound();
  EXPECT_EQ(RaceLoadState.loadState, RaceLoadDone);
  EXPECT_EQ(NetSendRecord.startSync, 1);
  EXPECT_EQ(NetReceiveRecord.startSync, 0);
  EXPECT_EQ(NetLink.linkTimeout, 0);
  EXPECT_EQ(NetLink.silenceFrames, 0);
  const int now = KitHeadlessFrameIndex();
  KitUdpScript(RacePort, now, kPeer, RacePort, Record(2, 1));      // still in its result pages
  KitUdpScript(RacePort, now + 20, kPeer, RacePort, Record(1, 0));  // in its new round
  EXPECT_EQ(Wait(), 21);  // read in pass 20, left in pass 21
}

TEST_F(LoadingScreenTest, ANetworkLoadingScreenRaisesTheCounterOnceAndShowsTheWait) {
  RaceRequest.mode = -1;
  RaceRequest.network = 1;
  RaceRequest.peerAddress = kPeer;
  KitDrawLogSetKeepFrames(40);
  PrepareRace();
  EXPECT_EQ(NetSendRecord.startSync, 1);
  EXPECT_EQ(RaceLoadState.loadState, RaceLoadDone);
  // "通信待機中" while the closing slide runs (passes 2..18).
  int shown = 0;
  for (const DrawFrame& f : KitDrawLogKeptFrames())
    for (const DrawRecord& r : f.records) shown += r.op == DrawOp::Text && r.text == "通信待機中";
  EXPECT_EQ(shown, 17);
  KitDrawLogSetKeepFrames(0);
  ReleaseRaceSession();
}

}  // namespace
