/*
 * Draws and animates two widgets over the global DriPointsState and CouponState records: a
 * DriPoints amount that counts down to a new amount, and a coupon count box with its glow, pulse,
 * popups and tag. Each draw function renders the record's current fields and then advances its
 * animation by one step, so the animations run at the rate a screen calls them, normally once per
 * frame. Load fills the picture slots, Reset copies the amount or count from Profile and rewinds
 * the animation state, and Release frees the slots. Amounts are clamped before drawing, so an
 * out-of-range value still draws within its range.
 */
#include "foundation/point_widgets.h"

#include <cstdio>

#include "foundation/button_guide.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

DriPointsStateRecord DriPointsState;
CouponStateRecord CouponState;

namespace {

// Clamp DriPoints to 0..999,999,999 and coupon counts to 0..999, the same bounds SanitizeProfile
// applies to the profile.
int ClampAmount(int v) { return v < 0 ? 0 : v > DriPointsMax ? DriPointsMax : v; }
int ClampCoupons(int v) { return v < 0 ? 0 : v > CouponCountMax ? CouponCountMax : v; }

// The menu sound flag is set only if no request is already pending; pointChargeRequest is raised
// every time, for screens that forward it.
void RequestPointCharge() {
  if (SoundRequestFlags[SoundPointCharge] == 0) SoundRequestFlags[SoundPointCharge] = 1;
  DriPointsState.pointChargeRequest = 1;
}

// Returns blend and tint to their defaults so the next drawing is unaffected.
void ResetBlend() {
  SetDrawBlend(BlendNone, 255);
  SetDrawBrightness(255, 255, 255);
}

const char* const kTicketFolder = "GameData\\Graph\\Menu\\Ticket\\";

}  // namespace

// ---- DriPoints counter ----------------------------------------------------------

void DriPointsLoad() {
  DriPointsStateRecord& d = DriPointsState;
  LoadPictureInto(&d.label, "GameData\\Graph\\Race\\ResultDP\\DriPoints.png");
  LoadPictureInto(&d.light, "GameData\\Graph\\Race\\ResultDP\\DriPointsLight.png");
  LoadPictureInto(&d.sweepLine, "GameData\\Graph\\Race\\ResultTA\\TimeUpdateLine.png");
  LoadPictureInto(&d.notEnough, "GameData\\Graph\\Menu\\Tuning\\TuningNot.png");
}

void DriPointsRelease() {
  DriPointsStateRecord& d = DriPointsState;
  ReleaseImageSlot(&d.label);
  ReleaseImageSlot(&d.light);
  ReleaseImageSlot(&d.sweepLine);
  ReleaseImageSlot(&d.notEnough);
}

void DriPointsReset() {
  DriPointsStateRecord& d = DriPointsState;
  // shown starts equal to the profile amount, so a first DriPointsAnimate call with that same
  // amount finds nothing to count.
  d.shown = ClampAmount(Profile.driPoints);
  d.blinkCounter = 0;
  d.blinkAlpha = 0;
  d.animState = 0;
  d.lightAlpha = 0;
  d.sweepWidth = 0;
  d.lightScale = 0.6;
}

void DriPointsDraw(int x, int y, int offset, int newAmount) {
  DriPointsStateRecord& d = DriPointsState;
  DrawImageRotated(x + offset, y, 0.6, 0, d.label, 1);
  // Red tint: green and blue fall as blinkAlpha rises; at alpha 255 the digits draw pure red.
  SetDrawBrightness(255, 255 - d.blinkAlpha, 255 - d.blinkAlpha);
  DrawNumber(x + offset - 80, y, ClampAmount(d.shown), 10, 0, 1);
  SetDrawBrightness(255, 255, 255);
  // The animation and blink steps run after the drawing, so each frame shows the state left by the
  // previous call.
  DriPointsAnimate(x, y, offset, newAmount);
  DriPointsNotEnough(x, y);
}

