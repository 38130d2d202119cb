// The boost and drift meters, the meter pictures each design loads, and where
// the meter and its digits are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl_share.h"
#include "race/race_settings.h"
#include "race/rev_meter.h"
#include "race_view/meters.h"
#include "tests/race_view/hud_test_env.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Reset is called after Init because Init alone does not set the mode's start angle, ceiling and
// target; the mode-switch test shows Reset setting them.
BoostMeter Boost(int mode = 1, int hidden = 0) {
  BoostMeter m;
  m.Init(mode, hidden);
  m.Reset();
  return m;
}

// Built the same way as Boost, so the stage steps and the starting target angle are in place
// before the first Update.
DriftMeter Drift(int mode = 1, int hidden = 0) {
  DriftMeter m;
  m.Init(mode, hidden);
  m.Reset();
  return m;
}

// The ceiling works out to 137 plus 90 per 1000 of basis, capped at 242. For example, 1166 gives
// 137 + 104.94 = 241.94, and 1200 would give 245, which the cap turns into 242.
TEST(BoostMeter, CeilingFollowsTheBoostBasis) {
  const struct {
    int basis;
    double ceiling;
  } cases[] = {{0, 137}, {1000, 227}, {1166, 242 - 105 + 1166 / 1000.0 * 90 - 0}, {1200, 242}, {5000, 242}};
  for (const auto& c : cases) {
    BoostMeter m = Boost();
    // Forty frames at up to 16 per frame is enough to reach any ceiling up to 242, so the value
    // ends on the ceiling itself.
    for (int f = 0; f < 40; ++f) m.Update(1, 1, c.basis);
    // Caps the expectation at the same 242 limit the meter keeps, so the 5000 case expects 242.
    const double want = c.ceiling > 242 ? 242 : c.ceiling;
    EXPECT_EQ(m.maxValue, want) << c.basis;
    EXPECT_EQ(m.value, want) << c.basis;
  }
}

// With basis 0 the ceiling is 137, so the climb goes 16 per frame up to 128 and is then clipped to
// 137.
TEST(BoostMeter, ClimbsAndFallsSixteenPerFrameAndJumpsDownToALowerCeiling) {
  BoostMeter m = Boost();
  std::vector<double> up;
  for (int f = 0; f < 10; ++f) {
    m.Update(1, 5, 0);
    up.push_back(m.value);
  }
  EXPECT_EQ(up, (std::vector<double>{16, 32, 48, 64, 80, 96, 112, 128, 137, 137}));
  // The target angle is the start angle of -62 degrees plus 15 plus the value, in radians: (-47 +
  // 137) degrees.
  EXPECT_EQ(m.targetAngle, (-62 + 15 + 137) * kPi / 180);
  m.Update(1, 0, 0);
  // One frame with a zero second argument falls by 16, from 137 to 121.
  EXPECT_EQ(m.value, 121);
  // The eighth falling frame would give 121 - 128 = -7, but the value stops at 0.
  for (int f = 0; f < 20; ++f) m.Update(1, 0, 0);
  EXPECT_EQ(m.value, 0);
  EXPECT_EQ(m.targetAngle, (-62 + 15) * kPi / 180);  // rests at -47 degrees
  // A ceiling that drops below the value takes it down at once.
  for (int f = 0; f < 20; ++f) m.Update(1, 1, 1000);
  EXPECT_EQ(m.value, 227);
  // A drop from 227 to the ceiling of 137 lands in one frame instead of falling 16 per frame.
  m.Update(1, 1, 0);
  EXPECT_EQ(m.value, 137);
}

