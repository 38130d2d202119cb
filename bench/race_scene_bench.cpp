// The race frame of the race scene through the kit's OpenGL renderer (run
// under Xvfb; with GALLIUM_NOOP=1 Mesa discards the GPU work, which leaves
// what the main thread pays outside the driver's rendering):
//   a race on the scene fixture's course (tests/support/race_scene_fixture.h)
//   with car 0 of the demo data for both cars (its body, wheels and turbo
//   flame; the fixture's stand-in body when the demo packs are not built),
//   3D level 2, the mirror, both lamp-glow passes, both bodies dressed as
//   the stock car 0 (the opponent's stand-in dresses nothing: the benchmark
//   dresses it and loads its wheels as the opponent's set-up does).
// One race frame is drawn by the game (DrawRaceFrame) and recorded; every
// iteration then plays that recorded frame through the renderer.
// BM_RecordedRaceFrame/0: night with the real headlights and the body effect
// on (the cube capture is skipped at night); /1: day with the body effect on
// (both cars' cube maps captured, five faces each).
// Counters per frame: draw_calls (glDraw*), gl_calls, gl_objects (GL objects
// made or deleted: 0 when nothing is created per frame), records (draw list
// entries). The iteration's CPU time is the renderer's main-thread time.
// BM_DrawRaceFrameList: the game side alone, DrawRaceFrame building the
// frame's draw list (the renderer plays nothing).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "bench/gl_count.h"
#include "foundation/car_models.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "game/race_session.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/renderer.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"
#include "race_view/race_scene.h"
#include "tests/support/pack_builder.h"
#include "tests/support/race_scene_fixture.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kW = 960, kH = 540;
constexpr double kPi = 3.14159265358979;

// The demo data's model pack, beside the benchmark's build folder.
fs::path DemoModelPack() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path().parent_path() / "game" / "0002.mvkr";
}

// The fixture's model pack with car 0's body, wheels and flame (and the
// textures they name) taken from the demo data when it is built.
PackFiles ModelFiles(bool* demoCar) {
  PackFiles files = RaceSceneModelFiles();
  *demoCar = false;
  ResourcePack demo;
  if (demo.Open(DemoModelPack().c_str()) != 0) return files;
  auto take = [&](const std::string& name) -> std::string {
    std::vector<unsigned char> bytes;
    if (!demo.ReadInto(name.c_str(), &bytes)) return "";
    return std::string(bytes.begin(), bytes.end());
  };
  PackFiles out;
  for (const auto& [name, bytes] : files) {
    std::string replaced = name == "FD3S.mqo" || name == "tire_R.mqo" || name == "tire_L.mqo" ||
                                   name == "Fire_FD3S.mqo"
                               ? take(name)
                               : "";
    if (replaced.empty()) {
      out.emplace_back(name, bytes);
      continue;
    }
    out.emplace_back(name, replaced);
    static const std::regex tex("tex\\(\"([^\"]+)\"\\)");
    for (std::sregex_iterator it(replaced.begin(), replaced.end(), tex), end; it != end; ++it) {
      std::string texture = (*it)[1];
      texture = texture.substr(texture.find_last_of('\\') + 1);
      bool have = false;
      for (const auto& f : out) have = have || f.first == texture;
      if (!have) out.emplace_back(texture, take(texture));
    }
    *demoCar = *demoCar || name == "FD3S.mqo";
  }
  demo.Close();
  return out;
}

struct Bench {
  bool ready = false;
  std::string error;
  std::unique_ptr<TempDir> dir;
  std::unique_ptr<ScopedWorkingDir> cwd;
  bool demoCar = false;
  int config = -1;        // the race prepared: 0 night, 1 day
  DrawFrame recorded;
};
Bench g_bench;

void PlaceCars() {
  SetModelPosition(PlayerModels.bodyModel, PlayerCar.position);
  SetModelRotationXYZ(PlayerModels.bodyModel, Vec3f{0, static_cast<float>(PlayerCar.yaw + kPi), 0});
}

bool StartKit() {
  Bench& b = g_bench;
  if (b.ready) return true;
  if (!b.error.empty()) return false;
  b.dir = std::make_unique<TempDir>();
  WriteTestPack(b.dir->path, "0001.mvkr", RaceSceneImageFiles());
  WriteTestPack(b.dir->path, "0002.mvkr", ModelFiles(&b.demoCar));
  WriteTestPack(b.dir->path, "0003.mvkr", {});
  b.cwd = std::make_unique<ScopedWorkingDir>(b.dir->path);
  KitSetHeadless(false);
  OpenPacks();
  DefaultProfile();
  ChangeWindowMode(1);
  if (SetScreenMode(kW, kH, 16, 60) != 0 || StartupKit() != 0) {
    b.error = "no display";
    return false;
  }
  InstallGlCounters();
  b.ready = true;
  return true;
}

