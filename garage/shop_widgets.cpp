/*
 * Prices, payment and the shared look of the garage shops. PayShopPrice books through
 * DriPointsAfterPaying and CouponsAfterPaying, so a preview built from those two matches the
 * payment. The wheel and panel steps advance one BarMenuAnim each frame. TickShopClearEffect
 * drives the clear effect through StepClearRun, and DrawShopClearEffect picks its layering from
 * the phase.
 */
#include "garage/shop_widgets.h"

#include <algorithm>

#include "foundation/profile.h"
#include "platform/kit.h"

// The cast truncates toward zero: 3750 gives 2500, and 10 gives 6.
int CouponPrice(int price) { return static_cast<int>(price / 1.5); }

int ShopPrice(int fullPrice, int couponInUse) { return couponInUse == 1 ? CouponPrice(fullPrice) : fullPrice; }

bool CanPayShopPrice(int price, int couponInUse) {
  if (price < 0 || Profile.driPoints < price) return false;
  return couponInUse != 1 || Profile.couponCount >= 1;
}

void PayShopPrice(int price, int couponInUse) {
  Profile.driPoints = DriPointsAfterPaying(price);
  Profile.couponCount = CouponsAfterPaying(couponInUse);
}

// A negative price takes nothing, and the result floors at 0: 300 points against a price of 500
// leave 0.
int DriPointsAfterPaying(int price) { return std::max(0, Profile.driPoints - std::max(0, price)); }

int CouponsAfterPaying(int couponInUse) {
  return couponInUse == 1 ? std::max(0, Profile.couponCount - 1) : Profile.couponCount;
}

void DrawShopBarWheel(const BarMenuAnim& anim, int screenHeight, const int* bars, const int* overlays, int count,
                      const int* overlays2) {
  if (count > kBarMenuMaxBars) count = kBarMenuMaxBars;
  for (int i = 0; i < count; ++i) {
    int x = 0, y = 0;
    BarMenuBarPosition(anim.slide + anim.scroll + 200 * i, screenHeight, anim.barLift[i], &x, &y);
    DrawImageRotated(x, y, anim.barScale[i], 0.0, bars[i], 1, 0);
    if (overlays && overlays[i] != -1) DrawImageRotated(x, y, anim.barScale[i], 0.0, overlays[i], 1, 0);
    if (overlays2 && overlays2[i] != -1) DrawImageRotated(x, y, anim.barScale[i], 0.0, overlays2[i], 1, 0);
  }
}

void StepShopBarWheel(BarMenuAnim& anim, int count, int cursor) { StepBarMenuBars(anim, count, cursor, 0.7); }

void StepShopPanelFade(ShopPanelFade& panel, int slide) {
  // From 0 the alpha goes 20, 40, ..., 240, 255, which takes thirteen frames.
  if (panel.alpha < 255) panel.alpha = panel.alpha + 20 > 255 ? 255 : panel.alpha + 20;
  // The offset moves only at full alpha with the slide at 0, so from -50 it reaches 0 in 25
  // frames; any offset at or above 0 is then set to 0.
  if (panel.offset < 0 && slide == 0 && panel.alpha == 255) panel.offset += 2;
  if (panel.offset >= 0) panel.offset = 0;
}

namespace {

// One zoom-in, glow, hold and fade run over (phase, alpha, zoom) from
// `first`; the glow ends at `glowEndAlpha`. Returns true once the run has
// reached its end phase (first + 62).
bool StepClearRun(int& phase, int& alpha, double& zoom, int first, int glowEndAlpha) {
  const int p = phase - first;
  if (p == 0) {
    alpha = alpha + 40 > 255 ? 255 : alpha + 40;
    if (zoom > 1.0) {
      // From 5.0 the zoom steps 4.4, 3.8, ... 0.8 over seven frames; the eighth frame sets 1.0 and
      // moves on.
      zoom -= 0.6;
    } else {
      zoom = 1.0;
      phase += 1;
    }
  } else if (p == 1) {
    alpha = alpha - 10 < 0 ? 0 : alpha - 10;
    // The glow grows from 1.0 by 0.05 for about 80 frames while its alpha reaches 0 after 26; at
    // 5.0 the alpha jumps to glowEndAlpha.
    if (zoom < 5.0) {
      zoom += 0.05;
    } else {
      zoom = 5.0;
      alpha = glowEndAlpha;
      phase += 1;
    }
  } else if (p >= 2 && p <= 60) {
    phase += 1;
  } else if (p == 61) {
    // With glowEndAlpha 255 this fade takes 26 frames; with 0 it ends in one frame.
    alpha -= 10;
    if (alpha <= 0) {
      alpha = 0;
      phase += 1;
    }
  }
  return phase - first == 62;
}

}  // namespace

// Phase -1 means finished. The item and dress-up runs stop one tick after reaching 62. The tuning
// run at 62 either finishes, or with completePhase 1 moves it to 2 and steps the second run in
// that same tick, until completePhase reaches 64.
void TickShopClearEffect(ShopClearEffect& e, ShopClearKind kind) {
  if (e.phase < 0) return;
  if (kind != ShopClearKind::Tuning) {
    if (e.phase == 62) {
      e.phase = -1;
      return;
    }
    StepClearRun(e.phase, e.alpha, e.zoom, 0, 0);
    return;
  }
  if (e.phase < 62) {
    StepClearRun(e.phase, e.alpha, e.zoom, 0, 255);
    return;
  }
  if (e.completePhase == 0) {
    e.phase = -1;
    return;
  }
  if (e.completePhase == 1) e.completePhase = 2;
  if (e.completePhase >= 2 && e.completePhase < 64) {
    StepClearRun(e.completePhase, e.completeAlpha, e.completeZoom, 2, 255);
  } else if (e.completePhase >= 64) {
    e.phase = -1;
  }
}

void DrawShopClearEffect(const ShopClearEffect& e, int w, int h, int overlay, int picture) {
  if (e.phase == 0) {
    SetDrawBlend(BlendAlpha, e.alpha);
    DrawImageStretched(0, 0, w, h, overlay, 1);
    DrawImageRotated(w / 2, h / 2, e.zoom, 0.0, picture, 1, 0);
  } else {
    SetDrawBlend(BlendNone, 255);
    DrawImageStretched(0, 0, w, h, overlay, 1);
    DrawImageRotated(w / 2, h / 2, 1.0, 0.0, picture, 1, 0);
    SetDrawBlend(BlendAdd, e.alpha);
    DrawImageRotated(w / 2, h / 2, e.zoom, 0.0, picture, 1, 0);
    SetDrawBlend(BlendAdd, e.alpha / 2);
    DrawImageRotated(w / 2, h / 2, e.zoom / 2, 0.0, picture, 1, 0);
  }
  // Restores plain drawing so later draws are not blended.
  SetDrawBlend(BlendNone, 255);
}