// A larger right than left value swings the meter positive and a larger left value swings it
// negative. On zone 0, stages 1, 2 and 3 pick 135, 90 and 43 degrees. On zone 1 every stage gives
// 24, and equal sides give 0.
TEST(DriftMeter, SwingsBySideAndStage) {
  const struct {
    const char* what;
    int left, right, zone, stage;
    double target;
  } cases[] = {
      {"right drift stage 1", 0, 2, 0, 1, 135},  {"right drift stage 2", 0, 1, 0, 2, 90},
      {"right drift stage 3", 0, 3, 0, 3, 43},   {"left drift stage 1", 2, 0, 0, 1, -135},
      {"left drift stage 3", 1, 0, 0, 3, -43},   {"no-boost ground right", 0, 1, 1, 1, 24},
      {"no-boost ground left", 3, 0, 1, 3, -24}, {"equal states", 2, 2, 0, 1, 0},
      {"no drift", 0, 0, 0, 3, 0},               {"equal on the no-boost ground", 1, 1, 1, 2, 0},
  };
  for (const auto& c : cases) {
    DriftMeter m = Drift();
    for (int f = 0; f < 40; ++f) m.Update(1, 0, c.left, c.right, static_cast<uint8_t>(c.zone), c.stage);
    // Within one 8-degree step of the target (the swing around it).
    EXPECT_LE(std::fabs(m.value - c.target), 8) << c.what;
    // The target angle is the value turned 90 degrees, so a value of 0 points at pi/2, as a
    // freshly reset meter does.
    EXPECT_EQ(m.targetAngle, (m.value + 90) * kPi / 180) << c.what;
  }
}

// The value moves 8 per frame and 135 is not a multiple of 8. After 17 frames it is at 136, then
// it keeps stepping across the target: 128, 136, 128, and so on.
TEST(DriftMeter, AStageOneRightDriftSettlesIntoASwingBetween128And136) {
  DriftMeter m = Drift();
  for (int f = 0; f < 17; ++f) m.Update(1, 0, 0, 2, 0, 1);
  std::vector<double> swing;
  for (int f = 0; f < 4; ++f) {
    m.Update(1, 0, 0, 2, 0, 1);
    swing.push_back(m.value);
  }
  EXPECT_EQ(swing, (std::vector<double>{128, 136, 128, 136}));
  // A stage outside the table leaves the value where it is.
  const double held = m.value;
  // Stage 7 has no entry among stages 1 to 3, so this frame leaves the value unchanged.
  m.Update(1, 0, 0, 2, 0, 7);
  EXPECT_EQ(m.value, held);
}

TEST(RaceMeters, ResetByModeAndTheShownAngleCarriesOver) {
  BoostMeter b = Boost();
  for (int f = 0; f < 10; ++f) b.Update(1, 1, 0);
  // The angle is captured from a moving meter so that Reset and Init below can be shown to keep it
  // rather than zero it.
  const double shown = b.shownAngle;
  ASSERT_NE(shown, 0);
  b.Reset();
  EXPECT_EQ(b.value, 0);
  EXPECT_EQ(b.startAngle, -62);
  EXPECT_EQ(b.maxValue, 242);
  // This reset target is not the -47 degree resting angle that Update gives for a value of 0.
  EXPECT_EQ(b.targetAngle, -0.5235987755982988);
  EXPECT_EQ(b.historyIndex, 0);
  EXPECT_EQ(b.shownAngle, shown);
  // Mode 0 after Reset zeroes the start angle, the ceiling and the target.
  b.Init(0, 0);
  b.Reset();
  EXPECT_EQ(b.startAngle, 0);
  EXPECT_EQ(b.maxValue, 0);
  EXPECT_EQ(b.targetAngle, 0);
  EXPECT_EQ(b.shownAngle, shown);
  b.Update(1, 1, 0);
  EXPECT_EQ(b.value, 0) << "mode 0 does not update";

  DriftMeter d = Drift();
  EXPECT_EQ(d.targetAngle, kPi / 2);
  EXPECT_EQ(d.stepSmall, 43);
  EXPECT_EQ(d.stepMedium, 90);
  EXPECT_EQ(d.stepLarge, 135);
  DriftMeter hidden = Drift(1, 1);
  EXPECT_EQ(hidden.stepSmall, 0) << "hidden: no defaults";
  hidden.Update(1, 0, 0, 2, 0, 1);
  // One frame still moves the value by the 8-degree step, even though hidden left the stage steps
  // at 0.
  EXPECT_EQ(hidden.value, 8) << "hidden: still updates";
}

using MeterPictureTest = HudTest;

