// The cars of a race from the demo data packs, drawn by the real renderer in
// a window under Xvfb: the first stage of arcade route 0 (course 0 against
// its rival) with the player's car painted red. During the intro, by day
// with the body reflections on and by night with the real headlights, the
// player's body shows its paint; the rival drives its own car, not the
// player's; and once the rival has driven ahead the lead plate carries its
// word. The shots are written to the build folder (screenshots/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/car_models.h"
#include "foundation/car_params.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "frontend/arcade.h"
#include "game/race_session.h"
#include "platform/camera_light.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/model.h"
#include "platform/model_data.h"
#include "platform/renderer.h"
#include "race/car_pose.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"
#include "race_view/race_scene.h"
#include "tests/screenshot/shot.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace race_cars_test {

constexpr int kW = 960, kH = 540;
constexpr int kCar = 0;        // the player's car
constexpr int kRedSlot = 1;    // its VintageRed colour slot
const Rgb kRed{200, 30, 40};   // the hue the red paint shows


// The screen box of the player's car (its body above the road), when the
// whole car is in view.
struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int Area() const { return (x1 - x0) * (y1 - y0); }
};
bool PlayerCarBox(Box* box) {
  const PlayerCarRecord& car = PlayerCar;
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (float along : {-100.0f, 100.0f})
    for (float side : {-40.0f, 40.0f})
      for (float up : {-5.0f, 35.0f}) {
        const Vec3f p = AddVectors(AddVectors(car.position, ScaleVector(car.facing, along)),
                                   AddVectors(ScaleVector(car.travelSideA, side), Vec3f{0, up, 0}));
        const ScreenPoint q = ProjectWithCamera(p, kW, kH);
        if (!q.ahead) return false;
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
      }
  if (x0 < 0 || y0 < 0 || x1 > kW || y1 > kH) return false;
  *box = Box{int(x0), int(y0), int(x1), int(y1)};
  return box->Area() > 120 * 60;
}

// What the player's body covers in the box: its pixels (those that change
// when the body is taken away), and of them those that show the red paint
// (its hue, a clear colour) and those of a clear colour of another hue (the
// sky's blue, or a purple of sky over paint).
struct BodyPixels {
  int body = 0, paint = 0, otherHue = 0;
};
BodyPixels CountBody(const Shot& with, const Shot& without, const Box& b) {
  BodyPixels n;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      const unsigned char* p = with.At(x, y);
      const unsigned char* q = without.At(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 30) continue;
      ++n.body;
      const Rgb c{double(p[0]), double(p[1]), double(p[2])};
      const double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
      n.paint += hi > 50 && (hi - lo) > 0.45 * hi && HueDistance(c, kRed) < 25 ? 1 : 0;
      n.otherHue += hi > 60 && (hi - lo) > 0.25 * hi && HueDistance(c, kRed) > 45 ? 1 : 0;
    }
  return n;
}

class RaceCars : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("MVKR_BINARY_DIR");
    if (!bin || !fs::exists(fs::path(bin) / "game" / "0002.mvkr")) GTEST_SKIP() << "no demo data packs";
    for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"})
      fs::copy_file(fs::path(bin) / "game" / pack, fs::path(dir_.path) / pack);
    cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path);
    KitSetHeadless(false);
    OpenPacks();
    DefaultProfile();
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

  // Arcade route 0, stage 0 (its rival on course 0) at the time of day asked,
  // the player's car red with a clear coat.
  void PrepareStage(int timeOfDay, int headlights) {
    Profile.drawLevel = 1;
    Profile.bodyEffect = 1;
    Profile.headlights = headlights;
    Profile.screenWidth = kW;
    Profile.screenHeight = kH;
    Profile.selectedCar = kCar;
    Profile.garage[kCar].colorSlot = kRedSlot;
    Profile.garage[kCar].paintType = 1;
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
  }

  // One race frame; `draw` says whether it is drawn and shown.
  static void Frame(bool draw) {
    PumpMessages();
    StepRaceSimulation();
    StepRaceViewLogic();
    if (draw) DrawRaceFrame();
    StepRaceClosing();
    if (draw) PresentFrame();
  }

  // Runs the intro and looks at it every 45 frames (three frames drawn, so
  // the paint shade is rendered); keeps the shot in which the player's car is
  // seen whole and largest, and the same frame drawn again with the player's
  // body moved out of sight (where the two differ, the body shows).
  Shot BestIntroShot(const std::string& name, Box* box, Shot* without) {
    Shot best;
    int bestArea = 0;
    for (int frame = 0; frame < 1500 && StartSequence.startState < StartIntroOver; ++frame) {
      const bool look = frame % 45 >= 42;
      Frame(look);
      Box b;
      if (frame % 45 != 44 || !PlayerCarBox(&b) || b.Area() <= bestArea || b.Area() > kW * kH / 2) continue;
      bestArea = b.Area();
      best = ReadBackBuffer(kW, kH);
      *box = b;
      // The drawing poses the body from the pose the car step left: the
      // frame without it moves that pose away, then puts it back.
      const CarPoseRecord pose = CarPoses[0];
      CarPoses[0].bodyPosition.y -= 100000;
      DrawRaceFrame();
      PresentFrame();
      *without = ReadBackBuffer(kW, kH);
      CarPoses[0] = pose;
    }
    EXPECT_GT(bestArea, 0) << "the intro never showed the player's car whole";
    KeepScreenshot(best, name);
    return best;
  }

  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
  bool started_ = false;
};

