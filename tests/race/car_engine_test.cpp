// Engine and gearbox of the player's car: the values come from the constant
// tables by hand (car 0: 5 gears, 1330 kg, 4285 mm long, 1760 mm wide; course
// 0: reference speed 130 km/h; tuning levels 5 unless a case says otherwise).
#include <gtest/gtest.h>

#include "race_view/race_lights.h"
#include "race_view/result_pages.h"
#include "tests/race/car_test_env.h"

namespace {

using CarEngineTest = CarTest;

// Car 0, automatic unless said, racing on a flat course at `kmh` in `gear`.
void RacingCar0(double kmh, int gear, int transmission = 0) {
  SetUpTestCar(0, 0, transmission);
  PlaceTestCar({0, 23, 0}, {0, 0, 1});
  SetRacing();
  PlayerCar.speed = SpeedOf(kmh);
  PlayerCar.gear = static_cast<int16_t>(gear);
}

TEST_F(CarEngineTest, EffectiveTopSpeedsOfCar0AreTheTableAndTheWeightTerm) {
  UseCourse(FlatCourseFrames());
  RacingCar0(60, 2);
  CarFrame({});
  // (1330 - 1000) / 100000 x 2000 = 6.6, divided by 2.9 as it is positive.
  const double w = 6.6 / 2.9;
  const double table[5] = {38, 85, 126, 147, 171};
  for (int g = 1; g <= 5; ++g) EXPECT_DOUBLE_EQ(PlayerCar.gearTop[g], table[g - 1] + w) << "gear " << g;
}

// Automatic shift points: up at gearTop[g] - 5 (reached), down when
// gearTop[g - 1] - 10 is above the shown speed.
struct ShiftCase {
  const char* name;
  int gear;
  double kmh;
  int want;
};

class AutomaticShift : public CarTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(AutomaticShift, ShiftsAtTheTopSpeedsOfTheFrame) {
  const ShiftCase& k = GetParam();
  UseCourse(FlatCourseFrames());
  RacingCar0(k.kmh, k.gear);
  // The top speeds the previous frame left: 40, 85, 125, 145, 170.
  const double tops[8] = {0, 40, 85, 125, 145, 170, 0, 0};
  for (int g = 0; g < 8; ++g) PlayerCar.gearTop[g] = tops[g];
  CarFrame({});
  EXPECT_EQ(PlayerCar.gear, k.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutomaticShift,
    ::testing::Values(ShiftCase{"gear 1 at 35 (40 - 5) shifts up", 1, 35, 2},
                      ShiftCase{"gear 1 at 34.75 stays", 1, 34.75, 1},
                      ShiftCase{"gear 2 at 80 shifts up", 2, 80, 3},
                      ShiftCase{"gear 4 at 140 shifts up", 4, 140, 5},
                      ShiftCase{"gear 5 is the top gear", 5, 168, 5},
                      ShiftCase{"gear 3 at 74.75 (85 - 10 above it) shifts down", 3, 74.75, 2},
                      ShiftCase{"gear 3 at 75 stays", 3, 75, 3},
                      ShiftCase{"gear 2 at 20 (gear 1's 40 - 10 above it) shifts down", 2, 20, 1},
                      ShiftCase{"gear 1 never shifts down", 1, 0.25, 1}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// At exactly a gear's top speed the over-speed braking acts in gears 1 to 4
// and not in 5 to 7 (coasting, manual box, so no shift interferes).
TEST_F(CarEngineTest, OverSpeedAtExactlyTheTopSpeedBrakesOnlyInGears1To4) {
  for (int g = 1; g <= 7; ++g) {
    ResetCarWorld();
    UseCourse(FlatCourseFrames());
    RacingCar0(80, g, 1);
    PlayerCar.gearTop[g] = 80;
    const double before = PlayerCar.speed;
    CarFrame({});
    const double want = PlayerCar.coastDecel + (g <= 4 ? PlayerCar.overspeedDecel : 0.0);
    EXPECT_NEAR(before - PlayerCar.speed, want, 1e-12) << "gear " << g;
  }
}

TEST_F(CarEngineTest, AnUpshiftRunsTheNewGearsBlockInTheSameFrame) {
  UseCourse(FlatCourseFrames());
  RacingCar0(80, 2);
  PlayerCar.gearTop[2] = 85;
  PlayerCar.gearTop[3] = 125;
  PlayerCar.pitchFactor = 0.8;
  ComputeGearAccel();
  const double before = PlayerCar.speed;
  CarFrame({.accel = true});
  EXPECT_EQ(PlayerCar.gear, 3);
  EXPECT_EQ(PlayerCar.gearSound, 1);
  // Straight band: slot 1 in gear 2, then slot 2 in gear 3, both (base -
  // accelOffset 0.00015) x pitch factor 0.8.
  const double slot1 = (static_cast<double>(0.102f) - 0.00015) * 0.8;
  const double slot2 = (static_cast<double>(0.07f) - 0.00015) * 0.8;
  EXPECT_NEAR(PlayerCar.speed - before, slot1 + slot2, 1e-12);
  // The request lasts its frame: the next car step ends it, and moves a
  // gutter just entered on to running.
  PlayerCar.gutterSound = 1;
  CarFrame({});
  EXPECT_EQ(PlayerCar.gearSound, 0);
  EXPECT_EQ(PlayerCar.gutterSound, 2);
}

TEST_F(CarEngineTest, Car0ReachesAndHoldsEachGearsTopSpeedWithAManualBox) {
  UseCourse(FlatCourseFrames());
  RacingCar0(0, 1, 1);
  for (int g = 1; g <= 5; ++g) {
    PlayerCar.gear = static_cast<int16_t>(g);
    // The top gear's slots shrink near its top speed (the top-gear factor).
    for (int f = 0; f < (g == 5 ? 6000 : 1500); ++f) CarFrame({.accel = true});
    ASSERT_EQ(PlayerCar.gear, g);
    // The last drive step starts below the top, an over-speed step follows
    // once at or above it: the shown speed stays within one step of the top.
    EXPECT_NEAR(PlayerCar.shownSpeed, PlayerCar.gearTop[g], 1.0) << "gear " << g;
  }
}

struct ManualCase {
  const char* name;
  int gear;
  bool up, down;
  int lock;
  int want;
};

class ManualShift : public CarTest, public ::testing::WithParamInterface<ManualCase> {};

TEST_P(ManualShift, FollowsTheKeysAndTheLock) {
  const ManualCase& k = GetParam();
  UseCourse(FlatCourseFrames());
  RacingCar0(60, k.gear, 1);
  PlayerCar.shiftLock = static_cast<int16_t>(k.lock);
  PlayerCar.shiftLockFrames = 2;
  CarFrame({.shiftUp = k.up, .shiftDown = k.down});
  EXPECT_EQ(PlayerCar.gear, k.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManualShift,
    ::testing::Values(ManualCase{"up", 2, true, false, 0, 3}, ManualCase{"down", 3, false, true, 0, 2},
                      ManualCase{"up and down together go down only", 3, true, true, 0, 2},
                      ManualCase{"locked", 3, true, false, 1, 3},
                      ManualCase{"not above the top gear", 5, true, false, 0, 5},
                      ManualCase{"not below gear 1", 1, false, true, 0, 1},
                      ManualCase{"no key, no automatic shift", 2, false, false, 0, 2}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(CarEngineTest, TheShiftLockHoldsSixFramesAfterAShift) {
  UseCourse(FlatCourseFrames());
  RacingCar0(60, 2, 1);
  CarFrame({.shiftUp = true});
  ASSERT_EQ(PlayerCar.gear, 3);
  for (int f = 1; f <= 6; ++f) {
    CarFrame({.shiftUp = true});
    EXPECT_EQ(PlayerCar.gear, 3) << "frame " << f;
  }
  CarFrame({.shiftUp = true});  // the lock counter passes 6 in this frame
  EXPECT_EQ(PlayerCar.gear, 4);
}

// Speed changes of one frame in gear 4 (top 145), on a flat course; the
// slot and brake values are the round's (brakeDecel of steer level 5:
// 0.23 + 0.01 - 0.0165 = 0.2235).
struct SpeedCase {
  const char* name;
  double kmh;
  bool accel, brake;
  double delta;
};

class EngineSpeedStep : public CarTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(EngineSpeedStep, AddsWhatTheRulesGive) {
  const SpeedCase& k = GetParam();
  UseCourse(FlatCourseFrames());
  RacingCar0(k.kmh, 4, /*manual*/ 1);
  for (int g = 1; g <= 5; ++g) PlayerCar.gearTop[g] = 60 + 30 * g;  // 90 120 150 180 210
  const double before = PlayerCar.speed;
  CarFrame({.accel = k.accel, .brake = k.brake});
  EXPECT_NEAR(PlayerCar.speed - before, k.delta, 1e-12);
}

const double kCoast = -0.035;
const double kBrake = -(0.23 + 0.01 - (1330.0 - 1000) / 10000 * 0.5);

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineSpeedStep,
    ::testing::Values(
        SpeedCase{"no pedal coasts", 100, false, false, kCoast},
        SpeedCase{"brake at exactly the reference speed only coasts", 130, false, true, kCoast},
        SpeedCase{"brake above the reference speed", 131, false, true, kCoast + kBrake},
        SpeedCase{"brake below the reference speed takes a third", 100, false, true, kCoast + kBrake / 3},
        SpeedCase{"accelerator and brake above: coast only", 140, true, true, kCoast},
        SpeedCase{"accelerator and brake below: coast only", 100, true, true, kCoast},
        SpeedCase{"accelerator in gear 4, straight: slot 3",
                  100, true, false, (static_cast<double>(0.043f) - 0.00015) * 1.0}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(CarEngineTest, AStandingAutomaticCarCreepsAndAManualOneDoesNot) {
  UseCourse(FlatCourseFrames());
  RacingCar0(0, 1, 0);
  CarFrame({});
  // Creep 0.1f, then nothing to coast from (a negative speed is 0 after the
  // top-gear step, and coasting came first).
  EXPECT_DOUBLE_EQ(PlayerCar.speed, -0.035 + static_cast<double>(0.1f));
  RacingCar0(0, 1, 1);
  CarFrame({});
  EXPECT_EQ(PlayerCar.speed, 0.0);
}

TEST_F(CarEngineTest, DriftSpeedLossByWidth) {
  struct Case {
    double width;
    double k;
  } cases[] = {{1760, -0.02}, {1700, 0.0}, {1690, 0.01}, {1600, 0.02}};
  for (const Case& k : cases) {
    UseCourse(FlatCourseFrames());
    RacingCar0(100, 3, /*manual*/ 1);  // at least 130 - 40
    for (int g = 1; g <= 5; ++g) PlayerCar.gearTop[g] = 60 + 30 * g;
    PlayerCar.carSpec.width = k.width;
    PlayerCar.driftLeft = 1;
    PlayerCar.steerLeft = 0.8;
    PlayerCar.steerRight = 0.2;
    const double before = PlayerCar.speed;
    CarFrame({});
    const double loss = 0.8 * 0.8 * 0.8 * (0.035 + k.k) * 0.5;
    EXPECT_NEAR(before - PlayerCar.speed, 0.035 + loss, 1e-12) << "width " << k.width;
  }
}

TEST_F(CarEngineTest, TopGearFactor) {
  struct Case {
    int gearType, gear;
    double top, shown, length, want;
  } cases[] = {
      {0, 5, 170, 170 - 15.06, 4285, 1.0},  // x = 15 - L exactly (L = -0.06): 16 - L - x = 1
      {0, 5, 170, 160, 4285, 16.06 - 10},    // x = 10
      {0, 5, 170, 150, 4285, 1.0},           // x = 20: beyond 15 - L
      {0, 4, 170, 160, 4285, 1.0},           // not the top gear
      {0, 5, 170, 175, 4285, 16.06 + 5},     // above the top: x = -5
      {4, 3, 170, 165, 6000, 16 - 5 - 5.0},  // L clamped to 5; a 3-gear car in its top gear
      {3, 7, 170, 160, 3000, 16 + 5 - 10.0},  // L clamped to -5
  };
  for (const auto& k : cases) {
    EXPECT_NEAR(TopGearFactorFor(k.gearType, k.gear, k.top, k.shown, k.length), k.want, 1e-9)
        << "type " << k.gearType << " gear " << k.gear << " shown " << k.shown;
  }
}

TEST_F(CarEngineTest, SlotChoiceByGearAndBand) {
  struct Case {
    int gear, band;
    bool above;
    int slot, scale;
  } cases[] = {
      {1, BandStraight, false, 0, SlotWhole}, {1, BandHard, false, 0, SlotWhole},
      {1, BandWall, false, 0, SlotWhole},     {2, BandStraight, false, 1, SlotWhole},
      {2, BandModerate, false, 7, SlotWhole}, {2, BandHard, false, 2, SlotWhole},
      {2, BandWall, false, 2, SlotWhole},     {3, BandStraight, false, 2, SlotWhole},
      {3, BandModerate, false, 8, SlotWhole}, {3, BandHard, false, 8, SlotTwoThirds},
      {3, BandWall, false, 8, SlotWhole},     {4, BandHard, false, 9, SlotHalf},
      {4, BandWall, false, 9, SlotWhole},     {5, BandStraight, false, 4, SlotWhole},
      {5, BandModerate, false, 10, SlotWhole}, {5, BandHard, false, 10, SlotNone},
      {5, BandHard, true, 10, SlotHalf},      {6, BandHard, true, 11, SlotHalf},
      {7, BandStraight, false, 6, SlotWhole}, {7, BandHard, false, 12, SlotNone},
      {7, BandWall, false, 12, SlotWhole},
  };
  for (const auto& k : cases) {
    const AccelSlotUse use = AccelSlotForGear(k.gear, k.band, k.above);
    EXPECT_EQ(use.slot, k.slot);
    EXPECT_EQ(use.scale, k.scale) << "gear " << k.gear << " band " << k.band << " above " << k.above;
  }
  // Bands: wall contact first; straight below half the limit on both sides.
  EXPECT_EQ(SteerBandOf(1, 0, 0, 1.0), BandWall);
  EXPECT_EQ(SteerBandOf(0, 0.49, 0.0, 1.0), BandStraight);
  EXPECT_EQ(SteerBandOf(0, 0.5, 0.0, 1.0), BandModerate);
  EXPECT_EQ(SteerBandOf(0, 0.0, 0.99, 1.0), BandModerate);
  EXPECT_EQ(SteerBandOf(0, 1.0, 0.0, 1.0), BandHard);
}

TEST_F(CarEngineTest, AccelerationTableOfTheGearTypes) {
  SetUpTestCar(0, 0, 0, /*power*/ 3, /*steer*/ 5, /*body*/ 1);
  PlayerCar.settingAccelTrim = 0.0005;
  PlayerCar.pitchFactor = 0.8;
  PlayerCar.topGearFactor = 2.0;
  ComputeGearAccel();
  // P = 2, B = 4; accelOffset 0.00015.
  const double off = 0.00015 + 0.0005;
  EXPECT_DOUBLE_EQ(PlayerCar.gearAccel[0], (static_cast<double>(0.219f) - 0.004 * 2 - off) * 0.8);
  EXPECT_DOUBLE_EQ(PlayerCar.gearAccel[3], (static_cast<double>(0.043f) - 0.002 * 2 - off) * 0.8);
  EXPECT_DOUBLE_EQ(PlayerCar.gearAccel[4], (static_cast<double>(0.02f) - 0.001 * 2 - off) * 0.8 / 2.0);
  EXPECT_DOUBLE_EQ(PlayerCar.gearAccel[7], (static_cast<double>(0.097f) - 0.003 * 4 - off) * 0.8);
  EXPECT_DOUBLE_EQ(PlayerCar.gearAccel[10], (static_cast<double>(0.01f) - 0.002 * 4 - off) * 0.8 / 2.0);
  // The 3-gear type divides nothing by the factor.
  PlayerCar.carSpec.gearType = 4;
  ComputeGearAccel();
  EXPECT_DOUBLE_EQ(PlayerCar.gearAccel[2], (static_cast<double>(0.02f) - 0.003 * 2 - off) * 0.8);
  EXPECT_DOUBLE_EQ(PlayerCar.gearAccel[8], (static_cast<double>(0.01f) - 0.003 * 4 - off) * 0.8);
  // The round's table: base - accelOffset only.
  PlayerCar.carSpec.gearType = 3;
  ResetGearAccel();
  EXPECT_DOUBLE_EQ(PlayerCar.gearAccel[0], 0.21899999678134918 - 0.00015);
  EXPECT_DOUBLE_EQ(PlayerCar.gearAccel[12], static_cast<double>(0.01f) - 0.00015);
  // Before the engine has set the factor (0), the top slots stay undivided.
  PlayerCar.carSpec.gearType = 0;
  PlayerCar.topGearFactor = 0;
  ComputeGearAccel();
  EXPECT_DOUBLE_EQ(PlayerCar.gearAccel[4], (static_cast<double>(0.02f) - 0.001 * 2 - off) * 0.8);
}

TEST_F(CarEngineTest, AManualCarOnTheRollingStartShiftsByItselfAndIsCarriedByTheLine) {
  UseCourse(FlatCourseFrames());
  SetUpTestCar(0, 13, 1);
  PlaceTestCar({0, 23, 0}, {0, 0, 1});
  PlayerCar.rollingStart = 1;
  for (int g = 1; g <= 7; ++g) PlayerCar.gearTop[g] = 60.0 * g;
  PlayerCar.speed = SpeedOf(60);  // the line's speed of the last frame
  for (int i = 0; i < 4; ++i) {
    RollingStartLine.pointPosition[i] = Vec3f{0, 23, 10.0f * i};
    RollingStartLine.pointFacing[i] = Vec3f{0, 0, 1};
    RollingStartLine.pointSpeed[i] = 60;
  }
  OpponentLine.lineCounter = 1;
  CarFrame({.accel = true});
  EXPECT_EQ(PlayerCar.gear, 2);  // 60 >= 60 - 5 in gear 1
  EXPECT_EQ(PlayerCar.speed, SpeedOf(60));
  EXPECT_EQ(PlayerCar.position.z, 10 + static_cast<float>(SpeedOf(60)));
}

TEST_F(CarEngineTest, GoStartsTheRaceAndTakesTheOpponentOffItsFirstPoint) {
  UseCourse(FlatCourseFrames());
  SetUpTestCar(0, 0, 0);
  PlaceTestCar({0, 23, 0}, {0, 0, 1});
  RaceSettings.timeAttack = 0;
  StartSequence.startState = StartGo;
  PlayerCar.driftLeft = 2;
  CarFrame({});
  EXPECT_EQ(RacePhase, RacePhaseRacing);
  EXPECT_EQ(StartSequence.startState, StartRacing);
  EXPECT_EQ(OpponentDriver.lineIndex, 1);
  EXPECT_EQ(PlayerCar.driftLeft, 0);
  // Before GO the engine does nothing: a standing car does not creep.
  ResetCarWorld();
  SetUpTestCar(0, 0, 0);
  PlaceTestCar({0, 23, 0}, {0, 0, 1});
  StartSequence.startState = StartCountdown;
  CarFrame({.accel = true});
  EXPECT_EQ(PlayerCar.speed, 0.0);
  EXPECT_EQ(RacePhase, RacePhaseBeforeStart);
}

TEST_F(CarEngineTest, TheRetireKeyIsReadLiveAndNotInAPlayback) {
  UseCourse(FlatCourseFrames());
  RacingCar0(60, 2);
  RaceSettings.retireOption = 1;
  RaceSettings.raceKeys[RaceKeyRetire] = 12;
  Input.hold[12] = 1;
  RaceSettings.playback = 1;
  CarFrame({});
  EXPECT_EQ(PlayerCar.retireState, RetireNone);
  RaceSettings.playback = 0;
  RaceSettings.extraRace = 1;
  CarFrame({});
  EXPECT_EQ(PlayerCar.retireState, RetireNone);
  RaceSettings.extraRace = 0;
  PlayerCar.capturedByRival = 1;
  CarFrame({});
  EXPECT_EQ(PlayerCar.retireState, RetireNone);
  PlayerCar.capturedByRival = 0;
  CarFrame({});
  // Asked in the car step; the race clock then decides the retire.
  EXPECT_EQ(PlayerCar.retireState, RetireDone);
  EXPECT_EQ(RaceResult, RaceLose);
}

// The lamps are posed by the drawing from what the car step left: one car
// step, then the pose, as the race frame runs them.
void LampFrame(const TestInputs& in) {
  SetInputs(in);
  UpdatePlayerCar();
  PosePlayerLamps();
  UpdateRaceTimers();
  ++ReplayCursor.replayFrame;
}

TEST_F(CarEngineTest, TailLampsLightWhileBrakingAndThePlateGoesOnItsTexture) {
  UseCourse(FlatCourseFrames());
  RacingCar0(60, 2);
  std::vector<TestFrame> body(1);
  body[0].Floor(-1, 1, -1, 1, 0);
  PlayerModels.bodyModel = LoadTestModel(body);
  CarFrame({.brake = true});
  EXPECT_NE(GetModelMaterialEmissive(PlayerModels.bodyModel, 0).r, 1.0f) << "the car step poses no lamp";
  LampFrame({.brake = true});
  EXPECT_EQ(GetModelMaterialEmissive(PlayerModels.bodyModel, 0).r, 1.0f);
  LampFrame({});
  EXPECT_EQ(GetModelMaterialEmissive(PlayerModels.bodyModel, 0).r, 0.1f);
  RaceLights[RaceLightPlayer].on = 1;
  LampFrame({});
  EXPECT_EQ(GetModelMaterialEmissive(PlayerModels.bodyModel, 0).r, 0.5f);
  ResultPageState.pageState = ResultPageRun;
  LampFrame({.brake = true});
  EXPECT_EQ(GetModelMaterialEmissive(PlayerModels.bodyModel, 0).r, 0.5f);
  RaceLights[RaceLightPlayer].on = 0;
  ResultPageState.pageState = ResultPageRacing;
}

// Every slot of the five gear types' acceleration tables, as the Part lists
// them: (base - coefficient x level - accelOffset - settingAccelTrim) x
// pitchFactor, slots 0..6 by P = 5 - powerLevel and 7..12 by B = 5 -
// bodyLevel (P and B differ), the top-gear slots divided by topGearFactor.
struct SlotCell {
  int type, slot;
  float base;
  double coef;
  bool topGear;
};

TEST_F(CarEngineTest, EverySlotOfTheFiveGearTypesAcceleration) {
  const SlotCell cells[] = {
      // 0: 5 gears.
      {0, 0, 0.219f, 0.004, false}, {0, 1, 0.102f, 0.003, false}, {0, 2, 0.07f, 0.003, false},
      {0, 3, 0.043f, 0.002, false}, {0, 4, 0.02f, 0.001, true}, {0, 7, 0.097f, 0.003, false},
      {0, 8, 0.062f, 0.003, false}, {0, 9, 0.035f, 0.002, false}, {0, 10, 0.01f, 0.002, true},
      // 1: 6 gears.
      {1, 0, 0.219f, 0.004, false}, {1, 1, 0.102f, 0.003, false}, {1, 2, 0.072f, 0.003, false},
      {1, 3, 0.062f, 0.003, false}, {1, 4, 0.043f, 0.002, false}, {1, 5, 0.02f, 0.002, true},
      {1, 7, 0.097f, 0.003, false}, {1, 8, 0.062f, 0.003, false}, {1, 9, 0.043f, 0.003, false},
      {1, 10, 0.035f, 0.002, false}, {1, 11, 0.01f, 0.002, true},
      // 2: 4 gears.
      {2, 0, 0.219f, 0.004, false}, {2, 1, 0.102f, 0.003, false}, {2, 2, 0.055f, 0.003, false},
      {2, 3, 0.02f, 0.002, true}, {2, 7, 0.097f, 0.003, false}, {2, 8, 0.043f, 0.003, false},
      {2, 9, 0.01f, 0.002, true},
      // 3: 7 gears.
      {3, 0, 0.219f, 0.004, false}, {3, 1, 0.102f, 0.003, false}, {3, 2, 0.072f, 0.003, false},
      {3, 3, 0.062f, 0.003, false}, {3, 4, 0.043f, 0.002, false}, {3, 5, 0.03f, 0.002, true},
      {3, 6, 0.02f, 0.002, true}, {3, 7, 0.097f, 0.003, false}, {3, 8, 0.062f, 0.003, false},
      {3, 9, 0.043f, 0.003, false}, {3, 10, 0.035f, 0.002, false}, {3, 11, 0.02f, 0.002, true},
      {3, 12, 0.01f, 0.002, true},
      // 4: 3 gears (no top-gear division).
      {4, 0, 0.102f, 0.004, false}, {4, 1, 0.055f, 0.003, false}, {4, 2, 0.02f, 0.003, false},
      {4, 7, 0.043f, 0.003, false}, {4, 8, 0.01f, 0.003, false},
  };
  constexpr double kOffset = 0.00015, kTrim = 0.0002, kPitch = 0.8, kTopGear = 1.25;
  constexpr int kP = 3, kB = 1;  // power level 2, body level 4
  for (const SlotCell& c : cells) {
    SCOPED_TRACE(::testing::Message() << "gear type " << c.type << " slot " << c.slot);
    ResetCarWorld();
    PlayerCar.carSpec.gearType = c.type;
    PlayerCar.carSpec.accelOffset = kOffset;
    PlayerCar.settingAccelTrim = kTrim;
    PlayerCar.pitchFactor = kPitch;
    PlayerCar.topGearFactor = kTopGear;
    RaceSettings.powerLevel = 5 - kP;
    RaceSettings.bodyLevel = 5 - kB;
    ComputeGearAccel();
    const int level = c.slot < 7 ? kP : kB;
    double want = (static_cast<double>(c.base) - c.coef * level - kOffset - kTrim) * kPitch;
    if (c.topGear) want /= kTopGear;
    EXPECT_DOUBLE_EQ(PlayerCar.gearAccel[c.slot], want);
  }
}

}  // namespace
