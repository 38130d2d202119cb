// The frames of the tuning, special-tune and maintenance screens and the
// purchase effect (garage/tuning_shop.h).
#include <algorithm>

#include "foundation/button_guide.h"
#include "foundation/digit_fonts.h"
#include "foundation/menu_look.h"
#include "foundation/mileage_widget.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "garage/shop_widgets.h"
#include "garage/tuning_shop.h"
#include "garage/tuner.h"
#include "garage/tuning_texts.h"
#include "platform/kit.h"
#include "race_view/result_pages.h"

namespace {

// Cursor index of the full-tune bar on the tuning screen; cursors 0..2 are the Power, Steer and
// Body bars.
constexpr int kFullBar = 3;
// The last of the 16 graphs, used by the full-tune bar; the level graphs take 0..14 as bar x 5 +
// level.
constexpr int kFullGraph = 15;
// PortraitOf gives -1 for any index outside 0..4.
constexpr int kPortraits = 5;

int White() { return MakeScreenColor(255, 255, 255); }

// At the panel alpha: the tuner's picture, the comment box and three lines
// of the comment from `firstLine`.
void DrawTunerComment(int w, int h, int portrait, int firstLine) {
  // The comment lines are read into TunerCommentLines when the screen starts; this only picks a
  // group of three lines from them.
  const TuningShopStateRecord& t = TuningShopState;
  const int s = t.anim.slide;
  SetDrawBlend(BlendAlpha, t.panel.alpha);
  DrawImageRotated(w - s - 160, h - 230, 1.0, 0.0, portrait, 1);
  DrawTextBox(w - s - 330, h - 180, w - s - 30, h - 100);
  for (int i = 0; i < 3; ++i) {
    const int line = firstLine + i;
    // Skips lines outside 0..14, so a group that starts near the end draws only the lines that
    // exist.
    if (line < 0 || line >= TunerCommentLineCount) continue;
    DrawTextFormattedWithFont(w - s - 310, h - 170 + 20 * i, White(), TuningShopPictures.font, "%s",
                              TunerCommentLines[line]);
  }
  SetDrawBlend(BlendNone, 255);
}

// An index outside 0..4 gives -1, the value a picture handle holds when nothing is loaded.
int PortraitOf(int index) {
  return index >= 0 && index < kPortraits ? TunerPortraits[index] : -1;
}

// The result header after a race (in the garage its pictures are not
// loaded, so nothing of it is drawn there), then the lightning, the shop
// logo and the menu-back glow.
void DrawShopHead(int h, int fromGarage) {
  const TuningShopStateRecord& t = TuningShopState;
  // After a race the result header and its blink keep running under the shop.
  if (!fromGarage) {
    DrawResultHeader();
    TickResultBlink();
  }
  DrawBarMenuHead(t.anim, TuningShopPictures.menu, h, TuningShopPictures.logo, 130, 0.6);
}

// The slide step, the cursor frame and the arrows.
void DrawWheelFrame(int h) {
  BarMenuAnim& a = TuningShopState.anim;
  // A negative slide moves up by 50 each frame, for example -150, -100, -50, 0. AnimateAndInput
  // does nothing while slide is negative, so no keys are taken during the slide-in.
  if (a.slide < 0) a.slide += 50;
  DrawBarMenuBox(a, TuningShopPictures.menu, h);
  DrawBarMenuArrows(a, TuningShopPictures.menu, h);
}

// Once the panel has faded in: the price label, the price (red while the
// centre notice blinks) with its coupon glow, and the coupon mark. Drawn
// under the panel's alpha blend, which it leaves set.
void DrawPricePanel(int w, int h) {
  TuningShopStateRecord& t = TuningShopState;
  const TuningShopPicturesRecord& p = TuningShopPictures;
  // t.price is set only in frames that reach past this check. While the panel fades, it keeps the
  // value from the last frame the panel was fully shown.
  if (t.panel.alpha != 255) return;
  const int s = t.anim.slide, y = h / 2 + t.panel.offset + 50;
  t.price = TuningShownPrice();
  DrawImageRotated(w / 2 - s + 50, y, 0.6, 0.0, p.needPoints, 1);
  // While the notice blinks, green and blue drop by noticeAlpha, tinting the price red. For
  // example, an alpha of 200 gives brightness (255, 55, 55).
  const int n = t.noticeState >= 2 ? t.noticeAlpha : 0;
  SetDrawBrightness(255, 255 - n, 255 - n);
  DrawNumber(w / 2 - s - 120, y, t.price, 10, 1, 1);
  // A second, additive pass of the same number at the coupon glow's alpha, tinted towards blue,
  // e.g. glow 100 gives (155, 155, 255).
  const int g = CouponState.glowAlpha;
  SetDrawBlend(BlendAdd, g);
  SetDrawBrightness(255 - g, 255 - g, 255);
  DrawNumber(w / 2 - s - 120, y, t.price, 10, 1, 1);
  SetDrawBrightness(255, 255, 255);
  // Puts back the panel's alpha blend for the coupon mark and leaves it set, because the caller
  // keeps drawing the graph under it.
  SetDrawBlend(BlendAlpha, t.panel.alpha);
  CouponInUseDraw(w / 2 - s - 70, h / 2 + t.panel.offset + 55);
}

// Two lines of the car or maintenance text from `firstLine`.
void DrawTextPair(int w, int h, int firstLine) {
  const int s = TuningShopState.anim.slide;
  for (int i = 0; i < 2; ++i) {
    const int line = firstLine + i;
    // Skips lines outside 0..5 of CarTextLines.
    if (line < 0 || line >= CarTextLineCount) continue;
    DrawTextFormattedWithFont(w / 2 - s - 180, h / 2 - 20 + 20 * i, White(), TuningShopPictures.font, "%s",
                              CarTextLines[line]);
  }
}

// Once the slide-in is over: the bar animation, the ticks, the notice (the
// special-tune screen blinks the counter's not-enough picture at the centre
// instead), the button guide after a race, the wheel step and the keys.
void AnimateAndInput(int w, int h, int fromGarage, bool special) {
  TuningShopStateRecord& t = TuningShopState;
  BarMenuAnim& a = t.anim;
  if (a.slide < 0) return;
  // Order matters here: the wheel and tint move first, then the ticks and the notice. The scroll
  // step comes last, before the keys, so a key press changes the cursor only after this frame's
  // wheel step.
  StepShopBarWheel(a, t.barCount, t.cursor);
  StepBarMenuTint(a);
  TickTuningScreen();
  if (special)
    DriPointsNotEnough(w / 2, h / 2);
  else
    BlinkTuningNot(w, h);
  if (!fromGarage) {
    ButtonGuideSelectDecide(h - 30);
    ButtonGuideTick();
  }
  StepBarMenuScroll(a, t.cursor);
  // Keys are read only while browsing. Once a purchase starts (state 1 or more) or the shop is
  // being left (-1), the cursor and coupon stay fixed.
  if (t.purchaseState == 0) TuningScreenInput();
}

void DrawTuningScreen(int w, int h, int fromGarage, bool special) {
  TuningShopStateRecord& t = TuningShopState;
  const TuningShopPicturesRecord& p = TuningShopPictures;
  DrawTunerComment(w, h, PortraitOf(t.cursor), t.cursor * 3);
  DrawShopHead(h, fromGarage);

  int bars[4], notMarks[4], alreadyMarks[4];
  for (int i = 0; i < 4; ++i) {
    bool fitted = false;
    // On the special-tune screen the four bars are kinds 0..3, and the kind the car already has is
    // marked fitted.
    if (special) {
      bars[i] = p.specialBars[i];
      fitted = i == t.specialTune;
    } else if (i < kFullBar) {
      // Level bars show their picture for min(level, 4), clamped again in case a level is out of
      // range. A bar counts as fitted only at level 5.
      bars[i] = p.levelBars[i][std::clamp(t.shownLevels[i], 0, 4)];
      fitted = t.levels[i] == TuningLevelMax;
    } else {
      // The full-tune bar is never fitted on its own; the check below gives it only the not mark.
      bars[i] = p.fullBar;
    }
    notMarks[i] = fitted ? p.notMark : -1;
    alreadyMarks[i] = fitted ? p.alreadyMark : -1;
  }
  // Reached only when all three levels became 5 during this visit, since a car that enters at
  // 5/5/5 gets the special screen.
  if (!special && t.levels[0] == TuningLevelMax && t.levels[1] == TuningLevelMax && t.levels[2] == TuningLevelMax)
    notMarks[kFullBar] = p.notMark;
  DrawShopBarWheel(TuningShopState.anim, h, bars, notMarks, 4, alreadyMarks);
  DrawWheelFrame(h);

  // The price panel and graph appear only over a bar that can be bought now.
  if (TuningBarBuyable()) {
    const int s = t.anim.slide;
    SetDrawBlend(BlendAlpha, t.panel.alpha);
    DrawPricePanel(w, h);
    int graph = t.cursor * 5;
    // Graph index: a special kind k uses k x 5 (0, 5, 10, 15); a level bar uses bar x 5 +
    // min(level, 4), e.g. Steer at 2 gives 7; the full bar uses 15.
    if (!special) graph = t.cursor == kFullBar ? kFullGraph : t.cursor * 5 + std::clamp(t.levels[t.cursor], 0, 4);
    DrawImageRotated(w / 2 - s, h / 2 - 80, 1.0, 0.0, p.graphs[std::clamp(graph, 0, kFullGraph)], 1);
    if (special && t.cursor >= 1) DrawTextPair(w, h, 2 * (t.cursor - 1));
    SetDrawBlend(BlendNone, 255);
  }
  // Shows the Profile's DriPoints, which the booking changes after a purchase frame.
  DriPointsDraw(140, h - 350, t.anim.slide, Profile.driPoints);
  CouponWidgetDraw(w, fromGarage, 1);
  AnimateAndInput(w, h, fromGarage, special);
}

}  // namespace

