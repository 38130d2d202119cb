/*
 * One BarMenuAnim record per bar menu is set by ResetBarMenuAnim, advanced by TickBarMenuAnim and
 * the StepBarMenu* functions, and only read by the Draw functions, which also take the four shared
 * pictures held in BarMenuPictures. While slide is negative the head and bars are shifted left by
 * its size, and the box and arrows right.
 */
#include "foundation/bar_menu.h"

#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

void ResetBarMenuAnim(BarMenuAnim& anim) {
  anim.slide = -700;
  anim.scroll = 0;
  anim.headerSlide = 280;
  anim.boxTint = 255;
  anim.boxTintFalling = 0;
  anim.glowAlpha = 0;
  anim.glowFalling = 0;
  anim.boxFlashScale = 0.7;
  anim.boxFlashAlpha = 255;
  anim.boxFlashPhase = 0;
  anim.arrowScale = 0.5;
  anim.arrowAlpha = 0;
  anim.arrowPhase = 0;
  anim.arrowSway = 0;
  anim.arrowSwayCounter = 0;
  // All slots are reset, not just the bars a menu has, so any count starts at scale 0.8 and no
  // lift.
  for (int i = 0; i < kBarMenuMaxBars; ++i) {
    anim.barScale[i] = 0.8;
    anim.barLift[i] = 0;
  }
}

void TickBarMenuAnim(BarMenuAnim& anim) {
  // Glow of the menu back and the logo.
  if (anim.glowFalling == 0) {
    if (anim.glowAlpha < 255) {
      // The direction turns on the tick after the value passes a bound, which then pins it: about
      // 64 ticks up to 255 and 64 down to 0.
      anim.glowAlpha += 4;
    } else {
      anim.glowAlpha = 255;
      anim.glowFalling = 1;
    }
  } else {
    if (anim.glowAlpha > 0) {
      anim.glowAlpha -= 4;
    } else {
      anim.glowAlpha = 0;
      anim.glowFalling = 0;
    }
  }

  // Flash of the selection box: grows and fades, rests 30 frames, restarts.
  if (anim.boxFlashPhase == 0) {
    // Growth from 0.7 by 0.005 takes about 60 ticks, while the alpha is gone after 26, so the
    // scale decides when the rest begins.
    anim.boxFlashScale += 0.005;
    if (anim.boxFlashScale > 1.0) anim.boxFlashScale = 1.0;
    anim.boxFlashAlpha -= 10;
    if (anim.boxFlashAlpha < 0) anim.boxFlashAlpha = 0;
    if (anim.boxFlashScale >= 1.0 && anim.boxFlashAlpha <= 0) {
      anim.boxFlashScale = 1.0;
      anim.boxFlashAlpha = 0;
      anim.boxFlashPhase = 1;
    }
  } else if (anim.boxFlashPhase < 30) {
    anim.boxFlashPhase += 1;
  } else {
    anim.boxFlashAlpha = 255;
    anim.boxFlashScale = 0.7;
    anim.boxFlashPhase = 0;
  }

  // Flash of the arrows: grows brighter, then shrinks darker.
  if (anim.arrowPhase == 0) {
    // The scale is done in 20 ticks and the alpha in 26; the flip waits for both, so each half of
    // the flash lasts 26 ticks.
    anim.arrowScale += 0.005;
    if (anim.arrowScale > 0.6) anim.arrowScale = 0.6;
    anim.arrowAlpha += 10;
    if (anim.arrowAlpha > 255) anim.arrowAlpha = 255;
    if (anim.arrowScale >= 0.6 && anim.arrowAlpha >= 255) anim.arrowPhase = 1;
  } else {
    anim.arrowScale -= 0.005;
    if (anim.arrowScale < 0.5) anim.arrowScale = 0.5;
    anim.arrowAlpha -= 10;
    if (anim.arrowAlpha < 0) anim.arrowAlpha = 0;
    if (anim.arrowScale <= 0.5 && anim.arrowAlpha <= 0) anim.arrowPhase = 0;
  }

  // Sway of the arrows: 60 frames of rest, out to 16 pixels and back.
  if (anim.arrowSwayCounter < 60) {
    anim.arrowSwayCounter += 1;
  } else if (anim.arrowSwayCounter == 60) {
    if (anim.arrowSway < 15)
      anim.arrowSway += 2;
    else
      anim.arrowSwayCounter = 61;
  } else {
    if (anim.arrowSway > 0)
      anim.arrowSway -= 2;
    else
      anim.arrowSwayCounter = 0;
  }
}

void StepBarMenuBars(BarMenuAnim& anim, int count, int selected, double maxScale) {
  if (count > kBarMenuMaxBars) count = kBarMenuMaxBars;
  for (int i = 0; i < count; ++i) {
    double& scale = anim.barScale[i];
    int& lift = anim.barLift[i];
    // A selected index outside 0..count-1 shrinks every bar. With maxScale 1.0 the selected bar
    // goes 0.8, 0.9, 1.0 while its lift drops 40, 30 ... 0, and a larger lift lowers a bar on
    // screen.
    if (i == selected) {
      if (scale < maxScale) scale += 0.1;
      if (scale > maxScale) scale = maxScale;
      if (lift > 0) lift -= 10;
      if (lift < 0) lift = 0;
    } else {
      if (scale > 0.3) scale -= 0.1;
      if (scale < 0.3) scale = 0.3;
      if (lift < 40) lift += 10;
      if (lift > 40) lift = 40;
    }
  }
}

