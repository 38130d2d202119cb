/*
 * Tests the bar menu animation by resetting a BarMenuAnim and stepping it frame by frame. They
 * cover the arrow's sway, the box flash, the arrow flash and glow, the box tint, the bar scales
 * and lifts, the bar positions and the scroll. Each test reads the fields after known numbers of
 * steps, so the expected values are frame counts and step sizes traced from the reset state.
 */
#include <gtest/gtest.h>

#include "foundation/bar_menu.h"

TEST(BarMenu, ArrowSwayRestsSixtyFramesThenSwingsOutToSixteenAndBack) {
  BarMenuAnim anim;
  ResetBarMenuAnim(anim);
  std::vector<int> sway;
  // 200 frames take in the first 60-frame rest, the 18-frame swing and the second rest, up to the
  // next swing at frame 138.
  for (int i = 0; i < 200; ++i) {
    TickBarMenuAnim(anim);
    sway.push_back(anim.arrowSway);
  }
  for (int i = 0; i < 60; ++i) EXPECT_EQ(sway[i], 0) << i;
  // Out by 2 a frame to 16, one frame to turn, back by 2 to 0, one frame to restart.
  const int out[] = {2, 4, 6, 8, 10, 12, 14, 16, 16, 14, 12, 10, 8, 6, 4, 2, 0, 0};
  // One cycle is 60 resting frames plus these 18, so it lasts 78 frames; the second swing
  // therefore begins at 78 + 60 = 138.
  for (int k = 0; k < 18; ++k) EXPECT_EQ(sway[60 + k], out[k]) << k;
  EXPECT_EQ(*std::max_element(sway.begin(), sway.end()), 16);
  // The next cycle rests again.
  for (int i = 78; i < 138; ++i) EXPECT_EQ(sway[i], 0) << i;
  EXPECT_EQ(sway[138], 2);
}

TEST(BarMenu, BoxFlashGrowsFadesRestsAndRestarts) {
  BarMenuAnim anim;
  ResetBarMenuAnim(anim);
  int frame = 0;
  // Counts the ticks until the flash leaves phase 0. The 200 cap ends the loop if the phase never
  // changes.
  while (anim.boxFlashPhase == 0 && frame < 200) {
    TickBarMenuAnim(anim);
    ++frame;
  }
  // Scale 0.7 -> 1.0 by 0.005 takes about 60 frames; the alpha is gone after 26.
  EXPECT_NEAR(frame, 60, 1);
  EXPECT_EQ(anim.boxFlashScale, 1.0);
  EXPECT_EQ(anim.boxFlashAlpha, 0);
  // Once the growth ends, the phase counts up one per tick; 29 more ticks bring it to 30, and the
  // next tick restarts the flash at scale 0.7 and alpha 255.
  for (int i = 0; i < 29; ++i) TickBarMenuAnim(anim);
  EXPECT_EQ(anim.boxFlashPhase, 30);
  TickBarMenuAnim(anim);
  EXPECT_EQ(anim.boxFlashPhase, 0);
  EXPECT_EQ(anim.boxFlashAlpha, 255);
  EXPECT_EQ(anim.boxFlashScale, 0.7);
}

TEST(BarMenu, ArrowFlashAndGlowStayInRange) {
  BarMenuAnim anim;
  ResetBarMenuAnim(anim);
  bool sawPhase1 = false, sawGlowTop = false;
  // 600 frames are enough to see the arrow reach phase 1 and the glow turn at its top at least
  // once.
  for (int i = 0; i < 600; ++i) {
    TickBarMenuAnim(anim);
    EXPECT_GE(anim.arrowScale, 0.5);
    EXPECT_LE(anim.arrowScale, 0.6);
    EXPECT_GE(anim.arrowAlpha, 0);
    EXPECT_LE(anim.arrowAlpha, 255);
    EXPECT_GE(anim.glowAlpha, -1);   // one frame past either end before it turns
    EXPECT_LE(anim.glowAlpha, 256);
    sawPhase1 |= anim.arrowPhase == 1;
    sawGlowTop |= anim.glowFalling == 1;
  }
  EXPECT_TRUE(sawPhase1);
  EXPECT_TRUE(sawGlowTop);
}

TEST(BarMenu, TintRunsBetween245AndMinus5) {
  BarMenuAnim anim;
  ResetBarMenuAnim(anim);
  int lo = 1000, hi = -1000;
  StepBarMenuTint(anim);
  EXPECT_EQ(anim.boxTint, 245);  // 255 turns at once and falls in the same frame
  for (int i = 0; i < 200; ++i) {
    // The first step fell by 10, so one full swing between 245 and -5 takes 25 steps each way; 200
    // steps pass both ends several times.
    StepBarMenuTint(anim);
    lo = std::min(lo, anim.boxTint);
    hi = std::max(hi, anim.boxTint);
  }
  EXPECT_EQ(lo, -5);
  EXPECT_EQ(hi, 245);
}

TEST(BarMenu, BarsGrowToTheMenuMaximumAndOthersShrinkAndDrop) {
  BarMenuAnim anim;
  ResetBarMenuAnim(anim);
  // The arguments are three bars, bar 1 selected and a 0.7 maximum. One step lifts each other bar
  // by 10, and after ten more steps their lift stops at 40 and their scale at 0.3.
  StepBarMenuBars(anim, 3, 1, 0.7);
  EXPECT_DOUBLE_EQ(anim.barScale[1], 0.7);  // 0.8 is above the maximum: clamped at once
  EXPECT_NEAR(anim.barScale[0], 0.7, 1e-9);
  EXPECT_EQ(anim.barLift[0], 10);
  for (int i = 0; i < 10; ++i) StepBarMenuBars(anim, 3, 1, 0.7);
  EXPECT_DOUBLE_EQ(anim.barScale[0], 0.3);
  EXPECT_EQ(anim.barLift[0], 40);
  EXPECT_EQ(anim.barLift[2], 40);
  // With bar 0 now selected under a 0.5 maximum, one step grows it from 0.3 to 0.4 and lowers its
  // lift from 40 to 30.
  StepBarMenuBars(anim, 3, 0, 0.5);
  EXPECT_NEAR(anim.barScale[0], 0.4, 1e-9);
  EXPECT_EQ(anim.barLift[0], 30);
}

TEST(BarMenu, BarPositionsAndScroll) {
  struct Case {
    int x0, lift, x, y;
  } cases[] = {
      {-200, 40, 50, 540 - 150 + 40},  // left of the selection: level
      {0, 0, 250, 540 - 150},          // under the selection box
      {200, 40, 450, 540 - 190 + 40 + 100},
      {-1, 0, 249, 540 - 150},
      {1, 0, 251, 540 - 190},  // 1/2 truncates to 0
  };
  // Traced for x0 = 200, right of the box: x = 200 + 250 = 450 and y = 540 - 190 + 40 + 200 / 2 =
  // 490. Left of or under the box, y stays at 540 - 150 plus the lift.
  for (const Case& c : cases) {
    int x = 0, y = 0;
    BarMenuBarPosition(c.x0, 540, c.lift, &x, &y);
    EXPECT_EQ(x, c.x) << c.x0;
    EXPECT_EQ(y, c.y) << c.x0;
  }
  BarMenuAnim anim;
  ResetBarMenuAnim(anim);
  // Ten steps toward entry 2 reach -400, and a further step leaves it there, so the scroll rests
  // at its target.
  for (int i = 0; i < 10; ++i) StepBarMenuScroll(anim, 2);
  EXPECT_EQ(anim.scroll, -400);
  StepBarMenuScroll(anim, 2);
  EXPECT_EQ(anim.scroll, -400);
}
