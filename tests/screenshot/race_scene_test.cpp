// A race on the scene fixture drawn by the real renderer in a window under
// Xvfb: the day scene (sky above, road below, the car in its paint), the
// night with real headlights (the road ahead lit, beside it dark), the
// rear-view mirror showing what lies behind, and the body's reflection. Each
// check is a measured pixel property; the shots are written to the build
// folder (screenshots/) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "game/race_session.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/renderer.h"
#include "race/course_env.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"
#include "race_view/race_scene.h"
#include "tests/screenshot/shot.h"
#include "tests/support/race_scene_fixture.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace race_scene_test {

constexpr int kW = 960, kH = 540;
constexpr double kPi = 3.14159265358979;

// Where a world point lands on the screen with the race camera of the frame.
struct Pixel {
  int x, y;
};
Pixel Project(Vec3f p) {
  const Vec3f eye = RaceCamera.eye;
  const Vec3f forward = NormalizeVector(SubtractVectors(RaceCamera.target, eye));
  const Vec3f right = NormalizeVector(CrossVectors(Vec3f{0, 1, 0}, forward));
  const Vec3f up = CrossVectors(forward, right);
  const Vec3f d = SubtractVectors(p, eye);
  const double t = std::tan(RaceCamera.fovDegrees * kPi / 180 / 2);
  const double z = DotVectors(d, forward);
  const double x = DotVectors(d, right) / (z * t * kW / kH);
  const double y = DotVectors(d, up) / (z * t);
  return Pixel{static_cast<int>((x + 1) / 2 * kW), static_cast<int>((1 - y) / 2 * kH)};
}

std::string Text(const Rgb& c) {
  return std::to_string(int(c.r)) + "," + std::to_string(int(c.g)) + "," + std::to_string(int(c.b));
}

struct Options {
  int timeOfDay = 0, headlights = 0, bodyEffect = 0;
};

// The car simulation's placement of the models (its stand-in moves no model).
void PlaceCars() {
  const PlayerCarRecord& car = PlayerCar;
  SetModelPosition(PlayerModels.bodyModel, car.position);
  SetModelRotationXYZ(PlayerModels.bodyModel, Vec3f{0, static_cast<float>(car.yaw + kPi), 0});
}

// Prepares the race, places the opponent beside the player, and runs race
// frames in the raised view until the camera has settled behind the car.
// The mirror picture is shown at the top of the screen, where the HUD puts it.
Shot RunRace(const Options& o, const std::string& name) {
  Profile.drawLevel = 2;
  Profile.bodyEffect = o.bodyEffect;
  Profile.headlights = o.headlights;
  Profile.screenWidth = kW;
  Profile.screenHeight = kH;
  RaceRequest = RaceRequestRecord{};
  RaceRequest.course = 0;
  RaceRequest.timeOfDay = o.timeOfDay;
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
  OpponentDriver.facing = PlayerCar.facing;
  OpponentDriver.yaw = PlayerCar.yaw;
  // The intro runs without drawing (its logic is the same either way).
  for (int frame = 0; frame < 1000 && StartSequence.startState < StartIntroOver; ++frame) {
    PumpMessages();
    StepRaceSimulation();
    StepRaceViewLogic();
    PlaceCars();
  }
  int settled = 0;
  for (int frame = 0; frame < 200 && settled < 30; ++frame) {
    PumpMessages();
    StepRaceSimulation();
    StepRaceViewLogic();
    PlaceCars();
    if (StartSequence.startState >= StartIntroOver) {
      RaceCamera.viewMode = 1;
      ++settled;
    }
    DrawRaceFrame();
    StepRaceClosing();
    DrawImageRotated(kW / 2, 50, 1.0, 0.0, CourseEnv.mirrorImage, 0, 0);
    PresentFrame();
  }
  EXPECT_EQ(settled, 30);
  return GrabScreenshot(kW, kH, name);
}

class RaceSceneShots : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteRaceScenePacks(dir_.path);
    cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path);
    KitSetHeadless(false);
    OpenPacks();
    DefaultProfile();
    Profile.registered = 1;
    ChangeWindowMode(1);
    SetWindowCaption("Marivelkaston R");
    ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
    ASSERT_EQ(StartupKit(), 0) << "no display";
  }
  void TearDown() override {
    ShutdownKit();
    cwd_.reset();
  }
  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
};

