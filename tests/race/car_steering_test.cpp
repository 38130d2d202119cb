// Steering dynamics and the order of the simulation steps. Car 0: steering
// rate 0.04, grip factor 0.65 (FR).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "race/car_drift.h"
#include "tests/race/car_test_env.h"

namespace {

using CarSteeringTest = CarTest;

std::vector<std::string> g_trace;

void Car0At(double kmh) {
  SetUpTestCar(0, 0, 0);
  PlaceTestCar({0, 23, 0}, {0, 0, 1});
  SetRacing();
  PlayerCar.speed = SpeedOf(kmh);
  PlayerCar.shownSpeed = kmh;
  PlayerCar.gear = 3;
  PlayerCar.driftWindowLeft = PlayerCar.driftWindowRight = 0;  // long past the start
}

TEST_F(CarSteeringTest, TheDynamicsRunTheirStepsInTheFixedOrder) {
  std::vector<TestFrame> frames = FlatCourseFrames();
  UseCourse(frames);
  Car0At(60);
  RaceSettings.course = 8;  // gutter course
  RaceSettings.timeOfDay = 0;
  RaceSettings.timeAttack = 0;
  RaceSettings.storyChapter = 1;
  CourseEnv.courseShadeKind = 1;
  FramePacer.frameIndex = 0;  // a multiple of 3 and of 4
  OpponentDriver.characterId = 3;
  g_trace.clear();
  CarStepTrace = [](const char* step) { g_trace.push_back(step); };
  CarFrame({.accel = true});
  const std::vector<std::string> want = {
      "FollowGround",       "CheckGutter",     "AimPaintShade", "CheckStoryGates", "UpdateLineProgress",
      "CollideWithRival",   "CollideWithWalls", "UpdateAttitude",  "UpdatePitchAngles", "MoveCarAndWheels",
      "CheckGoalLine",      "UpdateMileage",   "UpdateWearValue"};
  EXPECT_EQ(g_trace, want);
  // The periodic steps keep to their frames; a time attack has no rival.
  g_trace.clear();
  FramePacer.frameIndex = 4;  // a multiple of 4 only
  RaceSettings.timeAttack = 1;
  RaceSettings.course = 0;
  CarFrame({.accel = true});
  const std::vector<std::string> want2 = {"FollowGround",     "CheckStoryGates", "UpdateLineProgress",
                                          "CollideWithWalls", "UpdateAttitude",  "UpdatePitchAngles",
                                          "MoveCarAndWheels", "CheckGoalLine",   "UpdateMileage",
                                          "UpdateWearValue"};
  EXPECT_EQ(g_trace, want2);
}

TEST_F(CarSteeringTest, APlaybackKeysThePeriodicStepsOnTheRecordedFramePhase) {
  UseCourse(FlatCourseFrames());
  Car0At(60);
  RaceSettings.timeOfDay = 0;
  RaceSettings.storyChapter = 1;
  CourseEnv.courseShadeKind = 1;
  RaceSettings.playback = 1;
  FramePacer.frameIndex = 0;
  ReplayData.records[0].framePhase[ReplayCursor.replayFrame] = 5;  // what the recording saw
  g_trace.clear();
  CarStepTrace = [](const char* step) { g_trace.push_back(step); };
  UpdatePlayerCar();
  for (const std::string& step : g_trace) {
    EXPECT_NE(step, "AimPaintShade");
    EXPECT_NE(step, "CheckStoryGates");
  }
  ReplayData.records[0].framePhase[ReplayCursor.replayFrame] = 12;
  g_trace.clear();
  UpdatePlayerCar();
  EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "AimPaintShade"), g_trace.end());
  EXPECT_NE(std::find(g_trace.begin(), g_trace.end(), "CheckStoryGates"), g_trace.end());
}

