// Ground follow, line progress, attitude, movement and wheels. Car 0: ride
// height 17 (the car rides 23 above the road), front axle 62.7, rear axle
// -60.5, half track 34.2.
#include <gtest/gtest.h>

#include "race/car_ground.h"
#include "race/afterfire.h"
#include "tests/race/car_test_env.h"

namespace {

using CarGroundTest = CarTest;

// Yaw is a double but is compared as a float, so pi is kept as a float.
constexpr float kPiF = 3.14159265358979323846f;

// Gives car 0 its setup values, then places it at `at` facing `heading`.
void Car0Standing(Vec3f at, Vec3f heading) {
  SetUpTestCar(0, 0, 0);
  PlaceTestCar(at, heading);
}

TEST_F(CarGroundTest, TheCarRidesAboveTheRoadAndKeepsItsTravelOnFlatGround) {
  UseCourse(FlatCourseFrames());
  Car0Standing({100, 40, 200}, {0, 0, 1});
  RacePhase = RacePhaseRacing;
  // The flat floor is at height 0, so the car is set to 23, and that position is also stored as
  // the last safe one.
  FollowGround();
  EXPECT_EQ(PlayerCar.position.y, 23.0f);
  // n x left side = forward: a ground normal pointing down would reverse it.
  EXPECT_EQ(PlayerCar.travelDir.z, 1.0f);
  EXPECT_EQ(PlayerCar.facing.z, 1.0f);
  EXPECT_EQ(PlayerCar.lastSafePosition.y, 23.0f);
  // Before the start the height moves one unit per frame.
  PlayerCar.position.y = 30;
  RacePhase = RacePhaseBeforeStart;
  // Before the start the height is not snapped; it closes on the road by one unit per frame, so 30
  // becomes 29.
  FollowGround();
  EXPECT_EQ(PlayerCar.position.y, 29.0f);
}

TEST_F(CarGroundTest, WithoutGroundTheCarSinksBeforeTheStartAndIsPutBackAfter120Frames) {
  // Only frame 0 has a floor, spanning x -1000..1000, so a car at x 5000 finds no ground.
  std::vector<TestFrame> frames(13);
  frames[0].Floor(-1000, 1000, -1000, 1000, 0);
  UseCourse(frames);
  Car0Standing({5000, 100, 0}, {0, 0, 1});
  PlayerCar.lastSafePosition = Vec3f{1, 23, 3};
  StartSequence.startState = StartIntroFirst;
  // During the intro the car sinks one unit for each frame without ground, and noGroundFrames
  // counts those frames.
  for (int f = 1; f <= 119; ++f) {
    FollowGround();
    ASSERT_EQ(PlayerCar.noGroundFrames, f);
  }
  EXPECT_EQ(PlayerCar.position.y, 100.0f - 119);
  // The 120th frame resets the counter and puts the car back at lastSafePosition.
  FollowGround();
  EXPECT_EQ(PlayerCar.noGroundFrames, 0);
  EXPECT_EQ(PlayerCar.position.x, 1.0f);
  EXPECT_EQ(PlayerCar.position.y, 23.0f);
  // Once the race runs, the car does not sink.
  PlaceTestCar({5000, 100, 0}, {0, 0, 1});
  StartSequence.startState = StartRacing;
  // Once racing, the frame without ground is still counted, but the height is left unchanged.
  FollowGround();
  EXPECT_EQ(PlayerCar.position.y, 100.0f);
  EXPECT_EQ(PlayerCar.noGroundFrames, 1);
}

TEST_F(CarGroundTest, OnlyANoseDownSlopeGivesTheFullAccelerationTable) {
  struct Case {
    const char* name;
    float drop;  // road height change per unit of z
    Vec3f heading;
    double want;
  } cases[] = {
      {"flat", 0, {0, 0, 1}, 0.8},
      {"downhill", -0.2f, {0, 0, 1}, 1.0},
      {"uphill", -0.2f, {0, 0, -1}, 0.8},
  };
  for (const Case& k : cases) {
    ResetCarWorld();
    std::vector<TestFrame> frames(13);
    // The quad's height is drop x z, so with drop -0.2 a car heading +z faces down the slope and a
    // car heading -z faces up it.
    frames[0].Quad({-5000, -5000 * k.drop, -5000}, {5000, -5000 * k.drop, -5000}, {5000, 5000 * k.drop, 5000},
                   {-5000, 5000 * k.drop, 5000}, {0, 1, 0});
    UseCourse(frames);
    Car0Standing({0, 23, 0}, k.heading);
    RacePhase = RacePhaseRacing;
    StartSequence.startState = StartRacing;
    PlayerCar.speed = SpeedOf(60);
    CarFrame({.accel = true});
    CarFrame({.accel = true});
    EXPECT_EQ(PlayerCar.pitchFactor, k.want) << k.name;
  }
}

TEST_F(CarGroundTest, AYawJumpIsFollowedAQuarterTurnPerFrame) {
  Car0Standing({0, 23, 0}, {0, 0, -1});
  PlayerCar.yaw = 0;
  UpdateAttitude();
  // Facing -z means a target yaw of pi; from 0 the change is taken pi / 2 per frame, reaching pi
  // on the second call.
  EXPECT_FLOAT_EQ(static_cast<float>(PlayerCar.yaw), kPiF / 2);
  UpdateAttitude();
  EXPECT_FLOAT_EQ(static_cast<float>(PlayerCar.yaw), kPiF);
  // Small changes are taken at once, across the -pi..pi seam too.
  PlayerCar.facing = Vec3f{-0.1f, 0, -0.995f};
  UpdateAttitude();
  // The target here is about -3.04, a change of only about 0.1 from pi once it wraps past -pi, so
  // it is taken in one step.
  EXPECT_FLOAT_EQ(static_cast<float>(PlayerCar.yaw), std::atan2(-0.1f, -0.995f));
}

TEST_F(CarGroundTest, BodyRollBySteeringAndTuning) {
  struct Case {
    const char* name;
    int steerLevel;
    double left, right, roll, want;
  } cases[] = {
      {"Steer 5 halves the roll", 5, 0.8, 0, 0, 0.4},
      {"Steer 3 keeps it", 3, 0.8, 0, 0, 0.8},
      {"Steer 0 keeps it", 0, 0.8, 0, 0, 0.8},
      {"right: negative", 5, 0, 0.6, 0, -0.3},
      {"released: 0.1 back towards 0", 3, 0, 0, 0.35, 0.25},
      {"a residue below 0.1 stays", 3, 0, 0, 0.05, 0.05},
      {"a negative residue too", 3, 0, 0, -0.05, -0.05 + 0.1},
  };
  // The roll takes the larger steering amount, negative for the right, halved at steer level 5.
  // With no steering it moves 0.1 towards 0, and positive values under 0.1 stay put.
  for (const Case& k : cases) {
    ResetCarWorld();
    Car0Standing({0, 23, 0}, {0, 0, 1});
    RaceSettings.steerLevel = k.steerLevel;
    PlayerCar.steerLeft = k.left;
    PlayerCar.steerRight = k.right;
    PlayerCar.bodyRoll = k.roll;
    UpdateAttitude();
    EXPECT_NEAR(PlayerCar.bodyRoll, k.want, 1e-12) << k.name;
  }
}

TEST_F(CarGroundTest, AGearChangeRaisesTheNoseAndLetsItDownAgain) {
  Car0Standing({0, 23, 0}, {0, 0, 1});
  PlayerCar.speed = 20;
  PlayerCar.shiftPitchState = 1;
  double peak = 0;
  int frames = 0;
  do {
    // The pitch climbs 0.001f per frame and then steps back down to 0; the loop stops when the
    // state returns to 0, with a guard of 100 frames.
    UpdateAttitude();
    peak = std::max(peak, PlayerCar.shiftPitch);
    ++frames;
  } while (PlayerCar.shiftPitchState != 0 && frames < 100);
  // Ten steps of 0.001f reach 0.01 (10 x 0.0010000000474974513); the frame that
  // reaches it already steps down once.
  EXPECT_NEAR(peak, 9 * static_cast<double>(0.001f), 1e-12);
  EXPECT_EQ(frames, 19);
  EXPECT_EQ(PlayerCar.shiftPitch, 0.0);
  // Slow (speed 10 or less): the pitch holds.
  PlayerCar.shiftPitchState = 1;
  PlayerCar.speed = 10;
  UpdateAttitude();
  // At speed 10 the state moves on to 2 without raising the pitch at all.
  EXPECT_EQ(PlayerCar.shiftPitchState, 2);
  EXPECT_EQ(PlayerCar.shiftPitch, 0.0);
}

TEST_F(CarGroundTest, BrakePitchAndWheelSpin) {
  Car0Standing({0, 23, 0}, {0, 0, 1});
  PlayerCar.speed = 20;
  PlayerCar.shownSpeed = 80;
  SetInputs({.brake = true});
  // Each frame of braking lowers wheelSpin by shownSpeed x 0.01 / 10 (0.08 at 80); after 30 frames
  // brakePitch stands at 0.02.
  for (int f = 0; f < 30; ++f) UpdateAttitude();
  EXPECT_DOUBLE_EQ(PlayerCar.brakePitch, 0.02);
  EXPECT_NEAR(PlayerCar.wheelSpin, 1 - 30 * 80 * 0.01 / 10, 1e-9);
  SetInputs({.accel = true, .brake = true});
  // With the accelerator held as well, brakePitch falls by 0.001 instead.
  UpdateAttitude();
  EXPECT_NEAR(PlayerCar.brakePitch, 0.019, 1e-12);
  PlayerCar.shownSpeed = 200;
  const double spin = PlayerCar.wheelSpin;
  UpdateAttitude();
  // At shown speed 200 the step would be 0.2, but only 0.15 is taken.
  EXPECT_NEAR(PlayerCar.wheelSpin, spin - 0.15, 1e-12);
  PlayerCar.wheelSpin = -99.9;
  UpdateAttitude();
  // A spin far below zero is set back to 0.
  EXPECT_EQ(PlayerCar.wheelSpin, 0.0);
}

TEST_F(CarGroundTest, AStandingCarLosesBrakePitchOncePerFrameWithTheBrakeHeld) {
  struct Case {
    const char* what;
    TestInputs in;
    double speed, want;
  };
  const Case cases[] = {
      {"standing, brake held", {.brake = true}, 0, 0.009},
      {"standing, brake and accelerator", {.accel = true, .brake = true}, 0, 0.008},
      {"standing, nothing held", {}, 0, 0.008},
      {"rolling, brake held", {.brake = true}, 5, 0.011},
      {"rolling, nothing held", {}, 5, 0.009},
  };
  // From 0.01 the pitch changes per frame as follows: a standing car loses 0.001 with only the
  // brake and 0.002 otherwise. A rolling car gains 0.001 with the brake and loses 0.001 without
  // it.
  for (const Case& c : cases) {
    Car0Standing({0, 23, 0}, {0, 0, 1});
    PlayerCar.speed = c.speed;
    PlayerCar.brakePitch = 0.01;
    SetInputs(c.in);
    UpdateAttitude();
    EXPECT_NEAR(PlayerCar.brakePitch, c.want, 1e-12) << c.what;
  }
}

TEST_F(CarGroundTest, TheWheelsAndProbesSitAroundTheMovedCar) {
  Car0Standing({100, 23, 200}, {0, 0, 1});
  // The side directions are worked out from the facing before the move, because the wheels and
  // probes are placed from them.
  PlayerCar.facingSideA = TransformDirection(PlayerCar.facing, PlayerCar.sideRotMinus);
  PlayerCar.facingSideB = TransformDirection(PlayerCar.facing, PlayerCar.sideRotPlus);
  MoveCarAndWheels({0, 0, 10});
  EXPECT_EQ(PlayerCar.prevPosition.z, 200.0f);
  EXPECT_EQ(PlayerCar.position.z, 210.0f);
  EXPECT_EQ(PlayerCar.movedPosition.z, 210.0f);
  // Heading +z: left is -x.
  EXPECT_NEAR(PlayerCar.wheelCentres[0].x, 100 - 34.2f, 1e-3f);
  EXPECT_NEAR(PlayerCar.wheelCentres[0].z, 210 + 62.7f, 1e-3f);
  EXPECT_NEAR(PlayerCar.wheelCentres[1].x, 100 + 34.2f, 1e-3f);
  EXPECT_NEAR(PlayerCar.wheelCentres[3].z, 210 - 60.5f, 1e-3f);
  EXPECT_NEAR(PlayerCar.probePoints[1].x, 100 + 34.2f, 1e-3f);
  EXPECT_NEAR(PlayerCar.probePoints[1].z, 210 + 62.7f, 1e-3f);
}

TEST_F(CarGroundTest, TheMoveStepRunsBothCarsTurboFire) {
  Car0Standing({0, 23, 0}, {0, 0, 1});
  Afterfires[0] = AfterfireRecord{};
  Afterfires[1] = AfterfireRecord{};
  RaceSettings.timeAttack = 0;
  OpponentDriver.afterfire = 1;
  OpponentDriver.rpm = 3.0;  // at least 2.6
  OpponentDriver.braking = 0;
  OpponentDriver.position = Vec3f{5, 6, 7};
  // With the opponent at rpm 3.0 and not braking, its afterfire slot 1 is armed (state 1).
  MoveCarAndWheels({0, 0, 0});
  EXPECT_EQ(Afterfires[1].flameState, 1);  // armed while on the accelerator
  OpponentDriver.braking = 1;                // off the accelerator: the burst
  MoveCarAndWheels({0, 0, 0});
  EXPECT_EQ(Afterfires[1].flameState, 3);
  EXPECT_EQ(Afterfires[1].soundRequest, 1);
  EXPECT_EQ(Afterfires[1].flamePosition.x, 5.0f) << "the flame follows the opponent";
  MoveCarAndWheels({0, 0, 0});
  EXPECT_EQ(Afterfires[1].soundRequest, 0) << "the request lasts its frame";
  // In a time attack there is no opponent.
  Afterfires[1] = AfterfireRecord{};
  // In a time attack the opponent's afterfire is not run, so slot 1 stays at state 0.
  RaceSettings.timeAttack = 1;
  OpponentDriver.braking = 0;
  MoveCarAndWheels({0, 0, 0});
  EXPECT_EQ(Afterfires[1].flameState, 0);
}

TEST_F(CarGroundTest, TheLineSearchSkipsTheWindowsFirstPointAndTakesTheLaterOfEqualPoints) {
  std::vector<Vec3f> line(100);
  for (int i = 0; i < 100; ++i) line[static_cast<size_t>(i)] = Vec3f{0, 0, 10.0f * i};
  struct Case {
    const char* name;
    int index;
    Vec3f at;
    int want;
  } cases[] = {
      {"nearest ahead", 40, {0, 0, 452}, 45},
      {"halfway between two points: the later", 40, {0, 0, 455}, 46},
      {"the window's first point is nearest: unchanged", 40, {0, 0, 200}, 40},
      {"the nearest within the window only", 40, {0, 0, 900}, 54},
      {"clipped at the start", 3, {0, 0, 0}, 3},
      {"clipped at the start, nearest inside", 3, {0, 0, 71}, 7},
      {"clipped at the end", 95, {0, 0, 2000}, 99},
  };
  for (const Case& k : cases) {
    // The search looks ahead from `index`: z 900 returns 54, so the window ends 14 points on; near
    // the start and end the window is clipped to the line, which ends at point 99.
    EXPECT_EQ(NearestLinePoint(line.data(), 100, k.index, k.at), k.want) << k.name;
  }
}

TEST_F(CarGroundTest, LeadInMetres) {
  // The lead is the index difference over the point count times the course length: 10 / 1000 x
  // 7300 = 73; a count of 0 gives 0.
  EXPECT_DOUBLE_EQ(LeadMetres(100, 90, 0, 1000, 7300), 73.0);
  EXPECT_DOUBLE_EQ(LeadMetres(90, 100, 0, 1000, 7300), -73.0);
  EXPECT_DOUBLE_EQ(LeadMetres(100, 90, 0, 0, 7300), 0.0);  // no usable point
  // Not in a time attack, nor once the opponent has finished or the race is decided.
  Car0Standing({0, 23, 0}, {0, 0, 1});
  // Line points are 10 units apart along z, with indices 50 and 40 giving the same 73 as above.
  for (int i = 0; i < 200; ++i) CourseLine.pointPosition[i] = Vec3f{0, 23, 10.0f * i - 500};
  PlayerCar.lineIndex = 50;
  PlayerCar.lineCount = 1000;
  PlayerCar.courseLength = 7300;
  OpponentDriver.lineIndex = 40;
  RaceSettings.timeAttack = 0;
  UpdateLineProgress();
  EXPECT_DOUBLE_EQ(PlayerCar.lead, 10 * 7.3);
  OpponentDriver.opponentFinished = 1;
  OpponentDriver.lineIndex = 0;
  UpdateLineProgress();
  // Once the opponent has finished, the lead keeps its last value even though the opponent's index
  // changed to 0.
  EXPECT_DOUBLE_EQ(PlayerCar.lead, 10 * 7.3);
}

}  // namespace
