// The race frame's rules: finish, retire, the race clock, the capture, the
// link time-out and the end-of-race records.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "game/race_session.h"
#include "platform/headless.h"
#include "platform/udp_probe.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_datagram.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "tests/race/race_test_env.h"

namespace {

class RaceRulesTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    RaceSettings = RaceSettingsRecord{};
    RaceSettings.course = 0;
    RaceSettings.carId = 0;
    PlayerCar = PlayerCarRecord{};
    OpponentDriver = OpponentDriverRecord{};
    RaceCamera = RaceCameraRecord{};
    RaceTimers = RaceTimersRecord{};
    RacePhase = RacePhaseRacing;
    RaceResult = RaceUndecided;
    AfterRaceAction = 0;
    ArcadeMenu = ArcadeMenuState{};
    Challenge = ChallengeState{};
  }
};

struct FinishCase {
  const char* what;
  int timeAttack;
  int opponentFinished;
  int totalMs;       // against the record's total
  int wantResult;
  int wantFinishView;
};

void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.what; }

class FinishRule : public RaceRulesTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishRule, DecidesTheResultOnce) {
  const FinishCase& c = GetParam();
  RaceSettings.timeAttack = c.timeAttack;
  OpponentDriver.opponentFinished = c.opponentFinished;
  const int record = FindTimeRecord(0, 0, 0)->total;
  RaceTimers.totalMs = record + c.totalMs;
  FinishRace();
  EXPECT_EQ(RacePhase, RacePhaseFinished);
  EXPECT_EQ(RaceResult, c.wantResult);
  EXPECT_EQ(RaceCamera.finishView, c.wantFinishView);
  // Called again (every frame after the goal), the result stays.
  OpponentDriver.opponentFinished = 1 - c.opponentFinished;
  RaceTimers.totalMs = record - 1000 + 2000 * (c.wantResult == RaceWin);
  FinishRace();
  EXPECT_EQ(RaceResult, c.wantResult);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishRule,
    ::testing::Values(FinishCase{"opponent still racing: win", 0, 0, 0, RaceWin, 1},
                      FinishCase{"opponent finished first: lose", 0, 1, 0, RaceLose, 0},
                      FinishCase{"time attack one ms faster: win", 1, 0, -1, RaceWin, 1},
                      FinishCase{"time attack tie: lose", 1, 0, 0, RaceLose, 1},
                      FinishCase{"time attack slower: lose", 1, 0, 1, RaceLose, 1}));

TEST_F(RaceRulesTest, FinishBrakesTheCarAndTheCaptureDecidesItself) {
  // The thresholds compare the shown speed of this frame's start (the car
  // step sets it first), not the one the previous frame began with.
  struct Case {
    int course, direction;
    double lastFrameShown, startShown, speed, want;
  };
  const Case cases[] = {
      {0, 0, 100, 100, 25, 24.5},      // -0.5
      {0, 0, 100, 200, 50, 49.0},      // -0.5 - 0.5 at 200 km/h
      {0, 0, 201, 199.9, 49.9, 49.4},  // the last frame's 201 km/h counts for nothing
      {7, 1, 100, 150, 37.5, 36.5},    // courses 7 and 8 backwards: a further -0.5 at 120 km/h
      {7, 1, 130, 119.9, 30, 29.5},
      {8, 0, 150, 150, 37.5, 37.0},
      {0, 0, 1, 1, 0.2, 0.0},          // not below 0
  };
  for (const Case& c : cases) {
    RaceSettings.course = c.course;
    RaceSettings.direction = c.direction;
    PlayerCar.shownSpeed = c.lastFrameShown;
    StepRaceSimulation();
    PlayerCar.shownSpeed = c.startShown;
    PlayerCar.speed = c.speed;
    FinishRace();
    EXPECT_DOUBLE_EQ(PlayerCar.speed, c.want) << c.course << " " << c.startShown;
  }
  // Caught by rival 22: the goal decides nothing; the capture drain does.
  RacePhase = RacePhaseRacing;
  RaceResult = RaceUndecided;
  PlayerCar.capturedByRival = 1;
  FinishRace();
  EXPECT_EQ(RaceResult, RaceUndecided);
  RacePhase = RacePhaseRacing;
  PlayerCar.sceneBrightness = 12;
  StepCaptureDrain();
  StepCaptureDrain();
  EXPECT_EQ(RaceResult, RaceUndecided);
  StepCaptureDrain();
  EXPECT_EQ(RaceResult, RaceLose);
  EXPECT_EQ(RacePhase, RacePhaseFinished);
  // Caught after a won finish: the win stands.
  RaceResult = RaceWin;
  PlayerCar.sceneBrightness = 3;
  StepCaptureDrain();
  EXPECT_EQ(RaceResult, RaceWin);
}

