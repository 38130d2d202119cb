/*
 * Draws the race's speed and rev meter in one of three designs (0..2), with a small boost meter
 * and a small drift meter beside it. MeterLoad fills MeterImages with the design's pictures and
 * sets both small meters from four flags. MeterPrefetch asks the pack for the same picture names
 * ahead of that load. MeterInit resets the rev meter and both small meters for a round, and
 * StepRaceMeters moves the small needles each race frame from PlayerCar. MeterDraw and
 * MeterDigitsDraw read MeterImages and RevMeter, and MeterRelease frees every slot MeterLoad
 * fills.
 */
#include "race_view/meters.h"

#include <cmath>
#include <cstdio>

#include "foundation/car_params.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rev_meter.h"

BoostMeter MainBoostMeter;
DriftMeter MainDriftMeter;
MeterPictures MeterImages;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kMeterFolder = "GameData\\Graph\\Race\\Meter\\";

// Faces of design 0 by the car's meter face number 0..12.
constexpr const char* kFaces[13] = {
    "meter1\\meter1_meter1.png",  "meter1\\meter1_meter4.png",  "meter1\\meter1_meter3.png",
    "meter1\\meter1_meter2.png",  "meter1\\meter1_meter6.png",  "meter1\\meter1_meter7.png",
    "meter1\\meter1_meter8.png",  "meter1\\meter1_meter9.png",  "meter1\\meter1_meter5.png",
    "meter1\\meter1_meter10.png", "meter1\\meter1_meter11.png", "meter1\\meter1_meter12.png",
    "meter1\\meter1_meter13.png",
};

// A null name loads nothing, so the slot keeps its value; otherwise the path is the meter folder
// followed by the name.
void LoadMeterPicture(int* slot, const char* name) {
  if (name == nullptr) return;
  char path[160];
  std::snprintf(path, sizeof path, "%s%s", kMeterFolder, name);
  LoadPictureInto(slot, path);
}

void PrefetchMeterPicture(const char* name) {
  if (name == nullptr) return;
  char path[160];
  std::snprintf(path, sizeof path, "%s%s", kMeterFolder, name);
  PrefetchPackImage(path);
}

// The boost and drift meters' pictures: base, face, pointer.
constexpr const char* kBoostPictures[3] = {"meter1Boost\\meter1Boost_Boostmeterbase.png",
                                           "meter1Boost\\meter1Boost_meter1.png", "meterPointer.png"};
constexpr const char* kDriftPictures[3] = {"meter1Drift\\meter1Drift_Driftmeterbase.png",
                                           "meter1Drift\\meter1Drift_meter1.png", "meterPointer.png"};
constexpr const char* kGearAndSettingPictures[3] = {"Gear_AT.png", "Gear_MT.png", "Setting\\SettingBase.png"};

// The pictures of a design: base by variant, face, rev bar, pointer, extra.
struct DesignPictures {
  const char* base;
  const char* face;
  const char* revBar;
  const char* pointer;
  const char* extra;
};

// Every name starts null; a variant or face number outside its table leaves that name null, and a
// design outside 0..2 returns false. For example, design 1 with variant 2 gives "meterbase2-3.png"
// and "meterPointer3.png".
bool PicturesOf(int design, int variant, int faceKind, DesignPictures* out) {
  static constexpr const char* kBases1[5] = {"meterbase2-1.png", "meterbase2-2.png", "meterbase2-3.png",
                                             "meterbase2-4.png", "meterbase2-5.png"};
  *out = DesignPictures{};
  switch (design) {
    case 0:
      out->base = variant == 0 ? "meterbase.png" : variant == 1 ? "meterbase1-2.png" : nullptr;
      out->face = faceKind >= 0 && faceKind <= 12 ? kFaces[faceKind] : nullptr;
      out->revBar = "meter1\\meter1_revbase.png";
      out->pointer = "meterPointer.png";
      return true;
    case 1:
      out->base = variant >= 0 && variant <= 4 ? kBases1[variant] : nullptr;
      out->face = "meter2\\meter2_meter7_2.png";
      out->revBar = "meter2\\meter2_RevMeterBar.png";
      out->pointer = variant == 0 ? "meterPointer.png" : variant >= 1 && variant <= 4 ? "meterPointer3.png" : nullptr;
      out->extra = "meterbase2.png";
      return true;
    case 2:
      out->base = variant == 0 ? "meterbase3.png" : variant == 1 ? "meterbase3-2.png" : nullptr;
      out->face = "meter3\\meter3_meter.png";
      out->revBar = "meter3\\meter3_RevMeterBar.png";
      out->pointer = "meter3\\meter3_RevIcon.png";
      out->extra = "meter3\\meter3_RevIcon2.png";
      return true;
    default:
      return false;
  }
}

