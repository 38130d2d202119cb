// The race BGM selector: the track order with NO BGM and Random Select, the
// follow-course rule, the count kept in step with the album in force, a
// track outside the album, the intro previews, the plate's slide and fade,
// the two-version titles' cross-fade and jump, themes and colours, and no
// font or picture left behind.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/bgm_selector.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "platform/handles.h"
#include "tests/foundation/menu_fixtures.h"

namespace {

// Registers ten pictures (four base ones and six themes) and sixteen intro previews before the
// packs open. The sixteen previews are what OnlyRealTracksPlayTheirIntroPreview expects in the
// bank, and the ten pictures match the image handles counted in InitTwiceAndReleaseLeaveNothing.
class BgmSelectorTest : public MenuTestBase {
 protected:
  void SetUp() override {
    MenuTestBase::SetUp();
    for (const char* p : {"GameData\\Graph\\Menu\\BGMBase.png", "GameData\\Graph\\Menu\\BGMBase0_1.png",
                          "GameData\\Graph\\Menu\\BGMBase0_2.png", "GameData\\Graph\\Menu\\BGMPlayer.png"}) {
      AddPicture(p);
    }
    for (int t = 1; t <= 6; ++t) AddPicture("GameData\\Graph\\Menu\\BGMBase" + std::to_string(t) + ".png");
    for (int t = 1; t <= 16; ++t) {
      char path[96];
      // %02d names the files Intro_R01 to Intro_R16, one for each track of the sixteen-track
      // album.
      std::snprintf(path, sizeof path, "GameData\\Sound\\IntroRaceBGM\\01 R_Track\\Intro_R%02d.ogg", t);
      AddSound(path, 8000);
    }
    OpenPacks();
    DefaultProfile();
    // Clears held keys and sound request flags, so each check of a SoundBgmUp or SoundBgmDown flag
    // sees only the test's own press.
    Input = KeyHoldCounters{};
    for (int& f : SoundRequestFlags) f = 0;
  }
  void TearDown() override {
    ReleaseBgmSelector();
    IntroPreviewRelease();
    MenuTestBase::TearDown();
  }
  // One frame of input with ShiftUp (+1) or ShiftDown (-1) pressed.
  void Shift(int way) {
    // The key is held for exactly one handler call and then released, so each Shift is a single
    // fresh press.
    const int code = ActiveKeyBindings[way > 0 ? ActionShiftUp : ActionShiftDown];
    Input.hold[code] = 1;
    HandleBgmSelectorInput(0, 14);
    Input.hold[code] = 0;
  }
};

TEST_F(BgmSelectorTest, TracksRunRoundThroughNoBgmAndRandomSelect) {
  InitBgmSelector(0, 14, 0, 3);
  EXPECT_EQ(BgmSelection.trackCount, 16);
  EXPECT_EQ(BgmSelection.randomIndex, 17);
  // Upward the order runs 16, then 17 (Random Select), then 0 (NO BGM), then 1; downward from 0 it
  // wraps back to 17.
  BgmSelection.track = 16;
  Shift(+1);
  EXPECT_EQ(BgmSelection.track, 17);
  EXPECT_STREQ(BgmSelection.title1, "Random Select");
  EXPECT_EQ(BgmSelection.plateTheme, 5);
  EXPECT_EQ(SoundRequestFlags[SoundBgmUp], 1);
  Shift(+1);
  EXPECT_EQ(BgmSelection.track, 0);
  EXPECT_STREQ(BgmSelection.title1, "NO BGM");
  EXPECT_STREQ(BgmSelection.artist, " ");
  EXPECT_EQ(BgmSelection.plateTheme, 6);
  Shift(-1);
  EXPECT_EQ(BgmSelection.track, 17);
  EXPECT_EQ(SoundRequestFlags[SoundBgmDown], 1);
  // A downward move sets slide direction 2 and starts the plate at offset -40.
  EXPECT_EQ(BgmSelection.slideDirection, 2);
  EXPECT_EQ(BgmSelection.slideOffset, -40);
}

TEST_F(BgmSelectorTest, FollowsTheCourseUntilTheFirstShift) {
  InitBgmSelector(4, 14, 0, 1);
  EXPECT_EQ(BgmSelection.followCourse, 1);
  // Course 4 gives track 5, so a track number is the course plus one.
  EXPECT_EQ(BgmSelection.track, 5);
  // Course 14, equal to the second argument, is the Random course.
  LookUpTrackTitle(14, 14, 0);
  EXPECT_EQ(BgmSelection.track, 17) << "the Random course gives Random Select";
  Shift(+1);
  EXPECT_EQ(BgmSelection.followCourse, 0);
  LookUpTrackTitle(6, 14, 0);
  EXPECT_EQ(BgmSelection.track, 0) << "no longer follows";
  InitBgmSelector(4, 14, 0, 3);
  EXPECT_EQ(BgmSelection.followCourse, 0) << "soundtrack choice 3 does not follow";
  EXPECT_EQ(BgmSelection.track, 1);
}

TEST_F(BgmSelectorTest, TheCountFollowsTheAlbumInForce) {
  InitBgmSelector(0, 14, 0, 3);
  // Album 3 has twelve tracks, so its Random Select takes index 13, one past the count, just as
  // sixteen tracks gave 17.
  BgmSelection.album = 3;  // set by a mode after the initialisation
  BgmSelection.track = 12;
  Shift(+1);
  EXPECT_EQ(BgmSelection.track, 13);
  EXPECT_EQ(BgmSelection.randomIndex, 13);
  EXPECT_STREQ(BgmSelection.title1, "Random Select");
  Shift(+1);
  EXPECT_EQ(BgmSelection.track, 0);
  // Following the course past album 3's twelve tracks: no music rather than
  // a title beyond the table.
  BgmSelection.followCourse = 1;
  LookUpTrackTitle(13, 14, 0);
  EXPECT_EQ(BgmSelection.track, 0);
  EXPECT_STREQ(BgmSelection.title1, "NO BGM");
  // A peer's track of 99.
  BgmSelection.followCourse = 0;
  BgmSelection.album = 1;
  BgmSelection.track = 99;
  LookUpTrackTitle(0, 14, 1);
  EXPECT_EQ(BgmSelection.track, 0);
  EXPECT_STREQ(BgmSelection.title1, "NO BGM");
  // -4 is outside the range. A downward shift lands on 18, album 1's Random Select, which is one
  // past its seventeen tracks.
  BgmSelection.track = -4;
  Shift(-1);
  EXPECT_EQ(BgmSelection.track, 18) << "from NO BGM back to album 1's Random Select";
}

TEST_F(BgmSelectorTest, OnlyRealTracksPlayTheirIntroPreview) {
  // The third argument is 1 here, and the bank is expected to hold the sixteen previews the
  // fixture added.
  InitBgmSelector(0, 14, 1, 3);
  ASSERT_EQ(MenuSoundBank.previewCount, 16);
  Shift(+1);
  EXPECT_EQ(BgmSelection.track, 2);
  EXPECT_EQ(MenuSoundBank.musicState, 1);
  // previewIndex is the track minus one: track 2 plays preview 1 and track 1 plays preview 0.
  // Random Select and NO BGM leave musicState at 2 instead.
  EXPECT_EQ(MenuSoundBank.previewIndex, 1);
  IntroPreviewStop();
  BgmSelection.track = 16;
  Shift(+1);  // Random Select
  EXPECT_EQ(MenuSoundBank.musicState, 2);
  Shift(+1);  // NO BGM
  EXPECT_EQ(MenuSoundBank.musicState, 2);
  Shift(+1);  // track 1
  EXPECT_EQ(MenuSoundBank.musicState, 1);
  EXPECT_EQ(MenuSoundBank.previewIndex, 0);
}

TEST_F(BgmSelectorTest, ThemesColoursAndTwoLineTitles) {
  InitBgmSelector(0, 14, 0, 3);
  BgmSelection.album = 1;
  BgmSelection.track = 5;
  LookUpTrackTitle(0, 14, 1);
  EXPECT_EQ(BgmSelection.twoLine, 1);
  EXPECT_EQ(BgmSelection.plateTheme, 3);
  EXPECT_EQ(BgmSelection.textColor[0], 200);
  EXPECT_EQ(BgmSelection.textColor[1], 25);
  EXPECT_GT(std::strlen(BgmSelection.title2), 0u);
  BgmSelection.album = 3;
  BgmSelection.track = 4;
  LookUpTrackTitle(0, 14, 1);
  EXPECT_EQ(BgmSelection.twoLine, 0) << "album 3's two versions are not a two-line title";
  EXPECT_GT(std::strlen(BgmSelection.title2), 0u);
  EXPECT_EQ(BgmSelection.plateTheme, 2);
  EXPECT_EQ(BgmSelection.textColor[1], 150);
  // Track 13 is album 3's Random Select slot (twelve tracks plus one), and its first colour
  // component is 50.
  BgmSelection.track = 13;
  LookUpTrackTitle(0, 14, 1);
  EXPECT_EQ(BgmSelection.textColor[0], 50);
  // An album outside 0..3 leaves the texts and shows theme 0 in white.
  char before[BgmLineBytes];
  // Takes a snapshot of the first title line to show that album 9 leaves the text as it was.
  std::memcpy(before, BgmSelection.title1, sizeof before);
  BgmSelection.album = 9;
  LookUpTrackTitle(0, 14, 1);
  EXPECT_EQ(BgmSelection.plateTheme, 0);
  EXPECT_EQ(std::memcmp(before, BgmSelection.title1, sizeof before), 0);
  EXPECT_EQ(BgmSelection.textColor[2], 255);
  DrawBgmSelector(400, 300, 0, 1);  // draws no theme plate, reads nothing outside
}

TEST_F(BgmSelectorTest, ThePlateSlidesBackAndFadesIn) {
  InitBgmSelector(0, 14, 0, 3);
  BgmSelection.slideDirection = 2;
  LookUpTrackTitle(0, 14, 0);
  ASSERT_EQ(BgmSelection.slideOffset, -40);
  int draws = 0;
  // The -40 offset returns to 0 in eight draws, which also clears the slide direction; the plate
  // alpha then needs three more draws to reach 255.
  while (BgmSelection.slideOffset != 0 && draws < 20) {
    DrawBgmSelector(400, 300, 0, 0);
    ++draws;
  }
  EXPECT_EQ(draws, 8);
  EXPECT_EQ(BgmSelection.slideDirection, 0);
  for (; BgmSelection.plateAlpha < 255 && draws < 20; ++draws) DrawBgmSelector(400, 300, 0, 0);
  EXPECT_EQ(draws, 11);
  // The player icon turns while active and wraps at a full turn.
  BgmSelection.iconAngle = 6.27;
  DrawBgmSelector(400, 300, 0, 1);
  EXPECT_EQ(BgmSelection.iconAngle, 0);
  EXPECT_EQ(BgmSelection.iconOffset, 2);
  DrawBgmSelector(400, 300, 0, 0);
  EXPECT_EQ(BgmSelection.iconAngle, 0);
  EXPECT_EQ(BgmSelection.iconOffset, 1);
}

TEST_F(BgmSelectorTest, TwoVersionTitlesCrossFadeOnTheSelectorAndJumpOnThePlate) {
  InitBgmSelector(0, 14, 0, 3);
  BgmSelection.album = 3;
  BgmSelection.track = 1;
  LookUpTrackTitle(0, 14, 1);
  BgmSelection.titleTimer = 0;
  BgmSelection.titleFade = 255;
  // The vector is indexed by titleTimer after each draw, so it keeps the fade at every timer
  // value. The timer wraps at 390, so 400 draws cover a whole cycle.
  std::vector<int> alpha(400);
  for (int f = 0; f < 400; ++f) {
    DrawBgmSelector(400, 300, 0, 0);
    alpha[static_cast<size_t>(BgmSelection.titleTimer)] = BgmSelection.titleFade;
  }
  EXPECT_EQ(alpha[179], 255);
  EXPECT_EQ(alpha[180], 246);
  EXPECT_LE(alpha[208], 0);
  EXPECT_EQ(alpha[209], 0);
  EXPECT_EQ(alpha[360], 0);
  EXPECT_EQ(alpha[390], 255);
  // The plate switches without a fade.
  BgmSelection.titleTimer = 179;
  BgmSelection.titleFade = 0;
  DrawBgmPlate(300, 0, 0);
  EXPECT_EQ(BgmSelection.titleTimer, 180);
  EXPECT_EQ(BgmSelection.titleFade, 255);
  BgmSelection.titleTimer = 360;
  DrawBgmPlate(300, 0, 0);
  EXPECT_EQ(BgmSelection.titleFade, 0);
  BgmSelection.titleTimer = 390;
  DrawBgmPlate(300, 0, 0);
  EXPECT_EQ(BgmSelection.titleTimer, 0);
  EXPECT_EQ(BgmSelection.titleFade, 0) << "unchanged below 180";
}

TEST_F(BgmSelectorTest, InitTwiceAndReleaseLeaveNothing) {
  // Live handles are counted before the init, so the fixture's own handles drop out. After two
  // inits the counts rise by two fonts and ten images, and release brings them back down and sets
  // the handles to -1.
  const int fonts = KitLiveHandleCount(HandleType::Font);
  const int images = KitLiveHandleCount(HandleType::Image);
  InitBgmSelector(0, 14, 0, 3);
  InitBgmSelector(0, 14, 0, 3);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Font), fonts + 2);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images + 10);
  ReleaseBgmSelector();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Font), fonts);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images);
  EXPECT_EQ(BgmSelection.smallFont, -1);
  EXPECT_EQ(BgmSelection.plates[3], -1);
}

}  // namespace