TEST_F(RaceRulesTest, RetireIsDecidedOnItsFirstFrame) {
  PlayerCar.speed = 10;
  PlayerCar.velocity = Vec3f{1, 2, 3};
  PlayerCar.retireState = RetireAsked;
  UpdateRaceTimers();
  EXPECT_EQ(PlayerCar.retireState, RetireDone);
  EXPECT_EQ(RaceResult, RaceLose);
  EXPECT_EQ(RacePhase, RacePhaseFinished);
  EXPECT_EQ(PlayerCar.velocity.y, 0.0f);
  EXPECT_DOUBLE_EQ(PlayerCar.speed, 9.5);
  EXPECT_EQ(RaceTimers.framesSinceRetire, 1);
  UpdateRaceTimers();
  EXPECT_EQ(RaceTimers.framesSinceRetire, 2);
  EXPECT_DOUBLE_EQ(PlayerCar.speed, 9.0);
}

// The clock runs on whole frames; each section freezes when the car leaves
// it, the total freezes at the goal, and the sections always make the total.
TEST_F(RaceRulesTest, SectionsFollowTheGatesAndMakeTheTotal) {
  RacePhase = RacePhaseBeforeStart;
  PlayerCar.lapsToRun = 2;
  for (int f = 0; f < 30; ++f) UpdateRaceTimers();
  EXPECT_EQ(RaceTimers.goMs, 29 * 1000 / 60);
  RacePhase = RacePhaseRacing;
  // (goalPasses, halfwayPassed) for 60 frames each.
  const int stretch[][2] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}};
  for (const auto& s : stretch) {
    PlayerCar.goalPasses = s[0];
    PlayerCar.halfwayPassed = s[1];
    for (int f = 0; f < 60; ++f) UpdateRaceTimers();
  }
  EXPECT_EQ(RaceTimers.sectionMs[0], 1000);
  EXPECT_EQ(RaceTimers.sectionMs[1], 1000);
  EXPECT_EQ(RaceTimers.sectionMs[2], 1000);
  EXPECT_EQ(RaceTimers.sectionMs[3], 1000);
  EXPECT_EQ(RaceTimers.totalMs, 4000);
  EXPECT_EQ(RaceTimers.raceFrameCount, 30 + 5 * 60);
}

// A silent network peer: refused datagrams do not count; 1800 silent frames
// are counted and the next one times the link out, and retiring becomes
// possible again.
TEST_F(RaceRulesTest, ASilentPeerReenablesRetireAfter1800Frames) {
  Profile.retireEnabled = 1;
  RaceSettings.network = 1;
  RaceSettings.retireOption = 0;
  RaceSettings.timeAttack = 1;
  RaceSettings.playback = 1;
  RaceSettings.peerAddress = Ipv4Address{{10, 1, 1, 1}};
  RaceSettings.socket = OpenUdpSocket(RacePort);
  NetLink = NetLinkState{};
  for (int f = 0; f < 1800; ++f) {
    KitUdpScript(RacePort, 0, Ipv4Address{{10, 9, 9, 9}}, RacePort, std::string(64, '\0'));
    StepRaceSimulation();
  }
  EXPECT_EQ(NetLink.linkTimeout, 0);
  EXPECT_EQ(RaceSettings.retireOption, 0);
  StepRaceSimulation();
  EXPECT_EQ(NetLink.linkTimeout, 1);
  EXPECT_EQ(RaceSettings.retireOption, 1);
}

// The end-of-race records, per kind of race.
struct RecordsCase {
  const char* what;
  int arcade, arcadeStage, timeAttack, network, result;
  bool wantSaved;       // the save files were written
  bool wantTimeStored;  // the time record of car 0 holds the race time
};

void PrintTo(const RecordsCase& c, std::ostream* os) { *os << c.what; }

class SaveRecords : public RaceRulesTest, public ::testing::WithParamInterface<RecordsCase> {};

