// The opponent's ground contact, gutter, attitude and movement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/render3d.h"
#include "race/opponent.h"
#include "race/opponent_motion.h"
#include "race/race_settings.h"
#include "race_view/race_scene.h"
#include "tests/race/math_helpers.h"
#include "tests/race/opponent_fixture.h"

namespace {

// Drives the opponent's per-frame motion steps on small quad courses and checks the figures they
// leave in the global OpponentDriver record. SetUp gives every test a default record with ride
// height 10, axles 100 ahead and behind, half track 50, facing +z, and travel sides turned a
// quarter turn each way from that facing; TearDown's full headless reset drops the models a test
// loads. MoveOpponentAndWheels places wheels and probes from the position, OpponentFollowGround
// and CheckOpponentGutter read the course at those points, and UpdateOpponentAttitude turns
// facing, steering, braking, speed and gutter state into yaw, pitch, roll, brake pitch and wheel
// spin.
class OpponentMotion : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    OpponentDriver = OpponentDriverRecord{};
    OpponentDriverRecord& o = OpponentDriver;
    o.sideRotMinus = MakeRotationMatrixY(static_cast<float>(-kPi / 2));
    o.sideRotPlus = MakeRotationMatrixY(static_cast<float>(kPi / 2));
    o.rideHeight = 10.0;
    o.frontAxle = 100.0;
    o.rearAxle = -100.0;
    o.halfTrack = 50.0;
    Facing({0, 0, 1});
  }
  // The courses and cars a test builds go with it.
  void TearDown() override { KitHeadlessFullReset(); }

  // Keeps facing, travel direction and both travel sides consistent; a test that sets facing by
  // hand without this leaves the sides pointing the old way.
  void Facing(Vec3f f) {
    OpponentDriverRecord& o = OpponentDriver;
    o.facing = o.travelDir = f;
    o.travelSideA = TransformDirection(f, o.sideRotMinus);
    o.travelSideB = TransformDirection(f, o.sideRotPlus);
  }
};

TEST_F(OpponentMotion, FlatGroundFacingForwardGivesAHalfTurnBody) {
  OpponentDriverRecord& o = OpponentDriver;
  // The race poses the hull; the drawing poses the body from what it left.
  o.hullModel = QuadModel({{Flat(0, 1)}});
  o.bodyModel = QuadModel({{Flat(0, 1)}});
  SetModelScale(o.hullModel, {0.5f, 0.5f, 0.5f});
  SetModelScale(o.bodyModel, {0.5f, 0.5f, 0.5f});
  o.position = {100, 16, 200};
  UpdateOpponentAttitude();
  EXPECT_EQ(o.yaw, 0.0);
  EXPECT_EQ(o.pitch, 0.0);
  MoveOpponentAndWheels();
  EXPECT_EQ(GetModelPosition(o.bodyModel).x, 0.0f) << "the race's step leaves the body to the drawing";
  RaceSettings.timeAttack = 0;
  PoseRaceCars();
  // The expected world matrix follows S x RotX(pitch) x RotZ(roll) x RotY(yaw + pi) x T(position),
  // here with zero pitch, roll and yaw.
  Mat4f want = MultiplyMatrices(MakeScaleMatrix({0.5f, 0.5f, 0.5f}), MakeRotationMatrixX(0.0f));
  want = MultiplyMatrices(want, MakeRotationMatrixZ(0.0f));
  want = MultiplyMatrices(want, MakeRotationMatrixY(static_cast<float>(kPi)));
  want = MultiplyMatrices(want, MakeTranslationMatrix({100, 16, 200}));
  for (int model : {o.hullModel, o.bodyModel}) {
    KitDrawLogClear();
    DrawWholeModel(model);
    const auto* d = static_cast<const Draw3DDetail*>(KitDrawLogCurrent().back().detail.get());
    ASSERT_NE(d, nullptr);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(d->world.m[r][c], want.m[r][c]) << model << r << c;
  }
  // Wheels and probes from the facing and the side vectors.
  EXPECT_FLOAT_EQ(o.wheelCentres[0].x, 50.0f);   // front-left: left is -x
  // Wheel centres are position plus 100 along the facing (front) or minus 100 (rear), plus or
  // minus 50 sideways: 200 + 100 = 300 and 200 - 100 = 100.
  EXPECT_FLOAT_EQ(o.wheelCentres[0].z, 300.0f);
  EXPECT_FLOAT_EQ(o.wheelCentres[3].x, 150.0f);  // rear-right
  EXPECT_FLOAT_EQ(o.wheelCentres[3].z, 100.0f);
  EXPECT_FLOAT_EQ(o.probePoints[1].x, 150.0f);
  EXPECT_FLOAT_EQ(o.probePoints[1].z, 300.0f);
}

