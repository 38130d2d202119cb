/*
 * Draws the run-length panel (current and total distance, distance left to maintenance,
 * maintenance level, a "complete" stamp) and two small level and bonus widgets, all from the
 * global RunLengthState. Order of use: RunLengthLoad loads the pictures, RunLengthSource names the
 * car and current length, and RunLengthReset rewinds the animations. The first RunLengthDraw after
 * a reset only copies the car's data from Profile.garage. Later calls draw and then advance the
 * sweep and stamp animations through RunLengthTick.
 */
#include "foundation/mileage_widget.h"

#include <cstdio>

#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

RunLengthStateRecord RunLengthState;

namespace {

int NotNegative(int v) { return v < 0 ? 0 : v; }

// The level in Num2 digits at scale 1, 48 pixels apart, units at x.
void DrawLevel(int x, int y, int level) { DrawNumber(x, y, NotNegative(level), 0, 3, 2); }

}  // namespace

// LoadPackImage gets the slot and the handle it returns is stored there; the sweep line comes from
// the ResultTA folder.
void RunLengthLoad() {
  RunLengthStateRecord& r = RunLengthState;
  struct Entry {
    const char* name;
    int* slot;
  };
  const Entry entries[] = {
      {"NowLength.png", &r.nowLabel},         {"TotalLength.png", &r.totalLabel},
      {"MaintLength1.png", &r.maintLength1},  {"MaintLength2.png", &r.maintLength2},
      {"Complete.png", &r.complete},          {"MaintLevelBase.png", &r.maintLevelBase},
      {"MaintBonus.png", &r.maintBonus},      {"MaintBonus2.png", &r.maintBonus2},
  };
  for (const Entry& e : entries) {
    char path[96];
    std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\RunLength\\%s", e.name);
    *e.slot = LoadPackImage(path, e.slot);
  }
  r.sweepLine = LoadPackImage("GameData\\Graph\\Race\\ResultTA\\TimeUpdateLine.png", &r.sweepLine);
}

void RunLengthRelease() {
  RunLengthStateRecord& r = RunLengthState;
  for (int* slot : {&r.nowLabel, &r.totalLabel, &r.maintLength1, &r.maintLength2, &r.complete, &r.sweepLine,
                    &r.maintLevelBase, &r.maintBonus, &r.maintBonus2}) {
    ReleaseImageSlot(slot);
  }
}

// The stamp starts large (scale 2.0) and shrinks; the ring starts small (0.4) at full alpha and
// grows.
void RunLengthReset() {
  RunLengthStateRecord& r = RunLengthState;
  r.progress = 0;
  r.sweepState = 0;
  r.bonusState = 0;
  r.stampState = 0;
  r.sweepAlpha = 0;
  r.sweepWidth = 0;
  r.labelGlow = 0;
  r.stampAlpha = 0;
  r.bonusAlpha = 0;
  r.bonusOffset = 0;
  r.pauseCounter = 0;
  r.ringAlpha = 255;
  r.stampScale = 2.0f;
  r.ringScale = 0.4f;
}

void RunLengthSource(int carId, int nowLength) {
  RunLengthState.sourceCar = carId;
  RunLengthState.sourceLength = nowLength;
}

void RunLengthDraw(int x, int y, int slide) {
  RunLengthStateRecord& r = RunLengthState;
  if (r.progress == 0) {
    // An unknown car gives a zeroed GarageCar, so every distance and the level read as 0.
    const bool known = r.sourceCar >= 0 && r.sourceCar < GarageCarCount;
    const GarageCar car = known ? Profile.garage[r.sourceCar] : GarageCar{};
    r.maintenanceLevel = car.maintenanceLevel;
    r.totalLength = car.totalDistance;
    r.maintenanceDistance = car.maintenanceDistance;
    r.nowLength = r.sourceLength;
    // This frame draws nothing; the panel appears from the next call.
    r.progress = 1;
    return;
  }
  const int X = x - slide;
  SetDrawFilter(1);
  DrawImageRotated(X, y - 40, 0.5, 0, r.nowLabel, 1);
  DrawImageRotated(X, y + 50, 0.5, 0, r.totalLabel, 1);
  SetDrawBlend(BlendAdd, r.labelGlow);
  DrawImageRotated(X, y - 40, 0.5, 0, r.nowLabel, 1);
  DrawImageRotated(X, y + 50, 0.5, 0, r.totalLabel, 1);
  SetDrawBlend(BlendNone, 255);
  // No distance left means maintenance is due: the call shows the second label, shows the stamp,
  // and starts the stamp animation once.
  if (r.maintenanceDistance < 1) {
    DrawImageRotated(X, y + 50, 0.5, 0, r.maintLength2, 1);
    SetDrawBlend(BlendAdd, r.stampAlpha);
    DrawImageRotated(X + 80, y + 80, r.stampScale, 0, r.complete, 1);
    SetDrawBlend(BlendAdd, r.ringAlpha);
    DrawImageRotated(X + 80, y + 80, r.ringScale, 0, r.complete, 1);
    SetDrawBlend(BlendNone, 255);
    if (r.stampState == 0) r.stampState = 1;
  } else {
    DrawImageRotated(X, y + 50, 0.5, 0, r.maintLength1, 1);
  }
  DrawDistance(X - 160, y - 43, r.nowLength, 12, 1);
  DrawDistance(X - 160, y + 47, r.totalLength, 12, 1);
  if (r.maintenanceDistance > 0) DrawDistance(X - 90, y + 80, r.maintenanceDistance, 12, 0);
  SetDrawFilter(1);
  DrawImageRotated(X - 100, y + 160, 0.7, 0, r.maintLevelBase, 1);
  DrawLevel(X + 109, y + 160, r.maintenanceLevel);
  if (r.sweepState == 1 || r.sweepState == 2) {
    SetDrawBlend(BlendAdd, r.sweepAlpha);
    if (r.sweepState == 1) {
      // State 1 grows the lines rightward from x - 200; state 2 shrinks them toward x + 200.
      DrawImageStretched(x - 200, y - 50, x - 200 + r.sweepWidth, y - 30, r.sweepLine, 1);
      DrawImageStretched(x - 200, y + 40, x - 200 + r.sweepWidth, y + 60, r.sweepLine, 1);
    } else {
      DrawImageStretched(x + 200 - r.sweepWidth, y - 50, x + 200, y - 30, r.sweepLine, 1);
      DrawImageStretched(x + 200 - r.sweepWidth, y + 40, x + 200, y + 60, r.sweepLine, 1);
    }
    SetDrawBlend(BlendNone, 255);
  }
  SetDrawFilter(0);
  RunLengthTick();
}

