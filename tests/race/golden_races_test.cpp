// Golden races: whole races on the demo data set (skipped when the build made
// no data set), each in a fresh folder with default saves, driven by the
// line driver, and pinned to their trajectory hash, frame count, result and
// race time. A change that alters what a race does shows here; a change
// meant to alter one says in its commit why the new figures are right.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
#include "platform/model_data.h"
#include "platform/render3d.h"
#include "platform/sound_probe.h"
#include "race/afterfire.h"
#include "race/car_goal.h"
#include "race/opponent.h"
#include "race/opponent_motion.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rev_meter.h"
#include "race_view/car_effects.h"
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

// The models a race poses: both cars' bodies, wheels and shadows and their
// flames.
std::vector<int> PosedModels() {
  std::vector<int> models = {PlayerModels.bodyModel, PlayerModels.shadowModel, OpponentDriver.bodyModel,
                             OpponentDriver.shadowModel, CarEffects[0].flameModel, CarEffects[1].flameModel};
  for (int w = 0; w < 4; ++w) {
    models.push_back(PlayerModels.wheelModels[w]);
    models.push_back(OpponentDriver.wheelModels[w]);
  }
  return models;
}

// Every transform word of those models and the glow of their lamp
// materials, in one list.
std::vector<float> ModelPoses(const std::vector<int>& models) {
  std::vector<float> words;
  for (int handle : models) {
    const Model* m = KitModel(handle);
    if (m == nullptr) continue;
    for (Vec3f v : {m->position, m->rotation, m->scale}) words.insert(words.end(), {v.x, v.y, v.z});
    words.push_back(m->matrixMode ? 1.0f : 0.0f);
    for (const auto& row : m->matrix.m) words.insert(words.end(), row, row + 4);
    for (int material : {0, 2}) {  // the lamps
      const ColorF e = GetModelMaterialEmissive(handle, material);
      words.insert(words.end(), {e.r, e.g, e.b, e.a});
    }
  }
  return words;
}

bool SameMatrix(const Mat4f& a, const Mat4f& b) {
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k)
      if (!(std::fabs(a.m[r][k] - b.m[r][k]) <= 1e-4f * (1.0f + std::fabs(b.m[r][k])))) return false;
  return true;
}

bool At(const Mat4f& world, Vec3f p) {
  return std::fabs(world.m[3][0] - p.x) < 1e-3f && std::fabs(world.m[3][1] - p.y) < 1e-3f &&
         std::fabs(world.m[3][2] - p.z) < 1e-3f;
}

// The player's body as the car record has it: S x RotX(pitch) x RotZ(roll /
// 10) x RotY(yaw + pi) x T(position).
Mat4f PlayerBodyWorld() {
  const PlayerCarRecord& c = PlayerCar;
  const float s = GetModelScale(PlayerModels.bodyModel).x;
  Mat4f m = MakeScaleMatrix(Vec3f{s, s, s});
  m = MultiplyMatrices(m, MakeRotationMatrixX(static_cast<float>(c.pitchB - c.brakePitch - c.shiftPitch)));
  m = MultiplyMatrices(m, MakeRotationMatrixZ(static_cast<float>(c.bodyRoll / 10)));
  m = MultiplyMatrices(m, MakeRotationMatrixY(static_cast<float>(c.yaw + 3.14159265358979323846)));
  return MultiplyMatrices(m, MakeTranslationMatrix(c.position));
}

