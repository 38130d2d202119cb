// The option screen and its key configuration, headless: values by table,
// the slide-in, the cursor and its cards, the live sound levels, and every way
// out writing the values and both files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/input_pacing.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "frontend/key_config.h"
#include "frontend/option.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/sound_probe.h"
#include "tests/foundation/menu_fixtures.h"
#include "tests/frontend/screen_fixture.h"

namespace {

// Fixture for one option screen per test. Each test runs with a temporary directory as the working
// directory, so the profile and record files written on the way out land there and are gone
// afterwards.
class OptionTest : public ScreenTest {
 protected:
  TempDir dir;
  // Members are built in declaration order and destroyed in reverse. So `dir` exists before it
  // becomes the working directory, and the old working directory comes back before `dir` is
  // removed.
  ScopedWorkingDir cwd{dir.path};

  void TearDown() override {
    // The screen's pictures and font go first, before ScreenTest resets the kit and deletes every
    // image. A second OptionEnd after a test already ended the screen does no harm.
    OptionEnd();
    ScreenTest::TearDown();
  }
  void Frame(int bits = 0) {
    // The pad is scripted for the current frame index, so the frame that follows reads exactly
    // `bits`. A value of 0 means nothing is held.
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    OptionFrame();
  }
  // Starts the screen and waits out the slide-in (frame 10 is the first that reads keys).
  void Start(int item = 0) {
    OptionInit();
    OptionWorkingCopy.cursor = item;
    // OptionInit set up the description for item 0, so it is written again for the item the cursor
    // was just moved to.
    WriteOptionDescription();
    for (int i = 0; i < 10; ++i) Frame();
  }
  // The release frame makes the next Press a fresh press rather than the continuation of a hold.
  void Press(int action) {
    Frame(Bit(action));
    Frame(0);
  }
  // The key is held for `frames` frames, then released. A held value moves on the first frame and
  // then on each frame from the tenth. So a BGM volume held for 12 frames goes 200, then +1 on
  // frames 10, 11 and 12, and ends at 204. Held for 9 frames it moves only once.
  void Hold(int action, int frames) {
    for (int i = 0; i < frames; ++i) Frame(Bit(action));
    Frame(0);
  }
};

// `item` indexes both OptionWorkingCopy.values and ProfileField. `start` is written to the Profile
// before the screen opens, so the screen starts from it.
struct ValueCase {
  const char* what;
  int item;
  int start;
  int action;
  int frames;  // 1: a press; more: held for that many frames
  int want;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.what; }

class OptionValues : public OptionTest, public ::testing::WithParamInterface<ValueCase> {};

// Items 0 to 11 map to their Profile fields in the screen's item order. Item 12, the key
// configuration, has no value and must not be passed.
int* ProfileField(int item) {
  int* fields[12] = {&Profile.headlights, &Profile.retireEnabled, &Profile.drawLevel, &Profile.bodyEffect,
                     &Profile.raceInfo,   &Profile.fpsDisplay,    &Profile.analogDeadZone, &Profile.menuBgm,
                     &Profile.garageBgm,  &Profile.seVolume,      &Profile.bgmVolume,   &Profile.fullScreen};
  return fields[item];
}

TEST_P(OptionValues, ChangeTheItemUnderTheCursor) {
  const ValueCase& c = GetParam();
  *ProfileField(c.item) = c.start;
  Start(c.item);
  if (c.frames == 1) {
    Press(c.action);
  } else {
    Hold(c.action, c.frames);
  }
  EXPECT_EQ(OptionWorkingCopy.values[c.item], c.want);
  // Full screen (item 11) stays in the working copy until the screen is left, so only the other
  // items are checked in the Profile here.
  if (c.item != 11) {
    EXPECT_EQ(*ProfileField(c.item), c.want);  // written in the frame it changed
  }
  // Changing a value never leaves the screen.
  EXPECT_EQ(OptionWorkingCopy.screenState, 0);
}

// A single press at either end wraps to the other end, while a held key stops at the bound. For
// example, dead zone 5 held Left for 30 frames ends at 0, but dead zone 0 pressed Left once
// becomes 100.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionValues,
    ::testing::Values(ValueCase{"DeadZone0LeftWrapsTo100", 6, 0, ActionLeft, 1, 100},
                      ValueCase{"DeadZone5HeldLeftStopsAt0", 6, 5, ActionLeft, 30, 0},
                      ValueCase{"DeadZone100RightWrapsTo0", 6, 100, ActionRight, 1, 0},
                      ValueCase{"Se250HeldRightStopsAt255", 9, 250, ActionRight, 30, 255},
                      ValueCase{"Se255PressedRightWrapsTo0", 9, 255, ActionRight, 1, 0},
                      ValueCase{"BgmHeldNineFramesMovesOnce", 10, 200, ActionRight, 9, 201},
                      ValueCase{"BgmHeldTwelveFramesCountsFromTheTenth", 10, 200, ActionRight, 12, 204},
                      ValueCase{"DrawLevel0LeftWrapsTo2", 2, 0, ActionLeft, 1, 2},
                      ValueCase{"MenuMusic2RightWrapsTo0", 7, 2, ActionRight, 1, 0},
                      ValueCase{"GarageMusicHeldMovesOnce", 8, 0, ActionRight, 20, 1},
                      ValueCase{"Headlights1RightWrapsTo0", 0, 1, ActionRight, 1, 0},
                      ValueCase{"FullScreen0LeftWrapsTo1", 11, 0, ActionLeft, 1, 1}));

