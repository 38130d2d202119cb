/*
 * Fills, animates and draws the kioku gauges: three result-panel gauges in KiokuGauges (0 total, 1
 * mode, 2 course) and the per-mode and per-course menu gauges in MenuKiokuGauge. Each Fill copies
 * fills and counts from the Profile and derives a level with KiokuLevelOf. Each Load runs its Fill
 * and then loads images into int slots, and each Release frees the slots and sets them to -1.
 * Every draw call renders one frame and then ticks its animation, so pulse, rotation and flash
 * advance once per draw. Load must run before drawing, and Release after.
 */
#include "foundation/record_gauges.h"

#include <cstdio>

#include "foundation/course_logos.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

// The four leading -1 entries and the two 0.8 scales match what Release and ResetGaugeAnimation
// set.
KiokuGauge KiokuGauges[3] = {
    {-1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0.8, 0.8},
    {-1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0.8, 0.8},
    {-1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0.8, 0.8},
};

// The mode pulse starts at scale 0.6 and the course pulse at 0.8. Because StepPulse caps a rising
// scale at its high bound of 0.7, the course pulse drops to 0.7 on its first tick.
MenuKiokuGaugeState MenuKiokuGauge = {
    -1, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {}, {}, {}, {0, 0, 0, 0.6},
    -1, -1, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {}, {}, {}, {0, 0, 0, 0.8},
};

