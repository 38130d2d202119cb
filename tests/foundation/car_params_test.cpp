/*
 * Checks the car parameter block that SetCarParams writes into the shared ActiveCarParams, and how
 * ApplyTuning adjusts the steering values, gear top speeds and trim. Each parameter test calls
 * SetCarParams with a car, an aero part, an aero set and a tune kind, then reads ActiveCarParams
 * straight away, so each check depends only on the most recent call. Whole-block comparisons go
 * through SameBlock, which stops at cameraHeightType so padding bytes never decide a result. The
 * ApplyTuning tests go through Tune, which seeds known starting values so each shift or increment
 * shows up as a difference from them.
 */
#include "foundation/car_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Compares two blocks field bytes only (not the trailing padding).
bool SameBlock(const CarParams& a, const CarParams& b) {
  // offsetof plus the field's size marks the end of cameraHeightType. Being a byte comparison,
  // memcmp also tells 0.0 from -0.0, which EXPECT_EQ on the fields would treat as equal.
  const size_t used = offsetof(CarParams, cameraHeightType) + sizeof(int16_t);
  return std::memcmp(&a, &b, used) == 0;
}

// One expected row per car, aero and tune kind: car, aero and kind are the inputs to SetCarParams
// and the rest are expected field values. Aggregate initialization is positional, so this field
// order must match the rows spliced in from car_params_golden.inc.
struct GoldenBlock {
  int car, aero, kind, afterfire, engineSoundKind, driveType, gearType, meterFaceKind,
      extraPaintCount, partsKind, cameraHeightType;
  double steerBaseAccel, steerBaseLift, accelOffset, brakeOffset, boostTrim, weight, length,
      width, height;
};

constexpr GoldenBlock kGolden[] = {
#include "car_params_golden.inc"
};

TEST(CarParams, EveryBlockMatchesTheSeparateTranscription) {
  // 69 cars times 2 aero states times 4 tune kinds gives 552 rows; the ASSERT stops the test
  // before the loop if the table has more or fewer.
  ASSERT_EQ(sizeof(kGolden) / sizeof(kGolden[0]), 69u * 2u * 4u);
  for (const GoldenBlock& g : kGolden) {
    SCOPED_TRACE(testing::Message() << "car " << g.car << " aero " << g.aero << " kind " << g.kind);
    // The aero set stays 0 here; the set-dependent variant is covered by the geometry and aero
    // tests further down.
    SetCarParams(g.car, g.aero, 0, g.kind);
    const CarParams& p = ActiveCarParams;
    EXPECT_EQ(p.afterfire, g.afterfire);
    EXPECT_EQ(p.engineSoundKind, g.engineSoundKind);
    EXPECT_EQ(p.driveType, g.driveType);
    EXPECT_EQ(p.gearType, g.gearType);
    EXPECT_EQ(p.meterFaceKind, g.meterFaceKind);
    EXPECT_EQ(p.extraPaintCount, g.extraPaintCount);
    EXPECT_EQ(p.partsKind, g.partsKind);
    EXPECT_EQ(p.cameraHeightType, g.cameraHeightType);
    // specialTuneKind must echo the kind argument itself, so it is compared with the input column
    // rather than an expected one.
    EXPECT_EQ(p.specialTuneKind, g.kind);
    EXPECT_EQ(p.steerBaseAccel, g.steerBaseAccel);
    EXPECT_EQ(p.steerBaseLift, g.steerBaseLift);
    EXPECT_EQ(p.accelOffset, g.accelOffset);
    EXPECT_EQ(p.brakeOffset, g.brakeOffset);
    EXPECT_EQ(p.boostTrim, g.boostTrim);
    EXPECT_EQ(p.weight, g.weight);
    EXPECT_EQ(p.length, g.length);
    EXPECT_EQ(p.width, g.width);
    EXPECT_EQ(p.height, g.height);
    // These three fields hold the same value for every car, aero and kind, so they are checked
    // against constants instead of row columns.
    EXPECT_EQ(p.steerRateBase, 0.04);
    EXPECT_EQ(p.reservedA, 3.0);
    EXPECT_EQ(p.driftSteerExtra, 0.0);
  }
}

// The inputs car, aero and aeroSet, then the expected axles, track, wheel, heights, shadow scales
// and collision capsule. partsKind is included because aero changes it for car 0, from 1 to 0.
struct GeometryCase {
  int car, aero, aeroSet;
  double frontAxle, rearAxle, halfTrack, wheelScale, rideHeight, shadowHeight, shadowScaleX,
      shadowScaleY, capsuleFront, capsuleRear, capsuleRadius;
  int partsKind;
};

