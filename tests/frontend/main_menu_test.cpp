#include <gtest/gtest.h>

#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "frontend/main_menu.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/frontend/screen_fixture.h"
#include "tests/support/test_support.h"

namespace {

class MainMenuTest : public ScreenTest {
 protected:
  void TearDown() override {
    MainMenuEnd();
    ScreenTest::TearDown();
  }
  // Starts the menu with the login bonus already taken today.
  void Start() {
    KitHeadlessSetDate(2026, 3, 4, 12, 0, 0);
    Profile.loginBonusDate = DateRecord{2026, 3, 4, 9, 0, 0};
    MainMenuInit();
  }
  void Frame(int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    MainMenuFrame();
  }
  // A press: one frame held, one frame released.
  void Press(int action) {
    Frame(Bit(action));
    Frame(0);
  }
  TempDir dir;
  ScopedWorkingDir cwd{dir.path};
};

}  // namespace

TEST_F(MainMenuTest, KeysActFromTheFourteenthFrameAndWrapAround) {
  Start();
  for (int i = 0; i < 13; ++i) Frame(Bit(ActionLeft) * (i % 2 == 0));
  EXPECT_EQ(MainMenu.mode, 0);
  EXPECT_EQ(MainMenu.anim.barScale[0], 0.8);  // bars keep their initial scale
  Frame(0);
  Frame(Bit(ActionLeft));  // 15th frame: Left on Arcade selects Option
  EXPECT_EQ(MainMenu.mode, 5);
  Frame(0);
  Press(ActionRight);
  EXPECT_EQ(MainMenu.mode, 0);
  Press(ActionRight);
  Press(ActionAccel);
  EXPECT_EQ(MainMenu.decision, 1);
  EXPECT_EQ(MainMenu.mode, 1);
}

TEST_F(MainMenuTest, DialogRemembersItsCursorAndReturnsToTheSameMode) {
  Start();
  for (int i = 0; i < 14; ++i) Frame();
  Press(ActionRight);
  Press(ActionRight);
  Press(ActionBrake);
  EXPECT_EQ(MainMenu.decision, -1);
  EXPECT_EQ(MainMenu.dialogCursor, 1);  // opens on no
  for (int i = 0; i < 15; ++i) Frame();  // the dialog slides in from -1500 by 100
  Press(ActionLeft);                     // yes
  EXPECT_EQ(MainMenu.dialogCursor, 0);
  Press(ActionBrake);
  EXPECT_EQ(MainMenu.decision, 0);
  EXPECT_EQ(MainMenu.mode, 2);
  for (int i = 0; i < 30; ++i) Frame();
  Press(ActionBrake);
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_EQ(MainMenu.dialogCursor, 0);  // the last answer
  Press(ActionAccel);
  EXPECT_EQ(MainMenu.decision, -2);
}

TEST_F(MainMenuTest, ViewCyclesOwnedAlbumsAndSaveValuesAreClamped) {
  Profile.ownedAlbums = 3;
  Profile.soundtrackAlbum = 3;
  Start();
  for (int i = 0; i < 14; ++i) Frame();
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Press(ActionView);
    seen.push_back(MainMenu.album);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));

  MainMenuEnd();
  Profile.ownedAlbums = 0;
  Profile.soundtrackAlbum = 0;
  Start();
  for (int i = 0; i < 14; ++i) Frame();
  Press(ActionView);
  EXPECT_EQ(MainMenu.album, 0);

  // Garbage from a save never indexes past the four plates.
  MainMenuEnd();
  Profile.ownedAlbums = 77;
  Profile.soundtrackAlbum = -5;
  Start();
  EXPECT_EQ(MainMenu.ownedAlbums, 3);
  EXPECT_EQ(MainMenu.album, 0);
  Frame();
}

TEST(MainMenuLogin, AmountsByCount) {
  struct Case {
    int count, amount;
  } cases[] = {{1, 4000}, {7, 8000}, {14, 8000}, {30, 30000}, {35, 8000}, {210, 30000}, {365, 100000}};
  for (const Case& c : cases) EXPECT_EQ(LoginBonusAmount(c.count), c.amount) << c.count;
}

TEST_F(MainMenuTest, LoginBonusOnANewDayCapsDriPointsAndRunsItsPanel) {
  KitHeadlessSetDate(2026, 3, 5, 8, 0, 0);
  Profile.loginBonusDate = DateRecord{2026, 3, 4, 9, 0, 0};
  Profile.loginBonusCount = 6;
  Profile.driPoints = 999999000;
  MainMenuInit();
  EXPECT_EQ(MainMenu.loginState, 1);
  Frame();
  EXPECT_EQ(Profile.loginBonusCount, 7);
  EXPECT_EQ(Profile.driPoints, 999999999);
  EXPECT_EQ(Profile.loginBonusDate.day, 5);
  int frames = 1;
  while (MainMenu.loginState == 2) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 21);  // 400 down by 20
  EXPECT_EQ(MainMenu.loginState, 3);
  EXPECT_EQ(MainMenu.loginOffset, 0);
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_EQ(MainMenu.loginState, 303);
  while (MainMenu.loginState != 0) Frame();
  EXPECT_EQ(MainMenu.loginOffset, 400);

  // The same day again: no second award.
  MainMenuEnd();
  MainMenuInit();
  EXPECT_EQ(MainMenu.loginState, 0);
}

TEST_F(MainMenuTest, EndLeavesNoSlotHoldingTheDeletedFont) {
  Start();
  EXPECT_NE(MainMenu.font, -1);
  EXPECT_EQ(TipLineFont, MainMenu.font);
  MainMenuEnd();
  EXPECT_EQ(MainMenu.font, -1);
  EXPECT_EQ(TipLineFont, -1);
}

TEST_F(MainMenuTest, EndWithoutInitKeepsTheSavedAlbum) {
  Profile.soundtrackAlbum = 2;
  Profile.ownedAlbums = 3;
  MainMenuEnd();  // the title's exit entry, the main menu never ran
  EXPECT_EQ(Profile.soundtrackAlbum, 2);
  EXPECT_FALSE(ReadWholeFile(dir.path + "/MVKR_Profile.dat").empty());
}