namespace {

// The Profile keeps 6 mode and 20 course entries, but only 4 mode logos and bars and 14 course
// logos exist. The draws therefore check two ranges: values up to the kept count, images only up
// to the logo count.
const int kModeCount = 6;     // fills and counts kept per mode
const int kCourseCount = 20;  // fills and counts kept per course
const int kModeLogoCount = 4;
const int kCourseLogoCount = 14;

const char* const kBarBase = "GameData\\Graph\\Race\\Kioku\\RankBarBase.png";
const char* const kLight = "GameData\\Graph\\Race\\Kioku\\KiokuLightLB.png";
const char* const kTotalLogo = "GameData\\Graph\\Race\\Kioku\\KiokuNum.png";
const char* const kTotalBar = "GameData\\Graph\\Race\\Kioku\\KiokuBar.png";
const char* const kCourseBar = "GameData\\Graph\\Race\\Kioku\\ModeKiokuBar\\CourseKiokuBar.png";

const char* const kModeLogos[kModeLogoCount] = {
    "GameData\\Graph\\Race\\ModeLogo\\Arcadelogo.png",
    "GameData\\Graph\\Race\\ModeLogo\\Challengelogo.png",
    "GameData\\Graph\\Race\\ModeLogo\\TimeAttacklogo.png",
    "GameData\\Graph\\Race\\ModeLogo\\Connectlogo.png",
};
const char* const kModeBars[kModeLogoCount] = {
    "GameData\\Graph\\Race\\Kioku\\ModeKiokuBar\\ArcadeKiokuBar.png",
    "GameData\\Graph\\Race\\Kioku\\ModeKiokuBar\\ChallengeKiokuBar.png",
    "GameData\\Graph\\Race\\Kioku\\ModeKiokuBar\\TimeAttackKiokuBar.png",
    "GameData\\Graph\\Race\\Kioku\\ModeKiokuBar\\ConnectKiokuBar.png",
};

const double kPi = 3.14159265358979323846;

// The slot's previous image is released first, so reloading a slot leaves only the new image.
void Load(int* slot, const char* path) {
  ReleaseImage(slot);
  LoadPictureInto(slot, path);
}

// The name logo of course 0..13, as the course logo widget names it.
void LoadCourseLogo(int* slot, int course) {
  char path[96];
  std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\Course\\Logo_%s.png", CourseLogoWord(course));
  Load(slot, path);
}

// -1 marks the slot empty, the same value the menu draws pass for a missing image.
void Release(int* slot) {
  ReleaseImage(slot);
  *slot = -1;
}

double Radians(int degrees) { return degrees * kPi / 180.0; }

// Advances one degree per call and wraps 359 to 0, so the light turns once every 360 draws.
int Rotate(int degrees) { return degrees + 1 >= 360 ? 0 : degrees + 1; }

// The fill as a bar length: the stored value is not trusted.
int FillForDrawing(int fill) { return fill < 0 ? 0 : (fill > 99 ? 99 : fill); }

void ResetGaugeAnimation(KiokuGauge& g) {
  // The level comes from the count. Flash state 0 keeps KiokuGaugeTick from running the flash
  // until flashState is set to 1.
  g.level = KiokuLevelOf(g.count);
  g.flashState = 0;
  g.rotation = 0;
  g.pulseDirection = 0;
  g.pulseAlpha = 0;
  g.flashAlpha = 0;
  g.pulseScale = 0.8;
  g.flashScale = 0.8;
}

// Direction 0 raises alpha by 2 and scale by 0.002 up to `high`. Once alpha passes 124 it is set
// to 125 and the direction flips; direction 1 mirrors this down to 0 and `low`. From alpha 0, the
// climb takes 63 ticks to reach 126, then 125 and the turn.
void StepPulse(int& direction, int& alpha, double& scale, double low, double high) {
  if (direction == 0) {
    if (scale < high) scale += 0.002; else scale = high;
    if (alpha <= 124) {
      alpha += 2;
    } else {
      alpha = 125;
      direction = 1;
    }
  } else {
    if (scale > low) scale -= 0.002; else scale = low;
    if (alpha > 0) {
      alpha -= 2;
    } else {
      alpha = 0;
      direction = 0;
    }
  }
}

void DrawMenuGauge(int x, int top, int barBase, int bar, int light, int logo, double logoScale,
                   int fill, int count, MenuKiokuPulse& pulse) {
  // Two pixels per fill point: fill 40 ends the bar at x + 95, against a base spanning x + 10 to x
  // + 210.
  const int barEnd = x + 15 + 2 * FillForDrawing(fill);
  DrawImageStretched(x + 10, top + 20, x + 210, top + 40, barBase, 1);
  DrawImageStretched(x + 15, top + 20, barEnd, top + 40, bar, 1);
  DrawImageRotated(x + 40, top, 0.2, Radians(pulse.rotation), light, 1);
  pulse.rotation = Rotate(pulse.rotation);
  DrawImageRotated(x + 120, top - 10, logoScale, 0.0, logo, 1);
  DrawPlainNumber(x + 30, top + 15, count, 5, 1, 3, pulse.pulseScale);
  // The count and bar are drawn again additively at pulseAlpha so they glow with the pulse. The
  // blend is reset afterwards so later draws are plain.
  SetDrawBlend(BlendAdd, pulse.pulseAlpha);
  DrawPlainNumber(x + 30, top + 15, count, 5, 1, 3, pulse.pulseScale);
  DrawImageStretched(x + 15, top + 20, barEnd, top + 40, bar, 1);
  SetDrawBlend(BlendNone, 0);
}

}  // namespace

int KiokuLevelOf(int count) {
  static const int kThresholds[25] = {10,    50,    100,   150,   200,   300,   400,
                                      500,   1000,  1500,  2000,  2500,  3000,  3500,
                                      4000,  4500,  5000,  6000,  7000,  8000,  9000,
                                      10000, 20000, 30000, 50000};
  // The level is how many thresholds the count reaches, 0..25. A count of 120 meets 10, 50 and 100
  // for level 3; 50,000 or more gives 25; zero or below gives 0.
  int level = 0;
  for (int t : kThresholds) {
    if (count >= t) ++level;
  }
  return level;
}

// ---- result panel ------------------------------------------------------------

