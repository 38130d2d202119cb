// The story scene player on the headless kit, over small scripts, pictures
// and sounds of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "game/story_scene.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/sound_probe.h"
#include "race/race_frame.h"
#include "game/race_session.h"
#include "race/race_settings.h"
#include "race_view/race_sounds.h"
#include "tests/frontend/screen_fixture.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/race_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Frames after which a line is fully typed.
constexpr int kTypeFrames = 120;

// A script of `lines` text lines with characters 1..5 (slot 4..0), every
// character at position 4 and speaker slot 0, background 1, BGM `bgm`.
std::string PlainScript(int lines, int bgm) {
  std::string s = "[[1,2,3,4,5\r\n]]1,2,3,4,5\r\n::" + std::to_string(bgm) + "\r\n";
  for (int i = 0; i < lines; ++i) s += "@@44444\r\n^^11111\r\n--S" + std::to_string(i) + "\r\nline " + std::to_string(i) + "\r\n";
  return s + "\\\r\n";
}

class StorySceneTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    KitHeadlessFullReset();
    ClearImageRegistry();
    RaceSettings = RaceSettingsRecord{};
    CopyRaceKeys(ActiveKeyBindings, RaceSettings.raceKeys);
    RaceSettings.storyChapter = 1;
    RaceSettings.storyEpisode = 1;
    RaceResult = RaceUndecided;
    RaceSounds = RaceSoundsRecord{};
    StoryPlayer.part = 0;
  }
  void TearDown() override {
    StorySceneEnd();
    ScreenTest::TearDown();
    KitHeadlessFullReset();
  }

  // The packs: every picture the scenes load and the sounds, plus `scripts`.
  void Packs(const PackFiles& scripts) {
    PackFiles images = scripts;
    images.push_back({"RESULTback.png", SolidPng(8, 8, 0x203060C0)});
    images.push_back({"Graph_Effect_Aura.png", SolidPng(8, 8, 0xFFFFFF80)});
    for (int n : {1, 2, 3, 4, 5, 990, 991, 992, 993}) {
      char name[32];
      std::snprintf(name, sizeof name, "StoryBack_%02d.png", n);
      images.push_back({name, SolidPng(8, 8, 0x406080FF)});
    }
    for (int id = 1; id <= 5; ++id)
      for (int e = 0; e < StoryExpressionCount; ++e) {
        char name[40];
        StoryCharacterFileName(name, sizeof name, id, e);
        images.push_back({name, SolidPng(4, 8, 0xC0A080FF)});
      }
    ASSERT_EQ(OpenPack(&ImagePack, WriteTestPack(dir_.path, "0001.mvkr", images).c_str()), 0);
    PackFiles sounds = {{"Huuka.ogg", ToneWav(60000, 300)},
                        {"talk02.ogg", ToneWav(60000, 320)},
                        {"earthtremor.ogg", ToneWav(60000, 80)}};
    ASSERT_EQ(OpenPack(&SoundPack, WriteTestPack(dir_.path, "0003.mvkr", sounds).c_str()), 0);
  }

  // One pass of the race driver's story loop with `bits` on the pad.
  void Step(int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    UpdateInput();
    UpdateStoryText();
    UpdateStorySound();
    DrawStoryScene();
    PresentFrame();
    ++frames_;
  }
  // Frame `frame` (from 1 after StorySceneInit) presses Accel for each
  // listed frame; runs up to frame `last`.
  void RunTo(int last, const std::set<int>& accel, const std::set<int>& brake = {}) {
    while (frames_ < last) {
      const int f = frames_ + 1;
      Step((accel.count(f) ? Bit(ActionAccel) : 0) | (brake.count(f) ? Bit(ActionBrake) : 0));
    }
  }
  void Init() {
    StorySceneInit();
    frames_ = 0;
  }
  // Accel once the line is typed and its pause is over: the next line.
  void NextLine() {
    while (StoryPlayer.typed < StoryTextBytes || StoryPlayer.pause > 0) Step();
    Step(Bit(ActionAccel));
  }

  TempDir dir_;
  int frames_ = 0;
};

std::vector<DrawRecord> ImagesOf(const std::set<int>& handles) {
  std::vector<DrawRecord> out;
  for (const DrawRecord& r : KitDrawLogLastFrame()->records)
    if (r.op == DrawOp::Image && handles.count(r.handle)) out.push_back(r);
  return out;
}

}  // namespace

