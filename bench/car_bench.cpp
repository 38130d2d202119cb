// One UpdatePlayerCar (engine, drift, steering, ground, line progress,
// walls, attitude, move, goal) on course 0, car 0 driven by the line driver
// at racing speed: the demo course of the built data set when it holds the
// course (the folder MVKR_GAME_DIR names in the environment, else the build's
// own), else the test fixture course. The label names the course and the
// counters give its collision triangles (ground and walls). And one
// StepRaceSimulation with both cars on the same course.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "frontend/arcade.h"
#include "game/race_session.h"
#include "platform/collision_data.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/car_engine.h"
#include "race/course_env.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/start_sequence.h"
#include "race_view/meters.h"
#include "race_view/result_pages.h"
#include "tests/support/race_fixture.h"
#include "tests/support/test_support.h"
#include "tools/race/race_runner.h"

namespace {

bool DemoCoursePresent(const std::string& dir) {
  for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"}) {
    if (access((dir + "/" + pack).c_str(), R_OK) != 0) return false;
  }
  ScopedWorkingDir cwd(dir);
  OpenPacks();
  const int model = LoadPackModel("GameData\\Model\\Stage\\beginner_hantei.mqo");
  DeleteModel(model);
  return model != -1;
}

// A time attack on course 0 with car 0, in the demo data set's folder or in a
// folder of fixture packs.
struct CarWorld {
  TempDir temp;
  std::unique_ptr<ScopedWorkingDir> cwd;
  bool demo = false;
  CarWorld() {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    std::string game;
#ifdef MVKR_GAME_DIR
    game = MVKR_GAME_DIR;
#endif
    if (const char* env = std::getenv("MVKR_GAME_DIR")) game = env;
    demo = !game.empty() && DemoCoursePresent(game);
    KitHeadlessFullReset();
    std::string dir = temp.path;
    if (demo) {
      dir = game;
    } else {
      WriteRaceFixturePacks(temp.path);
    }
    cwd = std::make_unique<ScopedWorkingDir>(dir);
    OpenPacks();
    DefaultProfile();
    DefaultSystemRecord();
    Profile.analogDeadZone = 0;
    RaceRequest = RaceRequestRecord{};
    RaceRequest.mode = 1;  // time attack
    RaceRequest.handlingSetting = 7;
    ArcadeRun = ArcadeRunState{};
    ExtraRace = 0;
    AfterRaceAction = 0;
  }
};

// Writes the line driver's inputs for the current replay frame.
void DriveThisFrame(LineDriver& driver) {
  const RaceScriptEntry in = driver.Inputs(0);
  const int f = ReplayCursor.replayFrame;
  ReplayRecord& r = ReplayData.records[0];
  r.leftSteer[f] = static_cast<int16_t>(in.stickX < 0 ? -in.stickX : 0);
  r.rightSteer[f] = static_cast<int16_t>(in.stickX > 0 ? in.stickX : 0);
  r.accel[f] = (in.bits >> ActiveKeyBindings[ActionAccel]) & 1;
  r.brake[f] = (in.bits >> ActiveKeyBindings[ActionBrake]) & 1;
}

// What the car step changes outside the player car record.
struct CarSnapshot {
  PlayerCarRecord car;
  int racePhase, raceResult, startState, frame, phase;
  void Take() {
    car = PlayerCar;
    racePhase = RacePhase;
    raceResult = RaceResult;
    startState = StartSequence.startState;
    frame = ReplayCursor.replayFrame;
    phase = FramePacer.frameIndex;
  }
  void Restore() const {
    PlayerCar = car;
    RacePhase = racePhase;
    RaceResult = raceResult;
    StartSequence.startState = startState;
    ReplayCursor.replayFrame = frame;
    FramePacer.frameIndex = phase;
  }
};

// One car frame as the race frame runs it: the step, then the replay frame
// and the frame pacer's phase move on.
void CarStep() {
  UpdatePlayerCar();
  ++ReplayCursor.replayFrame;
  FramePacer.frameIndex = (FramePacer.frameIndex + 1) % 60;
}

void BM_UpdatePlayerCar(benchmark::State& state) {
  CarWorld world;
  PrepareRace();
  StartRound();
  while (RacePhase != RacePhaseRacing) RaceFrame();
  // Record a drive of the line driver from GO into the replay log (up to
  // the finish), then time the car step replaying it from GO again and again.
  CarSnapshot atGo;
  atGo.Take();
  LineDriver driver;
  driver.Begin();
  int frames = 0;
  for (; frames < 6000 && RacePhase == RacePhaseRacing; ++frames) {
    DriveThisFrame(driver);
    CarStep();
  }
  atGo.Restore();
  int done = 0;
  for (auto _ : state) {
    if (done == frames) {
      state.PauseTiming();
      PresentFrame();  // empties the draw list the paint-shade passes filled
      atGo.Restore();
      done = 0;
      state.ResumeTiming();
    }
    CarStep();
    ++done;
  }
  const ModelCollisionFrame* ground = KitCollisionFrame(CourseEnv.collisionModel, 0);
  const ModelCollisionFrame* walls = KitCollisionFrame(CourseEnv.collisionModel, 1);
  state.counters["ground_triangles"] = ground ? static_cast<double>(ground->triangles.size()) : 0;
  state.counters["wall_triangles"] = walls ? static_cast<double>(walls->triangles.size()) : 0;
  double all = 0;
  for (int f = 0; f < GetModelFrameCount(CourseEnv.collisionModel); ++f) {
    if (const ModelCollisionFrame* frame = KitCollisionFrame(CourseEnv.collisionModel, f)) {
      all += static_cast<double>(frame->triangles.size());
    }
  }
  state.counters["course_triangles"] = all;
  state.counters["frames_driven"] = frames;
  state.SetLabel(world.demo ? "demo course 0" : "fixture course 0");
  ResultEnd();
  MeterRelease();
  ReleaseRoundModels();
  ReleaseRaceSession();
}
BENCHMARK(BM_UpdatePlayerCar)->Repetitions(5)->DisplayAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// One StepRaceSimulation (both cars, the timers; no drawing, no sounds) on
// course 0 against a generic level-4 rival, the player's car driven by the
// line driver. Only the step is timed: the input, the race-view logic and the
// frame's end run with the timing paused. A round that is decided starts
// again.
void BM_StepRaceSimulation(benchmark::State& state) {
  CarWorld world;
  RaceRequest.mode = 0;
  RivalRecord = RivalRecordData{};
  RivalToOpponent(4, 1);
  PrepareRace();
  LineDriver driver;
  auto input = [&driver] {
    const RaceScriptEntry in = driver.Inputs(0);
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), in.bits, in.stickX, 0);
  };
  auto startRound = [&] {
    StartRound();
    driver.Begin();
    while (RacePhase != RacePhaseRacing) {
      input();
      RaceFrame();
    }
  };
  startRound();
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (RaceResult != RaceUndecided) startRound();
    input();
    UpdateInput();
    state.ResumeTiming();
    StepRaceSimulation();
    state.PauseTiming();
    StepRaceViewLogic();
    if (ReplayCursor.replayFrame < ReplayFrameCount) ++ReplayCursor.replayFrame;
    PresentFrame();
    ++frames;
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.SetLabel(world.demo ? "demo course 0" : "fixture course 0");
  ResultEnd();
  MeterRelease();
  ReleaseRoundModels();
  ReleaseRaceSession();
}
BENCHMARK(BM_StepRaceSimulation)->Repetitions(5)->DisplayAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