void DriPointsAnimate(int x, int y, int offset, int newAmount) {
  DriPointsStateRecord& d = DriPointsState;
  const int target = ClampAmount(newAmount);
  d.shown = ClampAmount(d.shown);
  // Only states 0 and 1 draw the sweep line, with the light at half alpha; states 2 and 3 draw the
  // light alone at full lightAlpha.
  const bool counting = d.animState == 0 || d.animState == 1;
  SetDrawBrightness(0, 0, 255);
  SetDrawBlend(BlendAdd, counting ? d.lightAlpha / 2 : d.lightAlpha);
  DrawImageRotated(x + offset, y, d.lightScale, 0, d.light, 1);
  if (counting) {
    SetDrawBlend(BlendAdd, d.lightAlpha);
    const int left = x + offset, right = x + offset + 140;
    // In state 0 the line spans left to right - sweepWidth. In state 1 it covers the sweepWidth
    // pixels ending at right; for example, width 60 covers right - 60 to right.
    if (d.animState == 0) {
      DrawImageStretched(left, y - 20, right - d.sweepWidth, y + 20, d.sweepLine, 1);
    } else {
      DrawImageStretched(right - d.sweepWidth, y - 20, right, y + 20, d.sweepLine, 1);
    }
  }
  ResetBlend();

  // Counting down: each call subtracts 76 while shown is above the target, and a rise takes the
  // path below and shows at once. For example, from 1000 to 800 the calls give 924, 848 and 772,
  // and the fourth call sets 800.
  if (d.shown > target) {
    d.shown -= 76;  // may pass below the target; the next call corrects it
    if (d.shown < 0) d.shown = 0;
    // A drop that begins while settling restarts the sweep from its start; a drop that begins from
    // rest simply enters state 1.
    if (d.animState == 3) {
      d.lightScale = 0.6;
      d.blinkCounter = 0;
      d.lightAlpha = 0;
      d.sweepWidth = 0;
      d.animState = 1;
    } else if (d.animState == 0) {
      d.animState = 1;
    }
    // State 1 raises the light by 100 and widens the sweep by 60 per call. Widths run 0, 60, ...,
    // 240, 300, and the next call clamps to 280, turns to state 2 and requests the sound.
    if (d.animState == 1) {
      if (d.lightAlpha < 255) {
        d.lightAlpha += 100;
      } else {
        d.lightAlpha = 255;
      }
      if (d.sweepWidth < 280) {
        d.sweepWidth += 60;
      } else {
        d.sweepWidth = 280;
        d.animState = 2;
        RequestPointCharge();
      }
    } else if (d.animState == 2) {
      // State 2 narrows the sweep by 60 per call and fades the light only once the width is under
      // 140. Passing 0 turns back to state 1 with another sound, so every turn of the sweep plays
      // it.
      if (d.sweepWidth < 140) d.lightAlpha = d.lightAlpha > 0 ? d.lightAlpha - 100 : 0;
      if (d.sweepWidth > 0) {
        d.sweepWidth -= 60;
      } else {
        d.sweepWidth = 0;
        d.animState = 1;
        RequestPointCharge();
      }
    }
    return;
  }
  // At or below the target, shown snaps to it; this also corrects the overshoot of the last 76
  // step.
  d.shown = target;
  // Reaching the target starts settling at full light. Settling then fades the light by 10 and
  // grows its scale by 0.05 per call, about 28 calls from 0.6 up to 2.0, and then returns to rest.
  if (d.animState == 1 || d.animState == 2) {
    d.animState = 3;
    d.lightAlpha = 255;
    d.sweepWidth = 0;
  } else if (d.animState == 3) {
    if (d.lightScale < 2.0) {
      d.lightAlpha = d.lightAlpha > 0 ? d.lightAlpha - 10 : 0;
      d.lightScale += 0.05;
    } else {
      d.animState = 0;
      d.lightAlpha = 0;
      d.lightScale = 0.6;
      d.blinkCounter = 0;
      d.sweepWidth = 0;
    }
  }
}

