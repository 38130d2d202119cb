// A story race through the whole program on the headless kit: the outer
// loop's race hook gives the time attack's race the demo chapter (race
// chapter 1, episode 1). After the loading screen the scene before the race
// plays (Accel steps through it, Brake on its third line ends it), the race
// runs and is won, the scene after it plays the race's music (BGM 9) to its
// end, and the after-race menu goes back to the mode's select screen, which
// hands over the next race. That one is lost: no scene follows it; the
// after-race menu goes back to the select screen again, and when that asks
// for a third race the window closes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "game/program.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "frontend/course_select.h"
#include "frontend/main_menu.h"
#include "game/story_scene.h"
#include "frontend/title.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/race_frame.h"
#include "game/race_session.h"
#include "race/race_settings.h"
#include "race_view/after_race_menu.h"
#include "race_view/race_sounds.h"
#include "race_view/result_pages.h"
#include "tests/e2e/walk_helpers.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/program_fixture.h"
#include "tests/support/race_fixture.h"
#include "tests/support/test_support.h"
#include "tools/datagen/story_texts.h"
#include "tools/datagen/texts.h"
#include "tools/race/race_runner.h"

namespace story_race_test {

using mvkr_test::kFontFile;

struct SceneSeen {
  int count = 0;
  int endLine = -1;       // the line on screen when the scene ended
  int lastLine = -1;
  bool raceMusic = false;  // the race's music played during the scene
};

int g_races = 0;
int g_lastBits = 0;
bool g_inRace = false;
int g_sceneHandle = -1;  // the text box of the scene on screen, to tell scenes apart
SceneSeen g_scenes[2][2];  // by race, by part
LineDriver g_driver;

void StoryRace() {
  // The mode's select screen has handed over a third race: enough.
  if (g_races >= 2) {
    ++g_races;
    KitHeadlessRequestClose();
    return;
  }
  RaceRequest.storyChapter = 1;
  RaceRequest.storyEpisode = 1;
  RaceRequest.bgmAlbum = 0;
  RaceRequest.bgmTrack = 1;
  // The second race cannot beat the record: it is lost.
  if (g_races == 1) {
    const int fastest[5] = {1, 1, 0, 0, 0};
    StoreTimeRecord(0, 0, Profile.selectedCar, fastest);
  }
  g_inRace = true;
  g_driver = LineDriver{};
  DefaultOuterLoop.runRaceSession();
  g_inRace = false;
  ++g_races;
}

// The pad during a scene: Accel once per two frames through the lines; in
// the first race's scene before the race, Brake on line 2 once it is shown.
int SceneInput() {
  const StoryPlayerState& p = StoryPlayer;
  const bool brakeHere = g_races == 0 && p.part == 0 && p.line == 2;
  if (g_lastBits != 0) return 0;
  if (!brakeHere) return 1 << ActiveKeyBindings[ActionAccel];
  return p.typed >= StoryTextBytes && p.pause == 0 ? 1 << ActiveKeyBindings[ActionBrake] : 0;
}

int Decide() {
  const int accel = 1 << ActiveKeyBindings[ActionAccel];
  const int right = 1 << ActiveKeyBindings[ActionRight];
  const int page = ResultPageState.pageState;
  if (page >= ResultPageRun && page <= ResultPageRecord) return accel;
  if (page == ResultPageMenu) {
    // A story time attack that was not retired offers Next: back to the mode's select.
    // Once decided, the time attack's course select runs: Accel through it.
    if (ResultMenu.decided) return accel;
    if (ResultPageState.countdown > 0 || ResultMenu.slide < 0) return 0;
    return ResultMenu.cursor == 0 ? accel : 0;
  }
  if (Caution.phase < 5 || Title.phase == 0) return accel;
  if (Title.phase == 1) return Title.boxOpening == 0 && Title.cursor == 0 ? accel : 0;
  // In the course select: Accel through course 0, forward, by day.
  if (MainMenu.decision != 0) return MainMenu.mode == ModeTimeAttack && CourseSelect.step >= 0 ? accel : 0;
  return MainMenu.mode != ModeTimeAttack ? right : accel;
}

void WatchScene() {
  const StoryPlayerState& p = StoryPlayer;
  if (!g_inRace || p.textBox == -1 || g_races > 1) return;
  SceneSeen& seen = g_scenes[g_races][p.part & 1];
  if (p.textBox != g_sceneHandle) {
    g_sceneHandle = p.textBox;
    ++seen.count;
  }
  seen.lastLine = p.lastLine;
  if (StorySceneDone == 1 && seen.endLine < 0) seen.endLine = p.line;
  if (IsSoundActive(RaceSounds.raceBgm) == 1) seen.raceMusic = true;
}

PackFiles StoryPictures() {
  PackFiles files = {{"RESULTback.png", SolidPng(16, 16, 0x102040C0)},
                     {"Graph_Effect_Aura.png", SolidPng(8, 8, 0xFFFFFF80)}};
  for (int n : {1, 3, 8, 990, 991, 992, 993}) {
    char name[32];
    std::snprintf(name, sizeof name, "StoryBack_%02d.png", n);
    files.push_back({name, SolidPng(16, 16, 0x305070FF)});
  }
  for (int id : {2, 4, 7, 9, 17})
    for (int e = 0; e < StoryExpressionCount; ++e) {
      char name[40];
      StoryCharacterFileName(name, sizeof name, id, e);
      files.push_back({name, SolidPng(8, 16, 0xC0A080FF)});
    }
  for (const char* name : {"Story01-01-00.txt", "Story01-01-01.txt"}) {
    ManifestEntry e;
    e.bareName = name;
    std::string utf8, error, bytes;
    EXPECT_TRUE(MakeStoryText(e, utf8, error)) << error;
    EXPECT_TRUE(ToGameText(utf8, bytes));
    files.push_back({name, bytes});
  }
  return files;
}

TEST(StoryRace, TheDemoChapterFramesAWonRaceAndOnlyPrecedesALostOne) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  const ProgramStateScope program;
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  PackFiles image = RaceFixtureImageFiles();
  image.push_back({"msgothic.ttc", ReadWholeFile(kFontFile)});
  for (auto& f : StoryPictures()) image.push_back(f);
  PackFiles sounds = RaceFixtureSoundFiles();
  sounds.push_back({"Fantastic Drive.ogg", ToneWav(20000, 330)});
  sounds.push_back({"earthtremor.ogg", ToneWav(6000, 60)});
  WriteTestPack(dir.path, "0001.mvkr", image);
  WriteTestPack(dir.path, "0002.mvkr", RaceFixtureModelFiles());
  WriteTestPack(dir.path, "0003.mvkr", sounds);
  OpenPacks();
  DefaultProfile();
  Profile.registered = 1;
  ASSERT_EQ(SaveProfile(), 0);

