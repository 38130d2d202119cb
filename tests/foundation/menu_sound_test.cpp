/*
 * Tests the menu sound service: requested effects, menu and garage music, volume fades, and the
 * intro-track previews. The fixture packs silent 8000 Hz WAVs under the .ogg names the service
 * loads: 800-frame effects (100 ms), 80000-frame music tracks (10 s) and twelve 800-frame intro
 * tracks. It clears the shared request flags and music state before MenuSoundLoad. Tests set flags
 * or Profile values, call MenuSoundPlayer once per frame, and read the headless sound log and
 * per-handle state.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "platform/sound_probe.h"
#include "tests/foundation/menu_fixtures.h"

namespace {

class MenuSoundTest : public MenuTestBase {
 protected:
  void SetUp() override {
    MenuTestBase::SetUp();
    DefaultProfile();
    for (const char* name : {"SELECT.ogg", "OK.ogg", "CANCEL.ogg", "EngineStart.ogg", "BGM_Low.ogg",
                             "BGM_Up.ogg", "CouponOn.ogg", "CouponOff.ogg", "PointCharge.ogg",
                             "KiokuCharge.ogg", "KiokuFull.ogg"}) {
      AddSound(name);
    }
    for (const char* name : {"menu01.ogg", "menu02.ogg", "menu03.ogg", "Garage01.ogg", "Garage02.ogg",
                             "Garage03.ogg"}) {
      AddSound(name, 80000);
    }
    for (int i = 1; i <= 12; ++i) {
      AddSound("Intro_Chara" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".ogg", 800);
    }
    OpenPacks();
    // The request flags are global and survive between tests, so they are cleared before loading.
    for (int& f : SoundRequestFlags) f = 0;
    MenuSoundBank.musicState = 0;
    MenuSoundLoad();
    // Clears the log so Starts sees only the test's own calls, not those made by loading.
    KitSoundLogClear();
  }
  void TearDown() override {
    MenuSoundRelease();
    IntroPreviewRelease();
    MenuTestBase::TearDown();
  }

  // Counts StartSound calls on one handle, filtered to those whose second argument equals restart,
  // or all of them when restart is negative.
  int Starts(int handle, int restart = -1) {
    int n = 0;
    for (const SoundLogEntry& e : KitSoundLog()) {
      if (e.handle == handle && e.op == "StartSound" && (restart < 0 || e.args[1] == restart)) ++n;
    }
    return n;
  }
  // Also fails the test if the kit does not know the handle.
  SoundState State(int handle) {
    SoundState s;
    EXPECT_TRUE(KitSoundState(handle, &s));
    return s;
  }
};

// A flag set twice still plays once, and the flag is cleared after playing. KiokuFull2 has a
// handle separate from KiokuFull. PointCharge plays at 200 / 1.5 = 133.3, stored as 133.
TEST_F(MenuSoundTest, RequestedEffectPlaysOnceAndItsFlagClears) {
  SoundRequestFlags[SoundOk] = 1;
  SoundRequestFlags[SoundOk] = 1;
  SoundRequestFlags[SoundKiokuFull2] = 1;
  MenuSoundPlayer(MenuMusicMenu);
  MenuSoundPlayer(MenuMusicMenu);
  EXPECT_EQ(Starts(MenuSoundBank.effects[SoundOk], 1), 1);
  EXPECT_EQ(Starts(MenuSoundBank.effects[SoundKiokuFull2], 1), 1);
  EXPECT_EQ(Starts(MenuSoundBank.effects[SoundKiokuFull]), 0);
  EXPECT_EQ(SoundRequestFlags[SoundOk], 0);
  EXPECT_NE(MenuSoundBank.effects[SoundKiokuFull], MenuSoundBank.effects[SoundKiokuFull2]);
  EXPECT_EQ(State(MenuSoundBank.effects[SoundPointCharge]).level, 133);  // 200 / 1.5
  EXPECT_EQ(State(MenuSoundBank.effects[SoundOk]).level, 200);
}

TEST_F(MenuSoundTest, RequestIndexesOutsideTheTableReadZero) {
  for (int& f : SoundRequestFlags) f = 1;
  // With every flag set, indexes 0, 5, 9 and 11 read 1, while 6, 7, 8, 10, 12 and -1 read 0.
  const int cases[][2] = {{0, 1}, {5, 1}, {6, 0}, {7, 0}, {8, 0}, {9, 1}, {10, 0}, {11, 1}, {12, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(MenuSoundRequest(c[0]), c[1]) << c[0];
}

TEST_F(MenuSoundTest, LoadKeepsOnlyTheMusicStepRequests) {
  for (int& f : SoundRequestFlags) f = 1;
  MenuSoundLoad();
  for (int i = 0; i < MenuEffectCount; ++i) {
    EXPECT_EQ(SoundRequestFlags[i], i == SoundBgmDown || i == SoundBgmUp ? 1 : 0) << i;
  }
}

// A lowered volume applies at once. A raised one climbs 10 per frame: 100, 110 and on to 200 over
// 11 frames. Lowering to 50 reaches the garage track as well as the menu track.
TEST_F(MenuSoundTest, RaisedMusicVolumeRampsAndALoweredOneAppliesAtOnce) {
  Profile.bgmVolume = 100;
  MenuSoundPlayer(MenuMusicMenu);
  const int menu = MenuSoundBank.menuMusic[0];
  EXPECT_EQ(State(menu).level, 200);  // the fade held the old volume for this frame
  EXPECT_EQ(MenuSoundBank.fadeVolume, 100);
  Profile.bgmVolume = 200;
  for (int frame = 0; frame < 11; ++frame) {
    MenuSoundPlayer(MenuMusicMenu);
    EXPECT_EQ(State(menu).level, 100 + 10 * frame) << frame;
  }
  EXPECT_EQ(MenuSoundBank.fadeVolume, 200);
  Profile.bgmVolume = 50;
  MenuSoundPlayer(MenuMusicMenu);
  EXPECT_EQ(MenuSoundBank.fadeVolume, 50);
  MenuSoundPlayer(MenuMusicMenu);
  EXPECT_EQ(State(menu).level, 50);
  EXPECT_EQ(State(MenuSoundBank.garageMusic[0]).level, 50);
}

// Menu track 1 loops at 15455 ms. Switching to the garage stops the menu track, and switching back
// starts it again with 1 as the second argument. MenuMusicNone stops both tracks.
TEST_F(MenuSoundTest, GarageSwitchesTracksAndTheMenuTrackRestarts) {
  Profile.menuBgm = 1;
  Profile.garageBgm = 2;
  MenuSoundPlayer(MenuMusicMenu);
  EXPECT_TRUE(State(MenuSoundBank.menuMusic[1]).playing);
  EXPECT_EQ(State(MenuSoundBank.menuMusic[1]).loopMs, 15455);
  MenuSoundPlayer(MenuMusicGarage);
  EXPECT_TRUE(State(MenuSoundBank.garageMusic[2]).playing);
  EXPECT_FALSE(State(MenuSoundBank.menuMusic[1]).playing);
  KitSoundLogClear();
  MenuSoundPlayer(MenuMusicMenu);
  EXPECT_EQ(Starts(MenuSoundBank.menuMusic[1], 1), 1);
  EXPECT_FALSE(State(MenuSoundBank.garageMusic[2]).playing);
  MenuSoundPlayer(MenuMusicNone);
  EXPECT_FALSE(State(MenuSoundBank.menuMusic[1]).playing);
  EXPECT_FALSE(State(MenuSoundBank.garageMusic[2]).playing);
}

// Playing track 12 of album 3 sets musicState 1, which stops the menu track and zeroes fadeVolume.
// Once the 100 ms preview has ended, the state becomes 2. The next frame starts the menu track
// with 0 as the second argument and level 0, then the fade raises it by 10.
TEST_F(MenuSoundTest, MenuTrackResumesAfterAPreviewAndFadesIn) {
  MenuSoundPlayer(MenuMusicMenu);
  const int menu = MenuSoundBank.menuMusic[0];
  IntroPreviewLoad(3);
  EXPECT_EQ(MenuSoundBank.previewCount, 12);
  IntroPreviewPlay(12);
  EXPECT_EQ(MenuSoundBank.musicState, 1);
  MenuSoundPlayer(MenuMusicMenu);
  EXPECT_FALSE(State(menu).playing);
  EXPECT_EQ(MenuSoundBank.fadeVolume, 0);
  IntroPreviewCheckEnd();
  EXPECT_EQ(MenuSoundBank.musicState, 1);
  KitHeadlessAdvanceClock(500);  // the preview (100 ms) has ended
  IntroPreviewCheckEnd();
  EXPECT_EQ(MenuSoundBank.musicState, 2);
  KitSoundLogClear();
  MenuSoundPlayer(MenuMusicMenu);
  EXPECT_EQ(Starts(menu, 0), 1);
  EXPECT_EQ(Starts(menu, 1), 0);
  EXPECT_EQ(State(menu).level, 0);
  MenuSoundPlayer(MenuMusicMenu);
  EXPECT_EQ(State(menu).level, 10);
}

// At music volume 0, the player returns the state from 1 to 0 in one frame.
TEST_F(MenuSoundTest, AtMusicVolumeZeroThePreviewStateReturnsToZeroAtOnce) {
  Profile.bgmVolume = 0;
  IntroPreviewLoad(3);
  IntroPreviewPlay(1);
  EXPECT_EQ(MenuSoundBank.musicState, 1);
  MenuSoundPlayer(MenuMusicMenu);
  EXPECT_EQ(MenuSoundBank.musicState, 0);
  KitHeadlessAdvanceClock(500);
  IntroPreviewCheckEnd();
  EXPECT_EQ(MenuSoundBank.musicState, 0);
}

TEST_F(MenuSoundTest, PreviewTracksOutsideTheAlbumDoNothing) {
  IntroPreviewLoad(3);
  KitSoundLogClear();
  // Valid preview tracks are 1 to 12 (track 12 plays in the test above), so none of these starts a
  // sound.
  for (int track : {0, -1, 13, 20, 21, 1000}) IntroPreviewPlay(track);
  EXPECT_EQ(MenuSoundBank.musicState, 0);
  for (const SoundLogEntry& e : KitSoundLog()) EXPECT_NE(e.op, "StartSound");
  IntroPreviewLoad(7);  // no such album: every slot empty
  EXPECT_EQ(MenuSoundBank.previewCount, 0);
  for (int h : MenuSoundBank.previews) EXPECT_EQ(h, -1);
}

TEST_F(MenuSoundTest, RepeatedLoadsLeaveNoSoundBehind) {
  IntroPreviewLoad(3);
  IntroPreviewLoad(3);
  MenuSoundLoad();
  MenuSoundLoad();
  // Live sounds: 12 effects (11 files, with KiokuFull2 holding its own handle), 6 music tracks and
  // 12 previews. Repeated loads add none.
  EXPECT_EQ(KitLiveHandleCount(HandleType::Sound), 12 + 6 + 12);
  MenuSoundRelease();
  IntroPreviewRelease();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Sound), 0);
}

// Track choices 9 and -4 fall back to track 0, and an effect volume of 900 is held at 255.
TEST_F(MenuSoundTest, OutOfRangeTrackChoicesPlayTrackZero) {
  Profile.menuBgm = 9;
  Profile.garageBgm = -4;
  Profile.seVolume = 900;
  MenuSoundPlayer(MenuMusicMenu);
  EXPECT_TRUE(State(MenuSoundBank.menuMusic[0]).playing);
  EXPECT_EQ(MenuSoundBank.effectVolume, 255);
}

}  // namespace