// The body's red paint fills most of the car's screen box, by day (with the
// reflections) and by night; the sky shows on it only as a sheen.
TEST_F(RaceCars, TheIntroShowsThePaintByDayAndByNight) {
  PrepareStage(0, 0);
  Box box;
  Shot without;
  const Shot day = BestIntroShot("race_cars_intro_day", &box, &without);
  const BodyPixels d = CountBody(day, without, box);
  ReleaseRaceSession();
  PrepareStage(1, 1);
  const Shot night = BestIntroShot("race_cars_intro_night", &box, &without);
  const BodyPixels n = CountBody(night, without, box);
  ReleaseRaceSession();
  EXPECT_GT(d.body, box.Area() / 4);
  EXPECT_GT(d.paint, d.body * 6 / 10) << "by day";
  EXPECT_LT(d.otherHue, d.body / 20) << "by day";
  EXPECT_GT(n.paint, n.body / 2) << "by night";
}

// The rival of the stage drives the car of its data file, a body of its own;
// left at the start, the player falls behind and the lead plate says so.
TEST_F(RaceCars, TheArcadeRivalDrivesItsOwnCarAndTheBehindPlateReads) {
  PrepareStage(0, 0);
  const int rivalCar = RivalRecord.carId;
  ASSERT_NE(rivalCar, kCar) << "the stage's rival should drive another car than the player's";
  EXPECT_EQ(OpponentDriver.carId, rivalCar);
  int own = -1;
  LoadCarModel(rivalCar, OpponentDriver.completeAero, &own);
  ASSERT_NE(own, -1);
  // Bodies compared by their painted shell (frame 23).
  const auto same = [](int a, int b) {
    const auto& p = KitModel(a)->geometry->frames[23].vertices;
    const auto& q = KitModel(b)->geometry->frames[23].vertices;
    return p.size() == q.size() && std::equal(p.begin(), p.end(), q.begin(), [](const Vec3f& u, const Vec3f& v) {
             return u.x == v.x && u.y == v.y && u.z == v.z;
           });
  };
  EXPECT_TRUE(same(OpponentDriver.bodyModel, own)) << "the opponent's body is not the rival's car";
  EXPECT_FALSE(same(OpponentDriver.bodyModel, PlayerModels.bodyModel)) << "the opponent drives the player's body";
  DeleteModel(own);

  for (int frame = 0; frame < 1500 && StartSequence.startState < StartIntroOver; ++frame) Frame(false);
  for (int frame = 0; frame < 2400 && PlayerCar.lead > -3; ++frame) Frame(false);
  // Drawn for a second: the camera and the HUD's slide catch up.
  for (int frame = 0; frame < 60; ++frame) Frame(true);
  ASSERT_LT(PlayerCar.lead, 0) << "the rival never drove ahead";
  const Shot pass = GrabScreenshot(kW, kH, "race_cars_arcade_pass");
  // The plate (drawn at half size about (w - 125, 60)) carries light letters.
  const int letters = pass.Count(kW - 125 - 174, 0, kW, 60, [](const unsigned char* p) {
    return p[0] + p[1] + p[2] > 560 && p[0] >= p[2];
  });
  EXPECT_GT(letters, 300);
  ReleaseRaceSession();
}

}  // namespace race_cars_test