void KiokuPanelFill(int mode, int course) {
  // Gauge 0 always shows the total. A mode or course out of range shows fill and count 0 instead
  // of indexing the Profile arrays.
  KiokuGauge* g = KiokuGauges;
  g[0].fill = Profile.kiokuTotal.fill;
  g[0].count = Profile.kiokuTotal.count;
  const bool modeOk = mode >= 0 && mode < kModeCount;
  g[1].fill = modeOk ? Profile.kiokuModeFill[mode] : 0;
  g[1].count = modeOk ? Profile.kiokuModeCount[mode] : 0;
  const bool courseOk = course >= 0 && course < kCourseCount;
  g[2].fill = courseOk ? Profile.kiokuCourseFill[course] : 0;
  g[2].count = courseOk ? Profile.kiokuCourseCount[course] : 0;
  for (int i = 0; i < 3; ++i) ResetGaugeAnimation(g[i]);
}

void KiokuPanelLoad(int mode, int course) {
  // Filling first means each load shows the Profile's current values.
  KiokuPanelFill(mode, course);
  KiokuGauge* g = KiokuGauges;
  Load(&g[0].logo, kTotalLogo);
  Load(&g[0].barBase, kBarBase);
  Load(&g[0].bar, kTotalBar);
  // Modes 4 and 5 have no logo or bar. Their slots are released to -1 rather than keeping another
  // mode's images.
  if (mode >= 0 && mode < kModeLogoCount) {
    Load(&g[1].logo, kModeLogos[mode]);
    Load(&g[1].bar, kModeBars[mode]);
  } else {
    Release(&g[1].logo);
    Release(&g[1].bar);
  }
  Load(&g[1].barBase, kBarBase);
  // Courses 14..19 likewise get no logo.
  if (course >= 0 && course < kCourseLogoCount) {
    LoadCourseLogo(&g[2].logo, course);
  } else {
    Release(&g[2].logo);
  }
  Load(&g[2].barBase, kBarBase);
  Load(&g[2].bar, kCourseBar);
  for (int i = 0; i < 3; ++i) Load(&g[i].light, kLight);
}

void KiokuPanelRelease() {
  for (KiokuGauge& g : KiokuGauges) {
    Release(&g.logo);
    Release(&g.barBase);
    Release(&g.bar);
    Release(&g.light);
  }
}

void KiokuTotalGaugeDraw(int x, int y, int slide) {
  KiokuGauge& g = KiokuGauges[0];
  const int X = x + slide;
  // Four pixels per fill point over a base 400 wide: fill 50 ends the bar at X + 10.
  const int barEnd = X - 190 + 4 * FillForDrawing(g.fill);
  DrawImageStretched(X - 200, y + 60, X + 200, y + 100, g.barBase, 1);
  DrawImageStretched(X - 190, y + 60, barEnd, y + 100, g.bar, 1);
  DrawImageRotated(X - 70, y, 0.3, Radians(g.rotation), g.light, 1);
  g.rotation = Rotate(g.rotation);
  DrawImageRotated(X - 70, y, 0.5, 0.0, g.logo, 1);
  DrawPlainNumber(X + 60, y, g.count, 0, 2, 3, g.pulseScale);
  SetDrawBlend(BlendAdd, g.pulseAlpha);
  DrawPlainNumber(X + 60, y, g.count, 0, 2, 3, g.pulseScale);
  DrawImageStretched(X - 190, y + 60, barEnd, y + 100, g.bar, 1);
  // The third layer draws count and light at the flash alpha and scale. While flashAlpha is 0 it
  // adds nothing, so only a running flash shows.
  SetDrawBlend(BlendAdd, g.flashAlpha);
  DrawPlainNumber(X + 60, y, g.count, 0, 2, 3, g.flashScale);
  DrawImageRotated(X - 70, y, g.flashScale / 2, Radians(g.rotation), g.light, 1);
  SetDrawBlend(BlendNone, 0);
  DrawNumber(X + 140, y + 50, FillForDrawing(g.fill), 2, 1, 3);
  // Ticking inside the draw is what advances gauge 0 once per frame.
  KiokuGaugeTick(0);
}