TEST_F(OptionTest, NoKeyActsBeforeTheTenthFrame) {
  OptionInit();
  // Down is down on every even frame, so each of those frames would be a fresh press if keys were
  // read. None of them moves the cursor.
  for (int frame = 1; frame <= 9; ++frame) Frame(frame % 2 == 0 ? Bit(ActionDown) : 0);
  EXPECT_EQ(OptionWorkingCopy.cursor, 0);
  EXPECT_EQ(OptionWorkingCopy.slideIn, 20);
  Frame(Bit(ActionDown));  // frame 10: the slide-in reaches 0 and the key acts
  EXPECT_EQ(OptionWorkingCopy.slideIn, 0);
  EXPECT_EQ(OptionWorkingCopy.cursor, 1);
}

// Up from item 0 wraps to item 12, and the counter reads 13/13. The thirteen items are counted
// from one.
TEST_F(OptionTest, TheCursorWrapsAndASharedCardStays) {
  Start();
  Press(ActionUp);
  EXPECT_EQ(OptionWorkingCopy.cursor, 12);
  Frame();
  bool counter = false;
  for (const DrawRecord& r : KitDrawLogLastFrame()->records) counter |= r.op == DrawOp::Text && r.text == "13/13";
  EXPECT_TRUE(counter);
  Frame();
  Press(ActionDown);
  EXPECT_EQ(OptionWorkingCopy.cursor, 0);

  // `cardRestarts` is true when the cursor leaves its card. From the table, items 7 and 8 share a
  // card, and so do items 9 and 10.
  struct Move {
    int from, action, to;
    bool cardRestarts;
  };
  const Move moves[] = {{6, ActionDown, 7, true},  {7, ActionDown, 8, false}, {8, ActionUp, 7, false},
                        {9, ActionDown, 10, false}, {10, ActionUp, 9, false}, {10, ActionDown, 11, true},
                        {9, ActionUp, 8, true}};
  for (const Move& m : moves) {
    SCOPED_TRACE(m.from);
    OptionWorkingCopy.cursor = m.from;
    // Twelve quiet frames let cardSlide settle at 0, so a 200 afterwards can only come from the
    // move.
    for (int i = 0; i < 12; ++i) Frame();  // the card settles
    ASSERT_EQ(OptionWorkingCopy.cardSlide, 0);
    Frame(Bit(m.action));
    EXPECT_EQ(OptionWorkingCopy.cursor, m.to);
    EXPECT_EQ(OptionWorkingCopy.cardSlide, m.cardRestarts ? 200 : 0);
    EXPECT_EQ(OptionWorkingCopy.descSlide, 200);  // the description always restarts
    // This frame releases the key before the next move, so that move is a fresh press.
    Frame();
  }
}

