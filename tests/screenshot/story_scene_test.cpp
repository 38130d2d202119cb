// A story scene drawn by the real renderer in a window under Xvfb, from a
// small pack of its own: a background, three characters with the speaker in
// the middle brighter than the other two, the text box with the speaker's name
// and the typed line; then the composed background. The shots go to the build
// folder (screenshots/) for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "game/story_scene.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "tests/screenshot/screen_helpers.h"
#include "tests/screenshot/shot.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace story_scene_test {

constexpr int kW = 960, kH = 540;
using mvkr_test::kFontFile;

// A standing figure: an opaque rounded body on a transparent picture.
std::string Figure(uint32_t rgb) {
  return EncodePng(160, 300, MakePixels(160, 300, [rgb](int x, int y) {
    const int dx = x - 80;
    const bool head = y < 90 && dx * dx + (y - 50) * (y - 50) < 40 * 40;
    const bool body = y >= 90 && dx > -60 && dx < 60;
    return head || body ? (rgb << 8) | 0xFF : 0u;
  }));
}

// A ring on a transparent square (the turning pieces of the composed background).
std::string Ring(int size, uint32_t rgb) {
  return EncodePng(size, size, MakePixels(size, size, [size, rgb](int x, int y) {
    const int dx = x - size / 2, dy = y - size / 2;
    const int r2 = dx * dx + dy * dy, outer = size / 2 - 2, inner = size / 2 - 20;
    return r2 < outer * outer && r2 > inner * inner ? (rgb << 8) | 0xFF : 0u;
  }));
}

PackFiles ScenePack() {
  PackFiles files = {
      {"msgothic.ttc", ReadWholeFile(kFontFile)},
      {"RESULTback.png", SolidPng(64, 16, 0x101828E0)},
      {"Graph_Effect_Aura.png", SolidPng(16, 16, 0xFFFFFF60)},
      {"StoryBack_01.png", EncodePng(64, 36, MakePixels(64, 36, [](int, int y) {
                                        return (uint32_t{40} << 24) | (uint32_t(60 + y) << 16) | (160u << 8) | 0xFF;
                                      }))},
      {"StoryBack_990.png", SolidPng(32, 32, 0x502070FF)},
      {"StoryBack_991.png", Ring(300, 0xF0D060)},
      {"StoryBack_992.png", Ring(400, 0x60D0F0)},
      {"StoryBack_993.png", SolidPng(32, 32, 0x000000FF)},
      {"Story01-01-00.txt",
       "[[1,2,3,0,0\r\n]]1,990,0,0,0\r\n::0\r\n..4\r\n@@34500\r\n^^11100\r\n;;01000\r\n--ナオト\r\n,,4\r\n"
       "峠の夜は、まだ始まったばかりだ。\r\n..3\r\n@@00000\r\nその光は、山の向こうから来た。\r\n\\\r\n"},
  };
  const uint32_t colours[3] = {0xE0E0E0, 0xE0E0E0, 0xE0E0E0};
  for (int id = 1; id <= 3; ++id)
    for (int e = 0; e < StoryExpressionCount; ++e) {
      char name[40];
      StoryCharacterFileName(name, sizeof name, id, e);
      files.push_back({name, Figure(colours[id - 1])});
    }
  return files;
}

// One pass of the story loop, with the race's Accel held or not (the
// window's own input is not read).
void Frame(bool accel) {
  PumpMessages();
  const int code = RaceSettings.raceKeys[RaceKeyAccel];
  Input.hold[code] = accel ? Input.hold[code] + 1 : 0;
  UpdateStoryText();
  UpdateStorySound();
  DrawStoryScene();
  PresentFrame();
}

TEST(StorySceneScreens, ABackgroundThreeCharactersAndTheTextBoxThenTheComposedBackground) {
  if (!fs::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  WriteTestPack(dir.path, "0001.mvkr", ScenePack());
  WriteTestPack(dir.path, "0003.mvkr", {{"none.txt", "x"}});
  KitSetHeadless(false);
  OpenPacks();
  DefaultProfile();
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  ASSERT_EQ(InstallGameFont(), 0);

  RaceSettings = RaceSettingsRecord{};
  CopyRaceKeys(ActiveKeyBindings, RaceSettings.raceKeys);
  RaceSettings.storyChapter = 1;
  RaceSettings.storyEpisode = 1;
  RaceResult = RaceUndecided;
  StorySceneInit();
  for (int i = 0; i < 130; ++i) Frame(false);
  const Shot scene = GrabScreenshot(kW, kH, "story_scene");
  const int cx = kW / 2, cy = kH / 2 + 35;
  // The background's blue above the characters.
  const Rgb sky = scene.Mean(20, 20, 200, 80);
  EXPECT_GT(sky.b, 120);
  EXPECT_LT(sky.r, 80);
  // Three figures: the speaker in the middle at full brightness, the others grey.
  const double left = scene.Brightness(cx - 200 - 30, cy - 20, cx - 200 + 30, cy + 20);
  const double middle = scene.Brightness(cx - 30, cy - 20, cx + 30, cy + 20);
  const double right = scene.Brightness(cx + 200 - 30, cy - 20, cx + 200 + 30, cy + 20);
  EXPECT_GT(middle, 200);
  EXPECT_GT(left, 100);
  EXPECT_LT(left, 160);
  EXPECT_NEAR(left, right, 10);
  // The text box at the bottom, with the name and the line in white on it.
  EXPECT_LT(scene.Brightness(0, kH - 40, 60, kH), 40);
  EXPECT_GT(scene.Bright(cx - 360, kH / 2 + 110, cx - 360 + 80, kH / 2 + 132, 200), 20);   // the name
  EXPECT_GT(scene.Bright(cx - 360, kH / 2 + 160, cx - 360 + 320, kH / 2 + 182, 200), 100);  // the line

  // The second line: the composed background, cut to at once by Accel.
  Frame(true);
  Frame(false);
  for (int i = 0; i < 12; ++i) Frame(false);
  Frame(true);
  for (int i = 0; i < 20; ++i) Frame(false);
  ASSERT_EQ(StoryPlayer.line, 1);
  ASSERT_EQ(StoryPlayer.currentBackground, 3);
  const Shot composed = GrabScreenshot(kW, kH, "story_scene_composed");
  const Rgb corner = composed.Mean(10, 10, 100, 60);
  EXPECT_GT(corner.r, 60);
  EXPECT_GT(corner.b, 90);
  EXPECT_LT(corner.g, 50);
  // The rings turn about the centre: yellow and cyan pixels around it.
  const int rings = composed.Count(cx - 240, kH / 2 - 240, cx + 240, kH / 2 + 240, [](const unsigned char* p) {
    return (p[0] > 180 && p[1] > 150 && p[2] < 140) || (p[0] < 140 && p[1] > 160 && p[2] > 180);
  });
  EXPECT_GT(rings, 2000);
  StorySceneEnd();
  ShutdownKit();
  KitSetHeadless(true);
}

}  // namespace story_scene_test