TEST(CarParams, GivenGeometryAndBodyVariants) {
  // Car 58 with aero 1 and set 4 matches its aero 0 row exactly, and car 27 has car 0's body
  // numbers but the common capsule of 58, -69 and 47.
  const GeometryCase cases[] = {
      {0, 0, 0, 62.7, -60.5, 34.2, 0.5, 17, -16, 0.42, 1.01, 61, -73, 46, 1},
      {0, 1, 0, 64, -62, 34.2, 0.5, 17, -16, 0.42, 1.03, 61, -73, 46, 0},
      {8, 0, 0, 49, -53.5, 27.5, 0.45, 15, -15, 0.34, 0.84, 50, -62, 39, 0},
      {31, 0, 0, 30, -30, 35.5, 0.45, 15, -15, 0.41, 0.54, 25, -30, 45, 0},
      {58, 0, 0, 74.8, -74.5, 40, 0.51, 17, -16, 0.47, 1.19, 78, -80, 48, 0},
      {58, 1, 4, 74.8, -74.5, 40, 0.51, 17, -16, 0.47, 1.19, 78, -80, 48, 0},
      {5, 0, 0, 66.6, -65, 34.4, 0.5, 17, -16, 0.42, 1.07, 58, -69, 47, 0},
      {27, 0, 0, 62.7, -60.5, 34.2, 0.5, 17, -16, 0.42, 1.01, 58, -69, 47, 0},  // car 0's body
      {44, 0, 0, 50.4, -54.2, 29, 0.45, 15, -15, 0.36, 0.86, 51, -63, 41, 0},   // 3.4 m long
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "car " << c.car << " aero " << c.aero);
    SetCarParams(c.car, c.aero, c.aeroSet, 0);
    const CarParams& p = ActiveCarParams;
    EXPECT_EQ(p.frontAxle, c.frontAxle);
    EXPECT_EQ(p.rearAxle, c.rearAxle);
    EXPECT_EQ(p.halfTrack, c.halfTrack);
    EXPECT_EQ(p.wheelScale, c.wheelScale);
    EXPECT_EQ(p.rideHeight, c.rideHeight);
    EXPECT_EQ(p.shadowHeight, c.shadowHeight);
    EXPECT_EQ(p.shadowScaleX, c.shadowScaleX);
    EXPECT_EQ(p.shadowScaleY, c.shadowScaleY);
    EXPECT_EQ(p.capsuleFront, c.capsuleFront);
    EXPECT_EQ(p.capsuleRear, c.capsuleRear);
    EXPECT_EQ(p.capsuleRadius, c.capsuleRadius);
    EXPECT_EQ(p.partsKind, c.partsKind);
  }
}

TEST(CarParams, CompleteAeroChangesOnlyItsListedFields) {
  auto block = [](int car, int aero, int aeroSet) {
    SetCarParams(car, aero, aeroSet, 0);
    // The lambda's return type is deduced as CarParams, a copy, so later SetCarParams calls do not
    // alter a or b once taken.
    return ActiveCarParams;
  };
  CarParams b = block(14, 0, 0), a = block(14, 1, 0);
  // Car 14's aero changes shadowScaleY and partsKind but keeps frontAxle as it was.
  EXPECT_EQ(a.shadowScaleY, 1.09);
  EXPECT_EQ(a.partsKind, 0);
  EXPECT_EQ(a.frontAxle, b.frontAxle);

  a = block(15, 1, 0);
  EXPECT_EQ(a.halfTrack, 36.5);
  EXPECT_EQ(a.shadowScaleX, 0.44);
  EXPECT_EQ(a.shadowScaleY, 1.12);
  EXPECT_EQ(a.capsuleRear, -69);

  a = block(29, 1, 0);
  EXPECT_EQ(a.frontAxle, 63.5);
  EXPECT_EQ(a.rearAxle, -61);
  EXPECT_EQ(a.halfTrack, 36.7);
  EXPECT_EQ(a.shadowScaleX, 0.44);
  EXPECT_EQ(a.shadowScaleY, 1.06);
  EXPECT_EQ(a.partsKind, 0);
  EXPECT_EQ(a.capsuleFront, 59);
  EXPECT_EQ(a.capsuleRear, -69);
  EXPECT_EQ(a.capsuleRadius, 48);

  a = block(64, 1, 0);
  EXPECT_EQ(a.halfTrack, 39.7);
  EXPECT_EQ(a.shadowScaleY, 1.18);
  EXPECT_EQ(a.capsuleRear, -72);
  CarParams a2 = block(64, 2, 0);
  // Aero 2 on car 64 gives the same block as aero 1, compared over every field up to
  // cameraHeightType.
  EXPECT_TRUE(SameBlock(a, a2));

  a = block(65, 1, 0);
  EXPECT_EQ(a.halfTrack, 37.9);
  EXPECT_EQ(a.shadowScaleX, 0.44);
  EXPECT_EQ(a.shadowScaleY, 0.98);

  // Other cars ignore the part; only car 17 reads the aero set, and only 4.
  b = block(5, 0, 0);
  a = block(5, 1, 4);
  EXPECT_TRUE(SameBlock(a, b));
  EXPECT_EQ(block(17, 0, 4).shadowScaleY, 1.07);
  EXPECT_EQ(block(17, 0, 3).shadowScaleY, block(17, 0, 0).shadowScaleY);
}