TEST_F(OpponentMotion, YawAndPitchMoveAtMostAQuarterTurnPerFrame) {
  OpponentDriverRecord& o = OpponentDriver;
  Facing({std::sin(2.0f), 0.0f, std::cos(2.0f)});
  UpdateOpponentAttitude();
  // Facing at 2 rad is more than a quarter turn from yaw 0, so the first frame stops at pi/2 and
  // the second reaches the facing's atan2.
  EXPECT_DOUBLE_EQ(o.yaw, kPi / 2);
  UpdateOpponentAttitude();
  EXPECT_DOUBLE_EQ(o.yaw, std::atan2(double(std::sin(2.0f)), double(std::cos(2.0f))));
  // Across the half turn the short way round: from 3 to -3 is 0.28 rad.
  o.yaw = 3.0;
  Facing({std::sin(-3.0f), 0.0f, std::cos(-3.0f)});
  UpdateOpponentAttitude();
  EXPECT_NEAR(o.yaw, -3.0, 1e-6);
  // Pitch follows atan2(facing.y, 1).
  Facing({0.0f, 0.5f, 1.0f});
  UpdateOpponentAttitude();
  EXPECT_DOUBLE_EQ(o.pitch, std::atan2(0.5, 1.0));
}

TEST_F(OpponentMotion, RollFollowsTheSteeringAndBrakePitchTheBrake) {
  OpponentDriverRecord& o = OpponentDriver;
  struct Case {
    double left, right;
    int level;
    double roll;
  };
  // Each case is steer left, steer right, steer level and the expected roll: at level 5 the roll
  // is half the steering, at levels 0, 1 and 3 it equals it, and right steering rolls negative.
  const Case cases[] = {{0.6, 0, 5, 0.3}, {0.6, 0, 3, 0.6}, {0.6, 0, 0, 0.6}, {0, 0.8, 5, -0.4}, {0, 0.8, 1, -0.8}};
  for (const Case& c : cases) {
    o.steerLeft = c.left;
    o.steerRight = c.right;
    o.steerLevel = int16_t(c.level);
    UpdateOpponentAttitude();
    EXPECT_DOUBLE_EQ(o.bodyRoll, c.roll);
  }
  o.steerLeft = o.steerRight = 0;
  o.bodyRoll = 0.25;
  UpdateOpponentAttitude();
  // With no steering the roll decays by 0.1 per frame.
  EXPECT_DOUBLE_EQ(o.bodyRoll, 0.15);
  o.bodyRoll = 0.05;  // a residue below 0.1 swings to -0.05, then back by 0.1
  UpdateOpponentAttitude();
  EXPECT_DOUBLE_EQ(o.bodyRoll, 0.05 - 0.1 + 0.1);

  o.driveMode = 1;
  o.speed = 10;
  for (int k = 0; k < 30; ++k) UpdateOpponentAttitude();
  // Thirty braking frames at speed 10 push the brake pitch to its cap of 0.02.
  EXPECT_DOUBLE_EQ(o.brakePitch, 0.02);
  o.driveMode = 0;
  UpdateOpponentAttitude();
  // Off the brake it settles by 0.001 per frame; at speed 0 by 0.002, as the next step shows.
  EXPECT_NEAR(o.brakePitch, 0.019, 1e-12);
  o.speed = 0;
  UpdateOpponentAttitude();
  EXPECT_NEAR(o.brakePitch, 0.017, 1e-12);
  o.opponentFinished = 1;
  o.speed = 5;
  UpdateOpponentAttitude();
  EXPECT_DOUBLE_EQ(o.brakePitch, 0.02);  // 0.016 + 0.005, held at 0.02
}

TEST_F(OpponentMotion, WheelsSpinByTheShownSpeed) {
  OpponentDriverRecord& o = OpponentDriver;
  o.shownSpeed = 100;
  UpdateOpponentAttitude();
  // Spin falls by the shown speed over 1000 each frame and wraps into the unit range: 0 - 0.1
  // comes back as 0.9.
  EXPECT_DOUBLE_EQ(o.wheelSpin, 1.0 - 0.1);
  o.shownSpeed = 200;
  UpdateOpponentAttitude();
  EXPECT_DOUBLE_EQ(o.wheelSpin, 0.9 - 0.15);
  o.wheelSpin = -99.9;
  UpdateOpponentAttitude();
  // A value far outside that range comes back as exactly zero rather than wrapped.
  EXPECT_EQ(o.wheelSpin, 0.0);
}