TEST_F(OptionTest, DescriptionsFollowTheItemAndItsValue) {
  Start(2);
  EXPECT_EQ(OptionWorkingCopy.pictureIndex, 6);  // DrawLevel3
  Press(ActionLeft);
  EXPECT_EQ(OptionWorkingCopy.pictureIndex, 5);
  EXPECT_STREQ(OptionWorkingCopy.line2, "遠くの景色まで描画します。");
  OptionWorkingCopy.cursor = 7;
  Press(ActionRight);  // menu music 0 -> 1: the caption of track 2
  // The caption is compared with what OptionTrackCaption returns for the track, not with a fixed
  // string.
  EXPECT_STREQ(OptionWorkingCopy.line2, OptionTrackCaption(0, 2));
  EXPECT_EQ(OptionWorkingCopy.pictureIndex, 13);
}

// Every way out: the values (full screen too) in the Profile, both files saved.
TEST_F(OptionTest, EveryWayOutWritesEveryValueAndBothFiles) {
  // `item` is the cursor position when the way out is taken. An `action` of -1 means the exit goes
  // through the key configuration.
  struct Way {
    const char* what;
    int item;
    int action;
    int sound;
  };
  const Way ways[] = {{"Accel on full screen", 11, ActionAccel, SoundOk},
                      {"Brake", 4, ActionBrake, SoundCancel},
                      {"the key configuration's end", 12, -1, SoundCancel}};
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    // Both files are removed first, so the exists checks and LoadProfile below prove that this way
    // out wrote them.
    std::filesystem::remove(ProfileFileName);
    std::filesystem::remove(SystemRecordFileName);
    DefaultProfile();
    Start(11);
    Press(ActionRight);  // full screen 0 -> 1, kept in the working copy
    EXPECT_EQ(Profile.fullScreen, 0);
    OptionWorkingCopy.cursor = 4;
    Press(ActionLeft);  // race information 1 -> 0, written at once
    OptionWorkingCopy.cursor = w.item;
    // Accel on full screen and Brake on race information leave at once. Accel on item 12 opens the
    // key configuration instead.
    if (w.action >= 0) {
      Frame(Bit(w.action));
    } else {
      Frame(Bit(ActionAccel));  // opens the key configuration: both files saved
      EXPECT_EQ(OptionWorkingCopy.screenState, 1);
      EXPECT_TRUE(std::filesystem::exists(SystemRecordFileName));
      // Twelve quiet frames pass before Brake. Brake leaves the key configuration and the option
      // screen together, which screenState -2 confirms.
      for (int i = 0; i < 12; ++i) Frame();
      Frame(Bit(ActionBrake));
    }
    EXPECT_EQ(OptionWorkingCopy.screenState, -2);
    // After leaving, the cursor is back at 0.
    EXPECT_EQ(OptionWorkingCopy.cursor, 0);
    EXPECT_EQ(OptionWorkingCopy.font, -1);  // OptionEnd has run
    EXPECT_EQ(Profile.fullScreen, 1);
    EXPECT_EQ(Profile.raceInfo, 0);
    ASSERT_TRUE(std::filesystem::exists(SystemRecordFileName));
    // The in-memory values are reset first, so a 1 and a 0 after LoadProfile can only come from
    // the file just saved.
    DefaultProfile();
    ASSERT_EQ(LoadProfile(), 0);
    EXPECT_EQ(Profile.fullScreen, 1);
    EXPECT_EQ(Profile.raceInfo, 0);
    OptionEnd();  // the outer loop's second End is harmless
  }
}

// The pictures decode in the background: the first frame waits only for
// those it draws (one description picture of the thirteen); the other twelve
// are still decoding after it.
class OptionPictureTest : public MenuTestBase {};