// The paths MeterLoad registers, after the two small meters' pictures.
std::vector<std::string> LoadedPaths(int design, int variant, int face, int setting) {
  // Cleared first so the result holds only this load's registrations.
  ClearImageRegistry();
  RaceSettings.handlingSetting = setting;
  const int flags[4] = {1, 0, 1, 1};  // the drift meter hidden
  MeterLoad(variant, 0, face, design, flags);
  std::vector<std::string> out;
  // Strips each path up to and including "Meter\" (6 characters) so the expectations can name
  // pictures relative to the meter folder.
  for (const std::string& p : ImageRegistry.paths) out.push_back(p.substr(p.find("Meter\\") + 6));
  // Released so the next call starts with no meter pictures held.
  MeterRelease();
  return out;
}

// Each list is ordered as registered: boost meter pictures, then the design's own pictures, then
// the gear badges and setting base, then one setting badge. That badge is picked from the handling
// setting: 0 gives Aggressive3, 7 Balance0, 8 Balance-1 and 14 Dynamic3.
TEST_F(MeterPictureTest, EachDesignLoadsItsPictures) {
  using V = std::vector<std::string>;
  const V boost = {"meter1Boost\\meter1Boost_Boostmeterbase.png", "meter1Boost\\meter1Boost_meter1.png",
                   "meterPointer.png"};
  const V badges = {"Gear_AT.png", "Gear_MT.png", "Setting\\SettingBase.png"};
  auto join = [&](V middle, const char* setting) {
    V v = boost;
    v.insert(v.end(), middle.begin(), middle.end());
    v.insert(v.end(), badges.begin(), badges.end());
    if (setting) v.push_back(setting);
    return v;
  };
  EXPECT_EQ(LoadedPaths(0, 1, 3, 7), join({"meterbase1-2.png", "meter1\\meter1_meter2.png",
                                           "meter1\\meter1_revbase.png", "meterPointer.png"},
                                          "Setting\\Balance0.png"));
  EXPECT_EQ(LoadedPaths(0, 2, 13, 0), join({"meter1\\meter1_revbase.png", "meterPointer.png"},
                                           "Setting\\Aggressive3.png"))
      << "a variant and a face number outside their ranges leave their slots empty";
  EXPECT_EQ(LoadedPaths(1, 3, 0, 14),
            join({"meterbase2-4.png", "meter2\\meter2_meter7_2.png", "meter2\\meter2_RevMeterBar.png",
                  "meterPointer3.png", "meterbase2.png"},
                 "Setting\\Dynamic3.png"));
  // Compared with variant 3, variant 5 loses its base picture and its pointer.
  EXPECT_EQ(LoadedPaths(1, 5, 0, 8), join({"meter2\\meter2_meter7_2.png", "meter2\\meter2_RevMeterBar.png",
                                           "meterbase2.png"},
                                          "Setting\\Balance-1.png"));
  EXPECT_EQ(LoadedPaths(2, 1, 0, 15), join({"meterbase3-2.png", "meter3\\meter3_meter.png",
                                            "meter3\\meter3_RevMeterBar.png", "meter3\\meter3_RevIcon.png",
                                            "meter3\\meter3_RevIcon2.png"},
                                           nullptr))
      << "a handling setting outside 0..14 loads no badge";
  EXPECT_EQ(LoadedPaths(3, 0, 0, 7), join({}, "Setting\\Balance0.png")) << "an unknown design loads no meter";
}

