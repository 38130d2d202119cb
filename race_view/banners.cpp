/*
 * Draws and animates the race banners from the CountLogo pictures, one function per banner.
 * CountLogoLoad fills the shared CountLogos slots and ResetBanners puts BannerState at each
 * banner's first frame. Each banner call then draws its layers with the current words before
 * stepping them, so a step shows on the next frame. Most banners layer a base picture under flash
 * and third copies, each scaled about a fixed pixel of the picture, and the steps only move words
 * toward bounds and switch phases.
 */
#include "race_view/banners.h"

#include <cstdio>

#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"
#include "race/player_car.h"

// Each banner's words live here between frames, keyed by field; ResetBanners is the only place
// that sets them all.
BannerStateRecord BannerState;
CountLogoSlots CountLogos;

namespace {

// A step written "a + n up to m": adds n while a is below m, otherwise sets
// m (so a value may pass m for one frame). "a - n down to m" likewise. A
// float word is compared with its bound as a float: against the double, a
// word set to 1.3f (just below 1.3) would step past it again every other
// frame.
void UpTo(float& a, double n, double m) {
  const float bound = static_cast<float>(m);
  if (a < bound) {
    a = static_cast<float>(a + n);
  } else {
    a = bound;
  }
}
// Example: a = 240, n = 30, m = 255 gives 270 on this call and 255 on the next.
void UpTo(int& a, int n, int m) {
  if (a < m) {
    a += n;
  } else {
    a = m;
  }
}
void DownTo(float& a, double n, double m) {
  const float bound = static_cast<float>(m);
  if (a > bound) {
    a = static_cast<float>(a - n);
  } else {
    a = bound;
  }
}

// The picture centred on (x, y) in `blend` at `alpha` (truncated).
void Centred(int x, int y, double scale, int image, int blend, float alpha) {
  // The int cast truncates, so 127.9 draws at 127 and a negative overshoot of a fade stays
  // negative.
  SetDrawBlend(blend, static_cast<int>(alpha));
  DrawImageRotated(x, y, scale, 0.0, image, 1);
}

// Pixel (px, py) of the picture on (x, y), with x and y scales.
void Anchored(int x, int y, int px, int py, double sx, double sy, int image, int blend, float alpha) {
  SetDrawBlend(blend, static_cast<int>(alpha));
  // Rotation is 0, and pixel (px, py) of the picture lands on (x, y), so a layer grows outward
  // from that pixel.
  DrawImageRotatedAboutPointScaledXY(x, y, px, py, sx, sy, 0.0, image, 1, 0);
}

// Blend none at full alpha, so later drawing is not tinted by a banner's last layer.
void BlendOff() { SetDrawBlend(BlendNone, 255); }

void LoadSlot(const char* name, int* slot) {
  char path[96];
  // snprintf cuts a path that is too long at the 96-byte buffer instead of writing past it.
  std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\CountLogo\\%s", name);
  LoadPictureInto(slot, path);
}

// The order sets the banners' indices: slot 0 base, 1 flash, 2 third.
void LoadThree(const char* base, const char* flash, const char* third, int slots[3]) {
  LoadSlot(base, &slots[0]);
  LoadSlot(flash, &slots[1]);
  LoadSlot(third, &slots[2]);
}

void ReleaseThree(int slots[3]) {
  for (int i = 0; i < 3; ++i) ReleaseImageSlot(&slots[i]);
}

BannerLayers Layers(float baseScale, float flashScale, float thirdScale) {
  // Every word not set below starts at zero, including phase and counter.
  BannerLayers b{};
  b.baseScale = baseScale;
  b.flashScale = flashScale;
  b.thirdScale = thirdScale;
  return b;
}

void ResetCheckPoint() { BannerState.checkPoint = Layers(0.5f, 0.5f, 0.5f); }

// thirdScale, phase and counter are kept; thirdScale is only set back by ResetBanners or
// ResetCheckPoint.
void ResetCountdownWords(float baseScale, float flashScale) {
  BannerLayers& b = BannerState.countdown;
  b.baseScale = baseScale;
  b.flashScale = flashScale;
  b.baseAlpha = b.flashAlpha = b.thirdAlpha = 0;
  b.baseY = b.flashY = b.thirdY = 0;
}

// One of the three counts, whose range starts at counter f.
void StepCount(BannerLayers& b, int counter, int f) {
  // Offsets are relative to the number's first counter f. From 0, alpha reaches 270 on the 9th
  // step and is set to 255 on the 10th, and baseY reaches 200 on the 10th.
  if (counter < f + 19) {
    UpTo(b.baseAlpha, 30, 255);
    UpTo(b.baseY, 20, 200);
  }
  // From f + 39 the number fades and slides on down toward y offset 400.
  if (counter >= f + 39 && counter <= f + 58) {
    DownTo(b.baseAlpha, 30, 0);
    UpTo(b.baseY, 20, 400);
  }
  if (counter >= f + 4 && counter <= f + 23) {
    UpTo(b.flashAlpha, 20, 255);
    UpTo(b.flashY, 20, 200);
  }
  if (counter >= f + 24 && counter <= f + 58) {
    DownTo(b.flashAlpha, 30, 0);
    UpTo(b.flashScale, 0.1, 1.4);
  }
  // 100 and 160 are the last frames of Count3 and Count2, so the next number starts from zero
  // alpha and offset. 220 sets GO! up: base grows from 0.1 and flash shrinks from 1.4.
  if (counter == 100 || counter == 160) ResetCountdownWords(0.6f, 0.6f);
  if (counter == 220) ResetCountdownWords(0.1f, 1.4f);
}

void StepGo(BannerLayers& b, int counter) {
  // Counters 221..239: GO! fades in while its base scale grows from 0.1 to 0.6.
  if (counter < 240) {
    UpTo(b.baseAlpha, 30, 255);
    UpTo(b.baseScale, 0.1, 0.6);
  }
  if (counter >= 225 && counter <= 249) {
    UpTo(b.flashAlpha, 20, 255);
    // The flash shrinks inward by 0.1 per frame from 1.4 down to 0.6.
    if (b.flashScale > 0.6f) {
      b.flashScale = static_cast<float>(b.flashScale - 0.1);
    } else {
      b.flashScale = 0.6f;
    }
  }
  const bool falling = counter >= 280 && counter <= 399;
  if (falling) {
    DownTo(b.baseAlpha, 40, 0);
    UpTo(b.baseY, 20, 200);
  }
  // The third layer appears at full alpha on one frame, then fades by 15 while growing toward 1.6.
  if (counter == 280) b.thirdAlpha = 255;
  if (falling) {
    DownTo(b.flashAlpha, 10, 0);
    UpTo(b.flashScale, 0.05, 1.3);
    DownTo(b.thirdAlpha, 15, 0);
    UpTo(b.thirdScale, 0.1, 1.6);
  }
  if (counter == 400) ResetCountdownWords(0.6f, 0.6f);
}

}  // namespace

