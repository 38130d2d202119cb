/*
 * Tests the kioku gauges: how KiokuLevelOf maps a count to a level, a gauge's flash animation, how
 * KiokuPanelLoad picks total, mode and course values from Profile, how the bar's length follows
 * its fill, and the loading and releasing of the menu and course gauge images. The fixture
 * registers each picture before OpenPacks, and TearDown releases all three image sets so no
 * handles remain.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/profile.h"
#include "foundation/record_gauges.h"
#include "tests/foundation/menu_fixtures.h"

namespace {

class RecordGaugesTest : public MenuTestBase {
 protected:
  void SetUp() override {
    MenuTestBase::SetUp();
    DefaultProfile();
    for (const char* p :
         {"GameData\\Graph\\Race\\Kioku\\RankBarBase.png", "GameData\\Graph\\Race\\Kioku\\KiokuLightLB.png",
          "GameData\\Graph\\Race\\Kioku\\KiokuNum.png", "GameData\\Graph\\Race\\Kioku\\KiokuBar.png",
          "GameData\\Graph\\Race\\Kioku\\ModeKiokuBar\\ArcadeKiokuBar.png",
          "GameData\\Graph\\Race\\Kioku\\ModeKiokuBar\\ConnectKiokuBar.png",
          "GameData\\Graph\\Race\\Kioku\\ModeKiokuBar\\CourseKiokuBar.png",
          "GameData\\Graph\\Race\\ModeLogo\\Arcadelogo.png",
          "GameData\\Graph\\Race\\ModeLogo\\Connectlogo.png",
          "GameData\\Graph\\Race\\Course\\Logo_hakone.png"}) {
      AddPicture(p);
    }
    OpenPacks();
  }
  void TearDown() override {
    KiokuPanelRelease();
    MenuKiokuRelease();
    CourseKiokuRelease();
    MenuTestBase::TearDown();
  }
};

TEST(KiokuLevel, CountsTheThresholdsReached) {
  const int cases[][2] = {{0, 0},      {9, 0},      {10, 1},     {49, 1},      {499, 7},
                          {500, 8},    {8999, 20},  {9000, 21},  {49999, 24},  {50000, 25},
                          {1000000, 25}, {-3, 0}};
  // The level is the number of thresholds reached. For example 10 gives level 1, 500 gives 8, 9000
  // gives 21 and 50000 gives the cap of 25; negative counts give 0.
  for (const auto& c : cases) EXPECT_EQ(KiokuLevelOf(c[0]), c[1]) << c[0];
}

TEST_F(RecordGaugesTest, FlashRisesInSevenTicksAndFadesOutAt58) {
  KiokuPanelFill(0, 0);
  KiokuGauge& g = KiokuGauges[1];
  g.flashState = 1;
  struct Mark {
    int tick, state, alpha;
  };
  // From state 1 the alpha rises by 50 per tick, reaching 300 at tick 6. At tick 7 the state is 3
  // with the alpha clamped to 255, and it then falls by 5 per tick, reaching 0 at tick 58 (255 − 5
  // × 51). State 4 then holds.
  const Mark marks[] = {{1, 2, 50}, {6, 2, 300}, {7, 3, 255}, {8, 3, 250}, {58, 3, 0}, {59, 4, 0}, {80, 4, 0}};
  int tick = 0;
  for (const Mark& m : marks) {
    while (tick < m.tick) {
      KiokuGaugeTick(1);
      ++tick;
    }
    EXPECT_EQ(g.flashState, m.state) << "tick " << m.tick;
    EXPECT_EQ(g.flashAlpha, m.alpha) << "tick " << m.tick;
  }
  EXPECT_GE(g.flashScale, 2.3);
  EXPECT_GT(g.pulseAlpha, 0);
}

TEST_F(RecordGaugesTest, IndexesOutsideTheArraysReadNothing) {
  Profile.kiokuTotal.fill = 12;
  Profile.kiokuTotal.count = 34;
  for (int i = 0; i < 6; ++i) Profile.kiokuModeFill[i] = 40 + i, Profile.kiokuModeCount[i] = 400 + i;
  for (int i = 0; i < 20; ++i) Profile.kiokuCourseFill[i] = 60 + i, Profile.kiokuCourseCount[i] = 600 + i;
  ProfileRecord before;
  std::memcpy(&before, &Profile, sizeof before);

  struct Case {
    int mode, course, modeFill, modeCount, courseFill, courseCount;
  };
  // Valid modes are 0 to 5 and courses 0 to 19. An out-of-range index leaves that gauge at 0,
  // while the total gauge always reads its 34. Mode 5 and course 19 read the last elements.
  const Case cases[] = {{-1, 25, 0, 0, 0, 0},   {5, 19, 45, 405, 79, 619},   {6, -1, 0, 0, 0, 0},
                        {3, 13, 43, 403, 73, 613}, {100000, 20, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << "/" << c.course);
    KiokuPanelLoad(c.mode, c.course);
    EXPECT_EQ(KiokuGauges[0].count, 34);
    EXPECT_EQ(KiokuGauges[1].fill, c.modeFill);
    EXPECT_EQ(KiokuGauges[1].count, c.modeCount);
    EXPECT_EQ(KiokuGauges[2].fill, c.courseFill);
    EXPECT_EQ(KiokuGauges[2].count, c.courseCount);
    KiokuTotalGaugeDraw(480, 100, 0);
    KiokuGaugeDraw(480, 200, 0, 1);
    KiokuGaugeDraw(480, 300, 0, 2);
    KiokuGaugeTick(7);
    KiokuGaugeTick(-1);
    ModeKiokuGaugeDraw(0, c.mode);
    CourseKiokuGaugeDraw(0, c.course);
  }
  // Drawing and ticking with these indices must not write to Profile, so the record must match its
  // snapshot byte for byte.
  EXPECT_EQ(std::memcmp(&before, &Profile, sizeof before), 0);
}

TEST_F(RecordGaugesTest, ModeWithoutLogoKeepsBaseEmblemAndCount) {
  KiokuPanelLoad(4, 13);
  // Mode 4 has no logo or bar image, but its base and light still load.
  EXPECT_EQ(KiokuGauges[1].logo, -1);
  EXPECT_EQ(KiokuGauges[1].bar, -1);
  EXPECT_NE(KiokuGauges[1].barBase, -1);
  EXPECT_NE(KiokuGauges[1].light, -1);
  EXPECT_NE(KiokuGauges[2].logo, -1);
  KiokuPanelLoad(3, 0);  // Connect has its logo; course 0 is not in the test pack
  EXPECT_NE(KiokuGauges[1].logo, -1);
  EXPECT_EQ(KiokuGauges[2].logo, -1);
}

TEST_F(RecordGaugesTest, BarLengthFollowsTheFillWithinItsBase) {
  KiokuPanelLoad(0, 13);
  // The bar is 4 pixels per fill point, capped at 99 points (99 × 4 = 396), so a fill of 250 draws
  // the same as 99. Fills of 0 or less draw no bar at all.
  const int fills[][2] = {{99, 396}, {0, 0}, {250, 396}, {-40, 0}};
  for (const auto& f : fills) {
    KiokuGauges[0].fill = f[0];
    KitDrawLogClear();
    KiokuTotalGaugeDraw(300, 100, 0);
    int bars = 0;
    for (const DrawRecord& r : DrawnImages()) {
      if (r.handle != KiokuGauges[0].bar) continue;
      ++bars;
      EXPECT_FLOAT_EQ(r.x[0], 110.0f);  // X - 190
      EXPECT_FLOAT_EQ(r.x[1] - r.x[0], static_cast<float>(f[1])) << f[0];
    }
    EXPECT_EQ(bars, f[1] > 0 ? 2 : 0) << f[0];  // the bar and its pulse
  }
}

TEST_F(RecordGaugesTest, MenuGaugesLoadOnceAndRelease) {
  const int images = KitLiveHandleCount(HandleType::Image);
  MenuKiokuLoad();
  const int loaded = KitLiveHandleCount(HandleType::Image);
  // A second load of either set adds no new handles, so a single release brings the live count
  // back to where it started.
  MenuKiokuLoad();
  CourseKiokuLoad();
  CourseKiokuLoad();
  MenuKiokuRelease();
  CourseKiokuRelease();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images);
  EXPECT_GT(loaded, images);
}

}  // namespace