TEST_F(RaceSceneShots, DayNightMirrorAndReflections) {
  // Day: sky at the top, road below, the car's paint where the car is.
  Shot day = RunRace(Options{}, "race_day");
  const Vec3f car = PlayerCar.position;
  const Vec3f ground{car.x, -70, car.z};  // the fixture's road level
  const Pixel roofAt = Project(AddVectors(car, Vec3f{0, 40, 0}));
  const Pixel besideAt = Project(AddVectors(ground, ScaleVector(PlayerCar.travelSideA, 130)));
  const Pixel aheadAt = Project(AddVectors(ground, ScaleVector(PlayerCar.facing, 1500)));
  ASSERT_GT(besideAt.y, kH / 2);
  ASSERT_LT(aheadAt.y, roofAt.y);
  const Rgb sky = day.MeanAround(60, 20);
  const Rgb skyAbove = day.MeanAround(kW / 2, 150);
  const Rgb roadDay = day.MeanAround(besideAt.x, besideAt.y);
  const Rgb paintDay = day.MeanAround(roofAt.x, roofAt.y);
  EXPECT_GT(sky.b, sky.r + 60) << "the sky is blue at the top";
  EXPECT_GT(skyAbove.b, skyAbove.r + 60);
  EXPECT_NEAR(roadDay.r, roadDay.g, 12) << "the road is grey below";
  EXPECT_NEAR(roadDay.g, roadDay.b, 12);
  EXPECT_GT(roadDay.Sum(), 150);
  EXPECT_GT(paintDay.r, paintDay.g + 60) << "the car is red at " << roofAt.x << "," << roofAt.y;
  EXPECT_GT(paintDay.r, paintDay.b + 60);
  // The mirror (shown at the top centre) looks back at the magenta wall behind the grid.
  auto isWall = [](const Rgb& c) { return c.r > 100 && c.b > 100 && c.g < 50; };
  int wall = 0;
  for (int y = 50 - 33; y < 50 + 33; ++y)
    for (int x = kW / 2 - 183; x < kW / 2 + 183; ++x) wall += isWall(day.ColourAt(x, y));
  EXPECT_GT(wall, 300) << "the mirror shows the wall behind";
  int wallAhead = 0;
  for (int y = 100; y < kH; y += 2)
    for (int x = 0; x < kW; x += 2) wallAhead += isWall(day.ColourAt(x, y));
  EXPECT_EQ(wallAhead, 0) << "the main view looks the other way";
  ReleaseRaceSession();

  // Night with the real headlights: the road ahead is lit, beside the car it is dark.
  Shot night = RunRace(Options{1, 1, 0}, "race_night_headlights");
  const Rgb roadAhead = night.MeanAround(aheadAt.x, aheadAt.y, 2);
  const Rgb roadBeside = night.MeanAround(besideAt.x, besideAt.y);
  EXPECT_GT(roadAhead.Sum(), roadBeside.Sum() + 150)
      << "ahead " << roadAhead.Sum() << " beside " << roadBeside.Sum();
  EXPECT_LT(night.MeanAround(60, 20).Sum(), sky.Sum() / 3) << "the night sky is dark";
  ReleaseRaceSession();

  // The body's reflection: by day with the body effect the surroundings show
  // on the paint, added to it: the paint keeps its colour under the sky.
  Shot glossy = RunRace(Options{0, 0, 1}, "race_day_reflections");
  const Rgb paintGlossy = glossy.MeanAround(roofAt.x, roofAt.y);
  const double change = std::fabs(paintGlossy.r - paintDay.r) + std::fabs(paintGlossy.g - paintDay.g) +
                        std::fabs(paintGlossy.b - paintDay.b);
  const std::string seen = "plain " + Text(paintDay) + " reflecting " + Text(paintGlossy);
  EXPECT_GT(change, 20) << seen;
  EXPECT_GE(paintGlossy.Sum(), paintDay.Sum()) << "the reflection adds light: " << seen;
  EXPECT_GT(paintGlossy.r, paintGlossy.g + 60) << "the paint stays red: " << seen;
  EXPECT_GT(paintGlossy.r, paintGlossy.b + 60) << seen;
  EXPECT_LT(HueDistance(paintGlossy, paintDay), 20) << seen;
  // The rest of the picture is the same scene.
  EXPECT_NEAR(glossy.MeanAround(60, 20).Sum(), sky.Sum(), 10);
  EXPECT_NEAR(glossy.MeanAround(besideAt.x, besideAt.y).Sum(), roadDay.Sum(), 10);
  ReleaseRaceSession();
}

}  // namespace race_scene_test