void CountLogoLoad() {
  CountLogoSlots& s = CountLogos;
  LoadThree("FINISH!.png", "FINISH!2.png", "FINISH!3.png", s.finish);
  LoadThree("YOU WIN!.png", "YOU WIN!2.png", "YOU WIN!3.png", s.win);
  LoadThree("YOU LOSE.png", "YOU LOSE2.png", "YOU LOSE3.png", s.lose);
  LoadThree("RETIRE.png", "RETIRE2.png", "RETIRE3.png", s.retire);
  LoadThree("CheckPoint.png", "CheckPoint2.png", "CheckPoint3.png", s.checkPoint);
  // "SECTION2.png" heads both rows: one picture, two slots.
  LoadSlot("SECTION2.png", &s.section[0][0]);
  // Both rows point at one picture, so only [0][0] is released; the copy is just cleared.
  s.section[1][0] = s.section[0][0];
  LoadSlot("FINALLAP.png", &s.section[0][1]);
  s.section[0][2] = -1;
  LoadSlot("SECTION3.png", &s.section[1][1]);
  LoadSlot("FINALSECTION.png", &s.section[1][2]);
  LoadThree("Count1.png", "Count2.png", "Count3.png", s.count);
  LoadSlot("GO!.png", &s.go);
  LoadSlot("TimeUpdate.png", &s.timeUpdate[0]);
  LoadSlot("TimeUpdate2.png", &s.timeUpdate[1]);
}

