/*
 * These tests drive the on-screen button guide through the menu test fixture. Each test starts
 * from a guide loaded from one back bar picture and six icon pictures, then reset. The tests check
 * three things: the tick-by-tick timeline of its state, slide and glow; where one layout call
 * draws its bar, icons, glows and labels; and that icon indices outside the table draw nothing.
 * They also check that loading again keeps a single set of image and font handles.
 */
#include <gtest/gtest.h>

#include "foundation/button_guide.h"
#include "tests/foundation/menu_fixtures.h"

namespace {

class ButtonGuideTest : public MenuTestBase {
 protected:
  // The pictures must be added before OpenPacks so the packs hold them. Load comes before Reset so
  // every test starts at the reset values, for example slide -100.
  void SetUp() override {
    MenuTestBase::SetUp();
    AddPicture("GameData\\Graph\\Operation\\OpeBack.png", 64, 16);
    // These six icons fill indices 0 to 5 of the icon table, which is why the out-of-table test
    // uses 6 and -1.
    for (const char* icon : {"Button01_ACCEL.png", "Button02_BRAKE.png", "Button03_SPECIAL.png",
                             "Button04_ViewChange.png", "Button05_Steer.png", "Button06_Shift.png"}) {
      AddPicture(std::string("GameData\\Graph\\Operation\\") + icon, 100, 100);
    }
    OpenPacks();
    ButtonGuideLoad();
    ButtonGuideReset();
  }
  void TearDown() override {
    ButtonGuideRelease();
    MenuTestBase::TearDown();
  }
};

// The table traces the cycle. Slide rises 5 per tick from -100 (-5 after tick 19, 0 after 20) and
// the state turns 1 after tick 21. Glow then climbs 80 per tick from tick 202 (320 after 205).
// States 2, 3 and 4 follow at 206, 211 and 216, and the state is back to 1 at 221. The same rise
// repeats 200 ticks later at 402.
TEST_F(ButtonGuideTest, SlidesInThenFlashesTwiceEvery200Ticks) {
  EXPECT_EQ(ButtonGuide.slide, -100);
  struct Mark {
    int tick;
    int state;
    int slide;
    int glow;
  };
  // After the given tick.
  const Mark marks[] = {
      {19, 0, -5, 0},   {20, 0, 0, 0},    {21, 1, 0, 0},    {201, 1, 0, 0},  {202, 1, 0, 80},
      {205, 1, 0, 320}, {206, 2, 0, 255}, {211, 3, 0, 0},   {216, 4, 0, 255}, {221, 1, 0, 0},
      {401, 1, 0, 0},   {402, 1, 0, 80},  {421, 1, 0, 0},
  };
  // The tick count carries across marks and is never reset, so the marks must be listed in rising
  // tick order.
  int tick = 0;
  for (const Mark& m : marks) {
    while (tick < m.tick) {
      ButtonGuideTick();
      ++tick;
    }
    // The trace labels any failure with the mark's tick, since all marks share the three checks
    // below.
    SCOPED_TRACE(testing::Message() << "tick " << m.tick);
    EXPECT_EQ(ButtonGuide.state, m.state);
    EXPECT_EQ(ButtonGuide.slide, m.slide);
    EXPECT_EQ(ButtonGuide.glow, m.glow);
  }
}

// No tick has run yet, so the guide still carries its initial slide. The expected numbers follow
// the guide's own placement: for 500 the icons sit at Y 600 and the bar starts 30 above, at 570.
TEST_F(ButtonGuideTest, LayoutDrawsBelowItsPlaceBeforeTheFirstTick) {
  KitDrawLogClear();
  ButtonGuideSelectDecideBack(500);
  std::vector<DrawRecord> drawn = DrawnImages();
  // Records come in a fixed order: index 0 is the bar, 1 to 3 the icons and 4 to 6 their additive
  // glows.
  ASSERT_EQ(drawn.size(), 1u + 3u + 3u);  // bar, icons, icon glows
  EXPECT_FLOAT_EQ(drawn[0].y[0], 570.0f);  // Y = 500 + 100, bar from Y - 30
  EXPECT_FLOAT_EQ(drawn[0].x[1], 480.0f);
  EXPECT_EQ(CellOf(drawn[1]).y, 600);
  EXPECT_EQ(CellOf(drawn[1]).x, 90);
  EXPECT_NEAR(CellOf(drawn[4]).scale, 0.16, 1e-6);
  EXPECT_EQ(drawn[4].blend, BlendAdd);
  // The labels are counted over the whole current log, one text per icon, giving three.
  int texts = 0;
  for (const DrawRecord& r : KitDrawLogCurrent()) {
    if (r.op == DrawOp::Text) ++texts;
  }
  EXPECT_EQ(texts, 3);
}

// A valid index (2) draws two image records, while indices past either end of the six-entry table
// draw none.
TEST_F(ButtonGuideTest, IconOutsideItsTableDrawsNothing) {
  KitDrawLogClear();
  ButtonGuideIcon(10, 10, 0.13, 2);
  EXPECT_EQ(DrawnImages().size(), 2u);
  KitDrawLogClear();
  ButtonGuideIcon(10, 10, 0.13, 6);
  ButtonGuideIcon(10, 10, 0.13, -1);
  EXPECT_TRUE(DrawnImages().empty());
}

// A second load while loaded must not add handles. One release then drops the seven pictures from
// SetUp (one bar, six icons) and the one font.
TEST_F(ButtonGuideTest, ReloadingKeepsOneSetOfHandles) {
  const int images = KitLiveHandleCount(HandleType::Image);
  const int fonts = KitLiveHandleCount(HandleType::Font);
  ButtonGuideLoad();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Font), fonts);
  ButtonGuideRelease();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images - 7);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Font), fonts - 1);
}

}  // namespace
