// Golden races: whole races on the demo data set (skipped when the build made
// no data set), each in a fresh folder with default saves, driven by the
// line driver, and pinned to their trajectory hash, frame count, result and
// race time. A change that alters what a race does shows here; a change
// meant to alter one says in its commit why the new figures are right.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "game/race_session.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/sound_probe.h"
#include "race/car_goal.h"
#include "race/opponent_motion.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rev_meter.h"
#include "race_view/meters.h"
#include "race_view/race_scene.h"
#include "race_view/race_sounds.h"
#include "race_view/result_pages.h"
#include "tests/support/test_support.h"
#include "tools/race/race_runner.h"

namespace {

struct GoldenRace {
  const char* name;
  RaceRunOptions options;
  uint64_t hash;
  int frames;
  int result;
  int totalMs;
};

RaceRunOptions Race(int course, int direction, int timeOfDay, int rival, int level, uint32_t seed = 1,
                    int arcadeStage = -1) {
  RaceRunOptions o;
  o.course = course;
  o.direction = direction;
  o.timeOfDay = timeOfDay;
  o.timeAttack = level < 0;
  o.rival = rival;
  o.level = level < 0 ? 0 : level;
  o.kitSeed = seed;
  o.arcadeStage = arcadeStage;
  return o;
}

constexpr int kTimeAttack = -1;  // as the level: no opponent
constexpr int kGeneric = -1;     // as the rival: a generic street rival

const GoldenRace kGoldenRaces[] = {
    {"course 0 forward by day, time attack", Race(0, 0, 0, kGeneric, kTimeAttack), 0x15392cbfcf080258ull, 8882, 1,
     124883},
    {"course 5 backward at night, rival 14 at level 4", Race(5, 1, 1, 14, 4), 0xd069d1420e23b536ull, 11721, 2, 166716},
    {"course 12 at red night, a generic rival", Race(12, 0, 2, kGeneric, 3), 0x00f4ed2b4a1a0f94ull, 12701, 1, 185616},
    {"course 13's rolling start, a generic rival", Race(13, 0, 0, kGeneric, 3), 0xdf2be56c50a1d82bull, 12321, 1,
     178567},
    {"course 13's rolling start, time attack", Race(13, 0, 0, kGeneric, kTimeAttack), 0x1ba98b9fc61a8845ull, 12322, 1,
     179183},
    {"arcade stage 3, rival 0 at level 2", Race(0, 0, 0, 0, 2, 1, 3), 0x8c099a4c31644e8aull, 9281, 1, 124883},
    {"rival 1 draws its rival (seed 1)", Race(2, 0, 0, 1, 5, 1), 0xd1e35da1dd447856ull, 8721, 1, 119316},
    {"rival 1 draws its rival (seed 2)", Race(2, 0, 0, 1, 5, 2), 0x656dd0fed0010296ull, 8741, 2, 117283},
    {"rival 22 captures the car", Race(0, 0, 0, 22, 5), 0x087eb0c99305d0c0ull, 1722, 2, 883},
};

TEST(GoldenRaces, EveryRaceKeepsItsTrajectoryFramesResultAndTime) {
  const std::string game = BuiltDataSetDir();
  if (!HasBuiltPacks(game)) GTEST_SKIP() << "no data set was built";
  for (const GoldenRace& g : kGoldenRaces) {
    SCOPED_TRACE(g.name);
    TempDir dir;
    ASSERT_TRUE(CopyBuiltPacks(game, dir.path));
    ScopedWorkingDir cwd(dir.path);
    RaceRunResult r;
    ASSERT_EQ(RunHeadlessRace(g.options, &r), 0) << r.error;
    std::printf("%s: %s\n", g.name, FormatRaceResult(r).c_str());
    EXPECT_EQ(r.hash, g.hash);
    EXPECT_EQ(r.frames, g.frames);
    EXPECT_EQ(r.result, g.result);
    EXPECT_EQ(r.totalMs, g.totalMs);
  }
  KitHeadlessFullReset();
}

// A playback ends itself soon after its race is decided (at once when rival
// 22 has caught the car and the scene is dark): the recording's hash covers
// the same frames, so a race and its playback hash alike.
TEST(GoldenRaces, ARecordedRaceAndItsPlaybackHashTheSameFrames) {
  const std::string game = BuiltDataSetDir();
  if (!HasBuiltPacks(game)) GTEST_SKIP() << "no data set was built";
  for (const RaceRunOptions& race : {Race(0, 0, 0, 22, 5), Race(0, 0, 0, kGeneric, 4)}) {
    SCOPED_TRACE(race.rival);
    TempDir dir;
    ASSERT_TRUE(CopyBuiltPacks(game, dir.path));
    ScopedWorkingDir cwd(dir.path);
    RaceRunOptions record = race;
    record.recordPath = "race.dat";
    RaceRunResult recorded, played;
    ASSERT_EQ(RunHeadlessRace(record, &recorded), 0) << recorded.error;
    ASSERT_NE(recorded.result, 0);
    RaceRunOptions play = race;
    play.playPath = "race.dat";
    ASSERT_EQ(RunHeadlessRace(play, &played), 0) << played.error;
    EXPECT_EQ(played.result, recorded.result);
    EXPECT_EQ(played.frameHashes.size(), recorded.frameHashes.size());
    EXPECT_EQ(played.hash, recorded.hash);
  }
  KitHeadlessFullReset();
}

// The simulation draws nothing and plays nothing: on demo course 0 by day
// against a generic rival at full drawing quality (both paint-shade passes
// due every third frame), driven along the line and then into the wall, each
// frame's StepRaceSimulation appends no draw record and starts no sound; the
// passes it aims and the hits it hears are drawn and played by the frame's
// drawing and sounds.
TEST(RaceSimulation, DrawsNothingAndPlaysNothing) {
  const std::string game = BuiltDataSetDir();
  if (!HasBuiltPacks(game)) GTEST_SKIP() << "no data set was built";
  TempDir dir;
  ASSERT_TRUE(CopyBuiltPacks(game, dir.path));
  ScopedWorkingDir cwd(dir.path);
  KitSetHeadless(true);
  KitHeadlessFullReset();
  OpenPacks();
  DefaultProfile();
  DefaultSystemRecord();
  Profile.analogDeadZone = 0;
  Profile.drawLevel = 2;
  RaceRequest = RaceRequestRecord{};
  RaceRequest.handlingSetting = 7;
  ArcadeRun = ArcadeRunState{};
  ArcadeMenu = ArcadeMenuState{};
  Challenge = ChallengeState{};
  AfterRaceAction = ExtraRace = RaceResult = RacePhase = 0;
  RaceTimers = RaceTimersRecord{};
  RivalRecord = RivalRecordData{};
  RivalToOpponent(4, 1);
  PrepareRace();
  StartRound();
  LineDriver driver;
  driver.Begin();
  int simDraws = 0, simSoundStarts = 0, playerAims = 0, opponentAims = 0, hitRequests = 0, hitsPlayed = 0;
  for (int f = 0; f < 900 && AfterRaceAction == 0; ++f) {
    RaceScriptEntry in = driver.Inputs(f);
    if (f >= 600) in.stickX = 1000;  // into the wall
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), in.bits, in.stickX, 0);
    WaitNextFrame();
    UpdateInput();
    const size_t draws = KitDrawLogCurrent().size();
    KitSoundLogClear();
    StepRaceSimulation();
    simDraws += static_cast<int>(KitDrawLogCurrent().size() - draws);
    for (const SoundLogEntry& e : KitSoundLog()) simSoundStarts += e.op == "StartSound";
    playerAims += PlayerPaintShade.due;
    opponentAims += OpponentPaintShade.due;
    hitRequests += PlayerCar.hitSoundRequest;
    StepRaceViewLogic();
    DrawRaceFrame();
    EXPECT_EQ(PlayerPaintShade.due + OpponentPaintShade.due, 0) << "the drawing renders what was aimed";
    StepRaceClosing();
    StepMeterNeedles();
    KitSoundLogClear();
    UpdateRaceSounds();
    for (const SoundLogEntry& e : KitSoundLog()) hitsPlayed += e.op == "StartSound" && e.handle == RaceSounds.hitSound;
    if (ResultPageState.pageState == 0 && ReplayCursor.replayFrame < ReplayFrameCount) ++ReplayCursor.replayFrame;
    PresentFrame();
  }
  EXPECT_EQ(simDraws, 0);
  EXPECT_EQ(simSoundStarts, 0);
  EXPECT_GT(playerAims, 100);
  EXPECT_GT(opponentAims, 100);
  EXPECT_GT(hitRequests, 0);
  EXPECT_EQ(hitsPlayed, hitRequests);
  ResultEnd();
  MeterRelease();
  ReleaseRoundModels();
  ReleaseRaceSession();
  KitHeadlessFullReset();
}

}  // namespace