void DriPointsNotEnough(int x, int y) {
  DriPointsStateRecord& d = DriPointsState;
  // 0 means off. Even counters fade the picture in by 15 per call and odd counters fade it out,
  // and each completed fade advances the counter.
  if (d.blinkCounter < 1) return;
  SetDrawBlend(BlendAlpha, d.blinkAlpha);
  DrawImageRotated(x, y + 30, 0.5, 0, d.notEnough, 1);
  SetDrawBlend(BlendNone, 255);
  if (d.blinkCounter % 2 == 0) {
    if (d.blinkAlpha < 255) {
      d.blinkAlpha += 15;
    } else {
      d.blinkAlpha = 255;
      ++d.blinkCounter;
    }
  } else {
    if (d.blinkAlpha > 0) {
      d.blinkAlpha -= 15;
    } else {
      d.blinkAlpha = 0;
      ++d.blinkCounter;
    }
  }
  // Started at 1, the first call only moves the counter to 2 because alpha is already 0. Counters
  // 2, 4 and 6 fade in and 3, 5 and 7 fade out, giving three blinks before the reset at 8.
  if (d.blinkCounter >= 8) {
    d.blinkCounter = 0;
    d.blinkAlpha = 0;
  }
}

// ---- coupon widget ---------------------------------------------------------------

void CouponWidgetLoad() {
  CouponStateRecord& c = CouponState;
  struct Entry {
    const char* name;
    int* slot;
  };
  // Each entry pairs a file in the ticket folder with the slot it fills.
  const Entry entries[] = {
      {"CouponBase1.png", &c.base1}, {"CouponBase2.png", &c.base2},       {"CouponBase0.png", &c.base0},
      {"CouponNumBase.png", &c.numBase}, {"CouponIcon.png", &c.icon}, {"CouponIcon_Effect.png", &c.iconEffect},
      {"CouponGet.png", &c.getPicture}, {"CouponOnly.png", &c.onlyTag}, {"CouponOnly2.png", &c.onlyTagGlow},
  };
  for (const Entry& e : entries) {
    char path[96];
    std::snprintf(path, sizeof path, "%s%s", kTicketFolder, e.name);
    LoadPictureInto(e.slot, path);
  }
}

void CouponWidgetRelease() {
  CouponStateRecord& c = CouponState;
  // Releases the same nine slots that CouponWidgetLoad fills.
  for (int* slot : {&c.base1, &c.base2, &c.base0, &c.numBase, &c.icon, &c.iconEffect, &c.getPicture, &c.onlyTag,
                    &c.onlyTagGlow}) {
    ReleaseImageSlot(slot);
  }
}

void CouponWidgetReset() {
  CouponStateRecord& c = CouponState;
  c.count = ClampCoupons(Profile.couponCount);
  c.inUse = 0;
  c.glowState = 0;
  c.glowAlpha = 0;
  c.glowScale = 0.6;
  // Zeroed popups have frameState 0, so their ticks do nothing until a screen sets frameState to
  // 1.
  for (CouponGetPopup& p : c.popups) p = CouponGetPopup{};
  c.tagState = 0;
  c.tagAlpha = 0;
  c.tagScaleOffset = 0;
  c.pulseDirection = 0;
  c.pulseAlpha = 0;
  c.brightness = 255;
}

