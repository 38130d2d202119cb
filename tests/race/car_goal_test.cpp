// Goal line, story gates, mileage and car details.
#include <gtest/gtest.h>

#include <vector>

#include "race/car_goal.h"
#include "tests/race/car_test_env.h"

namespace {

using CarGoalTest = CarTest;

// Gate strips across x -300..300 at y 1: goal pair 2 (z 0..100) then 3
// (z 100..200); halfway pair 4 (z 1000..1100) then 5 (z 1100..1200); story
// gates 8..11 at z 2000, 2200, 2400, 2600 (100 long each).
std::vector<TestFrame> GateCourse() {
  // Each strip gets its own frame of the flat course, so the frame index the car stands over is
  // what tells one gate from another.
  std::vector<TestFrame> frames = FlatCourseFrames();
  frames[2].Floor(-300, 300, 0, 100, 1);
  frames[3].Floor(-300, 300, 100, 200, 1);
  frames[4].Floor(-300, 300, 1000, 1100, 1);
  frames[5].Floor(-300, 300, 1100, 1200, 1);
  // The four story strips are 100 long with 100-unit gaps: g = 0 covers z 2000..2100 and g = 3
  // covers z 2600..2700.
  for (int g = 0; g < 4; ++g) frames[static_cast<size_t>(8 + g)].Floor(-300, 300, 2000 + 200.0f * g, 2100 + 200.0f * g, 1);
  return frames;
}

// Puts car 0 at z -100, short of the first goal strip and facing +z, and sets the racing phase so
// that crossings are counted; `direction` chooses which strip of each pair comes first.
void Car0OnGateCourse(int direction) {
  SetUpTestCar(0, 0, 0);
  RaceSettings.direction = direction;
  PlaceTestCar({0, 23, -100}, {0, 0, 1});
  RacePhase = RacePhaseRacing;
}

// The car at each z in turn, one goal check per stop.
void DriveThrough(std::initializer_list<float> zs) {
  // The car is moved straight to each stop rather than driven, so each check sees only the strip,
  // or the gap, under that one position.
  for (float z : zs) {
    PlayerCar.position = Vec3f{0, 23, z};
    CheckGoalLine();
  }
}

TEST_F(CarGoalTest, AForwardCrossingCountsAndTheFirstShowsNoBanner) {
  UseCourse(GateCourse());
  Car0OnGateCourse(0);
  // z -50 is on no strip, and z 50 is on frame 2, the first of the goal pair.
  DriveThrough({-50, 50});
  EXPECT_EQ(PlayerCar.goalGateState, 1);
  // z 150 is on frame 3, which completes the pair. This first pass is the start crossing, so it
  // raises neither banner nor sound.
  DriveThrough({150});
  EXPECT_EQ(PlayerCar.goalPasses, 1);
  EXPECT_EQ(PlayerCar.goalGateState, 2);
  EXPECT_EQ(PlayerCar.checkpointBanner, 0);
  EXPECT_EQ(PlayerCar.checkpointSound, 0);
  DriveThrough({150, 150});  // standing on the gate keeps the state
  EXPECT_EQ(PlayerCar.goalGateState, 2);
  EXPECT_EQ(PlayerCar.goalPasses, 1);
  // A stop on no gate returns the state to 0, and the next crossing can only count from there.
  DriveThrough({250});  // off every gate: reset
  EXPECT_EQ(PlayerCar.goalGateState, 0);
  // Halfway: banner and sound.
  DriveThrough({1050, 1150});
  EXPECT_EQ(PlayerCar.halfwayPassed, 1);
  EXPECT_EQ(PlayerCar.checkpointBanner, 1);
  EXPECT_EQ(PlayerCar.checkpointSound, 1);
  // The checkpoint sound lasts a single check and is cleared on the next one.
  DriveThrough({1250});
  EXPECT_EQ(PlayerCar.checkpointSound, 0);
  // The second goal pass shows the banner and starts lap 2's first half.
  PlayerCar.checkpointBanner = 0;
  // Besides counting, the second pass sets halfwayPassed back to 0 for the new lap.
  DriveThrough({-50, 50, 150});
  EXPECT_EQ(PlayerCar.goalPasses, 2);
  EXPECT_EQ(PlayerCar.halfwayPassed, 0);
  EXPECT_EQ(PlayerCar.checkpointBanner, 1);
  EXPECT_EQ(RacePhase, RacePhaseRacing);
  // The third pass finishes.
  DriveThrough({250, -50, 50, 150});
  EXPECT_EQ(PlayerCar.goalPasses, 3);
  EXPECT_EQ(RacePhase, RacePhaseFinished);
  EXPECT_NE(RaceResult, RaceUndecided);
}

TEST_F(CarGoalTest, ABackwardCrossingIsCancelledByTheNextForwardOne) {
  UseCourse(GateCourse());
  Car0OnGateCourse(0);
  // Frame 3 then frame 2 is the reverse order, so it counts one backward pass and no goal pass.
  DriveThrough({250, 150, 50, -50});
  EXPECT_EQ(PlayerCar.backwardPasses, 1);
  EXPECT_EQ(PlayerCar.goalPasses, 0);
  // The forward crossing only cancels the earlier backward pass, leaving goalPasses at 0.
  DriveThrough({50, 150, 250});
  EXPECT_EQ(PlayerCar.backwardPasses, 0);
  EXPECT_EQ(PlayerCar.goalPasses, 0);
  // With no backward pass left to cancel, a full forward crossing counts again.
  DriveThrough({-50, 50, 150, 250});
  EXPECT_EQ(PlayerCar.goalPasses, 1);
}

TEST_F(CarGoalTest, DrivingBackwardsNeverFinishes) {
  UseCourse(GateCourse());
  Car0OnGateCourse(0);
  for (int lap = 0; lap < 5; ++lap) DriveThrough({250, 150, 50, -50});
  EXPECT_EQ(PlayerCar.backwardPasses, 5);
  EXPECT_EQ(PlayerCar.goalPasses, 0);
  EXPECT_EQ(RacePhase, RacePhaseRacing);
}

TEST_F(CarGoalTest, DirectionOneSwapsEachPair) {
  UseCourse(GateCourse());
  Car0OnGateCourse(1);
  // With direction 1, frame 3 then frame 2 is forward, so driving towards +z counts as backward.
  DriveThrough({-50, 50, 150, 250});
  EXPECT_EQ(PlayerCar.goalPasses, 0);
  EXPECT_EQ(PlayerCar.backwardPasses, 1);
  // Cleared by hand; otherwise the next forward crossing would only cancel this pass, as in the
  // test above.
  PlayerCar.backwardPasses = 0;
  DriveThrough({250, 150, 50, -50});
  EXPECT_EQ(PlayerCar.goalPasses, 1);
  // The halfway pair is swapped as well: frame 5 at z 1150 comes before frame 4 at z 1050.
  DriveThrough({1250, 1150, 1050, 950});
  EXPECT_EQ(PlayerCar.halfwayPassed, 1);
}

TEST_F(CarGoalTest, ARetiringCarCountsNothing) {
  UseCourse(GateCourse());
  Car0OnGateCourse(0);
  // A car in RetireDone does not even move its gate state.
  PlayerCar.retireState = RetireDone;
  DriveThrough({-50, 50, 150, 250});
  EXPECT_EQ(PlayerCar.goalPasses, 0);
  EXPECT_EQ(PlayerCar.goalGateState, 0);
}

TEST_F(CarGoalTest, StoryGatesCountEachMoveAndEachRound) {
  UseCourse(GateCourse());
  Car0OnGateCourse(0);
  StoryGateRecord = {0, 0};
  auto at = [](float z) {
    PlayerCar.position = Vec3f{0, 23, z};
    CheckStoryGates();
  };
  // z 2050 is on frame 8, the first story gate: the state goes to 2 and the record's flag is set.
  at(2050);
  EXPECT_EQ(PlayerCar.storyGateState, 2);
  EXPECT_EQ(StoryGateRecord.flag, 1);
  at(2450);  // the third gate out of turn: nothing
  EXPECT_EQ(PlayerCar.storyGateState, 2);
  // The remaining gates, taken in order, each count a move; the fourth brings the state back to 0.
  at(2250);
  at(2450);
  at(2650);
  EXPECT_EQ(PlayerCar.storyGateState, 0);
  EXPECT_EQ(PlayerCar.storyGatePasses, 4);
  EXPECT_EQ(StoryGateRecord.count, 4);
}

TEST_F(CarGoalTest, MileageOnlyWhileRacingAndSmallerOnCourse13) {
  SetUpTestCar(0, 0, 0);
  RacePhase = RacePhaseRacing;
  PlayerCar.prevPosition = Vec3f{0, 0, 0};
  PlayerCar.movedPosition = Vec3f{0, 0, 4400};
  // mileageRaw grows by the distance from prevPosition to movedPosition divided by 100 (4400 gives
  // 44), and mileage is trunc(raw / 44).
  UpdateMileage();
  EXPECT_DOUBLE_EQ(PlayerCar.mileageRaw, 44.0);
  EXPECT_EQ(PlayerCar.mileage, 1);
  // On course 13 raw 88 gives 88 / 44 = 2, which is divided again by 1.153 and truncated to 1.
  RaceSettings.course = 13;
  UpdateMileage();
  EXPECT_EQ(PlayerCar.mileage, 1);  // trunc(2 / 1.153)
  for (int i = 0; i < 2; ++i) UpdateMileage();
  EXPECT_EQ(PlayerCar.mileage, 3);  // trunc(4 / 1.153)
  // Once the race has a result, nothing more is added, so raw stays at 4 x 44 = 176.
  RaceResult = RaceWin;
  UpdateMileage();
  EXPECT_DOUBLE_EQ(PlayerCar.mileageRaw, 176.0);
}

TEST_F(CarGoalTest, WearByDriftState) {
  struct Case {
    const char* name;
    bool accel;
    double left, right;
    int driftLeft, driftRight;
    double slip, speed, loss;
  } cases[] = {
      {"straight", false, 0, 0, 0, 0, 0.3, 100, 100.0 / 100 * 1 / 8000},
      {"straight with the accelerator", true, 0, 0, 0, 0, 0.3, 100, 100.0 / 100 * 2 / 8000},
      {"steering", true, 0.5, 0.2, 0, 0, 0.3, 100, (0.5 + 1) * 4 / 2000},
      {"drift state 1", false, 0.5, 0, 1, 0, 0.3, 100, (0.09 + 1) * 1 / 2000},
      {"drift state 2", true, 0.5, 0, 2, 0, 0.3, 100, (0.09 + 1) * 4 / 750},
      {"states 2 and 1: state 1 counts", true, 0.5, 0, 2, 1, 0.3, 100, (0.09 + 1) * 4 / 2000},
      {"drift state 3", false, 0.5, 0, 3, 0, 0.3, 100, (0.09 + 1) / 750},
  };
  // The losses show the rule at speed 100: the accelerator doubles straight-line wear and gives
  // steering and drift a factor of 4. Drift uses 1 + slip squared (0.3 squared is 0.09). Divisors
  // are 8000 straight, 2000 steering or drift state 1, and 750 drift states 2 and 3; a state 1 on
  // either side outranks a state 2.
  for (const auto& k : cases) {
    ResetCarWorld();
    SetUpTestCar(0, 0, 0);
    SetInputs({.accel = k.accel});
    PlayerCar.steerLeft = k.left;
    PlayerCar.steerRight = k.right;
    PlayerCar.driftLeft = static_cast<int16_t>(k.driftLeft);
    PlayerCar.driftRight = static_cast<int16_t>(k.driftRight);
    PlayerCar.slipAngle = k.slip;
    UpdateWearValue(k.speed);
    // wearValue starts each case at 100, so 100 minus the result is one call's loss.
    EXPECT_NEAR(100 - PlayerCar.wearValue, k.loss, 1e-12) << k.name;
  }
  // A value below 0 is clamped back to 0.
  PlayerCar.wearValue = -1;
  UpdateWearValue(100);
  EXPECT_EQ(PlayerCar.wearValue, 0.0);
}

TEST_F(CarGoalTest, BrakeDiscsGlowWhileBraking) {
  SetUpTestCar(0, 0, 0);
  std::vector<TestFrame> wheel(1);
  wheel[0].Floor(-1, 1, -1, 1, 0);
  // Each wheel slot gets a model of its own, and the models are freed at the end of the test.
  for (int& w : PlayerModels.wheelModels) w = LoadTestModel(wheel);
  PlayerCar.shownSpeed = 80;
  SetInputs({.brake = true});
  for (int f = 0; f < 150; ++f) UpdateBrakeDiscGlow();
  // 150 frames of braking at shown speed 80 bring the glow to its cap of 1.
  EXPECT_EQ(PlayerCar.brakeDiscGlow, 1.0);
  SetInputs({});
  UpdateBrakeDiscGlow();
  // Without the brake the glow falls by 0.005 in a frame.
  EXPECT_NEAR(PlayerCar.brakeDiscGlow, 0.995, 1e-12);
  for (int w : PlayerModels.wheelModels) DeleteModel(w);
}

}  // namespace