// The simulation draws nothing, plays nothing and poses no model: a whole
// race on demo course 0 by day against a generic rival at full drawing
// quality (both paint-shade passes due every third frame), driven along the
// line, into the wall for a while and back to the line, with its shifts and
// both cars' afterfires. Each frame's StepRaceSimulation appends no draw
// record, starts no sound and leaves every transform of the cars' bodies,
// wheels, shadows and flames and their lamps as they were; the passes it aims, the hits and
// bursts it hears are drawn and played by the frame's drawing and sounds, and
// the drawing draws each body, wheel and shadow with the car's pose.
TEST(RaceSimulation, DrawsNothingPlaysNothingAndPosesNothing) {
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
  Profile.garage[Profile.selectedCar].specialTune = 1;  // a car with turbo fire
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
  ASSERT_EQ(PlayerCar.carSpec.afterfire, 1);
  const std::vector<int> models = PosedModels();
  for (int handle : {PlayerModels.bodyModel, PlayerModels.wheelModels[0], OpponentDriver.bodyModel,
                     OpponentDriver.wheelModels[3]}) {
    ASSERT_NE(KitModel(handle), nullptr);
  }
  LineDriver driver;
  driver.Begin();
  int simDraws = 0, simSoundStarts = 0, simPoses = 0, playerAims = 0, opponentAims = 0, hitRequests = 0,
      hitsPlayed = 0, gearRequests = 0, gearsPlayed = 0, fireRequests = 0, firesPlayed = 0, bodiesDrawn = 0,
      wheelsDrawn = 0, opponentsDrawn = 0, posedAmiss = 0, decidedAt = -1;
  for (int f = 0; f < 16000 && AfterRaceAction == 0 && (decidedAt < 0 || f < decidedAt + 120); ++f) {
    RaceScriptEntry in = driver.Inputs(f);
    if (f >= 600 && f < 900) in.stickX = 1000;  // into the wall
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), in.bits, in.stickX, 0);
    WaitNextFrame();
    UpdateInput();
    const size_t draws = KitDrawLogCurrent().size();
    const std::vector<float> poses = ModelPoses(models);
    KitSoundLogClear();
    StepRaceSimulation();
    simDraws += static_cast<int>(KitDrawLogCurrent().size() - draws);
    for (const SoundLogEntry& e : KitSoundLog()) simSoundStarts += e.op == "StartSound";
    simPoses += ModelPoses(models) != poses;
    playerAims += PlayerPaintShade.due;
    opponentAims += OpponentPaintShade.due;
    hitRequests += PlayerCar.hitSoundRequest;
    gearRequests += PlayerCar.gearSound;
    const int fires = Afterfires[0].soundRequest + Afterfires[1].soundRequest;
    fireRequests += fires;
    StepRaceViewLogic();
    const size_t before = KitDrawLogCurrent().size();
    DrawRaceFrame();
    EXPECT_EQ(PlayerPaintShade.due + OpponentPaintShade.due, 0) << "the drawing renders what was aimed";
    const std::vector<DrawRecord>& list = KitDrawLogCurrent();
    const Mat4f body = PlayerBodyWorld();
    for (size_t i = before; i < list.size(); ++i) {
      const DrawRecord& r = list[i];
      if (r.op != DrawOp::Model) continue;
      const Mat4f world = std::static_pointer_cast<const Draw3DDetail>(r.detail)->world;
      if (r.handle == PlayerModels.bodyModel) {
        ++bodiesDrawn;
        posedAmiss += !SameMatrix(world, body);
      }
      for (int w = 0; w < 4; ++w) {
        if (r.handle == PlayerModels.wheelModels[w]) {
          ++wheelsDrawn;
          posedAmiss += !At(world, PlayerCar.wheelCentres[w]);
        }
        if (r.handle == OpponentDriver.wheelModels[w]) posedAmiss += !At(world, OpponentDriver.wheelCentres[w]);
      }
      if (r.handle == PlayerModels.shadowModel) {
        const Vec3f p = PlayerCar.position;
        posedAmiss += !At(world, Vec3f{p.x, static_cast<float>(p.y + PlayerCar.carSpec.shadowHeight), p.z});
      }
      if (r.handle == OpponentDriver.shadowModel) {
        const Vec3f p = OpponentDriver.position;
        posedAmiss += !At(world, Vec3f{p.x, static_cast<float>(p.y + OpponentDriver.shadowHeight), p.z});
      }
      if (r.handle == OpponentDriver.bodyModel) {
        ++opponentsDrawn;
        posedAmiss += !At(world, OpponentDriver.position);
      }
    }
    StepRaceClosing();
    StepMeterNeedles();
    KitSoundLogClear();
    UpdateRaceSounds();
    for (const SoundLogEntry& e : KitSoundLog()) {
      if (e.op != "StartSound") continue;
      hitsPlayed += e.handle == RaceSounds.hitSound;
      gearsPlayed += e.handle == RaceSounds.gear;
      firesPlayed += e.handle == RaceSounds.afterfire;
    }
    if (ResultPageState.pageState == 0 && ReplayCursor.replayFrame < ReplayFrameCount) ++ReplayCursor.replayFrame;
    PresentFrame();
    if (decidedAt < 0 && RaceResult != RaceUndecided) decidedAt = f;
  }
  std::printf("frames to the result %d, aims %d/%d, hits %d, shifts %d, afterfires %d, bodies drawn %d\n",
              decidedAt, playerAims, opponentAims, hitRequests, gearRequests, fireRequests, bodiesDrawn);
  EXPECT_GT(decidedAt, 0) << "a whole race";
  EXPECT_EQ(simDraws, 0);
  EXPECT_EQ(simSoundStarts, 0);
  EXPECT_EQ(simPoses, 0);
  EXPECT_GT(playerAims, 100);
  EXPECT_GT(opponentAims, 100);
  EXPECT_GT(hitRequests, 0);
  EXPECT_EQ(hitsPlayed, hitRequests);
  EXPECT_GT(gearRequests, 5);
  EXPECT_EQ(gearsPlayed, gearRequests);
  EXPECT_GT(fireRequests, 5);
  EXPECT_EQ(firesPlayed, fireRequests);
  EXPECT_GT(bodiesDrawn, 1000);
  EXPECT_GT(wheelsDrawn, 4000);
  EXPECT_GT(opponentsDrawn, 100);
  EXPECT_EQ(posedAmiss, 0);
  ResultEnd();
  MeterRelease();
  ReleaseRoundModels();
  ReleaseRaceSession();
  KitHeadlessFullReset();
}

}  // namespace
