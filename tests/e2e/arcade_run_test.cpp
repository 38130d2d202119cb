// An arcade run from the main menu: the whole program on the headless kit
// with the race fixture packs and the arcade's pictures. A scripted player
// picks Arcade, moves to route 2 and decides; before every stage the
// next-stage screen runs to its end by itself; each race is won at once
// through the test hook and the player goes through the result pages
// (Next after stages 0..2, Mode select after the last). Back in the arcade
// from the main menu, route 2 shows its boss; the profile file holds the
// clear.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "game/program.h"
#include "foundation/resource_pack.h"
#include "frontend/arcade.h"
#include "frontend/main_menu.h"
#include "frontend/next_stage.h"
#include "frontend/title.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "game/race_session.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"
#include "race_view/after_race_menu.h"
#include "race_view/result_pages.h"
#include "tests/e2e/walk_helpers.h"
#include "tests/support/arcade_fixture.h"
#include "tests/support/pack_builder.h"
#include "tests/support/program_fixture.h"
#include "tests/support/race_fixture.h"
#include "tests/support/test_support.h"

namespace arcade_run_test {

using mvkr_test::kFontFile;

struct RunLog {
  int runs = 0;
  bool inRun = false;
  int lastRaceFrame = 0;
  int lastBits = 0;
  std::vector<int> stagesRaced;  // the race's arcade stage at each forced win
  std::set<int> vsSeen;          // stages whose next-stage screen reached the VS presentation
  int nextStageEnded = 0;        // next-stage screens that reached phase 4
  int lastPhase = -1;
  bool bossShown = false;        // the second visit's panel showed route 2's boss
  int framesOnRoute2 = 0;
};
RunLog L;

void CountedRun() {
  L.inRun = true;
  DefaultOuterLoop.runArcadeStages();
  L.inRun = false;
  ++L.runs;
}

std::string DrawnName(int handle) {
  for (size_t i = ImageRegistry.paths.size(); i-- > 0;) {
    if (*ImageRegistry.slots[i] == handle) {
      const std::string& p = ImageRegistry.paths[i];
      return p.substr(p.rfind('\\') + 1);
    }
  }
  return "";
}

// Inside the run: the next-stage screen needs nothing; a race is won at
// once; the result pages are passed with Accel and the after-race menu's
// first bar is taken (Next, or Mode select after the last stage).
int InRun() {
  const int accel = 1 << ActiveKeyBindings[ActionAccel];
  if (NextStage.phase != L.lastPhase) {
    if (NextStage.phase == 2) L.vsSeen.insert(ArcadeRun.stage);
    if (NextStage.phase == 4) ++L.nextStageEnded;
    L.lastPhase = NextStage.phase;
  }
  const bool raceFrame = RaceTimers.raceFrameCount == L.lastRaceFrame + 1;
  L.lastRaceFrame = RaceTimers.raceFrameCount;
  const int page = ResultPageState.pageState;
  if (page == ResultPageRacing) {
    if (raceFrame && RacePhase == RacePhaseRacing && RaceResult == RaceUndecided) {
      L.stagesRaced.push_back(RaceSettings.arcadeStage);
      RaceResult = RaceWin;
      PlayerCar.goalPasses = PlayerCar.lapsToRun + 1;
    }
    return 0;
  }
  if (page >= ResultPageRun && page <= ResultPageRecord) return accel;
  if (page == ResultPageMenu) {
    if (ResultPageState.countdown > 0 || ResultMenu.decided || ResultMenu.slide < 0) return 0;
    return accel;
  }
  return 0;
}

int Decide() {
  const int accel = 1 << ActiveKeyBindings[ActionAccel];
  const int right = 1 << ActiveKeyBindings[ActionRight];
  if (L.inRun) return InRun();
  if (Caution.phase < 5 || Title.phase == 0) return accel;
  if (Title.phase == 1) return Title.boxOpening == 0 && Title.cursor == 0 ? accel : 0;
  if (ArcadeMenu.arcadeFlag == 1) {
    if (ArcadeMenu.phase != 0 || ArcadeMenu.anim.slide < 0) return 0;
    if (ArcadeMenu.route != 2) return right;
    if (L.runs == 0) return accel;
    // The second visit: look at the panel once it has grown, then close.
    if (RoutePanel.spacing >= 150) {
      for (const DrawRecord& r : KitDrawLogLastFrame()->records)
        if (r.op == DrawOp::Image && DrawnName(r.handle) == "CharaThum_Syouma.png") L.bossShown = true;
    }
    if (++L.framesOnRoute2 > 60) KitHeadlessRequestClose();
    return 0;
  }
  if (MainMenu.decision != 0) return 0;
  return MainMenu.mode != ModeArcade ? right : accel;
}

// The fixture's course 0 under the names of every course (route 2 races
// courses 2, 1 and 3; the results are decided by the hook, so where the
// other courses' grid starts fall does not matter).
void CopyCourseZero(PackFiles& image, PackFiles& models) {
  const char* const stages[] = {"advanced", "Ohtarumi", "usui",  "Akagi",  "shigasaka", "sadamine", "misaka",
                                "Haruna",   "matsuhime", "Tsubaki", "nagao", "yabitsu",  "Hakone"};
  const char* const skies[] = {"RedNightsky.mqo", "BeginnerNightsky.mqo", "AdvancedSky.mqo", "BeginnerSky2.mqo",
                               "Cloudy.mqo", "BeginnerSky.mqo"};
  const char* const lines[] = {"Syayo_Normal.txt", "Syayo_Reverse.txt", "Ohtarumi_Normal.txt", "Ohtarumi_Reverse.txt",
                               "Usui_Down.txt", "Usui_Up.txt"};
  PackFiles extra;
  for (const auto& [name, bytes] : models) {
    if (name.rfind("beginner_", 0) == 0) {
      for (const char* stage : stages) extra.push_back({stage + name.substr(8), bytes});
    } else if (name == "BeginnerSky1.mqo") {
      for (const char* sky : skies) extra.push_back({sky, bytes});
    }
  }
  models.insert(models.end(), extra.begin(), extra.end());
  extra.clear();
  for (const auto& [name, bytes] : image) {
    if (name == "Tensen_Normal.txt" || name == "Tensen_Reverse.txt") {
      const bool reverse = name == "Tensen_Reverse.txt";
      for (int i = reverse ? 1 : 0; i < 6; i += 2) extra.push_back({lines[i], bytes});
    }
  }
  image.insert(image.end(), extra.begin(), extra.end());
}

TEST(ArcadeRun, RouteTwoFromTheMainMenuThroughFourStagesAndBack) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  const ProgramStateScope program;
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  PackFiles image = RaceFixtureImageFiles();
  image.push_back({"msgothic.ttc", ReadWholeFile(kFontFile)});
  for (auto& f : ArcadeFixturePictures()) image.push_back(f);
  PackFiles sounds = RaceFixtureSoundFiles();
  for (auto& f : ArcadeFixtureSounds()) sounds.push_back(f);
  PackFiles models = RaceFixtureModelFiles();
  CopyCourseZero(image, models);
  WriteTestPack(dir.path, "0001.mvkr", image);
  WriteTestPack(dir.path, "0002.mvkr", models);
  WriteTestPack(dir.path, "0003.mvkr", sounds);
  OpenPacks();
  DefaultProfile();
  Profile.registered = 1;
  ASSERT_EQ(SaveProfile(), 0);