TEST(CarParams, CarsWithoutACapsuleOfTheirOwnUseTheCommonOne) {
  for (int car = 0; car < CarModelCount; ++car) {
    // Their own capsules, and the three cars of car 8's size.
    if (car == 0 || car == 8 || car == 31 || car == 58 || car == 9 || car == 44 || car == 61) continue;
    SCOPED_TRACE(car);
    SetCarParams(car, 0, 0, 0);
    // 58, -69 and 47 are the common capsule front, rear and radius.
    EXPECT_EQ(ActiveCarParams.capsuleFront, 58);
    EXPECT_EQ(ActiveCarParams.capsuleRear, -69);
    EXPECT_EQ(ActiveCarParams.capsuleRadius, 47);
  }
}

TEST(CarParams, OurGeometryStaysInsideTheCommonBounds) {
  for (int car = 0; car < CarModelCount; ++car) {
    // Car 31 falls outside these bounds, with axles at 30 and -30 and a capsule from 25 to -30.
    if (car == 31) continue;
    for (int aero = 0; aero <= 1; ++aero) {
      SCOPED_TRACE(testing::Message() << "car " << car << " aero " << aero);
      // Aero set 4 is passed for every car, so car 17's set variant is inside the range checked.
      SetCarParams(car, aero, 4, 0);
      const CarParams& p = ActiveCarParams;
      EXPECT_TRUE(p.frontAxle >= 49 && p.frontAxle <= 75.5);
      EXPECT_TRUE(p.rearAxle >= -74.5 && p.rearAxle <= -53.5);
      EXPECT_TRUE(p.halfTrack >= 26.5 && p.halfTrack <= 40.5);
      EXPECT_TRUE(p.wheelScale >= 0.45 && p.wheelScale <= 0.58);
      EXPECT_TRUE(p.rideHeight >= 15 && p.rideHeight <= 18);
      EXPECT_TRUE(p.shadowHeight >= -18 && p.shadowHeight <= -15);
      EXPECT_TRUE(p.shadowScaleX >= 0.32 && p.shadowScaleX <= 0.49);
      EXPECT_TRUE(p.shadowScaleY >= 0.8 && p.shadowScaleY <= 1.19);
      EXPECT_TRUE(p.capsuleFront >= 50 && p.capsuleFront <= 78);
      EXPECT_TRUE(p.capsuleRear >= -80 && p.capsuleRear <= -60);
      EXPECT_TRUE(p.capsuleRadius >= 31 && p.capsuleRadius <= 50);
      // Given the bounds above it holds whenever they do, since frontAxle is at least 49 and
      // capsuleRear at most -60.
      EXPECT_GT(p.frontAxle, p.capsuleRear);
    }
  }
}

TEST(CarParams, EveryCallStartsFromACleanBlock) {
  // Car 18 kind 3 lists only turbo fire; nothing may come from car 5.
  SetCarParams(18, 0, 0, 0);
  CarParams kind0 = ActiveCarParams;
  // The call for another car in between would leave fields behind if SetCarParams only overwrote
  // what each car lists; the comparison below shows it does not.
  SetCarParams(5, 1, 0, 3);
  SetCarParams(18, 0, 0, 3);
  CarParams kind3 = ActiveCarParams;
  // Kind 3 on car 18 changes only afterfire, to 1, and the echoed specialTuneKind. Patching those
  // two into the kind 0 copy must therefore give the kind 3 block.
  kind0.afterfire = 1;
  kind0.specialTuneKind = 3;
  EXPECT_TRUE(SameBlock(kind0, kind3));

  // Car 52 kind 3 writes nothing of its own: the car as bought.
  SetCarParams(52, 0, 0, 0);
  CarParams k0 = ActiveCarParams;
  SetCarParams(0, 0, 0, 2);
  SetCarParams(52, 0, 0, 3);
  k0.specialTuneKind = 3;
  EXPECT_TRUE(SameBlock(k0, ActiveCarParams));

  // Car 27 kind 2 is the same block as kind 0.
  SetCarParams(27, 0, 0, 0);
  CarParams c27 = ActiveCarParams;
  SetCarParams(27, 0, 0, 2);
  c27.specialTuneKind = 2;
  EXPECT_TRUE(SameBlock(c27, ActiveCarParams));
  // afterfire is 1 for kind 2 and, by the block comparison above, for kind 0 as well.
  EXPECT_EQ(ActiveCarParams.afterfire, 1);
}

