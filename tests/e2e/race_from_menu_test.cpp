// Time attack from the main menu and back: the whole program on the headless
// kit with the race fixture packs. A scripted player with a car tuned 3/3/3
// picks Time Attack, chooses course 0, the second direction and Night in the
// course select, moves the handling setting from 7 to 9, drives the race along
// the course's line, goes through the result pages and picks Course select on
// the after-race menu. The course select opens again with the new time and its
// medal on the record panel; Brake there leads back to the main menu, where
// the window closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/bgm_selector.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "foundation/target_times.h"
#include "frontend/course_select.h"
#include "frontend/course_select_panels.h"
#include "frontend/main_menu.h"
#include "frontend/setting.h"
#include "frontend/title.h"
#include "game/program.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/after_race_menu.h"
#include "race_view/result_pages.h"
#include "tests/e2e/walk_helpers.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/program_fixture.h"
#include "tests/support/race_fixture.h"
#include "tests/support/test_support.h"
#include "tools/race/race_runner.h"

namespace race_from_menu_test {

using mvkr_test::kFontFile;

int g_races = 0;
int g_lastBits = 0;
int g_raceTime = 0;
bool g_inRace = false;
bool g_backToMenu = false;
bool g_mainMenuAgain = false;  // the main menu ran again after Brake on the course step
LineDriver g_driver;
RaceRequestRecord g_request{};
int g_raceHandling = -1;
// What the course select showed when it opened again after the race.
int g_shownBest = -1, g_shownTopCar = -1, g_medalDraws = 0;

void CountedRace() {
  g_request = RaceRequest;
  g_inRace = true;
  g_driver = LineDriver{};
  DefaultOuterLoop.runRaceSession();
  g_inRace = false;
  g_raceHandling = RaceSettings.handlingSetting;
  ++g_races;
  g_raceTime = RaceTimers.totalMs;
}

// The course select's choice: course 0, direction 1, Night, setting 9; after
// the race, a look at the record panel and Brake.
int CourseSelectInput() {
  const int accel = 1 << ActiveKeyBindings[ActionAccel];
  const int right = 1 << ActiveKeyBindings[ActionRight];
  const int brake = 1 << ActiveKeyBindings[ActionBrake];
  const int step = CourseSelect.step;
  if (step <= 2 && CourseSelectScreen.anim.slide < 0) return 0;
  if (g_races > 0) {
    if (step != 0 || CourseSelectFades.panelAlpha < 220) return 0;
    g_shownBest = CourseSelectTimes.best[1].total;
    g_shownTopCar = CourseSelect.topCar[1];
    const int grade = GradeOfRecord(0, 1, Profile.selectedCar);
    const DrawFrame* last = KitDrawLogLastFrame();
    g_medalDraws = 0;
    if (last && grade >= 0) {
      for (const DrawRecord& r : last->records) {
        g_medalDraws += r.op == DrawOp::Image && r.handle == CourseSelectPictures.medals[grade];
      }
    }
    g_backToMenu = true;
    return brake;
  }
  switch (step) {
    case 0: return accel;
    case 1: return RaceRequest.direction != 1 ? right : accel;
    case 2: return RaceRequest.timeOfDay != 1 ? right : accel;
    case 4: return SettingState.value < 9 ? right : accel;
    default: return 0;
  }
}

// One press per two frames of whatever leads on: through the caution pages
// and the title to the main menu, round the wheel to Time Attack, the course
// select, the result pages to the after-race menu's Course select, and once
// back on the main menu, close the window. The race itself is driven along
// the course's line.
int Decide() {
  const int accel = 1 << ActiveKeyBindings[ActionAccel];
  const int right = 1 << ActiveKeyBindings[ActionRight];
  if (CourseSelectScreen.initialised) return CourseSelectInput();
  if (g_backToMenu) {
    if (MainMenu.initialised && MainMenu.decision == 0) {
      g_mainMenuAgain = true;
      KitHeadlessRequestClose();
    }
    return 0;
  }
  const int page = ResultPageState.pageState;
  if (page >= ResultPageRun && page <= ResultPageRecord) return accel;
  if (page == ResultPageMenu) {
    if (ResultPageState.countdown > 0 || ResultMenu.decided || ResultMenu.slide < 0) return 0;
    return ResultMenu.cursor < 1 ? right : accel;  // bar 1: back to the course select
  }
  if (Caution.phase < 5 || Title.phase == 0) return accel;
  if (Title.phase == 1) return Title.boxOpening == 0 && Title.cursor == 0 ? accel : 0;
  if (MainMenu.decision != 0) return 0;
  return MainMenu.mode != ModeTimeAttack ? right : accel;
}

TEST(RaceFromMenu, TimeAttackRunsFromTheCourseSelectIntoARaceAndBack) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  const ProgramStateScope program;
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  PackFiles image = RaceFixtureImageFiles();
  image.push_back({"msgothic.ttc", ReadWholeFile(kFontFile)});
  for (const char* medal : {"Base_R", "Base_S", "Base_A", "Base_B", "Base_C", "Base_Normal"}) {
    image.push_back({std::string(medal) + ".png", SolidPng(8, 8, 0xFFFFFFFFu)});
  }
  WriteTestPack(dir.path, "0001.mvkr", image);
  WriteTestPack(dir.path, "0002.mvkr", RaceFixtureModelFiles());
  WriteTestPack(dir.path, "0003.mvkr", RaceFixtureSoundFiles());
  OpenPacks();
  DefaultProfile();
  Profile.registered = 1;
  GarageCar& car = Profile.garage[Profile.selectedCar];
  car.powerLevel = car.steerLevel = car.bodyLevel = 3;
  car.handlingSetting = 7;
  ASSERT_EQ(SaveProfile(), 0);