TEST_F(OpponentMotion, TheGroundProbeHoldsRideHeightOneUnitPerFrame) {
  OpponentDriverRecord& o = OpponentDriver;
  const int course = QuadModel({{Flat(0, 5000)}});
  o.position = {0, 20, 0};
  MoveOpponentAndWheels();
  OpponentFollowGround(course, 3);  // target 0 + 10 + 6 = 16
  // Ride height 10 plus 6 above the flat ground gives a target of 16; from 20 the car moves only
  // one unit, to 19.
  EXPECT_EQ(o.position.y, 19.0f);
  o.position.y = 16.5f;  // within one unit above: falls 1, then rises 1
  OpponentFollowGround(course, 3);
  EXPECT_EQ(o.position.y, 16.5f);
  o.position.y = 10.0f;
  OpponentFollowGround(course, 3);
  EXPECT_EQ(o.position.y, 11.0f);
  EXPECT_FLOAT_EQ(o.travelDir.z, 1.0f);

  // Off the ground: sinks before the start sequence reaches 3, stays later.
  o.probePoints[1] = {9000, 16, 0};
  OpponentFollowGround(course, 2);
  // Probe 1 at x 9000 lies off the 5000-wide square, so at start sequence 2 the car sinks one unit
  // from 11 to 10, and at sequence 3 it holds.
  EXPECT_EQ(o.position.y, 10.0f);
  OpponentFollowGround(course, 3);
  EXPECT_EQ(o.position.y, 10.0f);

  // No travel side (a network peer before its first datagram): no NaN.
  o.travelSideA = {0, 0, 0};
  o.travelDir = {0, 0, 0};
  o.probePoints[1] = {0, 16, 0};
  OpponentFollowGround(course, 3);
  EXPECT_EQ(o.travelDir.x, 0.0f);
  EXPECT_EQ(o.travelDir.y, 0.0f);
  EXPECT_EQ(o.travelDir.z, 0.0f);
}

TEST_F(OpponentMotion, ASlopeTiltsTheTravelDirection) {
  OpponentDriverRecord& o = OpponentDriver;
  // A ramp rising along +z: y = z / 2.
  const int course = QuadModel({{{{-5000, -2500, -5000}, {-5000, 2500, 5000}, {5000, 2500, 5000}, {5000, -2500, -5000}}}});
  o.position = {0, 16, 0};
  MoveOpponentAndWheels();
  OpponentFollowGround(course, 3);
  // A ramp rising 1 in 2 along +z tilts the travel direction to (0, 1, 2) / sqrt(5).
  EXPECT_NEAR(o.travelDir.y, 1.0 / std::sqrt(5.0), 1e-6);
  EXPECT_NEAR(o.travelDir.z, 2.0 / std::sqrt(5.0), 1e-6);
}

TEST_F(OpponentMotion, GuttersAndTheCourseNineStrip) {
  OpponentDriverRecord& o = OpponentDriver;
  // Frame 12 holds a strip under the left wheels only (x below 0).
  std::vector<std::vector<Quad>> frames(13);
  frames[0] = {Flat(0, 5000)};
  // A square 40 to each side of x -60 spans x -100..-20 under the left wheels only.
  frames[12] = {Flat(0, 40, -60, 0)};
  const int course = QuadModel(frames);
  o.position = {0, 16, -100};
  MoveOpponentAndWheels();
  ASSERT_FLOAT_EQ(o.wheelCentres[0].x, -50.0f);
  o.decel = 0.23;
  o.shownSpeed = 50;
  o.speed = 12.5;
  CheckOpponentGutter(course, 9);
  EXPECT_EQ(o.gutterState, 2);
  EXPECT_EQ(o.gutterSide, 1);
  // Course 9 at shown speed 50 takes the gutter on side 1 and cuts the speed by twice the
  // deceleration, 2 x 0.23 = 0.46.
  EXPECT_DOUBLE_EQ(o.speed, 12.5 - 0.46);
  o.shownSpeed = 80;
  // At shown speed 80 the same strip gives no gutter on course 9 and leaves the speed alone.
  CheckOpponentGutter(course, 9);
  EXPECT_EQ(o.gutterState, 0);
  EXPECT_EQ(o.gutterSide, 0);
  EXPECT_DOUBLE_EQ(o.speed, 12.5 - 0.46);
  // Course 8 reads the strip as gutter state 1 whatever the shown speed.
  CheckOpponentGutter(course, 8);
  EXPECT_EQ(o.gutterState, 1);

  // The tilt turns the travel sides about the facing and sets the roll.
  const Vec3f sideA = o.travelSideA;
  UpdateOpponentAttitude();
  EXPECT_DOUBLE_EQ(o.bodyRoll, -0.625);
  EXPECT_NE(o.travelSideA.y, sideA.y);
  // The tilt of the travel side about the facing is about 0.0314 rad, so its height is the sine of
  // that.
  EXPECT_NEAR(std::fabs(o.travelSideA.y), std::sin(0.0314159), 1e-6);

  o.position = {0, 16, 5000};  // away from the strip
  MoveOpponentAndWheels();
  CheckOpponentGutter(course, 8);
  EXPECT_EQ(o.gutterState, 0);
}

}  // namespace