TEST_F(OptionPictureTest, TheFirstFrameWaitsOnlyForTheDescriptionItShows) {
  for (const char* name : {"Light1", "Light2", "Retire1", "Retire2", "DrawLevel1", "DrawLevel2", "DrawLevel3",
                           "Info1", "Info2", "DrawFPS", "Cube1", "Cube2", "PadDeadZone", "00FontBack"})
    AddPicture(std::string(name) + ".png");
  OpenPacks();
  DefaultProfile();
  Input = KeyHoldCounters{};
  // Every asynchronous load is held back 5 frames, so after one frame only the picture the screen
  // waited on has finished loading.
  KitHeadlessSetAsyncPresents(5);
  OptionInit();
  OptionFrame();
  const OptionWorkingState& o = OptionWorkingCopy;
  EXPECT_EQ(IsHandleLoading(o.pictures[o.pictureIndex]), 0);
  int decoding = 0;
  // Every picture except the one shown must still be loading.
  for (int i = 0; i < OptionPictureCount; ++i) decoding += i != o.pictureIndex && IsHandleLoading(o.pictures[i]) == 1;
  EXPECT_EQ(decoding, OptionPictureCount - 1);
  OptionEnd();
}

// The menu sounds pick up a volume or music change in the frame it is made.
class OptionSoundTest : public MenuTestBase {
 protected:
  // The sound request flags and the music state are cleared before MenuSoundLoad, so no earlier
  // test's music or requests carry over.
  void SetUp() override {
    MenuTestBase::SetUp();
    DefaultProfile();
    Input = KeyHoldCounters{};
    for (const char* name : {"SELECT.ogg", "OK.ogg", "CANCEL.ogg"}) AddSound(name);
    for (const char* name : {"menu01.ogg", "menu02.ogg", "menu03.ogg", "Garage01.ogg", "Garage02.ogg",
                             "Garage03.ogg"}) {
      AddSound(name, 80000);
    }
    OpenPacks();
    for (int& f : SoundRequestFlags) f = 0;
    MenuSoundBank.musicState = 0;
    MenuSoundLoad();
  }
  void TearDown() override {
    OptionEnd();
    MenuSoundRelease();
    MenuTestBase::TearDown();
  }
  void Frame(int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    OptionFrame();
  }
  // Each helper fails the test if the kit does not know the handle.
  int Level(int handle) {
    SoundState s;
    EXPECT_TRUE(KitSoundState(handle, &s));
    return s.level;
  }
  bool Playing(int handle) {
    SoundState s;
    EXPECT_TRUE(KitSoundState(handle, &s));
    return s.playing;
  }
};

TEST_F(OptionSoundTest, VolumeAndMenuMusicAreHeardAtOnce) {
  OptionInit();
  OptionWorkingCopy.cursor = 9;
  // Twelve frames finish the slide-in and start menu track 0, at the default level of 200.
  for (int i = 0; i < 12; ++i) Frame();
  ASSERT_EQ(Level(MenuSoundBank.effects[SoundSelect]), 200);
  ASSERT_TRUE(Playing(MenuSoundBank.menuMusic[0]));
  // Left on SE volume (item 9) lowers the select effect's level to 199 by the frame after the
  // press.
  Frame(Bit(ActionLeft));
  Frame();
  EXPECT_EQ(Level(MenuSoundBank.effects[SoundSelect]), 199);
  // BGM volume (item 10) changes the playing menu track's level in the same way.
  OptionWorkingCopy.cursor = 10;
  Frame(Bit(ActionLeft));
  Frame();
  EXPECT_EQ(Level(MenuSoundBank.menuMusic[0]), 199);
  // Right on menu music (item 7) switches playback from track 0 to track 1.
  OptionWorkingCopy.cursor = 7;
  Frame(Bit(ActionRight));
  Frame();
  EXPECT_TRUE(Playing(MenuSoundBank.menuMusic[1]));
  EXPECT_FALSE(Playing(MenuSoundBank.menuMusic[0]));
}

}  // namespace
