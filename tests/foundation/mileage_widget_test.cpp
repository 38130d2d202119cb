// The mileage widget: the first draw takes the values, the "due" stamp and
// its rings, the sweep timeline, negative values from the file, the bonus.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/digit_fonts.h"
#include "foundation/mileage_widget.h"
#include "foundation/profile.h"
#include "tests/foundation/menu_fixtures.h"

namespace {

class MileageTest : public MenuTestBase {
 protected:
  void SetUp() override {
    MenuTestBase::SetUp();
    for (const char* n : {"NowLength.png", "TotalLength.png", "MaintLength1.png", "MaintLength2.png", "Complete.png",
                          "MaintLevelBase.png", "MaintBonus.png", "MaintBonus2.png"})
      AddPicture(std::string("GameData\\Graph\\Race\\RunLength\\") + n, 64, 32);
    AddPicture("GameData\\Graph\\Race\\ResultTA\\TimeUpdateLine.png", 64, 8);
    AddPicture("GameData\\Graph\\Race\\Num.png", 480, 72);
    AddPicture("GameData\\Graph\\Race\\Num2.png", 480, 72);
    AddPicture("GameData\\Graph\\Race\\Num_Symbol.png", 240, 72);
    OpenPacks();
    DigitFontsLoad();
    DefaultProfile();
    RunLengthState = RunLengthStateRecord{};
    RunLengthLoad();
    RunLengthReset();
  }
  void TearDown() override {
    RunLengthRelease();
    DigitFontsRelease();
    MenuTestBase::TearDown();
  }
};

TEST_F(MileageTest, TheFirstDrawTakesTheValuesAndDrawsNothing) {
  GarageCar& car = Profile.garage[12];
  car.maintenanceLevel = 7;
  car.totalDistance = 123456;
  car.maintenanceDistance = 3000;
  RunLengthSource(12, 57);
  KitDrawLogClear();
  RunLengthDraw(480, 270, 0);
  EXPECT_TRUE(KitDrawLogCurrent().empty());
  EXPECT_EQ(RunLengthState.progress, 1);
  EXPECT_EQ(RunLengthState.maintenanceLevel, 7);
  EXPECT_EQ(RunLengthState.totalLength, 123456);
  EXPECT_EQ(RunLengthState.maintenanceDistance, 3000);
  EXPECT_EQ(RunLengthState.nowLength, 57);
  // Later draws show the labels at the slid place; no stamp while not due.
  KitDrawLogClear();
  RunLengthDraw(480, 270, 100);
  std::vector<DrawRecord> drawn = DrawnImages();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn[0].handle, RunLengthState.nowLabel);
  EXPECT_EQ(CellOf(drawn[0]).x, 380);
  EXPECT_EQ(CellOf(drawn[0]).y, 230);
  for (const DrawRecord& r : drawn) EXPECT_NE(r.handle, RunLengthState.complete);
  EXPECT_EQ(RunLengthState.stampState, 0);
  // A car id out of range shows zeros.
  RunLengthReset();
  RunLengthSource(-1, 5);
  RunLengthDraw(480, 270, 0);
  EXPECT_EQ(RunLengthState.totalLength, 0);
  EXPECT_EQ(RunLengthState.nowLength, 5);
}

// Due: the label and the stamp, which shrinks from 2.0 to 0.4 in 16 ticks,
// then rings; the first ring is followed by a 60-tick pause, the next ones
// follow at once.
TEST_F(MileageTest, ADueCarStampsAndRings) {
  for (int distance : {0, -40}) {
    SCOPED_TRACE(distance);
    Profile.garage[3].maintenanceDistance = distance;
    RunLengthReset();
    RunLengthSource(3, 0);
    RunLengthDraw(480, 270, 0);
    KitDrawLogClear();
    RunLengthDraw(480, 270, 0);  // draws, sets stamping, ticks once
    bool due = false, stamp = false;
    for (const DrawRecord& r : DrawnImages()) {
      due |= r.handle == RunLengthState.maintLength2;
      stamp |= r.handle == RunLengthState.complete;
    }
    EXPECT_TRUE(due);
    EXPECT_TRUE(stamp);
    EXPECT_EQ(RunLengthState.stampState, 1);
    for (int tick = 2; tick <= 16; ++tick) RunLengthTick();
    EXPECT_NEAR(RunLengthState.stampScale, 0.4f, 1e-5);
    EXPECT_EQ(RunLengthState.stampState, 1);
    RunLengthTick();
    EXPECT_EQ(RunLengthState.stampState, 2);
    EXPECT_EQ(RunLengthState.stampAlpha, 255);
    int ticks = 0;
    while (RunLengthState.stampState == 2) {
      RunLengthTick();
      ++ticks;
    }
    EXPECT_EQ(RunLengthState.stampState, 3);
    ticks = 0;
    while (RunLengthState.stampState == 3) {
      RunLengthTick();
      ++ticks;
    }
    EXPECT_EQ(ticks, 61);  // counts to 60, then rings again
    EXPECT_FLOAT_EQ(RunLengthState.ringScale, 0.4f);
    while (RunLengthState.stampState == 2) RunLengthTick();
    RunLengthTick();  // the second ring follows at once
    EXPECT_EQ(RunLengthState.stampState, 2);
  }
}