TEST(CarParams, OutOfRangeIdKeepsTheBlockButKindAndCamera) {
  for (int id : {69, -1, 1000000}) {
    SetCarParams(35, 0, 0, 0);
    CarParams before = ActiveCarParams;
    // Car 35's cameraHeightType of 1 makes the reset to 0 by an out-of-range id visible.
    ASSERT_EQ(before.cameraHeightType, 1);
    // An unknown id keeps the previous car's fields but still stores the kind and clears
    // cameraHeightType, which the next two lines copy into the expected block.
    SetCarParams(id, 1, 4, 2);
    before.specialTuneKind = 2;
    before.cameraHeightType = 0;
    EXPECT_TRUE(SameBlock(before, ActiveCarParams));
    // A nonzero steerBaseAccel shows the kept block is car 35's data and not a block cleared to
    // zero.
    EXPECT_NE(ActiveCarParams.steerBaseAccel, 0.0);
  }
}

TEST(CarParams, CopyHandsOutTheLeadingPart) {
  SetCarParams(58, 0, 0, 3);
  CarParamsHead head;
  // Filling with 0xff bytes means any field CopyCarParams fails to write would make the final
  // memcmp fail.
  std::memset(&head, 0xff, sizeof head);
  EXPECT_EQ(CopyCarParams(&head), &head);
  EXPECT_EQ(head.frontAxle, 74.8);
  EXPECT_EQ(head.shadowScaleY, 1.19);
  EXPECT_EQ(head.specialTuneKind, 3);
  EXPECT_EQ(head.engineSoundKind, 3);
  EXPECT_EQ(head.gearType, 1);
  EXPECT_EQ(head.meterFaceKind, 2);
  // CarParamsHead must equal the leading sizeof(CarParamsHead) bytes of ActiveCarParams, so both
  // types have to start with the same fields in the same order.
  EXPECT_EQ(std::memcmp(&head, &ActiveCarParams, sizeof head), 0);
}

// accel and lift are the two steering values, top holds up to seven gear top speeds, and trim is
// the trim; ApplyTuning adjusts all of them through pointers.
struct Tuned {
  double accel, lift, top[7], trim;
};

// Starts accel at 160, lift at 155, trim at 0 and every top speed at startTop. Entries ApplyTuning
// leaves alone keep that value, and the others read as a difference from it. The level arguments
// body, steer and power are passed on in ApplyTuning's order.
Tuned Tune(int setting, int gearType, int course, int body, int steer, int power,
           double startTop = 1000) {
  Tuned t{160, 155, {}, 0};
  for (double& v : t.top) v = startTop;
  ApplyTuning(setting, static_cast<int16_t>(gearType), course, &t.accel, &t.lift, t.top, &t.trim,
              body, steer, power);
  return t;
}

TEST(ApplyTuning, TuningLevels) {
  // Setting 7 is the neutral row and levels of 5 leave the table as it is, so this shows gear type
  // 0 on course 0 as bare values: five gears from 38 to 171.
  Tuned full = Tune(7, 0, 0, 5, 5, 5);
  EXPECT_EQ(full.accel, 160);
  EXPECT_EQ(full.lift, 155);
  const double top5[5] = {38, 85, 126, 147, 171};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(full.top[i], top5[i]);
  EXPECT_EQ(full.top[5], 1000);  // past the top gear: not written
  EXPECT_EQ(full.trim, 0);

  Tuned p4 = Tune(7, 0, 0, 5, 5, 4);
  EXPECT_EQ(p4.accel, 160);
  // Power level 4 takes 2.9 off each written top speed and leaves steering alone.
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(p4.top[i], top5[i] - 2.9);

  // Body level 4 adds 0.5 to both steering values and takes 2.2 off each top speed.
  Tuned b4 = Tune(7, 0, 0, 4, 5, 5);
  EXPECT_EQ(b4.accel, 160.5);
  EXPECT_EQ(b4.lift, 155.5);
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(b4.top[i], top5[i] - 2.2);

  Tuned stock = Tune(7, 1, 0, 0, 0, 0);
  // With gear type 1 and every level at 0, accel ends 7.5 above 160 and the seventh top speed ends
  // 10.2 below its 1000 start.
  EXPECT_EQ(stock.accel, 160 + 5 + 2.5);
  EXPECT_DOUBLE_EQ(stock.top[6], 1000 - (3 + 7.2));
}

