// The start panels: the VS panel's phases (golden frames), the emblem's
// landing, the streaks and the fade-out; the target index by grade with the
// never-raced entry taken as no time; the target-time panel's target and
// logo phases; the two driver cards by the start sides and the rivals that
// race no car of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/rival_catalogue.h"
#include "race/opponent.h"
#include "race/race_settings.h"
#include "race_view/result_pages.h"
#include "race_view/vs_panel.h"
#include "tests/race_view/hud_test_env.h"

namespace {

class VsPanelTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    RaceSettings = RaceSettingsRecord{};
    RaceSettings.carId = 3;
    OpponentDriver = OpponentDriverRecord{};
    std::strcpy(Profile.playerName, "PLAYER");
  }
};

TEST_F(VsPanelTest, PhasesFollowTheirFrames) {
  VsHudLoad(0);
  VsHudInit(0);
  ASSERT_EQ(VsPanelState.cardOffset, 600);
  ASSERT_EQ(VsPanelState.emblemScale, 5.0f);
  std::vector<int> phase;
  std::vector<float> scale;
  std::vector<int> fade;
  for (int f = 0; f < 480; ++f) {
    DrawVsPanel(0, 0, 0, 480, 270);
    phase.push_back(VsPanelState.phase);
    scale.push_back(VsPanelState.emblemScale);
    fade.push_back(VsPanelState.fadeOut);
  }
  auto first = [&](int p) {
    for (int f = 0; f < 480; ++f)
      if (phase[f] == p) return f;
    return -1;
  };
  EXPECT_EQ(first(1), 40);
  EXPECT_EQ(first(2), 100);
  EXPECT_EQ(first(3), 206);
  int landed = -1;
  for (int f = 0; f < 480; ++f) {
    if (scale[f] <= 0.5f) {
      landed = f;
      break;
    }
  }
  EXPECT_EQ(landed, 206 + 30) << "5.0 - 30 x 0.15";
  EXPECT_EQ(first(4), 206 + 241);
  EXPECT_EQ(fade[first(4)], 0);
  EXPECT_EQ(fade[first(4) + 1], 10);
  EXPECT_EQ(fade[479], 255);
  EXPECT_EQ(VsPanelState.cardOffset, 0);
  EXPECT_EQ(VsPanelState.alpha, 255);
  EXPECT_EQ(VsPanelState.frameCount, 480);
}

TEST_F(VsPanelTest, TheStreaksCrossTheScreenOnceTheEmblemLands) {
  VsHudLoad(0);
  VsHudInit(0);
  for (int f = 0; f <= 236; ++f) DrawVsPanel(0, 0, 0, 480, 270);
  // Landed: the streaks start in the next frame.
  ASSERT_LE(VsPanelState.emblemScale, 0.5f);
  EXPECT_EQ(VsPanelState.streaks[0].length, 0);
  KitDrawLogCurrent().clear();
  DrawVsPanel(0, 0, 0, 480, 270);
  EXPECT_EQ(VsPanelState.streaks[0].length, 60);
  EXPECT_EQ(VsPanelState.streaks[0].alpha, 100);
  // Streak 1 runs in from the right edge at y + 40 (y = cy - 10).
  KitDrawLogCurrent().clear();
  DrawVsLines(480, 260);
  const auto lines = DrawsOf(VsPictures.line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[1].x[0], 960 - 60);
  EXPECT_FLOAT_EQ(lines[1].y[0], 300);
  // The horizontal streaks reach the full width 2x and turn back.
  for (int f = 0; f < 20; ++f) DrawVsLines(480, 260);
  EXPECT_EQ(VsPanelState.streaks[0].state, 2);
  for (int f = 0; f < 40; ++f) DrawVsLines(480, 260);
  for (const VsStreak& s : VsPanelState.streaks) EXPECT_EQ(s.state, 3);
  for (const VsStreak& s : VsPanelState.streaks) EXPECT_EQ(s.alpha, 0);
}

TEST(TargetTime, IndexByGrade) {
  EXPECT_EQ(TargetIndexForGrade(5, 4), 4);
  EXPECT_EQ(TargetIndexForGrade(4, 4), 3);
  EXPECT_EQ(TargetIndexForGrade(3, 4), 2);
  EXPECT_EQ(TargetIndexForGrade(2, 4), 1);
  EXPECT_EQ(TargetIndexForGrade(5, 0), 0);
}