  OuterLoop = DefaultOuterLoop;
  OuterLoop.runRaceSession = StoryRace;
  g_races = 0;
  g_lastBits = 0;
  g_sceneHandle = -1;
  for (auto& race : g_scenes)
    for (SceneSeen& s : race) s = SceneSeen{};
  KitHeadlessSetFrameHook([](int frame) {
    // A run that loses its way ends instead of hanging.
    if (frame > 60000) KitHeadlessRequestClose();
    WatchScene();
    int bits = 0;
    if (g_inRace && StoryPlayer.textBox != -1) {
      bits = SceneInput();
    } else if (g_inRace && ResultPageState.pageState == 0) {
      if (g_driver.points < 2) g_driver.Begin();
      const RaceScriptEntry in = g_driver.Inputs(frame);
      KitHeadlessScriptPad(frame, in.bits, in.stickX, 0);
      g_lastBits = 0;
      return;
    } else {
      bits = g_lastBits == 0 ? Decide() : 0;
    }
    g_lastBits = bits;
    KitHeadlessScriptPad(frame, bits, 0, 0);
  });
  const int result = WinMain(nullptr, nullptr, nullptr, 0);
  KitHeadlessSetFrameHook({});
  OuterLoop = DefaultOuterLoop;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(g_races, 3);  // two races, then the select screen's next request

  // The first race: the scene before it ended by Brake on line 2, the scene
  // after it ran to its last line with the race's music.
  const SceneSeen& before = g_scenes[0][0];
  const SceneSeen& after = g_scenes[0][1];
  EXPECT_EQ(before.count, 1);
  EXPECT_EQ(before.endLine, 2);
  EXPECT_GT(before.lastLine, 2);
  EXPECT_FALSE(before.raceMusic);  // the scene before the race has a story track
  EXPECT_EQ(after.count, 1);
  EXPECT_GT(after.lastLine, 0);
  EXPECT_EQ(after.endLine, after.lastLine);
  EXPECT_TRUE(after.raceMusic);
  // The second race, lost: its scene before it, none after.
  EXPECT_EQ(g_scenes[1][0].count, 1);
  EXPECT_EQ(g_scenes[1][0].endLine, g_scenes[1][0].lastLine);
  EXPECT_EQ(g_scenes[1][1].count, 0);
  // Every scene was let go of, and the race's music with the session.
  EXPECT_EQ(StoryPlayer.textBox, -1);
  EXPECT_EQ(StoryPlayer.bgmSound, -1);
  EXPECT_EQ(IsSoundActive(RaceSounds.raceBgm), -1);
  KitHeadlessFullReset();
}

}  // namespace story_race_test