void CountLogoRelease() {
  CountLogoSlots& s = CountLogos;
  ReleaseThree(s.finish);
  ReleaseThree(s.win);
  ReleaseThree(s.lose);
  ReleaseThree(s.retire);
  ReleaseThree(s.checkPoint);
  ReleaseImageSlot(&s.section[0][0]);
  s.section[1][0] = -1;
  ReleaseImageSlot(&s.section[0][1]);
  ReleaseImageSlot(&s.section[1][1]);
  ReleaseImageSlot(&s.section[1][2]);
  ReleaseThree(s.count);
  ReleaseImageSlot(&s.go);
  ReleaseImageSlot(&s.timeUpdate[0]);
  ReleaseImageSlot(&s.timeUpdate[1]);
}

void ResetBanners() {
  BannerStateRecord& s = BannerState;
  // Finish starts with all three layers hidden, phase 0.
  s.finish = Layers(0.9f, 0.9f, 0.9f);
  ResetCheckPoint();
  s.section = SectionBannerWords{0, 0, 2.0f};
  // YOU WIN starts with its flash fully visible and stretched to 3.0 across, then shrinks in.
  s.win = BannerLayers{};
  s.win.flashAlpha = 255;
  s.win.flashScale = 3.0f;  // the flash layer's x scale
  s.win.flashScaleY = 0.9f;
  s.win.thirdScaleX = 0.9f;
  // The lose flash layer draws with baseScale across, so flashScale 0 here is not shown; RETIRE
  // starts from the same words.
  s.lose = Layers(0.9f, 0.0f, 0.9f);
  s.lose.flashScaleY = 0.9f;
  s.retire = s.lose;
  s.countdown = Layers(0.6f, 0.6f, 0.6f);
  // Base 3.0 and flash 3.1 both zoom down to 0.6 in phase 0.
  s.timeUpdate = Layers(3.0f, 3.1f, 0.6f);
}

void CountdownBanner(int counter, int width, int height) {
  BannerLayers& b = BannerState.countdown;
  const int cx = width / 2, cy = height / 2;
  if (counter >= 41 && counter <= 220) {
    // f is the first counter of the shown number. Example: counter 130 gives f = 101 and count[1]
    // ("Count2.png"), 29 frames into its run.
    const int f = counter <= 100 ? 41 : counter <= 160 ? 101 : 161;
    const int image = CountLogos.count[counter <= 100 ? 2 : counter <= 160 ? 1 : 0];
    // Numbers sit 200 pixels above the centre, lowered by the growing y offset.
    Centred(cx, cy - 200 + b.baseY, b.baseScale, image, BlendAlpha, b.baseAlpha);
    Centred(cx, cy - 200 + b.flashY, b.flashScale, image, BlendAdd, b.flashAlpha);
    StepCount(b, counter, f);
  } else if (counter >= 221 && counter <= 400) {
    const int image = CountLogos.go;
    Centred(cx, cy + b.baseY, b.baseScale, image, BlendAlpha, b.baseAlpha);
    Centred(cx, cy + b.flashY, b.flashScale, image, BlendAdd, b.flashAlpha);
    Centred(cx, cy + b.thirdY, b.thirdScale, image, BlendAdd, b.thirdAlpha);
    StepGo(b, counter);
  }
  BlendOff();
}