// The distance number is drawn only while above 0.
TEST_F(MileageTest, ANegativeDistanceIsDueAndShowsNoNumber) {
  auto digits = [] {
    int n = 0;
    for (const DrawRecord& r : DrawnImages())
      for (int cell : DigitFonts.Num)
        if (r.handle == cell) ++n;
    return n;
  };
  Profile.garage[3].totalDistance = 0;
  Profile.garage[3].maintenanceDistance = -500;
  RunLengthSource(3, 0);
  RunLengthDraw(480, 270, 0);
  KitDrawLogClear();
  RunLengthDraw(480, 270, 0);
  const int dueDigits = digits();
  Profile.garage[3].maintenanceDistance = 5;
  RunLengthReset();
  RunLengthDraw(480, 270, 0);
  KitDrawLogClear();
  RunLengthDraw(480, 270, 0);
  EXPECT_EQ(digits(), dueDigits + 2);  // "0.5": the tenths digit and one whole digit
}

TEST_F(MileageTest, TheSweepGrowsShrinksAndStops) {
  RunLengthState.sweepState = 1;
  const int widths[] = {60, 120, 180, 240, 300, 360, 420};
  for (int tick = 0; tick < 7; ++tick) {
    RunLengthTick();
    EXPECT_EQ(RunLengthState.sweepWidth, widths[tick]);
  }
  RunLengthTick();
  EXPECT_EQ(RunLengthState.sweepWidth, 400);
  EXPECT_EQ(RunLengthState.sweepState, 2);
  int tick = 8;
  while (RunLengthState.sweepState == 2) {
    RunLengthTick();
    ++tick;
  }
  EXPECT_EQ(tick, 16);
  EXPECT_EQ(RunLengthState.sweepWidth, 0);
  EXPECT_LE(RunLengthState.sweepAlpha, 0);  // the last step may pass 0 (drawn clamped)
  EXPECT_LE(RunLengthState.labelGlow, 0);
  // The sweep bars follow x, not the slid position.
  RunLengthSource(-1, 0);
  RunLengthDraw(480, 270, 0);
  RunLengthState.sweepState = 1;
  RunLengthState.sweepWidth = 100;
  KitDrawLogClear();
  RunLengthDraw(480, 270, 250);
  int bars = 0;
  for (const DrawRecord& r : DrawnImages()) {
    if (r.handle != RunLengthState.sweepLine) continue;
    ++bars;
    EXPECT_FLOAT_EQ(r.x[0], 280.0f);
    EXPECT_FLOAT_EQ(r.x[1], 380.0f);
  }
  EXPECT_EQ(bars, 2);
}

// A negative level from the file draws as 0; the level sits with its units at
// x + 179 (the shop) or X + 109 (the widget).
TEST_F(MileageTest, LevelDigitsAreNeverNegative) {
  KitDrawLogClear();
  MaintLevelDraw(100, 200, -35);
  std::vector<DrawRecord> drawn = DrawnImages();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].handle, DigitFonts.Num2[0]);
  EXPECT_EQ(CellOf(drawn[1]).x, 279);
  KitDrawLogClear();
  MaintLevelDraw(100, 200, 1234);
  drawn = DrawnImages();
  ASSERT_EQ(drawn.size(), 6u);  // base, 4, 3, 2, comma, 1
  EXPECT_EQ(CellOf(drawn[1]).x, 279);
  EXPECT_EQ(CellOf(drawn[2]).x, 231);
}

TEST_F(MileageTest, TheBonusFadesInThenOutWhileItsGlowGrows) {
  int ticks = 0;
  while (RunLengthState.bonusState == 0) {
    MaintBonusDraw(200, 200);
    ++ticks;
  }
  EXPECT_EQ(ticks, 14);  // 20 per tick: 260 after 13, then 255
  while (RunLengthState.bonusState == 1) MaintBonusDraw(200, 200);
  EXPECT_EQ(RunLengthState.bonusAlpha, 0);
  EXPECT_NEAR(RunLengthState.bonusOffset, 0.3, 1e-9);
}

}  // namespace
