// A night race on the demo data packs drawn by the real renderer in a window
// under Xvfb, at night and at red night with the real headlights, the cars on
// the grid of course 0 at the countdown: the headlights light the road in
// front of the car about as the sun does by day, not washed out to white,
// and the trees they catch keep their dark green. Three frames a race. The
// shots are written to the build folder (screenshots/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/arcade.h"
#include "game/race_session.h"
#include "platform/camera_light.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/model.h"
#include "platform/renderer.h"
#include "race/course_env.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"
#include "race_view/race_scene.h"
#include "tests/screenshot/shot.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace night_light_test {

constexpr int kW = 960, kH = 540;
constexpr int kNeedleMaterial = 7;  // the near course model's tree foliage

// A bright green of high saturation: what an over-lit dark green turns into.
bool VividGreen(const unsigned char* p) { return p[1] >= 150 && p[1] >= p[0] + 50 && p[1] >= p[2] + 50; }

class NightLight : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("MVKR_BINARY_DIR");
    if (!bin || !fs::exists(fs::path(bin) / "game" / "0002.mvkr")) GTEST_SKIP() << "no demo data packs";
    for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"})
      fs::copy_file(fs::path(bin) / "game" / pack, fs::path(dir_.path) / pack);
    cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path);
    KitSetHeadless(false);
    OpenPacks();
    DefaultProfile();  // real headlights, full 3D level
    Profile.registered = 1;
    ChangeWindowMode(1);
    ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
    ASSERT_EQ(StartupKit(), 0) << "no display";
    started_ = true;
  }
  void TearDown() override {
    if (!started_) return;
    ShutdownKit();
    cwd_.reset();
  }

  // Arcade route 0, stage 0 (course 0 against its rival) at the time of
  // day asked, left at the countdown on the grid: the race's own shaders and
  // both headlights are on.
  static void StartOnTheGrid(int timeOfDay) {
    Profile.screenWidth = kW;
    Profile.screenHeight = kH;
    ArcadeMenu.arcadeFlag = 1;
    ArcadeMenu.route = 0;
    ArcadeMenu.extraRoute = 0;
    BuildRouteRivals(0, 0);
    BeginArcadeRun();
    ApplyArcadeStage(0);
    RaceRequest.timeOfDay = timeOfDay;
    AfterRaceAction = 0;
    RaceResult = RaceUndecided;
    RacePhase = RacePhaseBeforeStart;
    RaceTimers = RaceTimersRecord{};
    PrepareRace();
    StartRound();
    // Straight to the countdown (the intro's camera shots are of no concern
    // here), with the scene already faded in; the HUD has not yet slid in.
    StartSequence.startState = StartIntroOver;
    PlayerCar.sceneBrightness = 255;
    for (int frame = 0; frame < 3; ++frame) {
      PumpMessages();
      StepRaceSimulation();
      StepRaceViewLogic();
      DrawRaceFrame();
      StepRaceClosing();
      PresentFrame();
    }
  }

  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
  bool started_ = false;
};

struct NightCase {
  int timeOfDay;
  const char* name;
};

TEST_F(NightLight, TheHeadlightsLightTheRoadWithoutBlowingItOutAndTheTreesStayGreen) {
  for (const NightCase& c : {NightCase{1, "night_light_night"}, NightCase{2, "night_light_red_night"}}) {
    SCOPED_TRACE(c.name);
    StartOnTheGrid(c.timeOfDay);
    ASSERT_GE(StartSequence.startState, StartIntroOver);
    const Shot shot = GrabScreenshot(kW, kH, c.name);

    // The road along the car's own track, from beyond the start line to
    // where the beam thins out (the lane there carries no painted line).
    const PlayerCarRecord& car = PlayerCar;
    const Vec3f road{car.position.x, static_cast<float>(car.position.y - car.carSpec.rideHeight), car.position.z};
    double sum = 0;
    int samples = 0;
    for (float ahead : {400.0f, 550.0f, 700.0f, 900.0f, 1100.0f, 1400.0f}) {
      const ScreenPoint q = ProjectWithCamera(AddVectors(road, ScaleVector(car.facing, ahead)), kW, kH);
      if (!q.ahead || q.x < 3 || q.x >= kW - 3 || q.y < 3 || q.y >= kH - 3) continue;
      const int x = int(q.x), y = int(q.y);
      // The same road by day reads 110..140 here; white would be 255.
      const Rgb at = shot.MeanAround(x, y, 1);
      EXPECT_LT(std::max({at.r, at.g, at.b}), 180) << ahead << " ahead at " << x << "," << y << ": " << at.r
                                                    << "," << at.g << "," << at.b;
      sum += at.Sum() / 3;
      ++samples;
    }
    ASSERT_GE(samples, 4) << "the road ahead is out of view";
    EXPECT_GT(sum / samples, 60) << "the headlights light the road";

    // The trees: the pixels that change when the course's tree foliage is
    // left out of the same frame.
    const int near = CourseEnv.nearModel;
    const auto showFoliage = [near](int visible) {
      for (int mesh = 0; mesh < GetModelMeshCount(near); ++mesh)
        if (GetModelMeshMaterialIndex(near, mesh) == kNeedleMaterial) SetModelMeshVisible(near, mesh, visible);
    };
    showFoliage(0);
    DrawRaceFrame();
    PresentFrame();
    const Shot bare = ReadBackBuffer(kW, kH);
    showFoliage(1);
    int trees = 0, vivid = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const unsigned char* p = shot.At(x, y);
        const unsigned char* q = bare.At(x, y);
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 30) continue;
        ++trees;
        vivid += VividGreen(p) ? 1 : 0;
      }
    EXPECT_GT(trees, kW * kH / 10) << "the trees are in view";
    EXPECT_LT(vivid, trees / 50) << vivid << " of " << trees << " tree pixels are a vivid green";
    ReleaseRaceSession();
  }
}

}  // namespace night_light_test