void CheckPointBanner(int width, int height, int trigger) {
  BannerLayers& b = BannerState.checkPoint;
  // Only in phases 0 and 1 does the phase follow trigger, so a cleared trigger before phase 2
  // hides it; from phase 2 it runs to its end.
  if (b.phase == 0 || b.phase == 1) b.phase = trigger;
  if (b.phase != 0) {
    const int x = width / 2, y = height / 2 - 100;
    const int* slot = CountLogos.checkPoint;
    Centred(x, y, b.baseScale, slot[0], BlendAlpha, b.baseAlpha);
    Anchored(x, y, 350, 75, b.flashScale, b.flashScale, slot[1], BlendAdd, b.flashAlpha);
    Anchored(x, y, 350, 75, b.thirdScale, b.thirdScale, slot[2], BlendAdd, b.thirdAlpha);
    BlendOff();
  }
  if (b.phase == 1) {
    UpTo(b.flashAlpha, 40, 255);
    // Third alpha goes 0, 40 … 280 in seven calls; the eighth call enters phase 2.
    if (b.thirdAlpha < 255) {
      b.thirdAlpha += 40;
    } else {
      b.phase = 2;
    }
  }
  if (b.phase == 2) {
    b.baseAlpha = 255;
    DownTo(b.flashAlpha, 30, 0);
    UpTo(b.flashScale, 0.04, 0.8);
    DownTo(b.thirdAlpha, 40, 0);
    // Phase 3 waits for both glow layers to fade out and the flash to grow to 0.7.
    if (b.flashAlpha == 0 && b.thirdAlpha == 0 && b.flashScale >= 0.7f) b.phase = 3;
  }
  if (b.phase == 3) {
    ++b.counter;
    // From frame 17 the base toggles on or off every fifth frame (20, 25 …), a blink until 60.
    if (b.counter >= 17 && b.counter % 5 == 0) b.baseAlpha = b.baseAlpha == 0 ? 255.0f : 0.0f;
    // At 60 CheckPoint is set back, the section label starts if it was hidden, and the car's
    // banner word is cleared.
    if (b.counter >= 60) {
      ResetCheckPoint();
      if (BannerState.section.state == 0) BannerState.section.state = 1;
      PlayerCar.checkpointBanner = 0;
    }
  }
  SetDrawBrightness(255, 255, 255);
}

void SectionBanner(int width, int height, int checkpointCount, int half, int style) {
  SectionBannerWords& s = BannerState.section;
  if (s.state >= 1 && s.state <= 3 && (style == 0 || style == 1)) {
    // The row's entry: the first while at most one checkpoint is passed, then
    // count + half - 1; an entry past the row's three slots draws nothing.
    const int entry = checkpointCount <= 1 ? 0 : checkpointCount + half - 1;
    // Example: checkpointCount 3 with half 1 gives 3, past the row, so nothing is drawn.
    if (entry >= 0 && entry <= 2) {
      SetDrawBlend(BlendAlpha, s.alpha);
      DrawImageRotated(width / 2, height / 2 - 130, s.scale - 0.05, 0.0, CountLogos.section[style][entry], 1);
      BlendOff();
    }
  }
  if (s.state == 1) {
    // Alpha needs 16 steps (to 256) and scale 2.0 needs 7 steps of 0.2 to reach 0.6; state 2 needs
    // both.
    if (s.alpha < 255) s.alpha += 16;
    if (s.scale > 0.6f) s.scale = static_cast<float>(s.scale - 0.2);
    if (s.alpha >= 255 && s.scale <= 0.6f) s.state = 2;
  } else if (s.state == 2) {
    // Hold: 0.6 down to 0.55 by 0.001 takes about 50 frames.
    if (s.scale > 0.55f) {
      s.scale = static_cast<float>(s.scale - 0.001);
    } else {
      s.state = 3;
    }
  } else if (s.state == 3) {
    if (s.alpha > 0) s.alpha -= 50;
    if (s.scale < 3.0f) s.scale = static_cast<float>(s.scale + 0.1);
    // From 256, alpha falls by 50 to -44 in six frames while scale passes 1.0 after five, then the
    // label is hidden and reset.
    if (s.alpha <= 0 && s.scale >= 1.0f) s = SectionBannerWords{0, 0, 2.0f};
  } else if (s.state == 4) {
    s = SectionBannerWords{0, 0, 2.0f};
  }
}