void CouponWidgetDraw(int x, int row, int showKey) {
  CouponStateRecord& c = CouponState;
  // Rows are 40 pixels apart; for example, row 2 puts the base centre at y 130.
  const int Y = row * 40;
  // base1 marks a coupon in use and also carries the additive glow copy; base2 is drawn otherwise.
  DrawImageRotated(x - 150, Y + 50, 0.6, 0, c.inUse ? c.base1 : c.base2, 1);
  if (c.inUse) {
    SetDrawBlend(BlendAdd, c.glowAlpha);
    DrawImageRotated(x - 150, Y + 50, c.glowScale, 0, c.base1, 1);
    SetDrawBlend(BlendNone, 255);
  }
  SetDrawBrightness(c.brightness, c.brightness, c.brightness);
  DrawNumber(x - 125, Y + 30, ClampCoupons(c.count), 3, 1, 1);
  DrawImageRotated(x - 25, Y + 35, 0.3, 0, c.numBase, 1);
  // While a coupon is in use, the count and its base are drawn a second time additively with
  // pulseAlpha, which makes them pulse.
  if (c.inUse) {
    SetDrawBlend(BlendAdd, c.pulseAlpha);
    DrawNumber(x - 125, Y + 30, ClampCoupons(c.count), 3, 1, 1);
    DrawImageRotated(x - 25, Y + 35, 0.3, 0, c.numBase, 1);
  }
  ResetBlend();
  if (showKey) ButtonGuideIcon(x - 30, Y + 70, 0.13, ButtonIconSpecial);
  // When ActionHold(ActionSpecial) reports 1 and coupons are left, the glow and pulse restart.
  // This function does not set inUse itself.
  if (ActionHold(ActionSpecial) == 1 && c.count >= 1) {
    c.glowState = 0;
    c.glowAlpha = 0;
    c.glowScale = 0.6;
    c.pulseDirection = 0;
    c.brightness = 255;
    c.pulseAlpha = 0;
  }
  // A count of 0 or less cannot stay in use, even if the flag was set elsewhere.
  if (c.count <= 0) c.inUse = 0;
  CouponGlowTick();
}

void CouponGlowTick() {
  CouponStateRecord& c = CouponState;
  if (!c.inUse) return;
  // The pulse swings by 2 per call: up to 254, then 256, which is clamped to 255 on the next call
  // as it turns down, and back down past 0.
  if (c.pulseDirection == 0) {
    if (c.pulseAlpha < 255) {
      c.pulseAlpha += 2;
    } else {
      c.pulseAlpha = 255;
      c.pulseDirection = 1;
    }
  } else {
    if (c.pulseAlpha > 0) {
      c.pulseAlpha -= 2;
    } else {
      c.pulseAlpha = 0;
      c.pulseDirection = 0;
    }
  }
  // The glow runs once per restart. Alpha rises by 30 to 255, then falls by 10 while the scale
  // grows by 0.01 towards 1.0. State 2 holds until CouponWidgetDraw or CouponWidgetReset sets the
  // state back to 0.
  if (c.glowState == 0) {
    if (c.glowAlpha < 255) {
      c.glowAlpha += 30;
    } else {
      c.glowAlpha = 255;
      c.glowState = 1;
    }
  } else if (c.glowState == 1) {
    c.glowScale = c.glowScale < 1.0 ? c.glowScale + 0.01 : 1.0;
    if (c.glowAlpha > 0) {
      c.glowAlpha -= 10;
    } else {
      c.glowAlpha = 0;
      c.glowState = 2;
    }
  }
}

void CouponInUseDraw(int x, int y) {
  CouponStateRecord& c = CouponState;
  if (!c.inUse) return;
  DrawImageRotated(x, y, 0.4, 0, c.icon, 1);
  SetDrawBlend(BlendAdd, c.glowAlpha);
  // The effect is drawn 0.2 smaller than the glow scale, so it starts at 0.4 from a fresh 0.6
  // glow.
  DrawImageRotated(x, y, c.glowScale - 0.2, 0, c.iconEffect, 1);
  SetDrawBlend(BlendAdd, c.pulseAlpha);
  DrawImageRotated(x, y, 0.4, 0, c.iconEffect, 1);
  SetDrawBlend(BlendNone, 255);
}