TEST_F(StorySceneTest, EveryLineTypesForOneHundredTwentyFrames) {
  Packs({{"Story01-01-00.txt", "短い\r\n" + std::string(79, 'x') + "\r\n\\\r\n"}});
  Init();
  for (int line = 0; line < 2; ++line) {
    SCOPED_TRACE(line);
    const int start = frames_;
    if (line == 1) {
      // The frame of the Accel that brings the line is its first typing frame.
      Step(Bit(ActionAccel));
      EXPECT_EQ(StoryPlayer.line, 1);
      EXPECT_EQ(StoryPlayer.typed, 0);
    }
    while (StoryPlayer.typed < StoryTextBytes && frames_ < start + 500) Step();
    EXPECT_EQ(frames_ - start, kTypeFrames);
    if (line == 0) {
      EXPECT_STREQ(StoryPlayer.display, "短い");
    }
  }
  EXPECT_EQ(std::string(StoryPlayer.display), std::string(79, 'x'));
}

TEST_F(StorySceneTest, AccelShowsTheLineOnlyOnceFiveBytesAreTyped) {
  Packs({{"Story01-01-00.txt", PlainScript(2, 0)}});
  Init();
  while (StoryPlayer.typed < 4) Step();
  Step(Bit(ActionAccel));
  EXPECT_EQ(StoryPlayer.typed, 4);
  EXPECT_EQ(StoryPlayer.lineShown, 0);
  while (StoryPlayer.typed < 6) Step();
  Step(Bit(ActionAccel));
  EXPECT_EQ(StoryPlayer.typed, StoryTextBytes);
  EXPECT_EQ(StoryPlayer.lineShown, 1);
  EXPECT_STREQ(StoryPlayer.display, "line 0");
}

TEST_F(StorySceneTest, TheNextLineComesFortyFramesAfterALineBeganAndBrakeEndsOnlyBetweenLines) {
  Packs({{"Story01-01-00.txt", PlainScript(3, 0)}});
  struct Case {
    std::set<int> accel, brake;
    int line;
    int done;
  } cases[] = {
      {{12, 39}, {}, 0, 0},  // shown at once at frame 12; the pause runs to frame 40
      {{12, 40}, {}, 1, 0},
      {{}, {30}, 0, 0},      // Brake while typing
      {{12}, {39}, 0, 0},    // Brake on a shown line within the pause
      {{12}, {40}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case line " << c.line << " done " << c.done);
    Init();
    RunTo(40, c.accel, c.brake);
    EXPECT_EQ(StoryPlayer.line, c.line);
    EXPECT_EQ(StorySceneDone, c.done);
  }
  // Accel on the last shown line ends the scene; the texts are no longer drawn.
  Init();
  NextLine();
  NextLine();
  EXPECT_EQ(StoryPlayer.line, 2);
  EXPECT_EQ(StorySceneDone, 0);
  NextLine();
  EXPECT_EQ(StorySceneDone, 1);
  for (const DrawRecord& r : KitDrawLogLastFrame()->records) EXPECT_NE(r.font, StoryPlayer.font);
}

TEST_F(StorySceneTest, ABackgroundChangeFadesOverEightyFiveFramesUnlessTheLineIsShownAtOnce) {
  Packs({{"Story01-01-00.txt", "]]0,0,0,2,1\r\nA\r\n..1\r\nB\r\n..1\r\nC\r\n\\\r\n"}});
  for (bool showAtOnce : {false, true}) {
    SCOPED_TRACE(showAtOnce);
    Init();
    NextLine();  // the frame line 1 begins, its background starts to fade in
    EXPECT_EQ(StoryPlayer.fading, 1);
    int fadeFrames = 1;
    if (showAtOnce) {
      while (StoryPlayer.typed < 6) Step();
      Step(Bit(ActionAccel));
      EXPECT_EQ(StoryPlayer.currentBackground, 1);
      EXPECT_EQ(StoryPlayer.fading, 0);
      continue;
    }
    while (StoryPlayer.currentBackground != 1 && fadeFrames < 300) {
      Step();
      ++fadeFrames;
    }
    EXPECT_EQ(fadeFrames, 85);
  }
}

TEST_F(StorySceneTest, PositionsFadesAndTheSpeakersBrightness) {
  // Line 0: slot 4 at position 9 (fade in), slot 3 near left, nobody speaks.
  // Line 1: slot 4 fades out, slot 3 moves to near right and speaks (",," 4).
  Packs({{"Story01-01-00.txt",
          "[[1,2,0,0,0\r\n@@93000\r\n^^11000\r\nA\r\n@@85000\r\n^^12000\r\n,,4\r\nB\r\n\\\r\n"}});
  Init();
  Step();
  const StoryCharacterSlot& fading = StoryCharacters[4];
  const StoryCharacterSlot& mover = StoryCharacters[3];
  EXPECT_EQ(fading.alpha, 255);  // already in on line 0
  EXPECT_EQ(mover.x, -200);      // on line 0 everyone stands where they belong
  std::set<int> characters;
  for (const StoryCharacterSlot& c : StoryCharacters)
    for (int p : c.pictures)
      if (p != -1) characters.insert(p);
  std::vector<DrawRecord> drawn = ImagesOf(characters);
  ASSERT_EQ(drawn.size(), 2u);
  for (const DrawRecord& r : drawn) EXPECT_EQ(r.brightR, 150);

  NextLine();
  EXPECT_EQ(fading.alpha, 250);
  EXPECT_EQ(mover.x, -190);  // 10 pixels a frame towards +200
  Step();
  EXPECT_EQ(fading.alpha, 245);
  EXPECT_EQ(mover.x, -180);
  drawn = ImagesOf(characters);
  // Layer 2 (near right) before layer 3 (fading), then the speaker once more on top.
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].handle, mover.pictures[1]);
  EXPECT_EQ(drawn[0].brightR, 255);
  EXPECT_EQ(drawn[1].handle, fading.pictures[0]);
  EXPECT_EQ(drawn[1].brightR, 150);
  EXPECT_EQ(drawn[1].factor, 245);
  EXPECT_EQ(drawn[2].handle, mover.pictures[1]);
  EXPECT_EQ(drawn[2].brightR, 255);
  EXPECT_EQ(drawn[2].factor, 245);  // with the blend of the last character drawn
}