// Brightness by colour mode: 0 white, 1 the headlight tint, others unchanged.
void ColourMode(int colourMode) {
  if (colourMode == 0) SetDrawBrightness(255, 255, 255);
  if (colourMode == 1) SetDrawBrightness(255, 200, 0);
}

void White() { SetDrawBrightness(255, 255, 255); }

void Lights() { SetDrawBrightness(RevMeter.lightRed, RevMeter.lightGreen, RevMeter.lightBlue); }

void Plain(int x, int y, double scale, int image) { DrawImageRotated(x, y, scale, 0.0, image, 1, 0); }

// The rev needle at (x, y): still, one pointer at its angle; moving, the
// ten-step trail from the newest angle back, fading 25 per step.
void DrawRevNeedle(int x, int y) {
  const RevMeterRecord& m = RevMeter;
  const RevNeedle& n = m.needles[1];
  const int pointer = MeterImages.pointer;
  // Needle 1 counts as still within 0.01 radian of its target, and then only one opaque pointer is
  // drawn.
  if (std::fabs(n.targetAngle - n.shownAngle) <= 0.01) {
    DrawImageRotatedAboutPointScaledXY(x, y, 160, 150, 0.49, 0.4, n.shownAngle, pointer, 1, 0);
    return;
  }
  for (int i = 0; i < RevHistoryCount; ++i) {
    // The newest entry sits just before historyIndex, and adding twice the count keeps the sum
    // positive before the modulo. With historyIndex 0 and i 0, the last slot is read.
    const int at = (m.historyIndex - 1 - i + 2 * RevHistoryCount) % RevHistoryCount;
    // Each older step is 25 less opaque, starting from 225.
    SetDrawBlend(BlendAlpha, 225 - 25 * i);
    DrawImageRotatedAboutPointScaledXY(x, y, 160, 150, 0.49, 0.4, m.history[at], pointer, 1, 0);
  }
  SetDrawBlend(BlendNone, 255);
}

}  // namespace

// ---- the small meters ---------------------------------------------------------

void RaceMeter::Init(int newMode, int newHidden) {
  // Only mode 1 is drawn and given a visible start in Reset; a nonzero hidden word stops both the
  // loading and the drawing.
  mode = newMode;
  hidden = newHidden;
}

void RaceMeter::ReleaseGraphics() {
  ReleaseImageSlot(&baseImage);
  ReleaseImageSlot(&faceImage);
  ReleaseImageSlot(&pointerImage);
  released = 1;
}

void RaceMeter::LoadPictures(const char* base, const char* face, const char* pointer) {
  if (hidden != 0) return;
  LoadMeterPicture(&baseImage, base);
  LoadMeterPicture(&faceImage, face);
  LoadMeterPicture(&pointerImage, pointer);
}

// Each call closes the gap to the target by a 1/3.5 share, so a gap of 0.7 radian shrinks by 0.2.
// The new angle then goes into the 10-entry ring, whose index wraps from 9 to 0.
void RaceMeter::Ease(double (&history)[10], int& index) {
  if (targetAngle > shownAngle) {
    shownAngle += (targetAngle - shownAngle) / 3.5;
  } else if (shownAngle > targetAngle) {
    shownAngle -= (shownAngle - targetAngle) / 3.5;
  }
  history[index] = shownAngle;
  index = index + 1 >= 10 ? 0 : index + 1;
}