TEST_P(SaveRecords, StoreOnlyWhatTheRaceEarned) {
  const RecordsCase& c = GetParam();
  namespace fs = std::filesystem;
  RaceSettings.arcade = c.arcade;
  RaceSettings.arcadeStage = c.arcadeStage;
  RaceSettings.timeAttack = c.timeAttack;
  RaceSettings.network = c.network;
  RaceSettings.driPointsAfter = 1234;
  RaceSettings.powerLevel = 3;
  RaceResult = c.result;
  RaceTimers.totalMs = 5000;
  for (int& s : RaceTimers.sectionMs) s = 1250;
  RaceSettings.endState = RaceEndMenuReached;
  KitHeadlessSetDate(2031, 7, 8, 9, 10, 11);
  SaveRaceRecords();
  EXPECT_EQ(RaceSettings.endState, RaceEndSaved);
  EXPECT_EQ(fs::exists(ProfileFileName), c.wantSaved);
  EXPECT_EQ(fs::exists(SystemRecordFileName), c.wantSaved);
  EXPECT_EQ(FindTimeRecord(0, 0, 0)->total == 5000, c.wantTimeStored);
  EXPECT_EQ(Profile.driPoints == 1234, c.wantSaved);
  EXPECT_EQ(Profile.garage[0].powerLevel == 3, c.wantSaved);
  // What the file holds: a new time carries the date it was set.
  if (!c.wantSaved) return;
  RecordBook = SystemRecord{};
  ASSERT_EQ(LoadSystemRecord(), 0);
  EXPECT_EQ(FindTimeRecord(0, 0, 0)->total == 5000, c.wantTimeStored);
  const DateRecord& date = RecordBook.cars[0].dates[RecordEntryIndex(0, 0)];
  const bool dated = date.year == 2031 && date.month == 7 && date.day == 8 && date.hour == 9 && date.minute == 10;
  EXPECT_EQ(dated, c.wantTimeStored) << date.year << "-" << date.month << "-" << date.day;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRecords,
    ::testing::Values(RecordsCase{"time attack won: the time is stored", 0, 0, 1, 0, RaceWin, true, true},
                      RecordsCase{"time attack lost: the car is saved, no time", 0, 0, 1, 0, RaceLose, true, false},
                      RecordsCase{"challenge won", 0, 0, 0, 0, RaceWin, true, false},
                      RecordsCase{"network race lost", 0, 0, 0, 1, RaceLose, true, false},
                      RecordsCase{"arcade stage 1 won: nothing stored", 1, 1, 0, 0, RaceWin, false, false},
                      RecordsCase{"arcade stage 1 lost: saved", 1, 1, 0, 0, RaceLose, true, false},
                      RecordsCase{"arcade stage 3 won: saved", 1, 3, 0, 0, RaceWin, true, false}));

TEST_F(RaceRulesTest, ChallengeAndArcadeBookkeeping) {
  // A boss race won on a full gauge: rank up.
  Profile.challengeRecords[0].gauge = 100;
  Profile.challengeRecords[0].driverRank = 5;
  Challenge.bossRace = 1;
  RaceResult = RaceWin;
  SaveRaceRecords();
  EXPECT_EQ(Profile.challengeRecords[0].driverRank, 6);
  EXPECT_EQ(Profile.challengeRecords[0].wins, 1);
  EXPECT_EQ(Challenge.resultCue, 1);
  // The last arcade stage of route 11 won: route win and progress.
  RaceSettings.arcade = 1;
  RaceSettings.arcadeStage = 3;
  ArcadeMenu.route = 11;
  Profile.progress = 0;
  SaveRaceRecords();
  EXPECT_EQ(Profile.arcadeRecords[0].rivalRouteWins[11], 1);
  EXPECT_EQ(Profile.progress, 2);
}

// A boss win on a full gauge raises the rank and empties the gauge; the win
// at rank 23 takes the car to 24, the boss stage, where the gauge stays full.
TEST_F(RaceRulesTest, ABossWinRaisesTheRankIntoTheBossStage) {
  const struct {
    int rank, wantRank, wantGauge;
  } cases[] = {{0, 1, 0}, {22, 23, 0}, {23, 24, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rank);
    CarChallengeRecord& rec = Profile.challengeRecords[0];
    rec = CarChallengeRecord{};
    rec.gauge = 100;
    rec.driverRank = c.rank;
    Challenge = ChallengeState{};
    Challenge.bossRace = 1;
    RaceResult = RaceWin;
    SaveRaceRecords();
    EXPECT_EQ(rec.driverRank, c.wantRank);
    EXPECT_EQ(rec.gauge, c.wantGauge);
    EXPECT_EQ(Challenge.resultCue, 1);
  }
}

}  // namespace
