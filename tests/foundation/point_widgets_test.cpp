// The DriPoints counter and the coupon widget: the spend count-down with its
// sweep and sounds, a gain, the not-enough blink, huge profile values; the
// coupon glow, the popups' timeline and the coupon-only tag.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/input_pacing.h"
#include "foundation/menu_sound.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "tests/foundation/menu_fixtures.h"

namespace {

class PointWidgetsTest : public MenuTestBase {
 protected:
  void SetUp() override {
    MenuTestBase::SetUp();
    for (const char* p : {"GameData\\Graph\\Race\\ResultDP\\DriPoints.png", "GameData\\Graph\\Race\\ResultDP\\DriPointsLight.png",
                          "GameData\\Graph\\Race\\ResultTA\\TimeUpdateLine.png", "GameData\\Graph\\Menu\\Tuning\\TuningNot.png"})
      AddPicture(p, 64, 32);
    for (const char* n : {"CouponBase1.png", "CouponBase2.png", "CouponBase0.png", "CouponNumBase.png", "CouponIcon.png",
                          "CouponIcon_Effect.png", "CouponGet.png", "CouponOnly.png", "CouponOnly2.png"})
      AddPicture(std::string("GameData\\Graph\\Menu\\Ticket\\") + n, 64, 32);
    OpenPacks();
    DefaultProfile();
    for (int& f : SoundRequestFlags) f = 0;
    Input = KeyHoldCounters{};
    DriPointsLoad();
    CouponWidgetLoad();
  }
  void TearDown() override {
    DriPointsRelease();
    CouponWidgetRelease();
    MenuTestBase::TearDown();
  }
};

// A spend of 1,000 from 50,000: fourteen calls of -76 (the last passes below
// the new amount), the fifteenth shows 49,000 and starts settling, 28 calls
// grow the light and the 29th rests. The number drawn is the amount before
// the call's step.
TEST_F(PointWidgetsTest, ASpendCountsDownUnderTheSweepAndSettles) {
  Profile.driPoints = 50000;
  DriPointsReset();
  std::vector<int> shown;
  int charges = 0;
  for (int call = 1; call <= 14; ++call) {
    DriPointsAnimate(480, 300, 0, 49000);
    shown.push_back(DriPointsState.shown);
    if (SoundRequestFlags[SoundPointCharge]) ++charges;
    SoundRequestFlags[SoundPointCharge] = 0;
  }
  EXPECT_EQ(shown.front(), 49924);
  EXPECT_EQ(shown.back(), 48936);
  // The sweep turned (280 reached, then back to 0): the point charge at each turn.
  EXPECT_EQ(charges, 2);
  EXPECT_EQ(DriPointsState.pointChargeRequest, 1);
  DriPointsAnimate(480, 300, 0, 49000);
  EXPECT_EQ(DriPointsState.shown, 49000);
  EXPECT_EQ(DriPointsState.animState, 3);
  EXPECT_EQ(DriPointsState.lightAlpha, 255);
  for (int call = 1; call <= 28; ++call) {
    DriPointsAnimate(480, 300, 0, 49000);
    EXPECT_EQ(DriPointsState.animState, 3) << call;
  }
  EXPECT_GE(DriPointsState.lightScale, 2.0);
  DriPointsAnimate(480, 300, 0, 49000);
  EXPECT_EQ(DriPointsState.animState, 0);
  EXPECT_DOUBLE_EQ(DriPointsState.lightScale, 0.6);

  // The label, the amount drawn before the step and the blue light.
  Profile.driPoints = 50000;
  DriPointsReset();
  KitDrawLogClear();
  DriPointsDraw(480, 300, 10, 49000);
  std::vector<DrawRecord> drawn = DrawnImages();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn[0].handle, DriPointsState.label);
  EXPECT_EQ(CellOf(drawn[0]).x, 490);
  bool light = false;
  for (const DrawRecord& r : drawn) {
    if (r.handle != DriPointsState.light) continue;
    light = true;
    EXPECT_EQ(r.blend, BlendAdd);
    EXPECT_EQ(r.brightR, 0);
    EXPECT_EQ(r.brightB, 255);
  }
  EXPECT_TRUE(light);
}

TEST_F(PointWidgetsTest, AGainShowsAtOnceWithoutLight) {
  Profile.driPoints = 1000;
  DriPointsReset();
  DriPointsAnimate(0, 0, 0, 250000);
  EXPECT_EQ(DriPointsState.shown, 250000);
  EXPECT_EQ(DriPointsState.animState, 0);
  EXPECT_EQ(DriPointsState.lightAlpha, 0);
  EXPECT_EQ(SoundRequestFlags[SoundPointCharge], 0);
}

// Started at 1 the blink runs its seven phases (three fades in and out),
// then returns to 0.
TEST_F(PointWidgetsTest, TheNotEnoughBlinkRunsSevenPhases) {
  DriPointsReset();
  DriPointsState.blinkCounter = 1;
  std::vector<int> counters;
  int maxAlpha = 0, calls = 0;
  while (DriPointsState.blinkCounter != 0 && calls < 1000) {
    if (counters.empty() || counters.back() != DriPointsState.blinkCounter) counters.push_back(DriPointsState.blinkCounter);
    DriPointsNotEnough(100, 100);
    maxAlpha = std::max(maxAlpha, DriPointsState.blinkAlpha);
    ++calls;
  }
  EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(DriPointsState.blinkAlpha, 0);
  EXPECT_EQ(maxAlpha, 255);
  KitDrawLogClear();
  DriPointsNotEnough(100, 100);
  EXPECT_TRUE(DrawnImages().empty());
}

