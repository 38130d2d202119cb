// The race HUD's 2D drawing on the headless kit: one DrawRaceHud of a race
// against an opponent with everything of the racing display showing (the
// mini-map with both markers, the meter with its moving needle's trail and
// both small meters, the time panel with the gauge and the lead, the badges,
// the mirror, the banners and the FPS line), and the same in time attack with
// the split and its flash. What a frame records (the draw list the renderer
// plays) is its cost on the main thread; the budget is 0.2 ms per frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/course_env.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/rev_meter.h"
#include "race/start_sequence.h"
#include "race_view/hud.h"
#include "race_view/meters.h"
#include "race_view/result_pages.h"
#include "tests/support/hud_fixture.h"
#include "tests/support/test_support.h"

namespace {

struct HudWorld {
  TempDir dir;
  std::unique_ptr<ScopedWorkingDir> cwd;
  explicit HudWorld(int timeAttack) {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    WriteHudFixturePacks(dir.path);
    cwd = std::make_unique<ScopedWorkingDir>(dir.path);
    OpenPacks();
    DefaultProfile();
    DefaultSystemRecord();
    DigitFontsLoad();
    Profile.screenWidth = 960;
    Profile.screenHeight = 540;
    std::strcpy(Profile.playerName, "PLAYER");
    RaceSettings = RaceSettingsRecord{};
    RaceSettings.timeAttack = timeAttack;
    RaceSettings.raceInfo = 1;
    RaceSettings.fpsDisplay = 1;
    RaceSettings.settingAllowed = 1;
    RaceSettings.handlingSetting = 7;
    PlayerCar = PlayerCarRecord{};
    PlayerCar.gear = 3;
    PlayerCar.shownSpeed = 123.4;
    PlayerCar.position = Vec3f{13000, 0, -1000};
    PlayerCar.yaw = 0.4;
    PlayerCar.goalPasses = 1;
    PlayerCar.halfwayPassed = 1;
    PlayerCar.lead = 12.3;
    OpponentDriver = OpponentDriverRecord{};
    OpponentDriver.position = Vec3f{13100, 0, -900};
    OpponentDriver.opponentOpacity = 1.0f;
    RaceCamera = RaceCameraRecord{};
    RaceCamera.followOffset = 100;
    CourseEnv.mirrorImage = CreateRenderTargetImage(367, 67, 0);
    RaceHudLoad(0, timeAttack);
    const int flags[4] = {1, 0, 1, 0};
    MeterLoad(0, 0, 0, 0, flags);
    RaceHudInit();
    PlayerRankBadge.image = LoadPackImage("GameData\\Graph\\Race\\Rank\\DriverRank_E3.png", &PlayerRankBadge.image);
    OpponentRankBadge.image = PlayerRankBadge.image;
    StartSequence = StartSequenceRecord{};
    StartSequence.startPhase = 4;
    StartSequence.startState = StartRacing;
    StartSequence.countdownFrames = 600;
    ResultPageState = ResultPageStateRecord{};
    RacePhase = RacePhaseRacing;
    RaceResult = RaceUndecided;
    RaceTimers = RaceTimersRecord{};
    RaceTimers.totalMs = 83456;
    RaceTimers.sectionMs[0] = 40000;
    FramePacer.averageFrameMs = 16.6;
    // A moving needle: the trail of ten pointers.
    RevMeter.needles[1].targetAngle = 2.0;
    RevMeter.needles[1].shownAngle = 1.0;
    RaceHud.hudSlide = 0;
    RaceHud.fasterFlag = 1;
    RaceHud.timeUpdateState = 1;
  }
  ~HudWorld() {
    MeterRelease();
    KitHeadlessFullReset();
    ClearImageRegistry();
  }
};

void RunHud(benchmark::State& state, int timeAttack) {
  HudWorld world(timeAttack);
  size_t records = 0;
  for (auto _ : state) {
    KitDrawLogCurrent().clear();
    RaceHud.hudSlide = 0;
    RaceHud.timeUpdateState = timeAttack ? 1 : 0;
    DrawRaceHud();
    records = KitDrawLogCurrent().size();
  }
  state.counters["records"] = static_cast<double>(records);
}

void BM_HudRaceFrame(benchmark::State& state) { RunHud(state, 0); }
void BM_HudTimeAttackFrame(benchmark::State& state) { RunHud(state, 1); }

BENCHMARK(BM_HudRaceFrame)->Repetitions(5)->DisplayAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudTimeAttackFrame)->Repetitions(5)->DisplayAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