TEST_F(StorySceneTest, SoundCuesFollowTheLines) {
  // Chapter 6 of the race is script chapter 5: after episode 1 (script 0) the
  // earth tremor starts at line 3 and stops at line 5; after script chapter 2,
  // episode 10 the music halts from line 14.
  Packs({{"Story06-01-01.txt", PlainScript(7, 1)}, {"Story03-11-01.txt", PlainScript(16, 1)}});
  RaceResult = RaceWin;
  RaceSettings.storyChapter = 6;
  Init();
  EXPECT_EQ(StoryPlayer.part, 1);
  std::vector<int> tremor;
  for (int line = 0; line <= 6; ++line) {
    if (line > 0) NextLine();
    Step();
    tremor.push_back(IsSoundActive(StoryPlayer.effectSound));
    EXPECT_EQ(IsSoundActive(StoryPlayer.bgmSound), 1);
  }
  EXPECT_EQ(tremor, (std::vector<int>{0, 0, 0, 1, 1, 0, 0}));

  RaceSettings.storyChapter = 3;
  RaceSettings.storyEpisode = 11;
  Init();
  while (StoryPlayer.line < 13) NextLine();
  Step();
  EXPECT_EQ(IsSoundActive(StoryPlayer.bgmSound), 1);
  EXPECT_EQ(IsSoundActive(StoryPlayer.effectSound), 0);
  NextLine();
  EXPECT_EQ(StoryPlayer.line, 14);
  EXPECT_EQ(IsSoundActive(StoryPlayer.bgmSound), 0);
  Step();
  EXPECT_EQ(IsSoundActive(StoryPlayer.bgmSound), 0);
}