// Values from a damaged profile are clamped for drawing and never hang.
TEST_F(PointWidgetsTest, HugeOrNegativeProfileValuesDrawClamped) {
  Profile.driPoints = 2000000000;
  Profile.couponCount = -7;
  DriPointsReset();
  CouponWidgetReset();
  EXPECT_EQ(DriPointsState.shown, DriPointsMax);
  EXPECT_EQ(CouponState.count, 0);
  DriPointsDraw(480, 300, 0, 2000000000);
  EXPECT_EQ(DriPointsState.shown, DriPointsMax);
  Profile.couponCount = 5000;
  CouponWidgetReset();
  EXPECT_EQ(CouponState.count, CouponCountMax);
}

TEST_F(PointWidgetsTest, WithoutCouponsTheInUseFlagClearsAndSpecialDoesNothing) {
  Profile.couponCount = 0;
  CouponWidgetReset();
  CouponState.inUse = 1;
  CouponWidgetDraw(800, 2, 1);
  EXPECT_EQ(CouponState.inUse, 0);
  Input.hold[ActiveKeyBindings[ActionSpecial]] = 1;
  CouponState.glowAlpha = 77;
  CouponWidgetDraw(800, 2, 1);
  EXPECT_EQ(CouponState.glowAlpha, 77);
  EXPECT_EQ(CouponState.glowState, 0);

  // With coupons, Special restarts the glow, and the glow then runs.
  Profile.couponCount = 3;
  CouponWidgetReset();
  CouponState.inUse = 1;
  CouponState.glowState = 2;
  CouponState.glowAlpha = 0;
  CouponState.pulseAlpha = 90;
  CouponWidgetDraw(800, 2, 1);
  EXPECT_EQ(CouponState.glowState, 0);
  EXPECT_EQ(CouponState.glowAlpha, 30);
  EXPECT_EQ(CouponState.pulseAlpha, 2);
}

TEST_F(PointWidgetsTest, TheGlowRisesThenFadesWhileTheScaleGrows) {
  Profile.couponCount = 3;
  CouponWidgetReset();
  CouponState.inUse = 1;
  int ticks = 0;
  while (CouponState.glowState == 0 && ticks < 100) {
    CouponGlowTick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 10);  // 30 per tick: 270 after 9, then 255 and falling
  EXPECT_EQ(CouponState.glowAlpha, 255);
  while (CouponState.glowState == 1 && ticks < 1000) {
    CouponGlowTick();
    ++ticks;
  }
  EXPECT_EQ(CouponState.glowState, 2);
  EXPECT_NEAR(CouponState.glowScale, 0.6 + 0.01 * 27, 1e-9);
  CouponState.inUse = 0;
  const int pulse = CouponState.pulseAlpha;
  CouponGlowTick();
  EXPECT_EQ(CouponState.pulseAlpha, pulse);
}

// A popup started at frame state 1 and alpha 0 holds from its 27th tick for
// 121 ticks and is cleared on the 14th tick of its fade-out.
TEST_F(PointWidgetsTest, APopupFadesInHoldsAndFadesOut) {
  CouponWidgetReset();
  CouponGetPopup& p = CouponState.popups[1];
  p = CouponGetPopup{1, 2, 1, 0, 0};
  int tick = 0;
  while (p.frameState == 1) {
    CouponGetPopupTick(1);
    ++tick;
  }
  EXPECT_EQ(tick, 27);
  EXPECT_EQ(p.offset, 20);
  EXPECT_EQ(p.alpha, 255);
  const int holdStart = tick;
  while (p.frameState < 123) {
    CouponGetPopupTick(1);
    ++tick;
  }
  EXPECT_EQ(tick - holdStart, 121);
  const int fadeStart = tick;
  while (p.active != 0) {
    CouponGetPopupTick(1);
    ++tick;
  }
  EXPECT_EQ(tick - fadeStart, 14);
  EXPECT_EQ(p.frameState, 0);
  EXPECT_EQ(p.count, 0);
  CouponGetPopupTick(7);  // another popup index does nothing
  KitDrawLogClear();
  CouponGetPopupDraw(100, 100, -1);
  EXPECT_TRUE(KitDrawLogCurrent().empty());
}

TEST_F(PointWidgetsTest, TheCouponOnlyTagBreathes) {
  CouponWidgetReset();
  int ticks = 0;
  while (CouponState.tagState == 0) {
    CouponOnlyTagTick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 101);  // alpha 1 per tick to 100, then 150 and falling
  EXPECT_EQ(CouponState.tagAlpha, 150);
  EXPECT_NEAR(CouponState.tagScaleOffset, 0.01, 1e-12);
  while (CouponState.tagState == 1) CouponOnlyTagTick();
  EXPECT_EQ(CouponState.tagAlpha, 0);
}

TEST_F(PointWidgetsTest, TheResultPageCounterSetsInUseAndDrawsItsOwnBase) {
  Profile.couponCount = 12;
  CouponWidgetReset();
  KitDrawLogClear();
  CouponCounterDraw(900);
  EXPECT_EQ(CouponState.inUse, 1);
  std::vector<DrawRecord> drawn = DrawnImages();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn[0].handle, CouponState.base0);
  EXPECT_EQ(CellOf(drawn[0]).x, 750);
  EXPECT_EQ(CellOf(drawn[0]).y, 50);
}

}  // namespace
