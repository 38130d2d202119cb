// A race driven from the main menu: the whole program on the headless kit
// with the race fixture packs; a scripted player picks Time Attack, the race
// runs on course 0, the player goes through the result pages and picks Mode
// select on the after-race menu, which hands back to the main menu, where the
// window closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "frontend/main_menu.h"
#include "frontend/title.h"
#include "game/program.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/after_race_menu.h"
#include "race_view/result_pages.h"
#include "tests/support/pack_builder.h"
#include "tests/support/race_fixture.h"
#include "tests/support/test_support.h"
#include "tools/race/race_runner.h"

namespace {

const char* const kFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

int g_races = 0;
int g_lastBits = 0;
int g_raceTime = 0;
bool g_inRace = false;
LineDriver g_driver;

void CountedRace() {
  g_inRace = true;
  g_driver = LineDriver{};
  DefaultOuterLoop.runRaceSession();
  g_inRace = false;
  ++g_races;
  g_raceTime = RaceTimers.totalMs;
}

// One press per two frames of whatever leads on: through the caution pages
// and the title to the main menu, round the wheel to Time Attack, through the
// result pages to the after-race menu's Mode select, and once the race is
// over, close the window. The race itself is driven along the course's line.
int Decide() {
  const int accel = 1 << ActiveKeyBindings[ActionAccel];
  const int right = 1 << ActiveKeyBindings[ActionRight];
  if (g_races > 0) {
    KitHeadlessRequestClose();
    return 0;
  }
  const int page = ResultPageState.pageState;
  if (page >= ResultPageRun && page <= ResultPageRecord) return accel;
  if (page == ResultPageMenu) {
    if (ResultPageState.countdown > 0 || ResultMenu.decided || ResultMenu.slide < 0) return 0;
    return ResultMenu.cursor < 2 ? right : accel;  // bar 2: back to the main menu
  }
  if (Caution.phase < 5 || Title.phase == 0) return accel;
  if (Title.phase == 1) return Title.boxOpening == 0 && Title.cursor == 0 ? accel : 0;
  if (MainMenu.decision != 0) return 0;
  return MainMenu.mode != ModeTimeAttack ? right : accel;
}

TEST(RaceFromMenu, TimeAttackLeadsIntoARaceAndBackToTheMenu) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  KitSetHeadless(true);
  KitHeadlessFullReset();
  PackFiles image = RaceFixtureImageFiles();
  image.push_back({"msgothic.ttc", ReadWholeFile(kFontFile)});
  WriteTestPack(dir.path, "0001.mvkr", image);
  WriteTestPack(dir.path, "0002.mvkr", RaceFixtureModelFiles());
  WriteTestPack(dir.path, "0003.mvkr", RaceFixtureSoundFiles());
  OpenPacks();
  DefaultProfile();
  Profile.registered = 1;
  ASSERT_EQ(SaveProfile(), 0);

  OuterLoop = DefaultOuterLoop;
  OuterLoop.runRaceSession = CountedRace;
  g_races = 0;
  g_lastBits = 0;
  KitHeadlessSetFrameHook([](int frame) {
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
  // The time attack beat the car's default record: the record book holds the race time.
  ASSERT_GT(g_raceTime, 0);
  DefaultSystemRecord();
  ASSERT_EQ(LoadSystemRecord(), 0);
  EXPECT_EQ(FindTimeRecord(0, 0, Profile.selectedCar)->total, g_raceTime);
  KitHeadlessFullReset();
}

}  // namespace