// The pointer turns about point (160, 150) of its picture.
void RaceMeter::Draw(int x, int y, int colourMode) const {
  if (mode != 1 || hidden != 0) return;
  DrawImageRotated(x, y, 0.3, 0.0, baseImage, 1, 0);
  ColourMode(colourMode);
  DrawImageRotated(x, y, 0.3, 0.0, faceImage, 1, 0);
  White();
  DrawImageRotatedAboutPointScaledXY(x, y, 160, 150, 0.32, 0.3, shownAngle, pointerImage, 1, 0);
}

void BoostMeter::LoadGraphics() { LoadPictures(kBoostPictures[0], kBoostPictures[1], kBoostPictures[2]); }

// Mode 0 zeroes everything, and a visible mode 1 meter starts at -30 degrees with start -62 and
// ceiling 242. Any other combination keeps its values.
void BoostMeter::Reset() {
  if (mode == 0) {
    targetAngle = value = startAngle = maxValue = 0;
    for (double& h : angleHistory) h = 0;
    historyIndex = 0;
  }
  if (hidden == 0 && mode == 1) {
    targetAngle = -30.0 * kPi / 180.0;
    startAngle = -62;
    maxValue = 242;
    value = 0;
    for (double& h : angleHistory) h = 0;
    historyIndex = 0;
  }
}

void BoostMeter::Update(int, int accelHold, int boostBasis) {
  if (mode == 0) return;
  // The ceiling follows the basis. Basis 1000 gives 90 - 105 + 242 = 227 and basis 0 gives 137;
  // from about 1167 upward it is held at 242.
  maxValue = static_cast<double>(boostBasis) / 1000 * 90 - 105 + 242;
  if (maxValue > 242) maxValue = 242;
  // Held accel raises the value 16 per update and release lowers it 16, within 0..ceiling.
  value += accelHold > 0 ? 16 : -16;
  if (value > maxValue) {
    value = maxValue;
  } else if (value <= 0) {
    value = 0;
  }
  // The angle in degrees is start + 15 + value, so with start -62 a value of 0 points at -47 and
  // 242 at 195.
  targetAngle = (startAngle + 15 + value) * kPi / 180;
  Ease(angleHistory, historyIndex);
}

void DriftMeter::LoadGraphics() { LoadPictures(kDriftPictures[0], kDriftPictures[1], kDriftPictures[2]); }

void DriftMeter::Reset() {
  if (mode == 0) {
    targetAngle = value = stepSmall = stepMedium = stepLarge = 0;
    for (double& h : angleHistory) h = 0;
    historyIndex = 0;
  }
  if (hidden == 0 && mode == 1) {
    targetAngle = kPi / 2;
    stepSmall = 43;
    stepMedium = 90;
    stepLarge = 135;
    value = 0;
    for (double& h : angleHistory) h = 0;
    historyIndex = 0;
  }
}

void DriftMeter::Update(int, int, int leftState, int rightState, uint8_t zoneFlag, int driftStage) {
  if (mode == 0) return;
  int side;
  // On a flagged zone the side is a full 4 toward the larger drift state; otherwise the drift
  // stage takes that sign, with left negative. Equal states give 0.
  if (zoneFlag) {
    side = leftState > rightState ? -4 : leftState < rightState ? 4 : 0;
  } else if (leftState == 0 && rightState == 0) {
    side = 0;
  } else {
    side = leftState > rightState ? -driftStage : leftState < rightState ? driftStage : 0;
  }
  static constexpr double kTargets[9] = {-24, -43, -90, -135, 0, 135, 90, 43, 24};  // side -4..4
  // The side indexes kTargets from -4, so side -1 gives -135 and side 4 gives 24. A stage outside
  // -4..4 leaves the value unchanged.
  if (side >= -4 && side <= 4) {
    const double target = kTargets[side + 4];
    // The value moves 8 per update toward the target and is set to it only when already equal.
    if (value > target) {
      value -= 8;
    } else if (value < target) {
      value += 8;
    } else {
      value = target;
    }
  }
  // Value 0 gives 90 degrees, matching the reset angle of pi/2.
  targetAngle = (value + 90) * kPi / 180;
  Ease(angleHistory, historyIndex);
}

// ---- the speed and rev meter ----------------------------------------------------