TEST_F(CarSteeringTest, Rival22IsNotCollidedWithAndCapturesACarThatDoesNotLeadBy10m) {
  UseCourse(FlatCourseFrames());
  Car0At(60);
  RaceSettings.timeAttack = 0;
  OpponentDriver.characterId = 22;
  g_trace.clear();
  CarStepTrace = [](const char* step) { g_trace.push_back(step); };
  OpponentDriver.opponentFinished = 1;  // the lead keeps the value set here
  PlayerCar.lead = 10;                  // not below 10
  CarFrame({.accel = true});
  EXPECT_EQ(std::find(g_trace.begin(), g_trace.end(), "CollideWithRival"), g_trace.end());
  EXPECT_EQ(PlayerCar.capturedByRival, 0);
  PlayerCar.lead = 9.9;
  CarFrame({.accel = true});
  EXPECT_EQ(PlayerCar.capturedByRival, 1);
  // A captured car no longer counts goal passes.
  g_trace.clear();
  CarFrame({.accel = true});
  EXPECT_EQ(std::find(g_trace.begin(), g_trace.end(), "CheckGoalLine"), g_trace.end());
}

TEST_F(CarSteeringTest, SteeringLimitsBySpeed) {
  struct Case {
    double v, limit, drift;
  } cases[] = {
      {59.9, 1.5, 1.6000000014901161},
      {60, 1.5, 1.5 + static_cast<double>(0.1f)},
      {70, (1.8 - 0.7) * 1.25, (1.8 - 0.7) * 1.25 + static_cast<double>(0.1f)},
      {80, 1.25, 1.25 + static_cast<double>(0.1f)},
      {90, 100.0 / 90, 100.0 / 90 + static_cast<double>(0.1f)},  // 1.111 and 1.211
      {100, 1.0, 1.0 + static_cast<double>(0.1f)},
      {150, 0.75, 0.75 + static_cast<double>(0.1f)},
      {200, 0.5, 0.5 + static_cast<double>(0.1f)},
      {250, 0.5, 0.6000000238418579},
  };
  for (const auto& k : cases) {
    double limit = 0, drift = 0;
    SteerLimitForSpeed(k.v, &limit, &drift);
    EXPECT_DOUBLE_EQ(limit, k.limit) << k.v << " km/h";
    EXPECT_DOUBLE_EQ(drift, k.drift) << k.v << " km/h";
  }
}

TEST_F(CarSteeringTest, AnInputHoldsTheAmountOneStepPastItsTarget) {
  struct Case {
    double kmh;
    int input;
    double want;
  } cases[] = {
      {50, 1000, 1.28},  // target 1.25: 32 steps of 0.04
      {50, 400, 0.52},   // target 0.5
      {100, 1000, 1.0},  // the limit (100 / 100) stops it first
  };
  for (const auto& k : cases) {
    ResetCarWorld();
    UseCourse(FlatCourseFrames());
    Car0At(k.kmh);
    for (int f = 0; f < 45; ++f) {
      PlayerCar.speed = SpeedOf(k.kmh);  // hold the speed
      CarFrame({.left = k.input, .accel = true});
    }
    EXPECT_NEAR(PlayerCar.steerLeft, k.want, 1e-9) << k.kmh << " km/h, input " << k.input;
    EXPECT_EQ(PlayerCar.steerRight, 0.0);
  }
}

TEST_F(CarSteeringTest, SteeringLeftTurnsLeftAndRightTurnsRight) {
  for (int side : {-1, 1}) {
    ResetCarWorld();
    UseCourse(FlatCourseFrames());
    Car0At(60);
    for (int f = 0; f < 30; ++f) {
      CarFrame({.left = side < 0 ? 1000 : 0, .right = side > 0 ? 1000 : 0, .accel = true});
    }
    // Heading +z: the left-hand side is -x.
    EXPECT_GT(PlayerCar.travelDir.x * side, 0.1f) << "side " << side;
    EXPECT_GT(PlayerCar.position.x * side, 10.0f) << "side " << side;
  }
}