  L = RunLog{};
  OuterLoop = DefaultOuterLoop;
  OuterLoop.runArcadeStages = CountedRun;
  KitHeadlessSetFrameHook([](int frame) {
    const int bits = L.lastBits == 0 ? Decide() : 0;
    L.lastBits = bits;
    KitHeadlessScriptPad(frame, bits, 0, 0);
  });
  const int result = WinMain(nullptr, nullptr, nullptr, 0);
  KitHeadlessSetFrameHook({});
  OuterLoop = DefaultOuterLoop;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(L.runs, 1);
  EXPECT_EQ(L.stagesRaced, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(L.vsSeen, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(L.nextStageEnded, 4);
  EXPECT_EQ(ArcadeRun.route, 2);
  EXPECT_GE(ArcadeRun.stage, 100) << "the last stage's Mode select ends the run";
  EXPECT_TRUE(L.bossShown) << "route 2 shows its boss once cleared";
  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.arcadeRecords[Profile.selectedCar].rivalRouteWins[2], 1);
  for (int r = 0; r < ArcadeRouteCount; ++r) {
    if (r != 2) {
      EXPECT_EQ(Profile.arcadeRecords[Profile.selectedCar].rivalRouteWins[r], 0) << r;
    }
  }
  KitHeadlessFullReset();
}

}  // namespace arcade_run_test
