#include <gtest/gtest.h>

#include <map>

#include "foundation/profile.h"
#include "garage/shop_widgets.h"

namespace {

TEST(ShopPrice, ACouponPaysTwoThirdsRoundedDown) {
  const struct {
    int price, coupon;
  } cases[] = {{30000, 20000}, {4500, 3000}, {147000, 98000}, {75000, 50000}, {100, 66}, {1, 0}, {0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(CouponPrice(c.price), c.coupon) << c.price;
    EXPECT_EQ(ShopPrice(c.price, 1), c.coupon) << c.price;
    EXPECT_EQ(ShopPrice(c.price, 0), c.price) << c.price;
  }
}

TEST(ShopPrice, PaymentNeverGoesBelowZeroAndTakesACouponOnlyWhenOneIsThere) {
  const struct {
    int points, coupons, price, coupon;
    bool payable;
    int pointsAfter, couponsAfter;
  } cases[] = {
      {1800, 0, 1800, 0, true, 0, 0},      // exactly the price leaves 0
      {1799, 5, 1800, 0, false, 1799, 5},  // short by one
      {3000, 1, 3000, 1, true, 0, 0},      // the last coupon leaves 0
      {9000, 0, 3000, 1, false, 9000, 0},  // coupon price without a coupon
      {999999999, 999, 0, 0, true, 999999999, 999},
  };
  for (const auto& c : cases) {
    Profile.driPoints = c.points;
    Profile.couponCount = c.coupons;
    EXPECT_EQ(CanPayShopPrice(c.price, c.coupon), c.payable) << c.points << " " << c.price;
    if (c.payable) PayShopPrice(c.price, c.coupon);
    EXPECT_EQ(Profile.driPoints, c.pointsAfter);
    EXPECT_EQ(Profile.couponCount, c.couponsAfter);
  }
  Profile.driPoints = 10;
  Profile.couponCount = 0;
  PayShopPrice(50, 1);  // never below 0, whoever calls it unchecked
  EXPECT_EQ(Profile.driPoints, 0);
  EXPECT_EQ(Profile.couponCount, 0);
}

// Frames spent in each phase until the effect ends (-1), with a cap.
std::map<int, int> PhaseFrames(ShopClearEffect e, ShopClearKind kind, int* frames) {
  std::map<int, int> count;
  *frames = 0;
  while (e.phase != -1 && *frames < 1000) {
    ++count[e.phase];
    TickShopClearEffect(e, kind);
    ++*frames;
  }
  return count;
}

TEST(ShopClearEffect, ZoomsInGlowsHoldsAndEnds) {
  for (ShopClearKind kind : {ShopClearKind::Item, ShopClearKind::DressUp, ShopClearKind::Tuning}) {
    SCOPED_TRACE(static_cast<int>(kind));
    int frames = 0;
    std::map<int, int> count = PhaseFrames(ShopClearEffect{}, kind, &frames);
    ASSERT_LT(frames, 1000);
    EXPECT_EQ(count[0], 8);  // 5.0 down to 1.0 by 0.6, then settled
    EXPECT_GE(count[1], 80);
    EXPECT_LE(count[1], 82);
    for (int p = 2; p <= 60; ++p) EXPECT_EQ(count[p], 1) << p;
    // The tuning glow ends at full alpha, so phase 61 fades the picture out;
    // the others end it at 0 and close at once.
    EXPECT_EQ(count[61], kind == ShopClearKind::Tuning ? 26 : 1);
    EXPECT_EQ(count[62], 1);
  }
}

TEST(ShopClearEffect, TheArmedCompleteStageRunsOnceMoreBeforeTheEnd) {
  ShopClearEffect plain;
  ShopClearEffect armed;
  armed.completePhase = 1;
  int plainFrames = 0, armedFrames = 0;
  PhaseFrames(plain, ShopClearKind::Tuning, &plainFrames);
  PhaseFrames(armed, ShopClearKind::Tuning, &armedFrames);
  // The complete stage: zoom in, glow, 59 frames of hold, a fade from 255.
  EXPECT_GE(armedFrames - plainFrames, 8 + 80 + 59 + 26);
  EXPECT_LE(armedFrames - plainFrames, 8 + 82 + 59 + 27);
  // The item shop ignores the flag.
  int itemFrames = 0, itemArmedFrames = 0;
  PhaseFrames(plain, ShopClearKind::Item, &itemFrames);
  PhaseFrames(armed, ShopClearKind::Item, &itemArmedFrames);
  EXPECT_EQ(itemFrames, itemArmedFrames);
}

TEST(ShopPanelFade, FadesInThenMovesUpOnceTheSlideIsOver) {
  ShopPanelFade panel{0, -50};
  int frames = 0;
  while (panel.alpha < 255) {
    StepShopPanelFade(panel, -100);
    ++frames;
  }
  EXPECT_EQ(frames, 13);
  EXPECT_EQ(panel.offset, -50);  // the slide still runs
  frames = 0;
  while (panel.offset < 0) {
    StepShopPanelFade(panel, 0);
    ++frames;
  }
  EXPECT_EQ(frames, 25);
}

}  // namespace
