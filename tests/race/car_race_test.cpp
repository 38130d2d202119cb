// Whole races of the player's car on the fixture course through the headless
// race runner: the line driver finishes in both directions without leaving
// the road, and a scripted pad steers the way it is pushed.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <cmath>
#include <vector>

#include "platform/headless.h"
#include "race/car_goal.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_session.h"
#include "race/replay.h"
#include "race/wrong_way.h"
#include "tests/race/car_test_env.h"
#include "tests/race/race_test_env.h"
#include "tools/race/race_runner.h"

namespace {

using CarRaceTest = RaceTest;

// Distance of `p` from the fixture loop's centre line (x, z only).
float OffCentre(const std::vector<Vec3f>& centre, Vec3f p) {
  float best = 1e30f;
  for (Vec3f c : centre) {
    const float dx = c.x - p.x, dz = c.z - p.z;
    best = std::min(best, dx * dx + dz * dz);
  }
  return std::sqrt(best);
}

TEST_F(CarRaceTest, TheLineDriverFinishesInBothDirectionsOnTheRoad) {
  for (int direction : {0, 1}) {
    const std::vector<Vec3f> centre = RaceFixtureCentreLine(direction);
    float worst = 0;
    bool finite = true;
    double driven = 0;  // units moved while racing, before the result
    RaceRunOptions options;
    options.direction = direction;
    options.afterFrame = [&](int) {
      worst = std::max(worst, OffCentre(centre, PlayerCar.position));
      finite = finite && CarIsFinite();
      if (RacePhase == RacePhaseRacing && RaceResult == RaceUndecided) {
        driven += VectorLength(SubtractVectors(PlayerCar.movedPosition, PlayerCar.prevPosition));
      }
    };
    RaceRunResult result;
    ASSERT_EQ(RunHeadlessRace(options, &result), 0) << result.error;
    EXPECT_NE(result.result, RaceUndecided) << "direction " << direction;
    EXPECT_EQ(PlayerCar.transmission, 0);
    EXPECT_EQ(PlayerCar.goalPasses, 3) << "direction " << direction;
    EXPECT_EQ(PlayerCar.backwardPasses, 0);
    // The walls stand 250 from the centre line.
    EXPECT_LT(worst, 250.0f) << "direction " << direction;
    EXPECT_TRUE(finite);
    // mileageRaw is the distance driven / 100: from the grid to the third
    // pass, two laps of 12,855 units and the run to the goal (about 190).
    EXPECT_NEAR(PlayerCar.mileageRaw, driven / 100, 0.5) << "direction " << direction;
    EXPECT_GT(PlayerCar.mileageRaw, 255) << "direction " << direction;
    EXPECT_LT(PlayerCar.mileageRaw, 300) << "direction " << direction;
    EXPECT_EQ(PlayerCar.mileage, static_cast<int>(PlayerCar.mileageRaw / 44));
    EXPECT_LT(PlayerCar.wearValue, 100);
    EXPECT_GT(PlayerCar.topShownSpeed, 80);
  }
}

// Heading change of the car over its first 40 racing frames, with the pad
// script `stickX` and, when `leftKey`, the keyboard's Left arrow held.
double TurnOfFirstFrames(int stickX, bool leftKey, int* recordedLeft) {
  RaceRunOptions options;
  options.followLine = false;
  // Full accelerator (the pad bit of the Accel binding) and the stick, from frame 0.
  options.script = {{0, 1 << ActiveKeyBindings[ActionAccel], stickX}};
  int racing = 0;
  double start = 0, end = 0;
  options.afterFrame = [&](int frame) {
    if (frame == 0 && leftKey) KitHeadlessScriptKeys(KitHeadlessFrameIndex(), {SDL_SCANCODE_LEFT});
    if (RacePhase != RacePhaseRacing) return;
    if (racing == 0) start = std::atan2(PlayerCar.facing.x, PlayerCar.facing.z);
    if (racing == 2) {
      const DriveInputs in = StoredDriveInputs(ReplayCursor.replayFrame - 1);  // the frame just run
      *recordedLeft = in.leftSteer - in.rightSteer;
    }
    if (++racing == 40) {
      end = std::atan2(PlayerCar.facing.x, PlayerCar.facing.z);
      AfterRaceAction = 3;  // enough
    }
  };
  RaceRunResult result;
  EXPECT_EQ(RunHeadlessRace(options, &result), 0) << result.error;
  EXPECT_EQ(racing, 40);
  return end - start;
}

TEST_F(CarRaceTest, AScriptedPadSteersTheWayItIsPushed) {
  // A negative heading change is a turn to the left (x = sin of the heading).
  int recorded = 0;
  EXPECT_LT(TurnOfFirstFrames(-1000, false, &recorded), -0.05);
  EXPECT_EQ(recorded, 1000);
  EXPECT_GT(TurnOfFirstFrames(1000, false, &recorded), 0.05);
  EXPECT_EQ(recorded, -1000);
  EXPECT_NEAR(TurnOfFirstFrames(0, false, &recorded), 0, 0.01);
  EXPECT_EQ(recorded, 0);
  // The keyboard's Left arrow gives -1000 on the stick axis.
  EXPECT_LT(TurnOfFirstFrames(0, true, &recorded), -0.05);
  EXPECT_EQ(recorded, 1000);
}

// The car turned round in place (heading reversed, the probes with it).
void TurnCarRound() {
  PlayerCarRecord& c = PlayerCar;
  const Vec3f back = ScaleVector(c.facing, -1.0f);
  PlaceTestCar(c.position, back);
}

TEST_F(CarRaceTest, DrivingBackAlongTheCourseRaisesTheWrongWayFlagAndDrivingOnClearsIt) {
  // Full accelerator, stick straight; the car is turned round after 60
  // racing frames and turned back once the flag is up.
  RaceRunOptions options;
  options.followLine = false;
  options.script = {{0, 1 << ActiveKeyBindings[ActionAccel], 0}};
  int racing = 0, turnedAt = -1, raisedAt = -1, turnedBackAt = -1, clearedAt = -1;
  options.afterFrame = [&](int) {
    if (RacePhase != RacePhaseRacing) return;
    ++racing;
    if (racing == 60) {
      EXPECT_EQ(PlayerCar.wrongWay, 0);
      TurnCarRound();
      turnedAt = racing;
    }
    if (raisedAt < 0 && PlayerCar.wrongWay == 1) {
      raisedAt = racing;
      TurnCarRound();
      turnedBackAt = racing;
    }
    if (raisedAt >= 0 && clearedAt < 0 && PlayerCar.wrongWay == 0) clearedAt = racing;
    if (racing == 600 || clearedAt >= 0) AfterRaceAction = 3;  // enough
  };
  RaceRunResult result;
  ASSERT_EQ(RunHeadlessRace(options, &result), 0) << result.error;
  ASSERT_GE(turnedAt, 0);
  // Two seconds of travel backwards (the car rolls on a few frames first).
  ASSERT_GT(raisedAt, turnedAt);
  EXPECT_GE(raisedAt - turnedAt, WrongWayRaiseFrames);
  EXPECT_LE(raisedAt - turnedAt, WrongWayRaiseFrames + 30);
  // Half a second driven forwards again clears it.
  ASSERT_GT(clearedAt, turnedBackAt);
  EXPECT_GE(clearedAt - turnedBackAt, WrongWayClearFrames);
  EXPECT_LE(clearedAt - turnedBackAt, WrongWayClearFrames + 30);
}

}  // namespace
