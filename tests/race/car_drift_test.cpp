// Drift start, boost gauge and effective top speeds. Car 0: FR (drive type
// 2), 1230 mm high, boost trim 0.1, 1330 kg; Body level 5 gives E = 1.
#include <gtest/gtest.h>

#include <utility>

#include "race/car_drift.h"
#include "tests/race/car_test_env.h"

namespace {

using CarDriftTest = CarTest;

// Puts car 0 on an automatic box, racing at 100 km/h in gear 3. The shown speed is set directly so
// the boost rules can read 100 without a frame having run; 100 is above the gauge's floor of 130 /
// 1.5 ≈ 86.7 that is tested further down.
void DriftReadyCar() {
  SetUpTestCar(0, 0, 0);
  PlaceTestCar({0, 23, 0}, {0, 0, 1});
  SetRacing();
  PlayerCar.speed = SpeedOf(100);
  PlayerCar.shownSpeed = 100;
  PlayerCar.gear = 3;
  // The round opens both windows (15 frames); long past the start they are shut.
  PlayerCar.driftWindowLeft = PlayerCar.driftWindowRight = 0;
}

// Steers left for `frames` frames with the accelerator, taps the brake
// (accelerator released) in one frame, then accelerates `wait` frames later.
void TapAndGo(int wait, bool accelAtTap = false) {
  // Five frames of left steer with the accelerator come first, so the tap lands on a car that is
  // already turning left.
  for (int f = 0; f < 5; ++f) CarFrame({.left = 1000, .accel = true});
  CarFrame({.left = 1000, .accel = accelAtTap, .brake = true});
  // With wait 1 this loop runs zero times and the accelerator comes in the very next frame. With
  // wait 12 there are 11 coasting frames, and the accelerator falls in the 12th frame after the
  // tap.
  for (int f = 1; f < wait; ++f) CarFrame({.left = 1000});
  CarFrame({.left = 1000, .accel = true});
}

TEST_F(CarDriftTest, ABrakeTapThenTheAcceleratorStartsALeftDrift) {
  UseCourse(FlatCourseFrames());
  DriftReadyCar();
  TapAndGo(1);
  // A left start sets the left state and the peak to 1, sets the latch, and shuts the window
  // again.
  EXPECT_EQ(PlayerCar.driftLeft, 1);
  EXPECT_EQ(PlayerCar.driftRight, 0);
  EXPECT_EQ(PlayerCar.driftLatch, 1);
  EXPECT_EQ(PlayerCar.driftPeak, 1);
  EXPECT_EQ(PlayerCar.driftWindowLeft, 0);
}

TEST_F(CarDriftTest, TheWindowIsOpenFor12FramesAfterTheTap) {
  // The tap sets 15 and the same frame takes one off; a start needs more than 1.
  for (int wait : {12, 13}) {
    ResetCarWorld();
    UseCourse(FlatCourseFrames());
    DriftReadyCar();
    TapAndGo(wait);
    // The window holds 14 after the tap frame and each coasting frame takes one off. So at the
    // accelerator frame 3 remain for wait 12 and 2 for wait 13, which is the boundary this case
    // pins.
    EXPECT_EQ(PlayerCar.driftLeft, wait == 12 ? 1 : 0) << "accelerator " << wait << " frames after the tap";
  }
}

TEST_F(CarDriftTest, NoDriftInTheFirst600MsNorFromATapWithTheAcceleratorHeld) {
  UseCourse(FlatCourseFrames());
  DriftReadyCar();
  RaceTimers.raceFrameCount = 20;  // the race clock stays at or below 600 ms for the next 16 frames
  TapAndGo(1);
  EXPECT_LE(RaceTimers.totalMs, 600 + 17);
  EXPECT_EQ(PlayerCar.driftLeft, 0);

  // The world is reset so that the first half's timers and drift state do not carry over. This
  // time the accelerator is held through the tap, and that tap must not arm a start.
  ResetCarWorld();
  UseCourse(FlatCourseFrames());
  DriftReadyCar();
  TapAndGo(1, /*accelAtTap*/ true);
  EXPECT_EQ(PlayerCar.driftLeft, 0);
}

TEST_F(CarDriftTest, ADriftStartsOnlyOnceTheRaceTimeIsPast600Ms) {
  // 600 ms gives no drift and 601 ms does, so the race time must be strictly above 600.
  for (const auto& [ms, want] : {std::pair{600, 0}, std::pair{601, 1}}) {
    ResetCarWorld();
    UseCourse(FlatCourseFrames());
    DriftReadyCar();
    for (int f = 0; f < 5; ++f) CarFrame({.left = 1000, .accel = true});
    CarFrame({.left = 1000, .brake = true});
    RaceTimers.totalMs = ms;  // the race time the next car step reads
    // SetInputs and UpdatePlayerCar run only the car step, so no timer update comes between
    // setting totalMs and the step that reads it.
    SetInputs({.left = 1000, .accel = true});
    UpdatePlayerCar();
    EXPECT_EQ(PlayerCar.driftLeft, want) << ms << " ms";
  }
}

TEST_F(CarDriftTest, ASecondTapDeepensAndAnOppositeTapSwitchesOnceTheLatchIsClear) {
  // Each case seeds a left drift already in progress, varying the latch and the tap's side. A
  // same-side tap deepens the drift to state 3. An opposite tap starts a right drift at state 2
  // only when the latch is clear.
  struct Case {
    const char* name;
    int latch;
    bool opposite;
    int wantLeft, wantRight;
  } cases[] = {
      {"same side: state 3", 1, false, 3, 0},
      {"opposite side, latch clear: state 2", 0, true, 1, 2},
      {"opposite side, latch set: nothing", 1, true, 1, 0},
  };
  for (const Case& k : cases) {
    ResetCarWorld();
    UseCourse(FlatCourseFrames());
    DriftReadyCar();
    PlayerCar.driftLeft = 1;
    PlayerCar.driftPeak = 1;
    PlayerCar.driftFrames = 30;
    PlayerCar.driftLatch = static_cast<int16_t>(k.latch);
    PlayerCar.steerLeft = 0.8;
    PlayerCar.slipAngle = 0.3;
    PlayerCar.slipBlend = 0.5;
    // The tap arms the window; the start comes with the accelerator (the
    // steering rules of the same frames may move the amounts but not the states).
    if (k.opposite) {
      CarFrame({.right = 1000, .brake = true});
      SetInputs({.right = 1000, .accel = true});
    } else {
      CarFrame({.left = 1000, .brake = true});
      SetInputs({.left = 1000, .accel = true});
    }
    // Only the drift and boost step runs here, so the states checked come from this call alone.
    UpdateDriftAndBoost();
    EXPECT_EQ(PlayerCar.driftLeft, k.wantLeft) << k.name;
    EXPECT_EQ(PlayerCar.driftRight, k.wantRight) << k.name;
    // The peak follows the larger of the two side states.
    EXPECT_EQ(PlayerCar.driftPeak, std::max(k.wantLeft, k.wantRight)) << k.name;
  }
}

TEST_F(CarDriftTest, BoostGainPerFrame) {
  // (1230 − 1000)² / 10000 / 1e8 = 5.29e-8.
  const double h = 230.0 * 230.0 / 10000 / 1e8;  // height 1230
  const double j = 0.1 / 100000;                 // trim 0.1
  // Frames 30 stand for the early phase and 100 for the main one. A slip of exactly 0.45 counts as
  // neither above nor below and gains nothing, and past 180 frames nothing is gained. A peak of 0
  // divides like 1.
  struct Case {
    const char* name;
    bool early;
    int frames, drive;
    double slip, height, trim;
    int body, peak;
    double want;
  } cases[] = {
      {"early, slip above 0.45, FR", true, 30, 2, 0.5, 1230, 0.1, 5, 1, 1e-6 + 5e-6},
      {"early, slip below, FR", true, 30, 2, 0.3, 1230, 0.1, 5, 1, 1e-6 + 3e-6},
      {"early, slip below, 4WD", true, 30, 1, 0.3, 1230, 0.1, 5, 1, 5e-6},
      {"early, FF, slip above", true, 30, 0, 0.5, 1230, 0.1, 5, 1, 3e-6 + 5e-6},
      {"main, slip above, FR", false, 100, 2, 0.5, 1230, 0.1, 5, 1, 1.2e-6 + 8e-6 + h + j},
      {"main, slip below, FR", false, 100, 2, 0.3, 1230, 0.1, 5, 1, 1.2e-6 + 6e-6},
      {"main, slip below, 4WD", false, 100, 1, 0.3, 1230, 0.1, 5, 1, 8.4e-6},
      {"slip exactly 0.45", false, 100, 2, 0.45, 1230, 0.1, 5, 1, 0},
      {"after 180 frames", false, 181, 2, 0.5, 1230, 0.1, 5, 1, 0},
      {"peak 3: a third", false, 100, 2, 0.3, 1230, 0.1, 5, 3, (1.2e-6 + 6e-6) / 3},
      {"Body 3: E = 3", false, 100, 2, 0.3, 1230, 0.1, 3, 1, (1.2e-6 + 6e-6) / 3},
      {"height term clamped", false, 100, 2, 0.5, 3000, 0.1, 5, 1, 1.2e-6 + 8e-6 + 3e-6 + j},
      {"negative trim x 10", false, 100, 2, 0.5, 1000, -0.1, 5, 1, 1.2e-6 + 8e-6 - 1e-5},
      {"trim clamped below", false, 100, 2, 0.5, 1000, -0.5, 5, 1, 1.2e-6 + 8e-6 - 2e-5},
      {"trim clamped above", false, 100, 2, 0.5, 1000, 2.0, 5, 1, 1.2e-6 + 8e-6 + 9e-6},
      {"peak 0 counts as 1", false, 100, 2, 0.3, 1230, 0.1, 5, 0, 1.2e-6 + 6e-6},
  };
  // With 0.0 as the first argument, the returned value is the frame's gain alone.
  for (const auto& k : cases) {
    EXPECT_NEAR(GainDriftBoost(0.0, k.early, k.frames, k.drive, k.slip, k.height, k.trim, k.body, k.peak), k.want,
                1e-15)
        << k.name;
  }
}

TEST_F(CarDriftTest, CatchUpBoost) {
  // b2 = 0.1 × 100 / 1.5 ≈ 6.67, so the divisor is 120 − 6.67 ≈ 113.3, and 20 m behind gives 0.01
  // / 113.3 × 20 ≈ 0.00176. A trim of 1.8 makes b2 = 120, and with the divisor at 0 the case
  // expects the 0.01 maximum.
  const double b2 = 0.1 * 100 / 1.5;
  struct Case {
    const char* name;
    int phase;
    double lead, trim;
    int level;
    double want;
  } cases[] = {
      {"level 0: always the maximum", 1, 50, 0.1, 0, 0.01},
      {"level 0 before the start too", 0, 0, 0.1, 0, 0.01},
      {"20 m behind", 1, -20, 0.1, 2, -(0.01 / (120 - b2) * -20)},
      {"20 m behind a level-1 rival", 1, -20, 0.1, 1, -(0.01 / (120 - b2) * -20) * 1.5},
      {"10 m behind is not enough (N = -10)", 1, -10, 0.1, 2, 0},
      {"ahead", 1, 30, 0.1, 2, 0},
      {"before the start", 0, -200, 0.1, 2, 0},
      {"far behind: clamped", 1, -5000, 0.1, 2, 0.01},
      {"trim -0.3: N = -20 - (-20) = 0", 1, -5, -0.3, 2, -(0.01 / 140 * -5)},
      {"trim 1.8: the divisor is 0", 1, -20, 1.8, 2, 0.01},
  };
  for (const auto& k : cases) EXPECT_NEAR(CatchUpBoost(k.phase, k.lead, k.trim, k.level), k.want, 1e-15) << k.name;
}

TEST_F(CarDriftTest, TopSpeedTerms) {
  EXPECT_DOUBLE_EQ(BoostSpeedBonus(0.005, 0.002, 0), 15.0);
  EXPECT_DOUBLE_EQ(BoostSpeedBonus(0.002, 0.005, 2), 15.0);
  EXPECT_DOUBLE_EQ(BoostSpeedBonus(0.005, 0.0, 3), 10.0);
  EXPECT_DOUBLE_EQ(BoostSpeedBonus(0.01, 0.0, 0), 20.0);
  EXPECT_DOUBLE_EQ(BoostSpeedBonus(0.0, 0.0, 0), 0.0);
  // Above 1000 kg the excess over 50 is divided by 2.9: 560 / 50 = 11.2, and 11.2 / 2.9 ≈ 3.86.
  EXPECT_NEAR(WeightSpeedBonus(1560), 560.0 / 50 / 2.9, 1e-12);  // 3.86
  // Below 1000 kg the term stays undivided: −300 / 50 = −6.
  EXPECT_NEAR(WeightSpeedBonus(700), -6.0, 1e-12);
  EXPECT_EQ(WeightSpeedBonus(1000), 0.0);
}

TEST_F(CarDriftTest, ALevel0OpponentRaisesEveryTopSpeedBy20) {
  UseCourse(FlatCourseFrames());
  DriftReadyCar();
  RaceSettings.timeAttack = 0;
  OpponentDriver.level = 0;
  UpdateDriftAndBoost();
  // A level-0 rival gives the maximum catch-up of 0.01, which shows as 1000 on the meter (a scale
  // of 1e5). BoostSpeedBonus(0.01, …) = 20 is the +20 on each top speed, so gear 1 becomes 38 + 20
  // + 2.28 ≈ 60.28.
  EXPECT_EQ(PlayerCar.catchUp, 0.01);
  EXPECT_EQ(PlayerCar.catchUpMeter, 1000);
  const double w = 6.6 / 2.9;
  const double table[5] = {38, 85, 126, 147, 171};
  for (int g = 1; g <= 5; ++g) EXPECT_DOUBLE_EQ(PlayerCar.gearTop[g], table[g - 1] + 20 + w);
  // In a time attack the catch-up keeps its value.
  RaceSettings.timeAttack = 1;
  // A value below the maximum shows that the time attack leaves the catch-up untouched rather than
  // setting it to 0.01 again.
  PlayerCar.catchUp = 0.004;
  UpdateDriftAndBoost();
  EXPECT_EQ(PlayerCar.catchUp, 0.004);
}

TEST_F(CarDriftTest, TheGaugeFillsWhileDriftingAndOnlyOffTheNoBoostGround) {
  std::vector<TestFrame> frames = FlatCourseFrames();
  // Frame 6's floor spans x ±10000 and z 5000 to 6000 with flag 1, which marks it as no-boost
  // ground. The car at z 0 starts off it.
  frames[6].Floor(-10000, 10000, 5000, 6000, 1);  // no-boost ground ahead
  UseCourse(frames);
  DriftReadyCar();
  PlayerCar.driftLeft = 1;
  PlayerCar.driftPeak = 1;
  // With 99 frames the step counts the 100th, which is main-phase gain: at slip 0.3 that is 1.2e-6
  // + 6e-6 = 7.2e-6.
  PlayerCar.driftFrames = 99;
  PlayerCar.slipAngle = 0.3;
  UpdateDriftAndBoost();
  EXPECT_EQ(PlayerCar.driftFrames, 100);
  EXPECT_NEAR(PlayerCar.boostGauge, 1.2e-6 + 6e-6, 1e-15);
  EXPECT_EQ(PlayerCar.boostMeter, 0);  // trunc(0.72)
  // Over the no-boost ground: frames still count, nothing gained.
  PlayerCar.position.z = 5500;
  const double before = PlayerCar.boostGauge;
  UpdateDriftAndBoost();
  EXPECT_EQ(PlayerCar.overNoBoostGround, 1);
  EXPECT_EQ(PlayerCar.driftFrames, 101);
  EXPECT_EQ(PlayerCar.boostGauge, before);
  // Too slow (not above 130 / 1.5): nothing either.
  PlayerCar.position.z = 0;
  // Exactly 130 / 1.5 fails the strictly-above test.
  PlayerCar.shownSpeed = 130 / 1.5;
  UpdateDriftAndBoost();
  EXPECT_EQ(PlayerCar.boostGauge, before);
}

TEST_F(CarDriftTest, WallHitsDrainAndTheGaugeIsClampedToTheFloatBound) {
  UseCourse(FlatCourseFrames());
  DriftReadyCar();
  PlayerCar.boostGauge = 0.005;
  PlayerCar.wallHitFrames = 1;
  UpdateDriftAndBoost();
  // The wall drain is 6.6e-5 less 3 × trim / 100000: 6.6e-5 − 3e-6 = 6.3e-5.
  EXPECT_NEAR(PlayerCar.boostGauge, 0.005 - (6.6e-5 - 0.1 / 100000 * 3), 1e-15);
  PlayerCar.wallHitFrames = 0;
  PlayerCar.boostGauge = 0.02;
  UpdateDriftAndBoost();
  // The clamp is the float nearest 0.01. Its meter is trunc(0.0099999997 × 1e5) = 999, not 1000.
  EXPECT_EQ(PlayerCar.boostGauge, 0.009999999776482582);
  EXPECT_EQ(PlayerCar.boostMeter, 999);
  PlayerCar.boostGauge = -1;
  // A negative gauge is raised to 0.
  UpdateDriftAndBoost();
  EXPECT_EQ(PlayerCar.boostGauge, 0.0);
}

TEST_F(CarDriftTest, RevZoneScore) {
  // The expected scores follow from the cases. Zone 0 takes gear / 12 and zone 1 leaves the score
  // unchanged. Zone 2 adds (6 − gear) / 18 and zone 3 takes (6 − gear) / 5. The score is clamped
  // to −50..1000, and the shown value truncates toward zero, so 9.75 shows 9.
  struct Case {
    int zone, gear;
    double start, want;
    int shown;
  } cases[] = {
      {0, 3, 10, 10 - 3 / 12.0, 9},
      {1, 3, 10, 10, 10},
      {2, 3, 10, 10 + (6 - 3) / 18.0, 10},
      {3, 3, 10, 10 - (6 - 3) / 5.0, 9},
      {3, 5, -49.9, -50, -50},  // shown -50.1 truncates to -50, then the clamp
      {2, 1, 999.9, 1000, 1000},
  };
  for (const auto& k : cases) {
    ResetCarWorld();
    UseCourse(FlatCourseFrames());
    DriftReadyCar();
    PlayerCar.gear = static_cast<int16_t>(k.gear);
    PlayerCar.shiftScore = k.start;
    RevMeter.revMeterZone = k.zone;
    UpdateDriftAndBoost();
    EXPECT_NEAR(PlayerCar.shiftScore, k.want, 1e-12) << "zone " << k.zone;
    EXPECT_EQ(PlayerCar.shiftScoreShown, k.shown) << "zone " << k.zone;
  }
}

}  // namespace