void KiokuGaugeDraw(int x, int y, int slide, int gauge) {
  // Only gauges 1 and 2 use this smaller layout; gauge 0 has KiokuTotalGaugeDraw.
  if (gauge < 1 || gauge > 2) return;
  KiokuGauge& g = KiokuGauges[gauge];
  const int X = x + slide;
  const int barEnd = X - 195 + 2 * FillForDrawing(g.fill);
  DrawImageStretched(X - 200, y + 60, X, y + 80, g.barBase, 1);
  DrawImageStretched(X - 195, y + 60, barEnd, y + 80, g.bar, 1);
  DrawImageRotated(X - 170, y + 40, 0.2, Radians(g.rotation), g.light, 1);
  g.rotation = Rotate(g.rotation);
  // Logo scale 0.4 for the mode gauge and 0.3 for the course gauge.
  DrawImageRotated(X - 90, y + 40, 0.5 - 0.1 * gauge, 0.0, g.logo, 1);
  DrawPlainNumber(X + 60, y + 55, g.count, 0, 2, 3, g.pulseScale);
  SetDrawBlend(BlendAdd, g.pulseAlpha);
  DrawPlainNumber(X + 60, y + 55, g.count, 0, 2, 3, g.pulseScale);
  DrawImageStretched(X - 195, y + 60, barEnd, y + 80, g.bar, 1);
  SetDrawBlend(BlendAdd, g.flashAlpha);
  DrawPlainNumber(X + 60, y + 55, g.count, 0, 2, 3, g.flashScale);
  DrawImageRotated(X - 170, y + 40, g.flashScale / 2 - 0.1, Radians(g.rotation), g.light, 1);
  SetDrawBlend(BlendNone, 0);
  KiokuGaugeTick(gauge);
}

void KiokuGaugeTick(int gauge) {
  if (gauge < 0 || gauge > 2) return;
  KiokuGauge& g = KiokuGauges[gauge];
  StepPulse(g.pulseDirection, g.pulseAlpha, g.pulseScale, 0.8, 0.9);
  // State 1 restarts the flash and falls straight into state 2 in the same tick. Alpha then runs
  // 50, 100 … 300 and is set to 255 with state 3 on the seventh tick. It falls by 5 to 0 over 51
  // ticks, and state 4 leaves it idle.
  if (g.flashState == 1) {
    g.flashAlpha = 0;
    g.flashScale = 0.8;
    g.flashState = 2;
  }
  // The flash scale grows 0.02 per tick from 0.8 and reaches 4.0 after 160 ticks. It keeps growing
  // in state 4 until that cap.
  if (g.flashState >= 2 && g.flashScale < 4.0) g.flashScale += 0.02;
  if (g.flashState == 2) {
    if (g.flashAlpha < 255) {
      g.flashAlpha += 50;
    } else {
      g.flashAlpha = 255;
      g.flashState = 3;
    }
  } else if (g.flashState == 3) {
    if (g.flashAlpha > 0) {
      g.flashAlpha -= 5;
    } else {
      g.flashAlpha = 0;
      g.flashState = 4;
    }
  }
}

// ---- menus ---------------------------------------------------------------------

void MenuKiokuFill() {
  MenuKiokuGaugeState& m = MenuKiokuGauge;
  for (int i = 0; i < kModeCount; ++i) {
    m.modeFill[i] = Profile.kiokuModeFill[i];
    m.modeCount[i] = Profile.kiokuModeCount[i];
    m.modeLevel[i] = KiokuLevelOf(m.modeCount[i]);
  }
  // Resetting the pulse restarts the glow from dark at its low scale each time the menu fills.
  m.modePulse = {0, 0, 0, 0.6};
}

// Only the mode images, bar base and light are prefetched; the course bar and logos are not.
void MenuKiokuPrefetch() {
  for (int i = 0; i < kModeLogoCount; ++i) {
    PrefetchPackImage(kModeLogos[i]);
    PrefetchPackImage(kModeBars[i]);
  }
  PrefetchPackImage(kBarBase);
  PrefetchPackImage(kLight);
}