  OuterLoop = DefaultOuterLoop;
  OuterLoop.runRaceSession = CountedRace;
  g_races = 0;
  g_lastBits = 0;
  g_backToMenu = false;
  g_mainMenuAgain = false;
  KitHeadlessSetFrameHook([](int frame) {
    if (frame > 60000) {  // a run that stalls ends with what it reached
      if (frame == 60001) {
        ADD_FAILURE() << "stalled: races " << g_races << " course step " << CourseSelect.step << " page "
                      << ResultPageState.pageState << " menu " << MainMenu.decision;
      }
      KitHeadlessRequestClose();
      return;
    }
    if (g_inRace && ResultPageState.pageState == 0) {
      if (g_driver.points < 2) g_driver.Begin();
      const RaceScriptEntry in = g_driver.Inputs(frame);
      KitHeadlessScriptPad(frame, in.bits, in.stickX, 0);
      return;
    }
    const int bits = g_lastBits == 0 ? Decide() : 0;
    g_lastBits = bits;
    KitHeadlessScriptPad(frame, bits, 0, 0);
  });
  const int result = WinMain(nullptr, nullptr, nullptr, 0);
  KitHeadlessSetFrameHook({});
  OuterLoop = DefaultOuterLoop;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(g_races, 1);
  EXPECT_TRUE(g_mainMenuAgain);
  // The race got the choice and the setting, and nothing an earlier mode left.
  EXPECT_EQ(g_request.course, 0);
  EXPECT_EQ(g_request.direction, 1);
  EXPECT_EQ(g_request.timeOfDay, 1);
  EXPECT_EQ(g_request.mode, 1);
  EXPECT_EQ(g_request.network, 0);
  EXPECT_EQ(g_request.startSideSwap, 0);
  EXPECT_EQ(g_request.arcade, 0);
  EXPECT_EQ(g_request.handlingSetting, 9);
  EXPECT_EQ(g_request.bgmTrack, 1);  // course 0's track
  EXPECT_EQ(g_raceHandling, 9);
  // The time attack beat the car's default record: the record book holds the
  // race time and its date, and the course select showed it with its medal.
  ASSERT_GT(g_raceTime, 0);
  EXPECT_EQ(g_shownBest, g_raceTime);
  EXPECT_EQ(g_shownTopCar, Profile.selectedCar);
  EXPECT_GT(g_medalDraws, 0);
  DefaultSystemRecord();
  ASSERT_EQ(LoadSystemRecord(), 0);
  EXPECT_EQ(FindTimeRecord(0, 1, Profile.selectedCar)->total, g_raceTime);
  int date[6] = {};
  LoadDateRecord(date, 0, 1, Profile.selectedCar);
  EXPECT_EQ(date[0], 2026);
  KitHeadlessFullReset();
}

}  // namespace race_from_menu_test