void TuningFrame(int w, int h, int fromGarage) { DrawTuningScreen(w, h, fromGarage, false); }

void SpecialTuneFrame(int w, int h, int fromGarage) { DrawTuningScreen(w, h, fromGarage, true); }

void MaintenanceFrame(int w, int h, int fromGarage) {
  TuningShopStateRecord& t = TuningShopState;
  const TuningShopPicturesRecord& p = TuningShopPictures;
  // Taken from entry: a distance of 0 then makes both items on offer for the whole visit.
  const bool due = t.maintenanceDue == 1;
  // Clamped to the two items, so the comment group and graph index stay in range.
  const int cursor = std::clamp(t.cursor, 0, 1);
  DrawTunerComment(w, h, PortraitOf(due ? cursor : 3), due ? cursor * 3 : 9);
  DrawShopHead(h, fromGarage);

  const bool coupon = TuningCouponInUse() == 1;
  const int bars[2] = {p.maintenanceBars[0], p.maintenanceBars[1]};
  int notMarks[2] = {-1, -1}, alreadyMarks[2] = {-1, -1};
  // Not due, both bars get both marks. Due without a coupon in use, only item 1 (coupon only) gets
  // the not mark.
  if (!due) {
    notMarks[0] = notMarks[1] = p.notMark;
    alreadyMarks[0] = alreadyMarks[1] = p.alreadyMark;
  } else if (!coupon) {
    notMarks[1] = p.notMark;
  }
  DrawShopBarWheel(TuningShopState.anim, h, bars, notMarks, 2, alreadyMarks);
  DrawWheelFrame(h);

  const int s = t.anim.slide;
  if (due) {
    SetDrawBlend(BlendAlpha, t.panel.alpha);
    // Item 1 shows a price only while a coupon is in use.
    if (cursor == 0 || coupon) DrawPricePanel(w, h);
    DrawImageRotated(w / 2 - s, h / 2 - 80, 1.0, 0.0, p.graphs[cursor * 5], 1);
    DrawTextPair(w, h, cursor * 2);
    if (cursor == 1 && !coupon) {
      // Stretches the not mark over the graph's area, centred on h/2 - 80. With h = 480 that is
      // rows 47..273, since the cast drops the fraction.
      const int top = static_cast<int>(h / 2 - 80 - 112.5), bottom = static_cast<int>(h / 2 - 80 + 113.5);
      DrawImageStretched(w / 2 - s - 200, top, w / 2 - s + 201, bottom, p.notMark, 1);
      CouponOnlyTagDraw(w / 2 - s - 80, h / 2 - 160);
    }
    SetDrawBlend(BlendNone, 255);
  }
  DriPointsDraw(140, h - 350, s, Profile.driPoints);
  CouponWidgetDraw(w, fromGarage, 1);
  // When due, the level moves to the top-left corner; otherwise it sits at the centre above the
  // distance.
  if (due)
    MaintLevelDraw(s + 80, 130, t.maintenanceLevel);
  else
    MaintLevelDraw(w / 2 + s - 20, h / 2 - 60, t.maintenanceLevel);
  if (!due) {
    // Filtering is on only for the half-scale mileage picture and the distance, then turned off
    // again.
    SetDrawFilter(1);
    DrawImageRotated(w / 2 - s, h / 2 - 40, 0.5, 0.0, RunLengthState.maintLength1, 1);
    DrawDistance(w / 2 - s - 50, h / 2 - 10, t.maintenanceDistance, 10, 0);
    SetDrawFilter(0);
  }
  // Maintenance passes special = false, so it uses the centre notice, not the counter's not-enough
  // blink.
  AnimateAndInput(w, h, fromGarage, false);
}