void StepBarMenuTint(BarMenuAnim& anim) {
  if (anim.boxTintFalling == 0) {
    if (anim.boxTint < 250) anim.boxTint += 10;
    // From the reset value 255 the first call already turns, giving 245.
    if (anim.boxTint >= 250) {
      anim.boxTintFalling = 1;
      anim.boxTint -= 10;
    }
  } else {
    if (anim.boxTint > 0) anim.boxTint -= 10;
    if (anim.boxTint <= 0) anim.boxTintFalling = 0;
  }
}

void StepBarMenuScroll(BarMenuAnim& anim, int selected) {
  // Steps of 40 from 0 land exactly on a multiple of 200: selecting bar 2 scrolls 0 to -400 in 10
  // frames, which brings that bar's x0 to slide.
  const int target = -200 * selected;
  if (anim.scroll > target)
    anim.scroll -= 40;
  else if (anim.scroll < target)
    anim.scroll += 40;
}

void BarMenuBarPosition(int x0, int screenHeight, int lift, int* x, int* y) {
  *x = x0 + 250;
  // With H 540: x0 0 gives (250, 390), x0 200 gives (450, 450) and x0 400 gives (650, 550), before
  // the lift is added.
  if (x0 <= 0)
    *y = screenHeight - 150 + lift;
  else
    *y = screenHeight - 190 + lift + x0 / 2;  // C++ division truncates towards zero
}

void BarMenuPicturesLoad(BarMenuPictures& p) {
  p.lightning = LoadPackImage("GameData\\Graph\\Race\\Lightning3.png", &p.lightning);
  p.menuBack = LoadPackImage("GameData\\Graph\\Menu\\MenuBack.png", &p.menuBack);
  p.typebox = LoadPackImage("GameData\\Graph\\Menu\\typebox.png", &p.typebox);
  p.arrows = LoadPackImage("GameData\\Graph\\Menu\\typebox2.png", &p.arrows);
}

void BarMenuPicturesRelease(BarMenuPictures& p) {
  for (int* slot : {&p.lightning, &p.menuBack, &p.typebox, &p.arrows}) {
    ReleaseImage(slot);
    *slot = -1;
  }
}

void DrawBarMenuHead(const BarMenuAnim& anim, const BarMenuPictures& p, int screenHeight,
                     int logo, int logoX, double logoScale) {
  const int s = anim.slide;
  const int h = screenHeight;
  DrawImageRotatedAboutPointScaledXY(s + 60, h - 270, 480, 100, 0.5f, 0.4f, 0.0, p.lightning, 1, 0);
  DrawImageRotated(s + logoX, h - 270, logoScale, 0.0, logo, 1, 0);
  SetDrawBlend(BlendAdd, anim.glowAlpha);
  // Unlike the other head pictures, the menu back also moves by -slide in y, so at slide -700 it
  // sits 700 below its rest at H - 60.
  DrawImageRotated(s + 250, h - s - 60, 0.9, 0.0, p.menuBack, 1, 0);
  DrawImageRotated(s + logoX, h - 270, logoScale, 0.0, logo, 1, 0);
  SetDrawBlend(BlendNone, 255);
}

void DrawBarMenuBars(const BarMenuAnim& anim, int screenHeight, const int* images, int count) {
  if (count > kBarMenuMaxBars) count = kBarMenuMaxBars;
  for (int i = 0; i < count; ++i) {
    int x = 0, y = 0;
    // At slide 0 the selected bar lands at (250, H - 150), the same place DrawBarMenuBox draws the
    // box.
    BarMenuBarPosition(anim.slide + anim.scroll + 200 * i, screenHeight, anim.barLift[i], &x, &y);
    DrawImageRotated(x, y, anim.barScale[i], 0.0, images[i], 1, 0);
  }
}

void DrawBarMenuBox(const BarMenuAnim& anim, const BarMenuPictures& p, int screenHeight) {
  const int x = 250 - anim.slide;
  const int y = screenHeight - 150;
  // Red stays full while green and blue follow the tint, so a low tint reddens the box.
  SetDrawBrightness(255, anim.boxTint, anim.boxTint);
  DrawImageRotated(x, y, 0.7, 0.0, p.typebox, 1, 0);
  SetDrawBlend(BlendAdd, anim.boxFlashAlpha);
  DrawImageRotated(x, y, anim.boxFlashScale, 0.0, p.typebox, 1, 0);
  SetDrawBlend(BlendNone, 255);
  SetDrawBrightness(255, 255, 255);
}

void DrawBarMenuArrows(const BarMenuAnim& anim, const BarMenuPictures& p, int screenHeight) {
  const int y = screenHeight - 150;
  const int leftX = 90 - anim.arrowSway - anim.slide;
  const int rightX = 410 + anim.arrowSway - anim.slide;
  DrawImageRotated(leftX, y, 0.5, 0.0, p.arrows, 1, 1);
  DrawImageRotated(rightX, y, 0.5, 0.0, p.arrows, 1, 0);
  SetDrawBlend(BlendAdd, anim.arrowAlpha);
  DrawImageRotated(leftX, y, anim.arrowScale, 0.0, p.arrows, 1, 1);
  DrawImageRotated(rightX, y, anim.arrowScale, 0.0, p.arrows, 1, 0);
  SetDrawBlend(BlendNone, 255);
}
