/*
 * Tests for the main menu, run headless, covering its startup input delay, the bar and dialog
 * slides, the quit dialog, album cycling, the login bonus by date, font release and the switch to
 * garage music. MainMenuTest runs each case in a temporary working directory, and its Start sets
 * the clock to the same day as the last award so that no login panel runs. Frame scripts the pad
 * for the current frame index and then runs one MainMenuFrame. MainMenuMusicTest loads six tracks
 * from a pack into MenuSoundBank before the menu starts. Every fixture calls MainMenuEnd in
 * TearDown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "frontend/main_menu.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/sound_probe.h"
#include "tests/foundation/menu_fixtures.h"
#include "tests/frontend/screen_fixture.h"
#include "tests/support/test_support.h"

namespace {

class MainMenuTest : public ScreenTest {
 protected:
  // Tests that restart the menu within one case call MainMenuEnd themselves before the next
  // MainMenuInit, and this call ends the last run.
  void TearDown() override {
    MainMenuEnd();
    ScreenTest::TearDown();
  }
  // Starts the menu with the login bonus already taken today.
  void Start() {
    // The stored award is from earlier on the same day, so MainMenuInit sees no new day and
    // loginState stays 0.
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
  // dir is declared before cwd, and members are built in declaration order, so the directory
  // exists before cwd changes into it.
  TempDir dir;
  ScopedWorkingDir cwd{dir.path};
};

}  // namespace

TEST_F(MainMenuTest, KeysActFromTheFourteenthFrameAndWrapAround) {
  Start();
  // Frames 1..13: Left pressed anew in frames 2, 4, .., 12 and ignored.
  for (int frame = 1; frame <= 13; ++frame) Frame(frame % 2 == 0 ? Bit(ActionLeft) : 0);
  EXPECT_EQ(MainMenu.mode, 0);
  EXPECT_EQ(MainMenu.anim.barScale[0], 0.8);  // bars keep their initial scale
  // The modes wrap: Left from mode 0 gives 5, and two Rights from 5 give 0 and then 1.
  Frame(Bit(ActionLeft));  // frame 14: the first input read; Left on Arcade selects Option
  EXPECT_EQ(MainMenu.mode, 5);
  Frame(0);
  Press(ActionRight);
  EXPECT_EQ(MainMenu.mode, 0);
  Press(ActionRight);
  Press(ActionAccel);
  EXPECT_EQ(MainMenu.decision, 1);
  EXPECT_EQ(MainMenu.mode, 1);
}

TEST_F(MainMenuTest, BarsSlideInOverFourteenFramesAndTheDialogOverFifteen) {
  Start();
  std::vector<int> slide;
  for (int frame = 1; frame <= 15; ++frame) {
    Frame();
    slide.push_back(MainMenu.anim.slide);
  }
  // The slide rises by 50 per frame from -700 and reaches 0 on frame 14, where it stays.
  EXPECT_EQ(slide, (std::vector<int>{-650, -600, -550, -500, -450, -400, -350, -300, -250, -200, -150,
                                     -100, -50, 0, 0}));
  Press(ActionBrake);  // the dialog slides in from -1500 by 100
  EXPECT_EQ(MainMenu.decision, -1);
  // The count starts at 1 for the release frame inside Press: 15 steps of 100 take the dialog from
  // -1500 to 0.
  int frames = 1;
  while (MainMenu.anim.slide < 0) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 15);
}

TEST_F(MainMenuTest, DialogRemembersItsCursorAndReturnsToTheSameMode) {
  Start();
  for (int i = 0; i < 14; ++i) Frame();
  Press(ActionRight);
  Press(ActionRight);
  Press(ActionBrake);
  EXPECT_EQ(MainMenu.decision, -1);
  // decision -1 means the dialog is open, and cursor 1 is "no".
  EXPECT_EQ(MainMenu.dialogCursor, 1);  // opens on no
  for (int i = 0; i < 15; ++i) Frame();  // the dialog slides in from -1500 by 100
  Press(ActionLeft);                     // yes
  EXPECT_EQ(MainMenu.dialogCursor, 0);
  Press(ActionBrake);
  // Brake on the dialog closes it with decision 0 and keeps mode 2, the mode reached by the two
  // Rights.
  EXPECT_EQ(MainMenu.decision, 0);
  EXPECT_EQ(MainMenu.mode, 2);
  for (int i = 0; i < 30; ++i) Frame();
  Press(ActionBrake);
  for (int i = 0; i < 15; ++i) Frame();
  EXPECT_EQ(MainMenu.dialogCursor, 0);  // the last answer
  Press(ActionAccel);
  // Accel on "yes" gives -2, the quit decision.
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
  // With three owned albums, View steps from 0 through 3. The saved album 3 is the starting point,
  // so the first press wraps it to 0.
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
  // Init clamps a stored count of 77 to 3 and a negative album to 0.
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
  // The seventh award is 8000, and 999999000 + 8000 is capped at 999999999.
  EXPECT_EQ(Profile.driPoints, 999999999);
  EXPECT_EQ(Profile.loginBonusDate.day, 5);
  int frames = 1;
  while (MainMenu.loginState == 2) {
    Frame();
    ++frames;
  }
  // The award frame plus 20 frames of -20 bring the offset from 400 to 0.
  EXPECT_EQ(frames, 21);  // 400 down by 20
  EXPECT_EQ(MainMenu.loginState, 3);
  EXPECT_EQ(MainMenu.loginOffset, 0);
  for (int i = 0; i < 300; ++i) Frame();
  // In the hold phase the state goes up by one each frame, from 3 to 303 after 300 frames.
  EXPECT_EQ(MainMenu.loginState, 303);
  while (MainMenu.loginState != 0) Frame();
  // The panel goes back out to offset 400 before loginState returns to 0.
  EXPECT_EQ(MainMenu.loginOffset, 400);

  // The same day again: no second award.
  MainMenuEnd();
  MainMenuInit();
  EXPECT_EQ(MainMenu.loginState, 0);
}

TEST_F(MainMenuTest, LoginBonusOnlyOnADayLaterThanTheLastAward) {
  struct Case {
    const char* what;
    DateRecord stored;
    bool awarded;
    DateRecord storedAfterInit;
  };
  const DateRecord today{2026, 3, 5, 8, 0, 0};
  // An award date after today pays nothing. Init overwrites that date with today's and leaves the
  // count as it was.
  const Case cases[] = {
      {"never awarded", {0, 0, 0, 0, 0, 0}, true, {0, 0, 0, 0, 0, 0}},
      {"yesterday", {2026, 3, 4, 23, 59, 59}, true, {2026, 3, 4, 23, 59, 59}},
      {"new year", {2025, 12, 31, 9, 0, 0}, true, {2025, 12, 31, 9, 0, 0}},
      {"earlier today", {2026, 3, 5, 7, 0, 0}, false, {2026, 3, 5, 7, 0, 0}},
      {"later today", {2026, 3, 5, 22, 0, 0}, false, {2026, 3, 5, 22, 0, 0}},
      {"tomorrow: today without an award", {2026, 3, 6, 1, 0, 0}, false, today},
      {"next year, earlier month", {2027, 1, 9, 1, 0, 0}, false, today},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KitHeadlessSetDate(today.year, today.month, today.day, today.hour, today.minute, today.second);
    Profile.loginBonusDate = c.stored;
    Profile.loginBonusCount = 3;
    MainMenuInit();
    EXPECT_EQ(MainMenu.loginState, c.awarded ? 1 : 0);
    // The whole DateRecord is compared, time fields included.
    EXPECT_EQ(std::memcmp(&Profile.loginBonusDate, &c.storedAfterInit, sizeof(DateRecord)), 0);
    Frame();
    EXPECT_EQ(Profile.loginBonusCount, c.awarded ? 4 : 3);
    MainMenuEnd();
  }
}

TEST_F(MainMenuTest, ClockSetBackADayPaysNothing) {
  KitHeadlessSetDate(2026, 3, 5, 8, 0, 0);
  Profile.loginBonusDate = DateRecord{2026, 3, 4, 9, 0, 0};
  Profile.loginBonusCount = 10;
  MainMenuInit();
  Frame();
  EXPECT_EQ(Profile.loginBonusCount, 11);
  const int points = Profile.driPoints;
  MainMenuEnd();
  KitHeadlessSetDate(2026, 3, 4, 8, 0, 0);
  MainMenuInit();
  Frame();
  EXPECT_EQ(Profile.loginBonusCount, 11);
  EXPECT_EQ(Profile.driPoints, points);
  // Going back a day rewrites the stored date to day 4 but pays no bonus.
  EXPECT_EQ(Profile.loginBonusDate.day, 4);
}

TEST_F(MainMenuTest, EndLeavesNoSlotHoldingTheDeletedFont) {
  Start();
  EXPECT_NE(MainMenu.font, -1);
  // TipLineFont holds the same handle as the menu's font, so MainMenuEnd must reset both to -1.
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
  // MainMenuEnd writes the profile to the working directory even when the menu was never started.
  EXPECT_FALSE(ReadWholeFile(dir.path + "/MVKR_Profile.dat").empty());
}

namespace {

// The main menu with the menu music loaded from a pack.
class MainMenuMusicTest : public MenuTestBase {
 protected:
  void SetUp() override {
    MenuTestBase::SetUp();
    DefaultProfile();
    Input = KeyHoldCounters{};
    // Clearing the sound request flags keeps requests from earlier tests out of this one.
    for (int& f : SoundRequestFlags) f = 0;
    for (const char* name : {"menu01.ogg", "menu02.ogg", "menu03.ogg", "Garage01.ogg", "Garage02.ogg",
                             "Garage03.ogg"}) {
      // The six tracks are added under the names that MenuSoundLoad opens from the pack.
      AddSound(name, 80000);
    }
    OpenPacks();
    // musicState is reset before MenuSoundLoad.
    MenuSoundBank.musicState = 0;
    MenuSoundLoad();
    KitHeadlessSetDate(2026, 3, 4, 12, 0, 0);
    Profile.loginBonusDate = DateRecord{2026, 3, 4, 9, 0, 0};
  }
  void TearDown() override {
    MainMenuEnd();
    MenuSoundRelease();
    MenuTestBase::TearDown();
  }
  void Frame(int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    MainMenuFrame();
  }
  // A handle whose state cannot be read counts as not playing.
  bool Playing(int handle) {
    SoundState s;
    return KitSoundState(handle, &s) && s.playing;
  }
  // dir comes from MenuTestBase.
  ScopedWorkingDir cwd{dir.path};
};

}  // namespace

TEST_F(MainMenuMusicTest, TheGarageTrackComesInWhenTheGarageIsChosen) {
  Profile.menuBgm = 1;
  Profile.garageBgm = 2;
  MainMenuInit();
  for (int frame = 1; frame <= 14; ++frame) Frame();
  EXPECT_TRUE(Playing(MenuSoundBank.menuMusic[1]));
  // Two Lefts step the mode from Arcade (0) to Option (5) and then to Garage (4).
  for (int i = 0; i < 2; ++i) {  // Arcade -> Option -> Garage
    Frame(Bit(ActionLeft));
    Frame();
  }
  ASSERT_EQ(MainMenu.mode, 4);
  // Moving onto the Garage bar keeps the menu track. Only the Accel that chooses the garage swaps
  // to its track.
  EXPECT_TRUE(Playing(MenuSoundBank.menuMusic[1]));  // only browsing over the Garage bar
  EXPECT_FALSE(Playing(MenuSoundBank.garageMusic[2]));
  Frame(Bit(ActionAccel));
  ASSERT_EQ(MainMenu.decision, 1);
  EXPECT_TRUE(Playing(MenuSoundBank.garageMusic[2]));
  EXPECT_FALSE(Playing(MenuSoundBank.menuMusic[1]));
}