void FinishBanner(int width, int height) {
  BannerLayers& b = BannerState.finish;
  const int x = width / 2, y = height / 2;
  const int* slot = CountLogos.finish;
  Centred(x, y, b.baseScale, slot[0], BlendAlpha, b.baseAlpha);
  Anchored(x, y, 325, 98, b.flashScale, b.flashScale, slot[1], BlendAdd, b.flashAlpha);
  Anchored(x, y, 325, 98, b.thirdScale, b.thirdScale, slot[2], BlendAdd, b.thirdAlpha);
  BlendOff();
  // Phase 0 fades flash and third in by 40; phase 1 shows the base while flash and third fade and
  // the flash grows. FINISH! stays in phase 1 until ResetBanners.
  if (b.phase == 0) {
    UpTo(b.flashAlpha, 40, 255);
    if (b.thirdAlpha < 255) {
      b.thirdAlpha += 40;
    } else {
      b.phase = 1;
    }
  }
  if (b.phase == 1) {
    b.baseAlpha = 255;
    DownTo(b.flashAlpha, 20, 0);
    UpTo(b.flashScale, 0.04, 1.4);
    DownTo(b.thirdAlpha, 40, 0);
  }
}

void WinBanner(int width, int height, int half) {
  BannerLayers& b = BannerState.win;
  // half 1 halves every layer's scale.
  const double d = half ? 2.0 : 1.0;
  const int x = width / 2, y = height / 2;
  const int* slot = CountLogos.win;
  SetDrawBrightness(255, 255, 255);
  Centred(x, y, 1 / d, slot[0], BlendAlpha, b.baseAlpha);
  Anchored(x, y, 375, 80, b.flashScale / d, b.flashScaleY / d, slot[1], BlendAdd, b.flashAlpha);
  Anchored(x, y, 375, 80, b.thirdScaleX / d, 1 / d, slot[2], BlendAdd, b.thirdAlpha);
  BlendOff();
  if (b.phase == 0) {
    DownTo(b.flashAlpha, 10, 0);
    if (b.flashScale > 0.9f) {
      b.flashScale = static_cast<float>(b.flashScale - 0.4);
    } else {
      b.flashScale = 0.9f;
    }
    // Flash alpha sets the length: 255 down by 10 reaches -5 on the 26th step, long after the
    // scale has settled at 0.9.
    if (b.flashScale <= 0.9f && b.flashAlpha <= 0) b.phase = 1;
  }
  if (b.phase == 1) {
    UpTo(b.flashAlpha, 50, 255);
    if (b.thirdAlpha < 255) {
      b.thirdAlpha += 50;
    } else {
      b.phase = 2;
    }
  }
  if (b.phase == 2) {
    b.baseAlpha = 255;
    DownTo(b.flashAlpha, 20, 0);
    // The flash stretches vertically and the third horizontally, both to 1.3, while they fade.
    UpTo(b.flashScaleY, 0.06, 1.3);
    UpTo(b.thirdScaleX, 0.06, 1.3);
    DownTo(b.thirdAlpha, 40, 0);
  }
}

void LoseBanner(int width, int height, int half) {
  BannerLayers& b = BannerState.lose;
  const double d = half ? 2.0 : 1.0;
  const int x = width / 2, y = height / 2;
  const int* slot = CountLogos.lose;
  Centred(x, y, b.baseScale / d, slot[0], BlendAlpha, b.baseAlpha);
  // Both extra layers use alpha blend, not add; the flash's width follows baseScale.
  Anchored(x, y, 375, 80, b.baseScale / d, b.flashScaleY / d, slot[1], BlendAlpha, b.flashAlpha);
  Anchored(x, y, 375, 80, b.thirdScale / d, b.thirdScale / d, slot[2], BlendAlpha, b.thirdAlpha);
  BlendOff();
  if (b.phase == 0) {
    // Third alpha climbs by 20 and passes 255 on the 13th step, which ends phase 0 on the next
    // call.
    UpTo(b.flashAlpha, 20, 255);
    if (b.thirdAlpha < 255) {
      b.thirdAlpha += 20;
    } else {
      b.phase = 1;
    }
  }
  if (b.phase == 1) {
    b.baseAlpha = 255;
    DownTo(b.flashAlpha, 5, 0);
    UpTo(b.flashScaleY, 0.01, 1.3);
    UpTo(b.thirdScale, 0.01, 1.3);
    DownTo(b.thirdAlpha, 10, 0);
  }
}