int CountDigit(int digit) {
  int n = 0;
  for (const DrawRecord& r : KitDrawLogCurrent()) n += r.handle == DigitFonts.Num[digit];
  return n;
}

TEST_F(VsPanelTest, TheTargetPanelShowsT4WithoutARecordAndT1BelowT2) {
  RaceSettings.timeAttack = 1;
  RaceSettings.course = 0;
  VsHudLoad(1);
  VsHudInit(1);
  KitDrawLogCurrent().clear();
  TargetTimeRank(0, 0, 480, 270);
  // 06'00"000: one six and six zeros.
  EXPECT_EQ(CountDigit(6), 1);
  EXPECT_EQ(CountDigit(0), 6);
  EXPECT_EQ(TargetDisplay.times[4], 360000);
  const auto base = DrawsOf(VsPictures.targetBase);
  ASSERT_EQ(base.size(), 1u);
  EXPECT_FLOAT_EQ(CentreX(base[0]), 190 - 400);
  EXPECT_EQ(VsPanelState.targetSlide, 375);
  // A record below t2 (135000): the target is t1, 2'10"000.
  const int times[5] = {134000, 33500, 33500, 33500, 33500};
  StoreTimeRecord(0, 0, 3, times);
  KitDrawLogCurrent().clear();
  TargetTimeRank(0, 0, 480, 270);
  EXPECT_EQ(CountDigit(2), 1);
  EXPECT_EQ(CountDigit(1), 1);
  EXPECT_EQ(CountDigit(0), 5);
}

TEST_F(VsPanelTest, TheTargetPanelsLogoFadesInAndOut) {
  RaceSettings.timeAttack = 1;
  VsHudLoad(1);
  VsHudInit(1);
  std::vector<int> phase, alpha;
  for (int f = 0; f < 320; ++f) {
    TargetTimeRank(0, 0, 480, 270);
    phase.push_back(VsPanelState.phase);
    alpha.push_back(VsPanelState.alpha);
  }
  EXPECT_EQ(phase[59], 0);
  EXPECT_EQ(phase[60], 1);
  EXPECT_EQ(alpha[60], 15);
  EXPECT_EQ(alpha[77], 255);
  EXPECT_EQ(phase[270], 2);
  EXPECT_EQ(alpha[270], 255);
  EXPECT_EQ(alpha[271], 245);
  EXPECT_EQ(phase[300], 3);
  EXPECT_EQ(alpha[300], 0);
  EXPECT_EQ(VsPanelState.targetSlide, 0);
}

TEST_F(VsPanelTest, CardsByStartSidesAndRivalsWithoutACar) {
  RaceSettings.driverRank = 9;
  OpponentDriver.characterId = 3;
  OpponentDriver.carId = 12;
  VsHudInit(0);
  EXPECT_STREQ(RightDriverCard.playerName, "PLAYER");
  EXPECT_EQ(RightDriverCard.side, 1);
  EXPECT_EQ(RightDriverCard.slide, 200);
  EXPECT_EQ(LeftDriverCard.side, 2);
  EXPECT_EQ(LeftDriverCard.rank, 9) << "the race's driver rank";
  RaceSettings.startSideSwap = 1;
  VsHudInit(0);
  EXPECT_STREQ(LeftDriverCard.playerName, "PLAYER");
  EXPECT_EQ(LeftDriverCard.side, 1);
  EXPECT_EQ(RightDriverCard.side, 2);
  RaceSettings.startSideSwap = 0;
  for (auto [character, variant] : {std::pair{22, 0}, {20, 0}, {21, 1}, {15, 1}}) {
    OpponentDriver.characterId = character;
    OpponentDriver.variant = variant;
    VsHudInit(0);
    EXPECT_EQ(LeftDriverCard.rank, 0) << character;
  }
  OpponentDriver.characterId = 15;
  OpponentDriver.variant = 0;
  VsHudInit(0);
  EXPECT_EQ(LeftDriverCard.rank, 9);
  // A network peer's card shows the peer's rank; a rank out of range shows 0.
  RaceSettings.network = 1;
  OpponentCar.driverRank = 17;
  VsHudInit(0);
  EXPECT_EQ(LeftDriverCard.rank, 17);
  OpponentCar.driverRank = 99;
  VsHudInit(0);
  EXPECT_EQ(LeftDriverCard.rank, 0);
}

}  // namespace