TEST_F(CarSteeringTest, AStandingCarDoesNotTurnAndDropsItsAmount) {
  UseCourse(FlatCourseFrames());
  Car0At(0);
  PlayerCar.transmission = 1;  // no creep
  PlayerCar.steerLeft = 0.5;
  CarFrame({.left = 1000});
  EXPECT_EQ(PlayerCar.steerLeft, 0.0);
  EXPECT_EQ(PlayerCar.slipBlend, 0.0);
  // Only the body's slip of this frame (0.002 x 0.65 x 0.46 rad) reaches the
  // travel direction; a moving car would turn by 0.5 x pi / 180 = 0.0087.
  EXPECT_NEAR(PlayerCar.travelDir.x, 0.0f, 0.001f);
}

// The frame a braking, steering car stands: the body first turns by this
// frame's slip, then the standing car's travel direction takes the body's
// heading and its steering, drift and slip blend drop to 0.
TEST_F(CarSteeringTest, AStandingCarTakesTheSlipOfItsLastFrameThenDropsIt) {
  UseCourse(FlatCourseFrames());
  Car0At(0);
  PlayerCar.transmission = 1;  // no creep
  PlayerCar.steerLeft = 0.5;
  CarFrame({.left = 1000, .brake = true});
  const double heading = std::atan2(PlayerCar.facing.x, PlayerCar.facing.z);
  // 0.002 x 0.65 x 0.46 rad to the left (-x).
  EXPECT_NEAR(heading, -0.002 * 0.65 * 0.46, 2e-5);
  EXPECT_EQ(PlayerCar.travelDir.x, PlayerCar.facing.x);
  EXPECT_EQ(PlayerCar.travelDir.z, PlayerCar.facing.z);
  EXPECT_EQ(PlayerCar.steerLeft, 0.0);
  EXPECT_EQ(PlayerCar.steerRight, 0.0);
  EXPECT_EQ(PlayerCar.slipBlend, 0.0);
}

TEST_F(CarSteeringTest, OutsideADriftTheSlipBlendCreepsTo0Point1) {
  UseCourse(FlatCourseFrames());
  Car0At(60);
  for (int f = 0; f < 80; ++f) {
    PlayerCar.speed = SpeedOf(60);
    CarFrame({.left = 400, .accel = true});
    ASSERT_LE(PlayerCar.slipBlend, 0.1 + 0.002);
  }
  EXPECT_NEAR(PlayerCar.slipBlend, 0.1, 1e-9);
  EXPECT_DOUBLE_EQ(PlayerCar.slipAngle, 0.65 * PlayerCar.steerLeft);
  // The body points into the corner by the blended slip.
  const double bodyHeading = std::atan2(PlayerCar.facing.x, PlayerCar.facing.z);
  const double travelHeading = std::atan2(PlayerCar.travelDir.x, PlayerCar.travelDir.z);
  EXPECT_NEAR(bodyHeading - travelHeading, -0.1 * PlayerCar.slipAngle, 1e-5);
}

TEST_F(CarSteeringTest, ALeftDriftWithoutInputGrowsWhileLatchedAndThenDecays) {
  UseCourse(FlatCourseFrames());
  Car0At(100);
  PlayerCar.driftLeft = 1;
  PlayerCar.driftLatch = 1;
  PlayerCar.driftFrames = 20;
  PlayerCar.steerLeft = 0.5;
  PlayerCar.slipAngle = 0.3;
  PlayerCar.slipBlend = 0.5;
  UpdateCarDynamics();
  EXPECT_NEAR(PlayerCar.steerLeft, 0.5 + 0.04 / 6, 1e-12);
  EXPECT_EQ(PlayerCar.driftLeft, 1);
  EXPECT_NEAR(PlayerCar.slipAngle, 0.65 * PlayerCar.steerLeft / 1.0, 1e-12);  // divisor fell from 1.0 to 1.0
  PlayerCar.driftLatch = 0;
  const double before = PlayerCar.steerLeft;
  UpdateCarDynamics();
  EXPECT_NEAR(PlayerCar.steerLeft, before - 0.04 * 0.125, 1e-12);
  EXPECT_LT(PlayerCar.travelDir.x, 0.0f);  // it keeps turning left
}

