// Walls hold on the demo data set's courses (skipped when the build made no
// data set): from points along each course's line, the car is driven into
// the walls on both sides at the top speed of the fastest car, from glancing
// to head-on; its position never crosses a wall, the road stays under it, and
// every value of the car stays finite.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "foundation/resource_pack.h"
#include "platform/collision.h"
#include "tests/race/car_test_env.h"
#include "tests/support/test_support.h"
#include "tools/race/race_runner.h"

namespace {

const char* const kStageNames[14] = {"beginner", "advanced", "Ohtarumi", "usui",    "Akagi",
                                     "shigasaka", "sadamine", "misaka",   "Haruna",  "matsuhime",
                                     "Tsubaki",  "nagao",    "yabitsu",  "Hakone"};

class DemoCourseWallsTest : public CarTest {};

TEST_F(DemoCourseWallsTest, WallsHoldAtTopSpeedFromGlancingToHeadOn) {
  const std::string dir = BuiltDataSetDir();
  if (!HasBuiltPacks(dir)) GTEST_SKIP() << "no data set was built";
  TempDir copies;
  ASSERT_TRUE(CopyBuiltPacks(dir, copies.path));
  ScopedWorkingDir cwd(copies.path);
  OpenPacks();
  int tested = 0, wallFrames = 0;
  for (int course : {0, 4, 8, 13}) {
    const std::string stage = std::string("GameData\\Model\\Stage\\") + kStageNames[course] + "_hantei.mqo";
    const int model = LoadPackModel(stage.c_str());
    if (model == -1) continue;
    SetModelScale(model, Vec3f{30, 30, 30});
    SetupModelCollision(model, -1, 8, 8, 8);
    // Start points along the line (the car's world is reset for every run).
    ClearDrivingLine();
    LoadComLine(course, 0, 1);
    std::vector<std::pair<int, std::pair<Vec3f, Vec3f>>> starts;
    for (int at = 600; at < 6000 && !IsNoDataPoint(CourseLine, at); at += 900) {
      const Vec3f f = CourseLine.pointFacing[at];
      starts.push_back({at, {CourseLine.pointPosition[at], NormalizeVector(Vec3f{f.x, 0, f.z})}});
    }
    for (const auto& [at, where] : starts) {
      const Vec3f start = where.first;
      const Vec3f along = where.second;
      for (double angle : {5.0, 20.0, 45.0, 90.0}) {
        for (int side : {1, -1}) {
          SCOPED_TRACE("course " + std::to_string(course) + " point " + std::to_string(at) + " angle " +
                       std::to_string(angle) + " side " + std::to_string(side));
          ResetCarWorld();
          CourseEnv.collisionModel = model;
          SetUpTestCar(0, course == 13 ? 13 : course, 0);
          const Mat4f turn = MakeRotationMatrixY(static_cast<float>(angle * kDegToRad * side));
          PlaceTestCar(start, TransformDirection(along, turn));
          RacePhase = RacePhaseRacing;
          StartSequence.startState = StartRacing;
          RaceTimers.totalMs = 2000;
          PlayerCar.gear = 5;
          PlayerCar.speed = kTopKmh * 10 / 40;
          for (int f = 0; f < 40; ++f) {
            const Vec3f before = PlayerCar.position;
            CarFrame({.left = side < 0 ? 1000 : 0, .right = side > 0 ? 1000 : 0, .accel = true});
            if (PlayerCar.speed < kTopKmh * 10 / 40 * 0.5) PlayerCar.speed = kTopKmh * 10 / 40;
            const Vec3f p = PlayerCar.position;
            ASSERT_TRUE(CarIsFinite()) << "frame " << f;
            // The step from the last frame's position to this one crosses no wall.
            ASSERT_EQ(CollideModelSegment(model, 1, before, p).hit, 0) << "frame " << f;
            // The road is under the car.
            ASSERT_EQ(CollideModelSegment(model, 0, p, Vec3f{p.x, p.y - 200, p.z}).hit, 1) << "frame " << f;
            if (PlayerCar.wallHitFrames > 0) ++wallFrames;
          }
          ++tested;
        }
      }
    }
    DeleteModel(model);
    CourseEnv.collisionModel = -1;
  }
  if (tested == 0) GTEST_SKIP() << "the data set holds no course";
  EXPECT_GT(wallFrames, tested * 5);  // the runs do meet the walls
}

TEST(DemoCourseRaceTest, TheLineDriverFinishesCourse0InBothDirections) {
  const std::string game = BuiltDataSetDir();
  if (!HasBuiltPacks(game)) GTEST_SKIP() << "no data set was built";
  // The packs in a folder of the test's own (the race writes its saves there).
  TempDir dir;
  ASSERT_TRUE(CopyBuiltPacks(game, dir.path));
  ScopedWorkingDir cwd(dir.path);
  for (int direction : {0, 1}) {
    RaceRunOptions options;
    options.direction = direction;
    RaceRunResult result;
    const int status = RunHeadlessRace(options, &result);
    if (status != 0 && result.error.find("driving line") != std::string::npos) GTEST_SKIP() << result.error;
    ASSERT_EQ(status, 0) << result.error;
    EXPECT_NE(result.result, RaceUndecided) << "direction " << direction;
    EXPECT_EQ(PlayerCar.transmission, 0);
    EXPECT_EQ(PlayerCar.goalPasses, 3) << "direction " << direction;
    EXPECT_GT(PlayerCar.mileage, 0);
  }
  KitHeadlessFullReset();
}

}  // namespace
