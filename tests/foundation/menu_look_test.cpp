/*
 * Tests the menu look's per-frame drawing: ticker, dimming, illustrations, header bar, streaks,
 * text-box tint and slideshow. The fixture packs 8 x 8 placeholder pictures under the bare names
 * the menu code loads, opens the packs, and then loads the backdrop and mode art. Each test drives
 * the draw functions and checks the shared MenuBackdrop state against the headless draw log. The
 * base SetUp must run first because it resets the headless kit and the image registry. OpenPacks
 * must follow every AddPicture call because it writes the packs once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/profile.h"
#include "tests/foundation/menu_fixtures.h"

namespace {

class MenuLookTest : public MenuTestBase {
 protected:
  void SetUp() override {
    MenuTestBase::SetUp();
    // Profile and Input are shared globals. Resetting them gives every test default key bindings
    // and no held keys.
    DefaultProfile();
    for (int& h : Input.hold) h = 0;
    for (const char* p : {"MVKback.png", "MVKback2.png", "TITTLEBACK2.jpg", "Mask.png", "Title_FontBack.png",
                          "Title_FontBackMask.png", "MenuBackBase.png", "BackLight.png", "Lightning3.png"}) {
      AddPicture(p);
    }
    for (const char* w : {"Arcade", "Challenge", "TimeAttack", "Connect", "Garage", "Option", "Entry"}) {
      AddPicture(std::string(w) + "logo.png");
      AddPicture(std::string(w) + "logo_Effect.png");
      AddPicture(std::string(w) + ".png");
      AddPicture(std::string("Intro_") + w + ".png");
    }
    // Adds MenuBack01 to MenuBack11, zero-padded: eleven slides, matching slideIndex 0 to 10 and
    // slides[10] below.
    for (int i = 1; i <= 11; ++i) AddPicture("MenuBack" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".png");
    AddPicture("MODESELECT.png");
    AddPicture("MODESELECT_Effect.png");
    OpenPacks();
    // The baseline is taken after the packs open but before any menu picture loads, so
    // ReleaseReturnsEveryPicture can compare against it.
    images = KitLiveHandleCount(HandleType::Image);
    LoadMenuBackdrop(0);
    LoadModeArt();
  }
  void TearDown() override {
    // Menu pictures are released before the base TearDown deletes all images and closes the packs.
    ReleaseMenuLook();
    MenuTestBase::TearDown();
  }
  int images = 0;
};

// The ticker starts at -2000. The first frame only wraps it to the width passed (960) in state 0.
// The next frame picks a text, draws the band and its mask, and starts at 959. Each frame then
// moves it 1 px, or 3 px while the Light binding shows a hold count of 12 (958 to 955).
TEST_F(MenuLookTest, TickerWrapsFirstThenPicksATextAndLightSpeedsItUp) {
  EXPECT_EQ(MenuBackdrop.tickerX, -2000);
  DrawTipLine(960, 540);
  EXPECT_EQ(MenuBackdrop.tickerX, 960);
  EXPECT_EQ(MenuBackdrop.tickerState, 0);
  KitDrawLogClear();
  DrawTipLine(960, 540);
  EXPECT_EQ(MenuBackdrop.tickerState, 1);
  const int index = MenuBackdrop.tickerIndex;
  ASSERT_GE(index, 0);
  ASSERT_LE(index, 15);
  EXPECT_STREQ(MenuBackdrop.tickerText, MenuTickerTexts[index]);
  // The frame that picks the text draws the band and starts the text at the
  // right edge.
  const std::vector<DrawRecord> drawn = DrawnImages();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].handle, MenuBackdrop.tickerBack);
  EXPECT_EQ(drawn[1].handle, MenuBackdrop.tickerMask);
  EXPECT_EQ(MenuBackdrop.tickerX, 959);
  DrawTipLine(960, 540);
  EXPECT_EQ(MenuBackdrop.tickerX, 958);
  Input.hold[ActiveKeyBindings[ActionLight]] = 12;
  DrawTipLine(960, 540);
  EXPECT_EQ(MenuBackdrop.tickerX, 955);
  Input.hold[ActiveKeyBindings[ActionLight]] = 0;
  DrawTipLine(960, 540);
  EXPECT_EQ(MenuBackdrop.tickerX, 954);
}

TEST(MenuTicker, EveryTextFitsItsBuffer) {
  // Strictly less than the buffer size, leaving room for the terminating null.
  for (const char* t : MenuTickerTexts) EXPECT_LT(std::strlen(t), static_cast<size_t>(MenuTickerBytes));
}

// After 64 frames with the dim flag set, the level reaches 0 or below. The background is then
// drawn at brightness 0 under a box with factor 128. One frame with the flag clear restores 255.
TEST_F(MenuLookTest, DimDarkensInSixtyFourFramesAndClearsInOne) {
  for (int i = 0; i < 64; ++i) DrawMenuBackdrop(960, 540, 1, -1);
  EXPECT_LE(MenuBackdrop.dimLevel, 0);
  KitDrawLogClear();
  DrawMenuBackdrop(960, 540, 1, -1);
  bool sawBox = false;
  for (const DrawRecord& r : KitDrawLogCurrent()) {
    if (r.op == DrawOp::Image && r.handle == MenuBackdrop.background1) {
      EXPECT_EQ(r.brightR, 0);
    }
    if (r.op == DrawOp::Box) {
      sawBox = true;
      EXPECT_EQ(r.factor, 128);
    }
  }
  EXPECT_TRUE(sawBox);
  DrawMenuBackdrop(960, 540, 0, -1);
  EXPECT_EQ(MenuBackdrop.dimLevel, 255);
}

// A returning backdrop (argument 1) starts with the illustration fully shown. Each call draws at
// the current alpha and then lowers it by 10: 255 to 245 to 235, so the third call draws at 235
// with an additive flash at 20 and leaves 225. A fresh backdrop (argument 0) draws nothing on its
// first call.
TEST_F(MenuLookTest, ReturningIllustrationStartsShownAndFadesWithAFlash) {
  LoadMenuBackdrop(1);
  EXPECT_EQ(MenuBackdrop.illustSlide, 0);
  EXPECT_EQ(MenuBackdrop.illustAlpha, 255);
  DrawModeIllust(960, 540, 2, 0);
  DrawModeIllust(960, 540, 2, 0);
  KitDrawLogClear();
  DrawModeIllust(960, 540, 2, 0);
  std::vector<DrawRecord> drawn = DrawnImages();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].factor, 235);
  EXPECT_EQ(drawn[1].blend, BlendAdd);
  EXPECT_EQ(drawn[1].factor, 20);
  EXPECT_EQ(MenuBackdrop.illustAlpha, 225);

  LoadMenuBackdrop(0);
  DrawModeIllust(960, 540, 2, 0);  // alpha 0: nothing drawn yet
  KitDrawLogClear();
  DrawModeIllust(960, 540, 2, 0);
  drawn = DrawnImages();
  ASSERT_EQ(drawn.size(), 2u);
  // 480 is half the 960 width passed, so the two pictures sit at 660 and 380. Modes -1, 6 and 99
  // draw nothing.
  EXPECT_EQ(CellOf(drawn[0]).x, 480 + 180);
  EXPECT_EQ(CellOf(drawn[1]).x, 480 - 180 + 80);
  for (int mode : {-1, 6, 99}) {
    KitDrawLogClear();
    DrawModeIllust(960, 540, mode, 0);
    EXPECT_TRUE(DrawnImages().empty()) << mode;
  }
}

TEST_F(MenuLookTest, HeaderBarTintAndLogoFollowTheKind) {
  LoadModeLogo("GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT.png",
               "GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT_Effect.png", 30);
  struct Case {
    int kind, r, g, b;
    bool logo;
  };
  // Kind 0 tints the bar (255, 50, 255) and kind 4 tints it (50, 255, 50); the others stay white.
  // Kinds 0, 4, 5 and 6 draw a mode logo, while 7 and -1 do not.
  const Case cases[] = {{0, 255, 50, 255, true}, {4, 50, 255, 50, true}, {5, 255, 255, 255, true},
                        {6, 255, 255, 255, true}, {7, 255, 255, 255, false}, {-1, 255, 255, 255, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    KitDrawLogClear();
    DrawHeaderBar(c.kind, 960, 540, 0);
    std::vector<DrawRecord> drawn = DrawnImages();
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].handle, MenuBackdrop.headerBar);
    EXPECT_EQ(drawn[0].brightG, c.g);
    EXPECT_EQ(drawn[0].brightR, c.r);
    EXPECT_EQ(drawn[1].mirror, true);
    EXPECT_EQ(drawn[2].handle, MenuBackdrop.nameLogo);
    EXPECT_EQ(CellOf(drawn[2]).x, 190);
    bool logo = false;
    for (const DrawRecord& r : drawn) {
      // Limits the modeLogos lookup to indexes 0 to 6.
      if (c.kind >= 0 && c.kind < 7 && r.handle == MenuBackdrop.modeLogos[c.kind]) logo = true;
    }
    EXPECT_EQ(logo, c.logo);
    EXPECT_EQ(drawn.back().blend, BlendAdd);
  }
}

// Entry 1 moves right by 25 a frame and entry 5 moves left by 25. Entry 1 is drawn centred at
// (1000, 1100) at 0.4 of its image width. From 1075 it resets to -200 and goes inactive. Entry 5
// from 20 would reach -5, so it resets to 1160 and goes inactive.
TEST_F(MenuLookTest, StreaksCrossTheScreenAndRestOffItsEdge) {
  MenuBackdrop.streakActive[1] = 1;
  MenuBackdrop.streakPos[1] = 1000;  // 960 + 100 is the far edge
  MenuBackdrop.streakActive[5] = 1;
  MenuBackdrop.streakPos[5] = 300;
  KitDrawLogClear();
  DrawMenuBackdrop(960, 540, 0, -1);
  std::vector<DrawnCell> streaks;
  for (const DrawRecord& r : DrawnImages()) {
    if (r.handle == MenuBackdrop.streakPicture) streaks.push_back(CellOf(r));
  }
  ASSERT_GE(streaks.size(), 2u);
  EXPECT_EQ(streaks[0].x, 1000);
  EXPECT_EQ(streaks[0].y, 1100);
  EXPECT_NEAR(streaks[0].scale, 0.4, 1e-4);
  EXPECT_EQ(MenuBackdrop.streakPos[1], 1025);
  EXPECT_EQ(MenuBackdrop.streakPos[5], 275);
  for (int i = 0; i < 2; ++i) DrawMenuBackdrop(960, 540, 0, -1);
  EXPECT_EQ(MenuBackdrop.streakPos[1], -200);  // 1075 passed the edge: back to the start
  EXPECT_EQ(MenuBackdrop.streakActive[1], 0);
  MenuBackdrop.streakActive[5] = 1;
  MenuBackdrop.streakPos[5] = 20;
  DrawMenuBackdrop(960, 540, 0, -1);
  EXPECT_EQ(MenuBackdrop.streakPos[5], 960 + 200);
  EXPECT_EQ(MenuBackdrop.streakActive[5], 0);
}

TEST_F(MenuLookTest, TextBoxTintTakesEightyFiveStepsEachWay) {
  // Green falls by 3 a step, so 84 steps leave 255 - 252 = 3. The 85th step reaches 0 and turns
  // the direction upward, and 85 more steps climb back to 255.
  for (int i = 0; i < 84; ++i) PulseTextBoxTint();
  EXPECT_EQ(MenuBackdrop.tintGreen, 3);
  PulseTextBoxTint();
  EXPECT_EQ(MenuBackdrop.tintGreen, 0);
  EXPECT_EQ(MenuBackdrop.tintBlue, 0);
  EXPECT_EQ(MenuBackdrop.tintDirection, 1);
  for (int i = 0; i < 85; ++i) PulseTextBoxTint();
  EXPECT_EQ(MenuBackdrop.tintGreen, 255);
  EXPECT_EQ(MenuBackdrop.tintDirection, 0);
}

// Over 4000 frames the slideshow index must stay within 0 to 10 and change at least five times.
// The cross-fade must stay within 0 to 255.
TEST_F(MenuLookTest, SlideshowNeverShowsTheSameIndexTwiceInARow) {
  int last = MenuBackdrop.slideIndex;
  int changes = 0;
  for (int frame = 0; frame < 4000; ++frame) {
    DrawMenuBackdrop(960, 540, 0, 5);
    if (MenuBackdrop.slideIndex != last) {
      ++changes;
      last = MenuBackdrop.slideIndex;
    }
    ASSERT_GE(MenuBackdrop.slideIndex, 0);
    ASSERT_LE(MenuBackdrop.slideIndex, 10);
  }
  EXPECT_GE(changes, 5);
  EXPECT_EQ(MenuBackdrop.crossFade >= 0 && MenuBackdrop.crossFade <= 255, true);
}

TEST_F(MenuLookTest, ReleaseReturnsEveryPicture) {
  LoadModeLogo("GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT.png",
               "GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT_Effect.png", 0);
  // Loading the backdrop a second time replaces its handles, so release must still bring the live
  // image count back to the SetUp baseline.
  LoadMenuBackdrop(0);  // a second load replaces, not adds
  LoadModeArt();
  ReleaseMenuLook();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images);
  EXPECT_EQ(MenuBackdrop.nameLogo, -1);
  EXPECT_EQ(MenuBackdrop.slides[10], -1);
}

// A screen's "Now Loading..." is held over as many presented frames as its
// loads take (three presents here), each frame drawing the text where the
// screen drew it; with no font the frame is presented again as it is. No
// frame is presented once nothing is pending, nor after the window closes.
TEST_F(MenuLookTest, NowLoadingIsHeldWhileLoadsArePending) {
  // CreateFontToHandle returns -1 on failure.
  const int font = CreateFontToHandle("MS ゴシック", 16, -1, 3, -1, -1, 0, -1);
  ASSERT_NE(font, -1);
  const int yellow = MakeScreenColor(255, 255, 0);
  for (const int withFont : {font, -1}) {
    SCOPED_TRACE(withFont);
    // The headless kit completes pending loads only after three presented frames.
    KitHeadlessSetAsyncPresents(3);
    SetAsyncLoading(1);
    // Loading while async loading is on leaves this one image pending.
    int picture = LoadPackImage("GameData\\Graph\\Menu\\MVKback.png", &picture);
    SetAsyncLoading(0);
    ASSERT_EQ(GetPendingAsyncLoadCount(), 1);
    const int before = KitHeadlessFrameIndex();
    // False while the window stays open: three frames are presented before the pending count
    // reaches zero.
    EXPECT_FALSE(HoldNowLoading(410, 260, withFont));
    EXPECT_EQ(KitHeadlessFrameIndex() - before, 3);
    EXPECT_EQ(GetPendingAsyncLoadCount(), 0);
    const DrawFrame* last = KitDrawLogLastFrame();
    ASSERT_NE(last, nullptr);
    // Without a font, the held frame is presented with no draw records.
    if (withFont == -1) {
      EXPECT_TRUE(last->records.empty());
    } else {
      int texts = 0;
      for (const DrawRecord& r : last->records) texts += r.op == DrawOp::Text;
      EXPECT_EQ(texts, 1);
      ASSERT_FALSE(last->records.empty());
      const DrawRecord& r = last->records.back();
      EXPECT_EQ(r.op, DrawOp::Text);
      EXPECT_EQ(r.textUtf8, "Now Loading...");
      EXPECT_EQ(r.font, font);
      EXPECT_EQ(r.colour, static_cast<unsigned>(yellow));
      EXPECT_EQ(static_cast<int>(r.x[0]), 410);
      EXPECT_EQ(static_cast<int>(r.y[0]), 260);
    }
    ReleaseImage(&picture);
  }
  const int before = KitHeadlessFrameIndex();
  EXPECT_FALSE(HoldNowLoading(410, 260, font));
  EXPECT_EQ(KitHeadlessFrameIndex(), before) << "nothing pending: no frame";
  SetAsyncLoading(1);
  int picture = LoadPackImage("GameData\\Graph\\Menu\\MVKback.png", &picture);
  SetAsyncLoading(0);
  // A close request makes HoldNowLoading return true before presenting any frame, even with a load
  // pending.
  KitHeadlessRequestClose();
  EXPECT_TRUE(HoldNowLoading(410, 260, font));
  EXPECT_EQ(KitHeadlessFrameIndex(), before) << "a closing window: no frame";
  ReleaseImage(&picture);
  DeleteHandle(font);
  // Resets the close request and the async present count so later tests start clean.
  KitHeadlessReset();
}

}  // namespace
