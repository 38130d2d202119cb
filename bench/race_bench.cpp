// The race on the headless kit: the simulation of one race frame with both
// cars (no drawing: the simulation steps and the race-view logic), and
// PrepareRace up to the start sequence. On the test fixture course (a loop
// of 12.9 km-units with walls and gates) and car 0.
#include <benchmark/benchmark.h>

#include <memory>

#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "frontend/arcade.h"
#include "game/race_session.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rev_meter.h"
#include "race_view/meters.h"
#include "race_view/result_pages.h"
#include "tests/support/race_fixture.h"
#include "platform/draw_log.h"
#include "tests/support/test_support.h"

namespace {

// The fixture packs in a temporary working folder, a fresh kit and profile,
// and a request for a race against a generic level-4 rival.
struct RaceWorld {
  TempDir dir;
  std::unique_ptr<ScopedWorkingDir> cwd;
  RaceWorld() {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    WriteRaceFixturePacks(dir.path);
    cwd = std::make_unique<ScopedWorkingDir>(dir.path);
    OpenPacks();
    DefaultProfile();
    DefaultSystemRecord();
    Profile.analogDeadZone = 0;
    Profile.drawLevel = 2;
    RaceRequest = RaceRequestRecord{};
    ArcadeRun = ArcadeRunState{};
    RivalRecord = RivalRecordData{};
    RivalToOpponent(4, 1);
  }
};

void BM_RaceSimulationFrame(benchmark::State& state) {
  RaceWorld world;
  PrepareRace();
  auto startRound = [] {
    StartRound();
    // Up to GO and a little beyond, so both cars are moving.
    while (RacePhase != RacePhaseRacing) RaceFrame();
    for (int f = 0; f < 60; ++f) RaceFrame();
  };
  startRound();
  for (auto _ : state) {
    if (RaceResult != RaceUndecided) {
      state.PauseTiming();
      startRound();
      state.ResumeTiming();
    }
    StepRaceSimulation();
    StepRaceViewLogic();
    StepMeterNeedles();
    if (ReplayCursor.replayFrame < ReplayFrameCount) ++ReplayCursor.replayFrame;
    // What the present does at the end of a frame: the next frame's list
    // starts empty, so every iteration does the same work.
    KitDrawLogClear();
  }
  ResultEnd();
  MeterRelease();
  ReleaseRoundModels();
  ReleaseRaceSession();
}
BENCHMARK(BM_RaceSimulationFrame)->Repetitions(5)->DisplayAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_PrepareRaceToTheStart(benchmark::State& state) {
  RaceWorld world;
  for (auto _ : state) {
    PrepareRace();
    StartRound();
    state.PauseTiming();
    ResultEnd();
    MeterRelease();
    ReleaseRoundModels();
    ReleaseRaceSession();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PrepareRaceToTheStart)->Repetitions(5)->DisplayAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