// The rules of step 7 on the states the rules before them left (drift frames
// 5, so no state ends by time; latch clear; no brake; S = 1.2 x 1.1 at 100 km/h).
struct SwitchCase {
  const char* name;
  int left, right;  // states
  double l, r;      // amounts
  int lin, rin;
  bool accel;
  int wantLeft, wantRight;
  double wantL, wantR;
};

class DriftSwitch : public CarTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(DriftSwitch, MovesAmountsAndStates) {
  const SwitchCase& k = GetParam();
  UseCourse(FlatCourseFrames());
  Car0At(100);
  PlayerCar.driftLeft = static_cast<int16_t>(k.left);
  PlayerCar.driftRight = static_cast<int16_t>(k.right);
  PlayerCar.steerLeft = k.l;
  PlayerCar.steerRight = k.r;
  PlayerCar.driftFrames = 5;
  PlayerCar.driftSteerScale = 1.2;
  PlayerCar.slipBlend = 0.5;
  PlayerCar.slipAngle = 0.3;
  SetInputs({.left = k.lin, .right = k.rin, .accel = k.accel});
  UpdateCarDynamics();
  EXPECT_EQ(PlayerCar.driftLeft, k.wantLeft);
  EXPECT_EQ(PlayerCar.driftRight, k.wantRight);
  EXPECT_NEAR(PlayerCar.steerLeft, k.wantL, 1e-12);
  EXPECT_NEAR(PlayerCar.steerRight, k.wantR, 1e-12);
}

constexpr double kR = 0.04;

INSTANTIATE_TEST_SUITE_P(
    Cases, DriftSwitch,
    ::testing::Values(
        SwitchCase{"left 2: the right amount decays", 2, 0, 0.5, 0.3, 1000, 0, false, 2, 0, 0.5, 0.3 - kR},
        SwitchCase{"left 2 with the accelerator: it decays by r / 1.5", 2, 0, 0.5, 0.3, 1000, 0, true, 2, 0, 0.5,
                   0.3 - kR / 1.5},
        SwitchCase{"left 2: in the frame the right amount reaches 0 the left grows", 2, 0, 0.5, 0.02, 1000, 0, false,
                   2, 0, 0.5 + kR, 0},
        // Right state 1 runs first: it loses r / 8 and r / 3 (left input) and stays at 0.
        SwitchCase{"left 2 with the right amount 0: the right state goes", 2, 1, 0.5, 0, 1000, 0, false, 2, 0,
                   0.5 + kR, 0},
        SwitchCase{"left 2 released with a left amount: left 1", 2, 1, 0.5, 0.3, 0, 0, false, 1, 1, 0.5,
                   0.3 - kR * 0.125},
        SwitchCase{"left 2 released, only a right amount: right 1", 2, 0, 0, 0.3, 0, 0, false, 0, 1, 0,
                   // the right state 1 rule does not run again this frame
                   0.3},
        SwitchCase{"left 2 released with no amount: both 0", 2, 0, 0, 0, 0, 0, false, 0, 0, 0, 0},
        SwitchCase{"right 2: the left amount decays", 0, 2, 0.3, 0.5, 0, 1000, false, 0, 2, 0.3 - kR, 0.5},
        SwitchCase{"right 2 released with a right amount: right 1", 0, 2, 0, 0.5, 0, 0, false, 0, 1, 0, 0.5},
        SwitchCase{"right 2 released, only a left amount: left 1", 0, 2, 0.3, 0, 0, 0, false, 1, 0, 0.3, 0},
        SwitchCase{"left 3 grows by r x 1.5 without the accelerator", 3, 0, 0.5, 0, 1000, 0, false, 3, 0,
                   0.5 + kR * 1.5, 0},
        SwitchCase{"left 3 released: back to 1", 3, 0, 0.5, 0, 0, 0, false, 1, 0, 0.5, 0}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

}  // namespace