void MenuKiokuLoad() {
  MenuKiokuFill();
  MenuKiokuGaugeState& m = MenuKiokuGauge;
  for (int i = 0; i < kModeLogoCount; ++i) {
    Load(&m.modeLogos[i], kModeLogos[i]);
    Load(&m.modeBars[i], kModeBars[i]);
  }
  Load(&m.modeBarBase, kBarBase);
  for (int& light : m.modeLights) Load(&light, kLight);
}

void MenuKiokuRelease() {
  MenuKiokuGaugeState& m = MenuKiokuGauge;
  for (int i = 0; i < kModeLogoCount; ++i) {
    Release(&m.modeLogos[i]);
    Release(&m.modeBars[i]);
    Release(&m.modeLights[i]);
  }
  Release(&m.modeBarBase);
}

void CourseKiokuFill() {
  MenuKiokuGaugeState& m = MenuKiokuGauge;
  for (int i = 0; i < kCourseCount; ++i) {
    m.courseFill[i] = Profile.kiokuCourseFill[i];
    m.courseCount[i] = Profile.kiokuCourseCount[i];
    m.courseLevel[i] = KiokuLevelOf(m.courseCount[i]);
  }
  m.coursePulse = {0, 0, 0, 0.8};
}

void CourseKiokuLoad() {
  CourseKiokuFill();
  MenuKiokuGaugeState& m = MenuKiokuGauge;
  for (int i = 0; i < kCourseLogoCount; ++i) LoadCourseLogo(&m.courseLogos[i], i);
  Load(&m.courseBarBase, kBarBase);
  Load(&m.courseBar, kCourseBar);
  for (int& light : m.courseLights) Load(&light, kLight);
}

void CourseKiokuRelease() {
  MenuKiokuGaugeState& m = MenuKiokuGauge;
  for (int i = 0; i < kCourseLogoCount; ++i) {
    Release(&m.courseLogos[i]);
    Release(&m.courseLights[i]);
  }
  Release(&m.courseBarBase);
  Release(&m.courseBar);
}

void ModeKiokuGaugeDraw(int x, int mode) {
  MenuKiokuGaugeState& m = MenuKiokuGauge;
  // `drawn` covers modes with images, `kept` modes with stored values. Mode 4 or 5 thus shows its
  // fill and count with no bar or logo and mode 0's light.
  const bool drawn = mode >= 0 && mode < kModeLogoCount;
  const bool kept = mode >= 0 && mode < kModeCount;
  DrawMenuGauge(x, 120, m.modeBarBase, drawn ? m.modeBars[mode] : -1,
                drawn ? m.modeLights[mode] : m.modeLights[0], drawn ? m.modeLogos[mode] : -1, 0.45,
                kept ? m.modeFill[mode] : 0, kept ? m.modeCount[mode] : 0, m.modePulse);
  MenuKiokuGaugeTick(0);
}

void CourseKiokuGaugeDraw(int x, int course) {
  MenuKiokuGaugeState& m = MenuKiokuGauge;
  const bool drawn = course >= 0 && course < kCourseLogoCount;
  const bool kept = course >= 0 && course < kCourseCount;
  // Same layout as the mode gauge but 70 pixels lower, with logo scale 0.35 and the one shared
  // course bar image.
  DrawMenuGauge(x, 190, m.courseBarBase, drawn ? m.courseBar : -1,
                drawn ? m.courseLights[course] : m.courseLights[0],
                drawn ? m.courseLogos[course] : -1, 0.35, kept ? m.courseFill[course] : 0,
                kept ? m.courseCount[course] : 0, m.coursePulse);
  MenuKiokuGaugeTick(1);
}

void MenuKiokuGaugeTick(int which) {
  // Any `which` other than 1 ticks the mode pulse. Both pulses swing between scale 0.6 and 0.7.
  MenuKiokuPulse& p = which == 1 ? MenuKiokuGauge.coursePulse : MenuKiokuGauge.modePulse;
  StepPulse(p.pulseDirection, p.pulseAlpha, p.pulseScale, 0.6, 0.7);
}