TEST_F(StorySceneTest, BgmNinePlaysTheRaceMusicAndNoSceneDeletesAnotherSound) {
  Packs({{"Story01-01-00.txt", PlainScript(1, 9)}, {"Story02-01-00.txt", PlainScript(1, 0)}});
  const PackFiles race = {{"race.ogg", ToneWav(3000, 200)}};
  RaceSounds.raceBgm = LoadSoundFromMemory(race[0].second.data(), static_cast<int>(race[0].second.size()), -1);
  ASSERT_NE(RaceSounds.raceBgm, -1);
  for (int chapter : {1, 2}) {
    SCOPED_TRACE(chapter);
    RaceSettings.storyChapter = chapter;
    Init();
    EXPECT_EQ(StoryPlayer.bgmSound, -1);
    Step();
    EXPECT_EQ(IsSoundActive(RaceSounds.raceBgm), chapter == 1 ? 1 : 0);
    StorySceneEnd();
    EXPECT_NE(IsSoundActive(RaceSounds.raceBgm), -1);  // still a sound
    HaltSoundPlayback(RaceSounds.raceBgm);
  }
  DeleteHandle(RaceSounds.raceBgm);
}

TEST_F(StorySceneTest, DigitsOutsideTheirRangesDrawNothingOutOfRange) {
  // Expressions 0, 8 and 9 and effects 6..9 on shown characters.
  Packs({{"Story01-01-00.txt", "[[1,2,3,4,5\r\n@@44444\r\n^^08912\r\n;;67893\r\nA\r\n\\\r\n"}});
  Init();
  // A background slot the reader never leaves, set in the record itself.
  CurrentStoryScene.lines[0].backgroundSlot = 7;
  CurrentStoryScene.lines[0].position[0] = 12;
  for (int i = 0; i < 5; ++i) Step();
  std::set<int> characters;
  for (const StoryCharacterSlot& c : StoryCharacters)
    for (int p : c.pictures) characters.insert(p);
  // Only slots 1 and 0 (digits 1 and 2) have an expression picture; slot 0's
  // effect 3 draws auras 3 and 5.
  EXPECT_EQ(ImagesOf(characters).size(), 2u);
  std::set<int> auras;
  for (const AuraEffect& a : StoryAuras) auras.insert(a.image);
  for (const DrawRecord& r : ImagesOf(auras))
    EXPECT_TRUE(r.handle == StoryAuras[2].image || r.handle == StoryAuras[4].image);
  EXPECT_EQ(StoryCharacters[0].position, 9);
}

TEST_F(StorySceneTest, TenScenesInARowLeaveTheLiveCountsWhereTheFirstLeftThem) {
  Packs({{"Story01-01-00.txt", "]]990,991,1,2,3\r\n" + PlainScript(2, 1)}});
  int pictures = 0, sounds = 0, fonts = 0;
  size_t registry = 0;
  for (int scene = 0; scene < 10; ++scene) {
    Init();
    for (int i = 0; i < 20; ++i) Step();
    StorySceneEnd();
    if (scene == 0) {
      pictures = KitLiveHandleCount(HandleType::Image);
      sounds = KitLiveHandleCount(HandleType::Sound);
      fonts = KitLiveHandleCount(HandleType::Font);
      registry = ImageRegistry.paths.size();
    }
    EXPECT_EQ(KitLiveHandleCount(HandleType::Image), pictures);
    EXPECT_EQ(KitLiveHandleCount(HandleType::Sound), sounds);
    EXPECT_EQ(KitLiveHandleCount(HandleType::Font), fonts);
    EXPECT_EQ(ImageRegistry.paths.size(), registry);
  }
  // A scene set up twice without its End lets go of the first.
  Init();
  Init();
  StorySceneEnd();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), pictures);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Sound), sounds);
}

TEST_F(StorySceneTest, InitTakesTheRacesChapterAndEpisodeAndClearsExtraRace) {
  Packs({{"Story02-03-01.txt", PlainScript(1, 0)}});
  RaceSettings.storyChapter = 2;
  RaceSettings.storyEpisode = 3;
  RaceResult = RaceWin;
  ExtraRace = 1;
  Init();
  EXPECT_EQ(StoryPlayer.chapter, 1);
  EXPECT_EQ(StoryPlayer.episode, 2);
  EXPECT_EQ(StoryPlayer.part, 1);
  EXPECT_EQ(ExtraRace, 0);
  EXPECT_STREQ(StoryPlayer.speaker, "S0");
  // A lost race keeps the part it had.
  RaceResult = RaceLose;
  Init();
  EXPECT_EQ(StoryPlayer.part, 1);
}