TEST(ApplyTuning, HandlingSettings) {
  struct Case {
    int setting;
    double steer, low, third, high, trim;
  };
  // Every row of the setting table: steering shift, gear increments, trim.
  const Case cases[] = {
      {0, 18, 15, 16, 20, -0.0015},   {1, 16, 13, 14, 15, -0.0013},  {2, 14, 10, 11, 12, -0.0011},
      {3, 10, 7, 7, 10, -0.0009},     {4, 8, 5, 5, 8, -0.0008},      {5, 5, 4, 4, 7, -0.0007},
      {6, 2, 1, 2, 4, -0.0005},       {7, 0, 0, 0, 0, 0},            {8, -2, -1, -2, -4, 0.0005},
      {9, -4, -3, -3, -7, 0.001},     {10, -5, -4, -4, -8, 0.0012},  {11, -6, -5, -5, -9, 0.0014},
      {12, -8, -9, -9, -10, 0.0016},  {13, -9, -12, -12, -13, 0.0018}, {14, -10, -15, -15, -15, 0.002},
  };
  const double top7[7] = {38, 85, 115, 133, 149, 160, 173};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    // Gear type 3 on course 5 writes all seven speeds of top7. The setting then adds its low step
    // to gears one and two, its third step to gear three, and its high step to gears four to
    // seven.
    Tuned t = Tune(c.setting, 3, 5, 5, 5, 5);
    EXPECT_EQ(t.accel, 160 + c.steer);
    EXPECT_EQ(t.lift, 155 + c.steer);
    EXPECT_EQ(t.top[0], top7[0] + c.low);
    EXPECT_EQ(t.top[1], top7[1] + c.low);
    EXPECT_EQ(t.top[2], top7[2] + c.third);
    for (int i = 3; i < 7; ++i) EXPECT_EQ(t.top[i], top7[i] + c.high);
    EXPECT_EQ(t.trim, c.trim);
  }
  // Outside 0..14: no shift, no increments, the trim untouched.
  for (int s : {-1, 15}) {
    // The trim starts at 0.25 so that a trim left untouched can be told apart from one set to a
    // table value.
    Tuned t{160, 155, {}, 0.25};
    ApplyTuning(s, 0, 0, &t.accel, &t.lift, t.top, &t.trim, 5, 5, 5);
    EXPECT_EQ(t.accel, 160);
    EXPECT_EQ(t.trim, 0.25);
    // 171 is the gear type 0 table value, so the gear table is still written even when the setting
    // adds nothing.
    EXPECT_EQ(t.top[4], 171);
  }
}

TEST(ApplyTuning, CourseAndGearTypeTables) {
  // Gear type 4 on course 13 writes only three gears, so top[3] keeps its 1000 start, while gear
  // type 2 reaches a fourth.
  Tuned t = Tune(7, 4, 13, 5, 5, 5);
  EXPECT_EQ(t.top[0], 113);
  EXPECT_EQ(t.top[1], 226);
  EXPECT_EQ(t.top[2], 307);
  EXPECT_EQ(t.top[3], 1000);
  t = Tune(7, 2, 13, 5, 5, 5);
  EXPECT_EQ(t.top[3], 305);
  t = Tune(7, 1, 12, 5, 5, 5);
  EXPECT_EQ(t.top[5], 171);

  // An unknown course or gear type still writes a table, so repeated rounds
  // never drift from the earlier values.
  for (int course : {14, -1}) {
    // With levels of 4 and a start of 5000, top[0] comes out at 38 minus 3.4. An unknown course
    // still writes a table, so the start value never shows through.
    t = Tune(7, 0, course, 4, 4, 4, 5000);
    EXPECT_DOUBLE_EQ(t.top[0], 38 - (1 + 2.4));
  }
  // Gear type 9 is unknown, yet top[4] still gets 171 and top[5] stays at its start.
  t = Tune(7, 9, 0, 5, 5, 5);
  EXPECT_EQ(t.top[4], 171);
  EXPECT_EQ(t.top[5], 1000);
}

}  // namespace