void DrawTuningEffect(int w, int h) {
  const TuningShopStateRecord& t = TuningShopState;
  const TuningShopPicturesRecord& p = TuningShopPictures;
  const ShopClearEffect& e = t.effect;
  const int cx = w / 2, cy = h / 2;
  int bonus = -1;
  // Only the plain tuning screen gets a bonus picture: boost when Power is at level 1, drift when
  // Body is at level 1. Otherwise bonus stays -1 and is passed on as it is.
  if (t.kind == TuningKindTuning && !t.specialFlag) {
    if (t.cursor == 0 && t.levels[0] == 1) bonus = p.tuneBoost;
    if (t.cursor == 2 && t.levels[2] == 1) bonus = p.tuneDrift;
  }
  // Phase 0 fades the clear picture in at e.alpha and e.zoom. Phase 1 draws it solid with two
  // additive flashes at zoom and half zoom.
  if (e.phase == 0) {
    SetDrawBlend(BlendAlpha, e.alpha);
    DrawImageStretched(0, 0, w, h, p.overlay, 1);
    DrawImageRotated(cx, cy, e.zoom, 0.0, p.clear, 1);
    DrawImageRotated(cx, cy + 50, 0.8 * e.zoom, 0.0, bonus, 1);
  } else if (e.phase == 1) {
    SetDrawBlend(BlendNone, 255);
    DrawImageStretched(0, 0, w, h, p.overlay, 1);
    DrawImageRotated(cx, cy, 1.0, 0.0, p.clear, 1);
    DrawImageRotated(cx, cy + 50, 0.8, 0.0, bonus, 1);
    SetDrawBlend(BlendAdd, e.alpha);
    DrawImageRotated(cx, cy, e.zoom, 0.0, p.clear, 1);
    DrawImageRotated(cx, cy + 50, 0.8 * e.zoom, 0.0, bonus, 1);
    SetDrawBlend(BlendAdd, e.alpha / 2);
    DrawImageRotated(cx, cy, e.zoom / 2, 0.0, p.clear, 1);
    DrawImageRotated(cx, cy + 50, 0.4 * e.zoom, 0.0, bonus, 1);
  } else if (e.phase < 62 || e.completePhase <= 1) {
    SetDrawBlend(BlendAlpha, e.alpha);
    DrawImageStretched(0, 0, w, h, p.overlay, 1);
    DrawImageRotated(cx, cy, 1.0, 0.0, p.clear, 1);
    DrawImageRotated(cx, cy + 50, 0.8, 0.0, bonus, 1);
  } else if (e.completePhase == 2) {
    SetDrawBlend(BlendAlpha, e.completeAlpha);
    DrawImageStretched(0, 0, w, h, p.overlay, 1);
    DrawImageRotated(cx, cy - 50, e.completeZoom, 0.0, p.tuneFull, 1);
    DrawImageRotated(cx, cy + 50, e.completeZoom, 0.0, p.tuneComplete, 1);
  } else if (e.completePhase == 3) {
    SetDrawBlend(BlendNone, 255);
    DrawImageStretched(0, 0, w, h, p.overlay, 1);
    DrawImageRotated(cx, cy - 50, 1.0, 0.0, p.tuneFull, 1);
    DrawImageRotated(cx, cy + 50, 1.0, 0.0, p.tuneComplete, 1);
    SetDrawBlend(BlendAdd, e.completeAlpha);
    DrawImageRotated(cx, cy - 50, e.completeZoom, 0.0, p.tuneFull, 1);
    SetDrawBlend(BlendAdd, e.completeAlpha / 2);
    DrawImageRotated(cx, cy - 50, e.completeZoom / 2, 0.0, p.tuneFull, 1);
  } else {
    SetDrawBlend(BlendAlpha, e.completeAlpha);
    DrawImageStretched(0, 0, w, h, p.overlay, 1);
    DrawImageRotated(cx, cy - 50, 1.0, 0.0, p.tuneFull, 1);
    DrawImageRotated(cx, cy + 50, 1.0, 0.0, p.tuneComplete, 1);
  }
  // Every branch leaves its own blend set, so this restores no blending for the callers.
  SetDrawBlend(BlendNone, 255);
}