void RetireBanner(int width, int height) {
  BannerLayers& b = BannerState.retire;
  const int x = width / 2, y = height / 2;
  const int* slot = CountLogos.retire;
  Centred(x, y, b.baseScale, slot[0], BlendAlpha, b.baseAlpha);
  Anchored(x, y, 375, 80, b.baseScale, b.flashScaleY, slot[1], BlendAlpha, b.flashAlpha);
  Anchored(x, y, 375, 80, b.thirdScale, b.thirdScale, slot[2], BlendAlpha, b.thirdAlpha);
  BlendOff();
  if (b.phase == 0) {
    // The flash fades in slowly: 51 steps of 5 reach 255.
    if (b.flashAlpha < 255) {
      b.flashAlpha += 5;
    } else {
      b.phase = 1;
    }
  }
  if (b.phase == 1 || b.phase == 2) {
    b.baseAlpha = 255;
    DownTo(b.flashAlpha, 10, 0);
    UpTo(b.flashScaleY, 0.01, 1.5);
    UpTo(b.thirdScale, 0.01, 1.5);
    if (b.phase == 1) {
      if (b.thirdAlpha < 255) {
        b.thirdAlpha += 40;
      } else {
        b.phase = 2;  // the fade-out starts with the next frame
      }
    } else {
      DownTo(b.thirdAlpha, 40, 0);
    }
  }
}

void TimeUpdateBanner(int width, int height, int picture) {
  // Only 0 and 1 index the two-entry timeUpdate array.
  if (picture != 0 && picture != 1) return;
  BannerLayers& b = BannerState.timeUpdate;
  const int x = width / 2, y = height / 2 - 80;
  const int image = CountLogos.timeUpdate[picture];
  Centred(x, y, b.baseScale, image, BlendAlpha, b.baseAlpha);
  Centred(x, y, b.flashScale, image, BlendAdd, b.flashAlpha);
  Centred(x, y, b.thirdScale, image, BlendAdd, b.thirdAlpha);
  BlendOff();
  switch (b.phase) {
    case 0:
      UpTo(b.baseAlpha, 10, 255);
      UpTo(b.flashAlpha, 10, 127);
      if (b.baseScale > 0.6f) b.baseScale = static_cast<float>(b.baseScale - 0.2);
      if (b.flashScale > 0.6f) b.flashScale = static_cast<float>(b.flashScale - 0.2);
      // Both scales are snapped to 0.6 because 0.2 float steps may stop just off it.
      if (b.baseAlpha >= 255 && b.baseScale <= 0.6f) {
        b.baseScale = b.flashScale = 0.6f;
        b.phase = 1;
      }
      break;
    case 1:
      if (b.flashAlpha < 255) {
        b.flashAlpha += 20;
        if (b.flashAlpha <= 60) break;  // nothing more in this frame
      } else {
        b.flashAlpha = 255;
      }
      if (b.thirdAlpha < 255) {
        b.thirdAlpha += 20;
      } else {
        b.thirdAlpha = 255;
        b.phase = 2;
      }
      break;
    case 2:
      DownTo(b.flashAlpha, 10, 0);
      if (b.flashScale < 1.0f) b.flashScale = static_cast<float>(b.flashScale + 0.01);
      if (b.flashAlpha < 150) {
        DownTo(b.thirdAlpha, 10, 0);
        if (b.thirdScale < 1.0f) b.thirdScale = static_cast<float>(b.thirdScale + 0.01);
      }
      // Phase 3 starts once the third layer has faded and grown to 1.0; the flash restarts at 0.6.
      if (b.thirdAlpha == 0 && b.thirdScale >= 1.0f) {
        b.flashScale = 0.6f;
        b.phase = 3;
      }
      break;
    // Phases 3 and 4 alternate: the flash pulses up and down by 20 per frame until ResetBanners.
    case 3:
      if (b.flashAlpha < 255) {
        b.flashAlpha += 20;
      } else {
        b.phase = 4;
      }
      break;
    default:
      if (b.flashAlpha > 0) {
        b.flashAlpha -= 20;
      } else {
        b.phase = 3;
      }
      break;
  }
}