void CouponCounterDraw(int x) {
  CouponStateRecord& c = CouponState;
  // Drawing this box marks the coupon in use, so its glow and pulse advance on every call.
  c.inUse = 1;
  DrawImageRotated(x - 150, 50, 0.6, 0, c.base0, 1);
  SetDrawBlend(BlendAdd, c.glowAlpha);
  DrawImageRotated(x - 150, 50, c.glowScale, 0, c.base0, 1);
  SetDrawBlend(BlendNone, 255);
  SetDrawBrightness(c.brightness, c.brightness, c.brightness);
  DrawNumber(x - 180, 60, ClampCoupons(c.count), 3, 1, 1);
  DrawImageRotated(x - 80, 65, 0.3, 0, c.numBase, 1);
  SetDrawBlend(BlendAdd, c.pulseAlpha);
  DrawNumber(x - 180, 60, ClampCoupons(c.count), 3, 1, 1);
  DrawImageRotated(x - 80, 65, 0.3, 0, c.numBase, 1);
  ResetBlend();
  CouponGlowTick();
}

void CouponGetPopupDraw(int x, int y, int popup) {
  // An index outside 0..CouponPopupCount - 1 draws and ticks nothing.
  if (popup < 0 || popup >= CouponPopupCount) return;
  CouponStateRecord& c = CouponState;
  const CouponGetPopup& p = c.popups[popup];
  SetDrawBlend(BlendAlpha, p.alpha);
  DrawImageRotated(x + p.offset - 20, y, 0.4, 0, c.getPicture, 1);
  SetDrawBrightness(c.brightness, c.brightness, c.brightness);
  DrawNumber(x + p.offset - 10, y, ClampCoupons(p.count), 3, 1, 1);
  DrawImageRotated(x + p.offset + 90, y + 5, 0.3, 0, c.numBase, 1);
  ResetBlend();
  CouponGetPopupTick(popup);
}

void CouponGetPopupTick(int popup) {
  if (popup < 0 || popup >= CouponPopupCount) return;
  CouponGetPopup& p = CouponState.popups[popup];
  // frameState 1 fades in by 10 and slides right by 2 up to 20; frames 2..122 hold for 121 calls.
  // From 123 the popup slides on to 60 and fades out by 20, then is cleared to zero, which stops
  // it.
  if (p.frameState == 1) {
    p.offset = p.offset < 20 ? p.offset + 2 : 20;
    if (p.alpha < 255) {
      p.alpha += 10;
    } else {
      p.alpha = 255;
      p.frameState = 2;
    }
  } else if (p.frameState >= 2 && p.frameState <= 122) {
    ++p.frameState;
  } else if (p.frameState >= 123) {
    p.offset = p.offset < 60 ? p.offset + 4 : 60;
    if (p.alpha > 0) {
      p.alpha -= 20;
    } else {
      p = CouponGetPopup{};
    }
  }
}

void CouponOnlyTagDraw(int x, int y) {
  CouponStateRecord& c = CouponState;
  DrawImageRotated(x, y, 0.4, 0, c.onlyTag, 1);
  SetDrawBlend(BlendAdd, c.tagAlpha);
  DrawImageRotated(x, y, 0.4 + c.tagScaleOffset, 0, c.onlyTagGlow, 1);
  SetDrawBlend(BlendNone, 255);
  CouponOnlyTagTick();
}

void CouponOnlyTagTick() {
  CouponStateRecord& c = CouponState;
  if (c.tagState == 0) {
    // The tag glow rises by 1 to 100, jumps to 150 as it turns, then falls by 1 to 0. Meanwhile
    // the scale offset moves between 0 and 0.01 in steps of 0.0002.
    c.tagScaleOffset = c.tagScaleOffset < 0.01 ? c.tagScaleOffset + 0.0002 : 0.01;
    if (c.tagAlpha < 100) {
      c.tagAlpha += 1;
    } else {
      c.tagAlpha = 150;
      c.tagState = 1;
    }
  } else {
    c.tagScaleOffset = c.tagScaleOffset > 0 ? c.tagScaleOffset - 0.0002 : 0;
    if (c.tagAlpha > 0) {
      c.tagAlpha -= 1;
    } else {
      c.tagAlpha = 0;
      c.tagState = 0;
    }
  }
}