// The sweep grows by 60 per call until its width passes 399, then clamps to 400. It then shrinks
// by 60 down to 0, and fades out by 100 per call once it is narrower than 150.
void RunLengthTick() {
  RunLengthStateRecord& r = RunLengthState;
  if (r.sweepState == 1) {
    r.labelGlow = r.labelGlow < 255 ? r.labelGlow + 50 : 255;
    r.sweepAlpha = r.sweepAlpha < 255 ? r.sweepAlpha + 100 : 255;
    if (r.sweepWidth <= 399) {
      r.sweepWidth += 60;
    } else {
      r.sweepWidth = 400;
      r.sweepState = 2;
    }
  } else if (r.sweepState == 2) {
    r.labelGlow = r.labelGlow > 0 ? r.labelGlow - 50 : 0;
    if (r.sweepWidth < 150) r.sweepAlpha = r.sweepAlpha > 0 ? r.sweepAlpha - 100 : 0;
    if (r.sweepWidth >= 1) {
      r.sweepWidth -= 60;
    } else {
      r.sweepWidth = 0;
      r.sweepState = 3;
    }
  }
  // The stamp shrinks 0.1 per call while fading in by 25. Then the ring grows 0.01 per call while
  // fading out by 10. State 3 waits until pauseCounter reaches 60, then restarts the ring.
  if (r.stampState == 1) {
    r.stampAlpha = r.stampAlpha < 255 ? r.stampAlpha + 25 : 255;
    if (r.stampScale > 0.4f) {
      r.stampScale -= 0.1f;
    } else {
      r.stampScale = 0.4f;
      r.stampState = 2;
    }
  } else if (r.stampState == 2) {
    r.ringAlpha = r.ringAlpha > 0 ? r.ringAlpha - 10 : 0;
    if (r.ringScale < 2.0f) {
      r.ringScale += 0.01f;
    } else {
      r.ringScale = 2.0f;
      r.stampState = 3;
    }
  } else if (r.stampState == 3) {
    if (r.pauseCounter < 60) {
      ++r.pauseCounter;
    } else {
      r.ringScale = 0.4f;
      r.ringAlpha = 255;
      r.stampState = 2;
    }
  }
}

// A smaller base (scale 0.4), with the units digit 179 pixels to the right.
void MaintLevelDraw(int x, int y, int level) {
  SetDrawFilter(1);
  DrawImageRotated(x, y, 0.4, 0, RunLengthState.maintLevelBase, 1);
  DrawLevel(x + 179, y, level);
  SetDrawFilter(0);
}

// The bonus fades in by 20 per call, then out by 10, and stays at 0. After the fade-in, the base
// is drawn with no blend set here; the glow scale grows from 0.29 up to 0.59.
void MaintBonusDraw(int x, int y) {
  RunLengthStateRecord& r = RunLengthState;
  SetDrawFilter(1);
  if (r.bonusState == 0) SetDrawBlend(BlendAlpha, r.bonusAlpha);
  DrawImageRotated(x, y, 0.29, 0, r.maintBonus, 1);
  SetDrawBlend(BlendAdd, r.bonusAlpha);
  DrawImageRotated(x, y, 0.29 + r.bonusOffset, 0, r.maintBonus2, 1);
  SetDrawBlend(BlendNone, 255);
  SetDrawFilter(0);
  if (r.bonusState == 0) {
    if (r.bonusAlpha < 255) {
      r.bonusAlpha += 20;
    } else {
      r.bonusAlpha = 255;
      r.bonusState = 1;
    }
  } else if (r.bonusState == 1) {
    if (r.bonusAlpha > 0) {
      r.bonusAlpha -= 10;
    } else {
      r.bonusAlpha = 0;
      r.bonusState = 2;
    }
  }
  r.bonusOffset = r.bonusOffset < 0.3 ? r.bonusOffset + 0.01 : 0.3;
}