// MeterPrefetch starts decoding every picture MeterLoad with the same
// arguments loads: each picture MeterLoad registers (the first load of each
// file) shows the prefetch's decoded picture, not a decode of its own.
TEST_F(MeterPictureTest, ThePrefetchDecodesWhatTheLoadLoads) {
  // Paired with the two calls at the end of the test, which switch this off again and empty what
  // was kept.
  KitKeptPicturesForTests(true);
  const struct {
    int design, variant, face, setting;
    int flags[4];
  } cases[] = {
      {0, 1, 3, 7, {1, 0, 1, 1}},   // the drift meter hidden
      {0, 2, 13, 0, {0, 1, 0, 0}},  // the boost meter hidden, the drift meter shown
      {1, 4, 0, 14, {0, 0, 0, 0}},
      {2, 1, 0, 8, {1, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    ClearImageRegistry();
    // Emptied for each case so that a picture prefetched in an earlier case cannot satisfy this
    // one.
    KitKeptPicturesClear();
    RaceSettings.handlingSetting = c.setting;
    MeterPrefetch(c.variant, c.face, c.design, c.flags);
    MeterLoad(c.variant, 0, c.face, c.design, c.flags);
    std::vector<std::string> seen;
    for (size_t k = 0; k < ImageRegistry.paths.size(); ++k) {
      const std::string& path = ImageRegistry.paths[k];
      // Only the first registration of a path is checked, since later loads of the same file need
      // not go through the prefetch.
      if (std::find(seen.begin(), seen.end(), path) != seen.end()) continue;
      seen.push_back(path);
      std::shared_ptr<PixelStore> store = KitImageStore(*ImageRegistry.slots[k]);
      ASSERT_TRUE(store) << path;
      // A load handle below -1 marks a picture taken from the prefetch rather than decoded by the
      // load.
      EXPECT_LT(store->loadHandle, -1) << "design " << c.design << ": " << path << " was not prefetched";
    }
    // Requiring at least six distinct pictures keeps the check from passing on a nearly empty
    // load.
    EXPECT_GE(seen.size(), 6u) << "design " << c.design;
    MeterRelease();
  }
  KitKeptPicturesForTests(false);
  KitKeptPicturesClear();
}

TEST_F(MeterPictureTest, Design1FacesOfVariants0And3AreInverted) {
  for (int variant : {0, 1, 3, 4}) {
    const int flags[4] = {0, 0, 0, 0};
    KitDrawLogCurrent().clear();
    MeterLoad(variant, 0, 0, 1, flags);
    int inverted = 0;
    for (const DrawRecord& r : KitDrawLogCurrent()) {
      // Only a filter draw on the face picture counts as an inversion, so other pictures' filters
      // do not affect the count.
      if (r.op == DrawOp::Filter && r.handle == MeterImages.face) ++inverted;
    }
    EXPECT_EQ(inverted, variant == 0 || variant == 3 ? 1 : 0) << variant;
    MeterRelease();
  }
}

class MeterDrawTest : public HudTest {
 protected:
  void Load(int design, int variant = 0) {
    // Setting 7 makes the Balance0 setting badge load, and flags {1, 0, 1, 0} turn both small
    // meters on and shown.
    RaceSettings.meterDesign = design;
    RaceSettings.handlingSetting = 7;
    const int flags[4] = {1, 0, 1, 0};
    MeterLoad(variant, 0, 0, design, flags);
    MeterInit();
    // Cleared after MeterInit so the tests see only what MeterDraw or MeterDigitsDraw records.
    KitDrawLogCurrent().clear();
  }
  void TearDown() override {
    // Release comes before the base tear-down so the meter pictures are freed first.
    MeterRelease();
    HudTest::TearDown();
  }
};

TEST_F(MeterDrawTest, Design0PlacesItsPartsAndTheTrail) {
  Load(0);
  RevMeter.lightRed = 10, RevMeter.lightGreen = 20, RevMeter.lightBlue = 30;
  // A still needle: one pointer at its angle about (160, 150).
  RevMeter.needles[1].targetAngle = RevMeter.needles[1].shownAngle = 1.0;
  MeterDraw(960, 540, 1);
  const auto bar = DrawsOf(MeterImages.revBar);
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_FLOAT_EQ(CentreX(bar[0]), 960 - 163);
  EXPECT_FLOAT_EQ(CentreY(bar[0]), 540 - 89);
  EXPECT_EQ(bar[0].brightR, 10);
  EXPECT_EQ(bar[0].brightB, 30);
  const auto face = DrawsOf(MeterImages.face);
  ASSERT_EQ(face.size(), 1u);
  EXPECT_FLOAT_EQ(CentreX(face[0]), 800);
  // The face is centred at 800, which is 960 - 160.
  EXPECT_EQ(face[0].brightG, 200) << "colour mode 1 tints the face";
  const auto needle = DrawsOf(MeterImages.pointer);
  ASSERT_EQ(needle.size(), 1u);
  // The pivot (160, 150) of the picture lands on (x - 110, y - 90).
  const double c = std::cos(1.0), s = std::sin(1.0);
  // Adds the picture's pivot (160, 150), scaled by 0.49 across and 0.4 down and rotated by 1
  // radian, to the top-left corner. The result should be (960 - 110, 540 - 90) = (850, 450).
  const double px = needle[0].x[0] + 160 * 0.49 * c - 150 * 0.4 * s;
  const double py = needle[0].y[0] + 160 * 0.49 * s + 150 * 0.4 * c;
  EXPECT_NEAR(px, 850, 0.01);
  EXPECT_NEAR(py, 450, 0.01);
  const auto boost = DrawsOf(MainBoostMeter.baseImage);
  ASSERT_EQ(boost.size(), 1u);
  EXPECT_FLOAT_EQ(CentreX(boost[0]), 960 - 220);
  EXPECT_FLOAT_EQ(CentreY(boost[0]), 540 - 190);
  const auto drift = DrawsOf(MainDriftMeter.baseImage);
  ASSERT_EQ(drift.size(), 1u);
  EXPECT_FLOAT_EQ(CentreX(drift[0]), 960 - 90);
  EXPECT_FLOAT_EQ(CentreY(drift[0]), 540 - 250);
  // A moving needle: ten pointers fading 225, 200, .. 0 from the newest.
  KitDrawLogCurrent().clear();
  // A target of 2.0 against a shown angle of 1.0 makes the needle move, which draws the trail from
  // history.
  RevMeter.needles[1].targetAngle = 2.0;
  for (int i = 0; i < 10; ++i) RevMeter.history[i] = 0.1 * i;
  // With the index at 4, the newest entry is 3 (0.3). The trail then walks back through 2, 1 and
  // 0, wraps to 9 (0.9), and continues down to 4, fading 25 per step.
  RevMeter.historyIndex = 4;
  MeterDraw(960, 540, 0);
  const auto trail = DrawsOf(MeterImages.pointer);
  ASSERT_EQ(trail.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(trail[i].blend, BlendAlpha);
    EXPECT_EQ(trail[i].factor, 225 - 25 * i);
  }
  // The newest angle first (history entry 3), then back round the ring.
  EXPECT_NEAR(std::atan2(trail[0].y[1] - trail[0].y[0], trail[0].x[1] - trail[0].x[0]), 0.3, 1e-5);
  EXPECT_NEAR(std::atan2(trail[3].y[1] - trail[3].y[0], trail[3].x[1] - trail[3].x[0]), 0.0, 1e-5);
  EXPECT_NEAR(std::atan2(trail[4].y[1] - trail[4].y[0], trail[4].x[1] - trail[4].x[0]), 0.9, 1e-5);
  EXPECT_EQ(DrawsOf(MeterImages.face)[0].brightG, 255) << "colour mode 0 draws the face white";
}

TEST_F(MeterDrawTest, Design1DrawsTheRevBarAsACircularGauge) {
  Load(1);
  RevMeter.revGauge = 83.5;
  MeterDraw(1920, 1080, 0);
  const auto bar = DrawsOf(MeterImages.revBar);
  ASSERT_EQ(bar.size(), 1u);
  ASSERT_EQ(bar[0].op, DrawOp::CircularGauge);
  const auto* d = static_cast<const Kit2DDetail*>(bar[0].detail.get());
  // The gauge is centred at (x - 100, y - 100), and it fills from 0 to the rev gauge percentage.
  EXPECT_FLOAT_EQ(d->cx, 1820);
  EXPECT_FLOAT_EQ(d->cy, 980);
  EXPECT_FLOAT_EQ(d->startPercent, 0);
  EXPECT_FLOAT_EQ(d->endPercent, 83.5);
  EXPECT_FLOAT_EQ(CentreX(DrawsOf(MeterImages.extra)[0]), 1920 - 177);
  // Design 1 puts the drift meter at x - 80, where design 0 puts it at x - 90.
  EXPECT_FLOAT_EQ(CentreX(DrawsOf(MainDriftMeter.baseImage)[0]), 1920 - 80);
}

TEST_F(MeterDrawTest, Design2StretchesTheRevBarAndGlowsAtOverRev) {
  Load(2);
  RevMeter.revGauge = 90;
  RevMeter.lightRed = 20;
  RevMeter.revMeterZone = 2;
  MeterDraw(960, 540, 0);
  const auto bar = DrawsOf(MeterImages.revBar);
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_FLOAT_EQ(bar[0].x[0], 960 - 270);
  // The bar's right edge is 7.5 pixels per rev point above 70, starting from x - 240. For a gauge
  // of 90 that is 150 + 720 = 870.
  EXPECT_FLOAT_EQ(bar[0].x[1], (90 - 70) * 7.5 + 960 - 240);
  EXPECT_FLOAT_EQ(bar[0].y[2], 540 - 5);
  const auto icon = DrawsOf(MeterImages.pointer);
  ASSERT_EQ(icon.size(), 1u);
  // A light red of 20 is raised to 40.
  EXPECT_EQ(icon[0].brightR, 40) << "the rev icon is never darker than 40";
  EXPECT_TRUE(DrawsOf(MeterImages.extra).empty());
  KitDrawLogCurrent().clear();
  // Zone 3 adds the glow picture with additive blending, which zone 2 did not draw.
  RevMeter.revMeterZone = 3;
  RevMeter.lightRed = 255;
  MeterDraw(960, 540, 0);
  const auto glow = DrawsOf(MeterImages.extra);
  ASSERT_EQ(glow.size(), 1u);
  EXPECT_EQ(glow[0].blend, BlendAdd);
  EXPECT_EQ(DrawsOf(MeterImages.pointer)[0].brightR, 255);
}

TEST_F(MeterDrawTest, DigitsAndBadgesByDesign) {
  Load(0);
  // Arguments after the position are the speed 123.9 and gear 4. The last two values, 1 and 1,
  // give the MT badge and the setting badge.
  MeterDigitsDraw(960, 540, 123.9f, 4, 1, 1);
  EXPECT_EQ(DrawsOf(MeterImages.mtBadge).size(), 1u);
  EXPECT_TRUE(DrawsOf(MeterImages.atBadge).empty());
  const auto badge = DrawsOf(MeterImages.settingBadge);
  ASSERT_EQ(badge.size(), 1u);
  EXPECT_FLOAT_EQ(CentreX(badge[0]), 960 - 250);
  // The speed shows its whole km/h: 1, 2 and 3 from the first digit strip.
  int ones = 0, twos = 0, threes = 0, fours = 0;
  for (const DrawRecord& r : KitDrawLogCurrent()) {
    // Each comparison adds 0 or 1, so each digit picture must be drawn exactly once.
    ones += r.handle == DigitFonts.Num[1];
    twos += r.handle == DigitFonts.Num[2];
    threes += r.handle == DigitFonts.Num[3];
    fours += r.handle == DigitFonts.Num[4];
  }
  EXPECT_EQ(ones, 1);
  EXPECT_EQ(twos, 1);
  EXPECT_EQ(threes, 1);
  EXPECT_EQ(fours, 1) << "the gear";
  KitDrawLogCurrent().clear();
  // With the last two values 2 and 0, neither gear badge nor the setting badge is drawn.
  MeterDigitsDraw(960, 540, 80, 2, 2, 0);
  EXPECT_TRUE(DrawsOf(MeterImages.mtBadge).empty());
  EXPECT_TRUE(DrawsOf(MeterImages.atBadge).empty());
  EXPECT_TRUE(DrawsOf(MeterImages.settingBadge).empty());
}

TEST_F(MeterDrawTest, HiddenAndOffMetersDrawNothing) {
  RaceSettings.meterDesign = 0;
  const int flags[4] = {1, 1, 0, 0};  // boost shown but hidden, drift off
  MeterLoad(0, 0, 0, 0, flags);
  MeterInit();
  KitDrawLogCurrent().clear();
  MeterDraw(960, 540, 0);
  // The boost meter on but hidden gets no base picture at all, which is shown by its handle of -1.
  EXPECT_EQ(MainBoostMeter.baseImage, -1);
  EXPECT_TRUE(DrawsOf(MainDriftMeter.baseImage).empty());
  size_t draws = KitDrawLogCurrent().size();
  // Turning the drift meter on and loading its graphics after MeterLoad is enough for the next
  // MeterDraw to draw its base.
  MainDriftMeter.Init(1, 0);
  MainDriftMeter.LoadGraphics();
  MeterDraw(960, 540, 0);
  EXPECT_EQ(DrawsOf(MainDriftMeter.baseImage).size(), 1u);
  EXPECT_GT(KitDrawLogCurrent().size(), draws);
}

}  // namespace