// A race of the configuration, run to a racing frame; the next frame's draw
// list is recorded (and played once).
bool PrepareConfig(int config) {
  Bench& b = g_bench;
  if (!StartKit()) return false;
  if (b.config == config) return true;
  if (b.config != -1) ReleaseRaceSession();
  b.config = config;
  const bool night = config == 0;
  Profile.drawLevel = 2;
  Profile.bodyEffect = 1;
  Profile.headlights = night ? 1 : 0;
  Profile.screenWidth = kW;
  Profile.screenHeight = kH;
  RaceRequest = RaceRequestRecord{};
  RaceRequest.course = 0;
  RaceRequest.timeOfDay = night ? 1 : 0;
  RaceRequest.mode = 0;
  OpponentCar = OpponentCarRecord{};
  OpponentCar.genericDriver = 1;
  OpponentCar.characterId = -1;
  AfterRaceAction = 0;
  RaceResult = RaceUndecided;
  RacePhase = RacePhaseBeforeStart;
  RaceTimers = RaceTimersRecord{};
  PrepareRace();
  StartRound();
  OpponentDriver.position = AddVectors(PlayerCar.position, ScaleVector(PlayerCar.travelSideB, 170));
  OpponentDriver.yaw = PlayerCar.yaw;
  // The opponent's stand-in neither dresses its body nor loads its wheels:
  // dressed and shod as the player's stock car, as its own set-up does.
  const RaceSettingsRecord& s = RaceSettings;
  ShowCarParts(&OpponentDriver.bodyModel, s.carId, s.completeAero, s.aeroSet, s.rearSpoiler, s.bonnet, s.special1,
               s.special2, s.lights, s.timeOfDay, PlayerCar.carSpec.partsKind, s.bodyTuned, s.specialTune, s.course);
  if (OpponentDriver.wheelModels[0] == -1) {
    int* w = OpponentDriver.wheelModels;
    LoadWheelModels(s.wheelBrand, s.wheelNumber, &w[1], &w[0], &w[3], &w[2]);
    const float scale = static_cast<float>(PlayerCar.carSpec.wheelScale);
    for (int i = 0; i < 4; ++i) SetModelScale(w[i], Vec3f{scale, scale, scale});
  }
  for (int frame = 0; frame < 1000 && StartSequence.startState < StartCountdown; ++frame) {
    PumpMessages();
    StepRaceSimulation();
    StepRaceViewLogic();
    PlaceCars();
    RaceCamera.viewMode = 1;
    DrawRaceFrame();
    StepRaceClosing();
    PresentFrame();
  }
  StepRaceSimulation();
  StepRaceViewLogic();
  PlaceCars();
  DrawRaceFrame();
  PresentFrame();
  b.recorded = *KitDrawLogLastFrame();
  return StartSequence.startState >= StartCountdown;
}

void Play(const DrawFrame& frame) {
  KitRendererPresent(frame, kW, kH);
  glFinish();
}

void BM_RecordedRaceFrame(benchmark::State& state) {
  if (!PrepareConfig(static_cast<int>(state.range(0)))) {
    state.SkipWithError(g_bench.error.empty() ? "the race did not start" : g_bench.error.c_str());
    return;
  }
  const DrawFrame& frame = g_bench.recorded;
  for (int i = 0; i < 3; ++i) Play(frame);  // warm: programs linked, buffers built, textures uploaded
  const GlCounts before = g_glCounts;
  for (auto _ : state) Play(frame);
  const double n = static_cast<double>(state.iterations());
  state.counters["draw_calls"] = static_cast<double>(g_glCounts.draws - before.draws) / n;
  state.counters["gl_calls"] = static_cast<double>(g_glCounts.calls - before.calls) / n;
  state.counters["gl_objects"] = static_cast<double>(g_glCounts.objects - before.objects) / n;
  state.counters["records"] = static_cast<double>(frame.records.size());
  state.counters["demo_car"] = g_bench.demoCar ? 1 : 0;
  state.SetLabel(state.range(0) == 0 ? "night, headlights, body effect" : "day, body effect, cube maps");
}
BENCHMARK(BM_RecordedRaceFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DrawRaceFrameList(benchmark::State& state) {
  if (!PrepareConfig(static_cast<int>(state.range(0)))) {
    state.SkipWithError(g_bench.error.empty() ? "the race did not start" : g_bench.error.c_str());
    return;
  }
  double records = 0;
  for (auto _ : state) {
    DrawRaceFrame();
    records += static_cast<double>(KitDrawLogCurrent().size());
    KitDrawLogCurrent().clear();
  }
  state.counters["records"] = records / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawRaceFrameList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