void MeterLoad(int meterVariant, int, int meterFaceKind, int meterDesign, const int meterFlags[4]) {
  // Flags 0 and 1 are the boost meter's mode and hidden words; 2 and 3 are the drift meter's.
  MainBoostMeter.Init(meterFlags[0], meterFlags[1]);
  MainBoostMeter.LoadGraphics();
  MainDriftMeter.Init(meterFlags[2], meterFlags[3]);
  MainDriftMeter.LoadGraphics();
  MeterPictures& p = MeterImages;
  p.design = meterDesign;
  p.variant = meterVariant;
  DesignPictures d;
  // With a design outside 0..2 no design picture loads, but the gear badges and the setting base
  // still do.
  if (PicturesOf(meterDesign, meterVariant, meterFaceKind, &d)) {
    LoadMeterPicture(&p.base, d.base);
    LoadMeterPicture(&p.face, d.face);
    LoadMeterPicture(&p.revBar, d.revBar);
    LoadMeterPicture(&p.pointer, d.pointer);
    LoadMeterPicture(&p.extra, d.extra);
  }
  LoadMeterPicture(&p.atBadge, kGearAndSettingPictures[0]);
  LoadMeterPicture(&p.mtBadge, kGearAndSettingPictures[1]);
  LoadMeterPicture(&p.settingBase, kGearAndSettingPictures[2]);
  const int setting = RaceSettings.handlingSetting;
  // The handling badge comes straight from the pack, outside the meter folder, and only when
  // HandlingSettingPicture gives a name.
  if (const char* badge = HandlingSettingPicture(setting)) p.settingBadge = LoadPackImage(badge, &p.settingBadge);
  // Design 1 with variant 0 or 3 inverts its face after loading it.
  if (meterDesign == 1 && (meterVariant == 0 || meterVariant == 3)) ApplyImageFilter(p.face, ImageFilterInvert);
}

// A small meter with its hidden flag set is skipped, matching RaceMeter::LoadPictures, which
// returns early.
void MeterPrefetch(int meterVariant, int meterFaceKind, int meterDesign, const int meterFlags[4]) {
  // A meter the flags hide loads no pictures (RaceMeter::LoadPictures).
  if (meterFlags[1] == 0)
    for (const char* name : kBoostPictures) PrefetchMeterPicture(name);
  if (meterFlags[3] == 0)
    for (const char* name : kDriftPictures) PrefetchMeterPicture(name);
  DesignPictures d;
  if (PicturesOf(meterDesign, meterVariant, meterFaceKind, &d)) {
    for (const char* name : {d.base, d.face, d.revBar, d.pointer, d.extra}) PrefetchMeterPicture(name);
  }
  for (const char* name : kGearAndSettingPictures) PrefetchMeterPicture(name);
  if (const char* badge = HandlingSettingPicture(RaceSettings.handlingSetting)) PrefetchPackImage(badge);
}

// The rev meter is reset first, then both small meters to their mode's start values.
void MeterInit() {
  ResetRevMeter();
  MainBoostMeter.Reset();
  MainDriftMeter.Reset();
}

