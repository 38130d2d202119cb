// Walls hold on a real course: the fixture course's collision model, the car
// driven into its walls at the top speed of the fastest car, from glancing to
// head-on, never ends a frame beyond a wall or off the road, and every value
// of the car stays finite.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/resource_pack.h"
#include "platform/collision.h"
#include "tests/race/car_test_env.h"
#include "tests/race/race_test_env.h"

namespace {

// The fixture's right straight: centre x 12930, road 500 wide, z -1800..1800.
constexpr float kCentreX = 12930, kHalfWidth = 250;

class WallsHoldTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    ResetCarWorld();
    CourseEnv.collisionModel = LoadPackModel("GameData\\Model\\Stage\\beginner_hantei.mqo");
    ASSERT_NE(CourseEnv.collisionModel, -1);
    SetModelScale(CourseEnv.collisionModel, Vec3f{30, 30, 30});
    SetupModelCollision(CourseEnv.collisionModel, -1, 8, 8, 8);
  }
  void TearDown() override {
    ResetCarWorld();
    RaceTest::TearDown();
  }
};

TEST_F(WallsHoldTest, IntoTheWallAtTopSpeedFromGlancingToHeadOn) {
  for (double angle : {3.0, 10.0, 25.0, 45.0, 70.0, 90.0}) {
    for (int side : {1, -1}) {
      const int course = CourseEnv.collisionModel;
      ResetCarWorld();
      CourseEnv.collisionModel = course;
      SetUpTestCar(0, 0, 0);
      const double a = angle * kDegToRad * side;
      // Heading +z, turned `angle` towards the right wall (side 1) or the left.
      const Vec3f heading{static_cast<float>(std::sin(a)), 0, static_cast<float>(std::cos(a))};
      PlaceTestCar({kCentreX, RaceFixtureRoadY + 23, -600}, heading);
      RacePhase = RacePhaseRacing;
      StartSequence.startState = StartRacing;
      RaceTimers.totalMs = 2000;
      PlayerCar.gear = 5;
      PlayerCar.speed = kTopKmh * 10 / 40;
      int wallFrames = 0;
      for (int f = 0; f < 90 && std::fabs(PlayerCar.position.z) < 1700; ++f) {  // on the straight
        // Full throttle and the wheel turned into the wall.
        CarFrame({.left = side < 0 ? 1000 : 0, .right = side > 0 ? 1000 : 0, .accel = true});
        if (PlayerCar.speed < kTopKmh * 10 / 40 * 0.5) PlayerCar.speed = kTopKmh * 10 / 40;  // keep hitting hard
        const float off = PlayerCar.position.x - kCentreX;
        ASSERT_LT(std::fabs(off), kHalfWidth) << angle << " deg, side " << side << ", frame " << f;
        // On the road: the road lies under the car, and the car rides at its
        // height (the ground probe, ahead and to the right, may pass over the
        // road's edge while the car grinds along the wall).
        const Vec3f p = PlayerCar.position;
        ASSERT_EQ(CollideModelSegment(CourseEnv.collisionModel, 0, p, Vec3f{p.x, p.y - 100, p.z}).hit, 1)
            << angle << " deg, side " << side << ", frame " << f;
        ASSERT_NEAR(p.y, RaceFixtureRoadY + 23, 2.0f) << angle << " deg, side " << side << ", frame " << f;
        ASSERT_TRUE(CarIsFinite()) << angle << " deg, side " << side << ", frame " << f;
        if (PlayerCar.wallHitFrames > 0) ++wallFrames;
      }
      EXPECT_GT(wallFrames, 0) << angle << " deg, side " << side;
    }
  }
}

}  // namespace