void MeterDraw(int x, int y, int colourMode) {
  const MeterPictures& p = MeterImages;
  const RevMeterRecord& m = RevMeter;
  SetDrawFilter(1);
  switch (p.design) {
    case 0:
      // Design 0 draws the light-tinted rev bar first, so the base and face cover part of it.
      Lights();
      Plain(x - 163, y - 89, 0.5, p.revBar);
      White();
      Plain(x - 160, y - 90, 0.47, p.base);
      ColourMode(colourMode);
      Plain(x - 160, y - 90, 0.47, p.face);
      White();
      DrawRevNeedle(x - 110, y - 90);
      MainBoostMeter.Draw(x - 220, y - 190, colourMode);
      MainDriftMeter.Draw(x - 90, y - 250, colourMode);
      break;
    case 1:
      Plain(x - 177, y - 100, 0.4, p.extra);
      Plain(x - 100, y - 100, 0.4, p.base);
      ColourMode(colourMode);
      Plain(x - 100, y - 100, 0.4, p.face);
      White();
      Lights();
      // Design 1 fills its rev bar as a circular gauge from RevMeter.revGauge.
      DrawImageCircularGauge(x - 100, y - 100, m.revGauge, p.revBar);
      White();
      DrawRevNeedle(x - 100, y - 100);
      MainBoostMeter.Draw(x - 210, y - 220, colourMode);
      MainDriftMeter.Draw(x - 80, y - 250, colourMode);
      break;
    case 2: {
      DrawImageRotatedAboutPointScaledXY(x - 150, y - 70, 355, 177, 0.4, 0.43, 0.0, p.base, 1, 0);
      ColourMode(colourMode);
      DrawImageRotatedAboutPointScaledXY(x - 150, y - 70, 355, 177, 0.4, 0.43, 0.0, p.face, 1, 0);
      White();
      Lights();
      // The bar's right edge moves 7.5 pixels per gauge unit: revGauge 70 ends it at x - 240, and
      // 90 ends it at x - 90.
      const int right = static_cast<int>((m.revGauge - 70) * 7.5 + (x - 240));
      DrawImageStretched(x - 270, y - 70, right, y - 5, p.revBar, 1);
      White();
      // Below full red, the pointer is drawn in red only, with at least 40; at full red it takes
      // the light colour.
      if (m.lightRed < 255) {
        SetDrawBrightness(m.lightRed > 40 ? m.lightRed : 40, 0, 0);
      } else {
        Lights();
      }
      Plain(x - 110, y - 115, 0.2, p.pointer);
      // In rev zone 3 the extra picture glows additively over the pointer.
      if (m.revMeterZone == 3) {
        SetDrawBlend(BlendAdd, 255);
        Plain(x - 110, y - 115, 0.3, p.extra);
        SetDrawBlend(BlendNone, 255);
      }
      White();
      MainBoostMeter.Draw(x - 210, y - 220, colourMode);
      MainDriftMeter.Draw(x - 80, y - 220, colourMode);
      break;
    }
    default:
      break;
  }
  SetDrawFilter(0);
}

void MeterDigitsDraw(int x, int y, float speed, int gear, int transmission, int settingFlag) {
  struct Layout {
    int gearX, gearY, speedX, speedY, badgeX, badgeY, settingX, settingY;
  };
  static constexpr Layout kLayouts[3] = {
      {-85, -45, -280, -55, -120, -35, -250, -100},
      {-215, -117, -290, -55, -250, -105, -220, -160},
      {-50, -100, -255, -100, -90, -90, -220, -145},
  };
  const int design = MeterImages.design;
  // Each design has its own offsets from (x, y), and a design outside 0..2 draws no digits.
  if (design < 0 || design > 2) return;
  const Layout& l = kLayouts[design];
  DrawMeterNumber(x + l.gearX, y + l.gearY, gear, 0);
  DrawMeterNumber(x + l.speedX, y + l.speedY, static_cast<int>(speed), 3);
  // Transmission 0 shows the AT badge, 1 the MT badge, and any other value shows no badge.
  const int badge = transmission == 0 ? MeterImages.atBadge : transmission == 1 ? MeterImages.mtBadge : -1;
  if (badge != -1) Plain(x + l.badgeX, y + l.badgeY, 0.25, badge);
  if (settingFlag == 1) Plain(x + l.settingX, y + l.settingY, 0.38, MeterImages.settingBadge);
}

void MeterRelease() {
  MeterPictures& p = MeterImages;
  for (int* slot : {&p.base, &p.face, &p.revBar, &p.pointer, &p.extra, &p.atBadge, &p.settingBadge, &p.mtBadge,
                    &p.settingBase}) {
    ReleaseImageSlot(slot);
  }
  MainBoostMeter.ReleaseGraphics();
  MainDriftMeter.ReleaseGraphics();
}

void StepRaceMeters() {
  const PlayerCarRecord& c = PlayerCar;
  const int accel = CurrentDriveInputs().accel;
  // The boost meter follows the larger of the boost and catch-up meters.
  const int basis = c.boostMeter > c.catchUpMeter ? c.boostMeter : c.catchUpMeter;
  // A rolling start is passed as 1, otherwise RacePhase; neither Update reads this argument.
  const int racing = c.rollingStart ? 1 : RacePhase;
  MainBoostMeter.Update(racing, accel, basis);
  MainDriftMeter.Update(racing, accel, c.driftLeft, c.driftRight, c.overNoBoostGround, c.driftPeak);
}
