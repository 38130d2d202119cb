// The tuning and maintenance shops after a race: the whole program on the
// headless kit with the race fixture packs. A scripted player with a car tuned
// 3/3/3 runs a time attack from the main menu, goes through the result pages
// and on the after-race menu picks Tuning (page states 6 and 7): Power 3 to 4
// is bought and Brake hands back to the menu (page 5, undecided, cursor 0).
// Then Maintenance (8 and 9): not due, Accel is refused, Brake hands back.
// Retry passes through the handling setting and races again: the second
// round has Power 4. Then Course select, Brake, the main menu, and the window
// closes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/course_select.h"
#include "frontend/main_menu.h"
#include "frontend/setting.h"
#include "frontend/title.h"
#include "game/program.h"
#include "garage/tuning_shop.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/after_race_menu.h"
#include "race_view/result_pages.h"
#include "tests/e2e/walk_helpers.h"
#include "tests/support/pack_builder.h"
#include "tests/support/program_fixture.h"
#include "tests/support/race_fixture.h"
#include "tests/support/test_support.h"
#include "tools/race/race_runner.h"

namespace after_race_tuning_test {

using mvkr_test::kFontFile;

struct Walk {
  bool inRace = false;
  bool driving = false;
  LineDriver driver;
  std::vector<int> roundPower;   // Power of each round as the race set it up
  int tuningDone = 0;            // 1 bought, 2 left
  int maintenanceDone = 0;       // 1 refused, 2 left
  std::vector<int> pagesSeen;    // page states 6..9 in order of first sight
  std::vector<int> handBacks;    // page * 100 + decided * 10 + cursor after each leave
  bool retried = false;
  bool backToSelect = false;
  bool mainMenuAgain = false;
  int lastPage = -1;
  // The close walk: the window closes this many frames after the Accel of
  // the after-race purchase.
  int closeAfter = -1;
  int accelFrame = -1;
  std::string fileAtAccel;
};
Walk W;
int g_lastBits = 0;

using mvkr_test::Key;

void CountedRace() {
  W.inRace = true;
  DefaultOuterLoop.runRaceSession();
  W.inRace = false;
}

int ShopInput(bool tuning) {
  const TuningShopStateRecord& t = TuningShopState;
  if (t.flowState != 1 || t.anim.slide < 0 || t.purchaseState != 0) return 0;
  int& done = tuning ? W.tuningDone : W.maintenanceDone;
  if (done == 0) {
    done = 1;
    if (tuning) {
      W.accelFrame = KitHeadlessFrameIndex();
      W.fileAtAccel = ReadWholeFile(ProfileFileName);
    }
    return Key(ActionAccel);  // Power 3 -> 4; maintenance not due: refused
  }
  done = 2;
  return Key(ActionBrake);
}

int Decide() {
  const int accel = Key(ActionAccel), right = Key(ActionRight), brake = Key(ActionBrake);
  if (CourseSelectScreen.initialised) {
    if (W.backToSelect) {
      if (CourseSelect.step == 0 && CourseSelectScreen.anim.slide >= 0) return brake;
      return 0;
    }
    if (CourseSelect.step <= 2 && CourseSelectScreen.anim.slide < 0) return 0;
    return CourseSelect.step <= 4 ? accel : 0;
  }
  if (W.backToSelect) {
    if (MainMenu.initialised && MainMenu.decision == 0) {
      W.mainMenuAgain = true;
      KitHeadlessRequestClose();
    }
    return 0;
  }
  const int page = W.inRace ? ResultPageState.pageState : -1;  // a closed run leaves its page behind
  if (page >= ResultPageRun && page <= ResultPageRecord) return accel;
  if (page == ResultPageTuning) return ShopInput(true);
  if (page == ResultPageMaintenance) return ShopInput(false);
  if (page == ResultPageSetting) return SettingState.slide < -50 ? 0 : accel;
  if (page == ResultPageMenu) {
    if (ResultPageState.countdown > 0 || ResultMenu.decided || ResultMenu.slide < 0) return 0;
    int target = 1;  // the course select, after the retried round
    if (W.tuningDone < 2)
      target = ResultMenuCursorTuning;
    else if (W.maintenanceDone < 2)
      target = ResultMenuCursorMaintenance;
    else if (!W.retried)
      target = 0;
    if (ResultMenu.cursor != target) return right;
    if (target == 0) W.retried = true;
    if (target == 1) W.backToSelect = true;
    return accel;
  }
  if (Caution.phase < 5 || Title.phase == 0) return accel;
  if (Title.phase == 1) return Title.boxOpening == 0 && Title.cursor == 0 ? accel : 0;
  if (MainMenu.decision != 0) return 0;
  return MainMenu.mode != ModeTimeAttack ? right : accel;
}

// Puts back what a run leaves in the static records, for the tests after it.
void ForgetTheRun() {
  ResultPageState = ResultPageStateRecord{};
  TuningShopState = TuningShopStateRecord{};
  FramePacer = FramePacerState{};
  ImagePack.Close();
  ModelPack.Close();
  SoundPack.Close();
  KitHeadlessFullReset();
}

// Writes the packs and the profile, as a fresh start finds them: a car tuned 3/3/3, maintenance not due.
void SetUpWorld(const std::string& dir) {
  // What an earlier run closed mid-way leaves in the static records.
  ResultPageState = ResultPageStateRecord{};
  TuningShopState = TuningShopStateRecord{};
  FramePacer = FramePacerState{};  // the headless clock starts again from 0
  PackFiles image = RaceFixtureImageFiles();
  image.push_back({"msgothic.ttc", ReadWholeFile(kFontFile)});
  WriteTestPack(dir, "0001.mvkr", image);
  WriteTestPack(dir, "0002.mvkr", RaceFixtureModelFiles());
  WriteTestPack(dir, "0003.mvkr", RaceFixtureSoundFiles());
  OpenPacks();
  DefaultProfile();
  Profile.registered = 1;
  Profile.driPoints = 50000;
  GarageCar& car = Profile.garage[Profile.selectedCar];
  car.powerLevel = car.steerLevel = car.bodyLevel = 3;
  car.handlingSetting = 7;
  car.maintenanceDistance = 400;
}

// One frame's input: the race driven along its line, everything else by Decide.
void Hook(int frame) {
  if (frame > 90000 || (W.accelFrame >= 0 && W.closeAfter >= 0 && frame >= W.accelFrame + W.closeAfter + 1)) {
    if (frame == 90001) ADD_FAILURE() << "stalled at page " << ResultPageState.pageState;
    KitHeadlessRequestClose();
    return;
  }
  const int page = ResultPageState.pageState;
  if (W.inRace) {
    if (page >= ResultPageTuningStart && page <= ResultPageMaintenance &&
        (W.pagesSeen.empty() || W.pagesSeen.back() != page)) {
      W.pagesSeen.push_back(page);
    }
    if (page == ResultPageMenu && W.lastPage >= ResultPageTuningStart && W.lastPage <= ResultPageMaintenance) {
      W.handBacks.push_back(page * 100 + ResultMenu.decided * 10 + ResultMenu.cursor);
    }
    W.lastPage = page;
  }
  if (W.inRace && page == 0) {
    if (!W.driving) {
      W.driving = true;
      W.roundPower.push_back(RaceSettings.powerLevel);
      W.driver = LineDriver{};
    }
    if (W.driver.points < 2) W.driver.Begin();
    const RaceScriptEntry in = W.driver.Inputs(frame);
    KitHeadlessScriptPad(frame, in.bits, in.stickX, 0);
    return;
  }
  W.driving = false;
  const int bits = g_lastBits == 0 ? Decide() : 0;
  g_lastBits = bits;
  KitHeadlessScriptPad(frame, bits, 0, 0);
}

TEST(AfterRaceTuning, TheMenuRunsBothShopsAndARetryRacesWithTheNewLevel) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  const ProgramStateScope program;
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  SetUpWorld(dir.path);
  ASSERT_EQ(SaveProfile(), 0);

  W = Walk{};
  g_lastBits = 0;
  OuterLoop = DefaultOuterLoop;
  OuterLoop.runRaceSession = CountedRace;
  KitHeadlessSetFrameHook(Hook);
  const int result = WinMain(nullptr, nullptr, nullptr, 0);
  KitHeadlessSetFrameHook({});
  OuterLoop = DefaultOuterLoop;
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(W.mainMenuAgain);
  EXPECT_EQ(W.pagesSeen, (std::vector<int>{6, 7, 8, 9}));
  EXPECT_EQ(W.handBacks, (std::vector<int>{500, 500}));  // page 5, undecided, cursor 0
  EXPECT_EQ(W.roundPower, (std::vector<int>{3, 4}));
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.garage[Profile.selectedCar].powerLevel, 4);
  EXPECT_EQ(Profile.tunesBought, 1);
  EXPECT_EQ(TuningShopState.loaded, 0);
  ForgetTheRun();
}

// The window closes in the frame after the Accel of Power 3 -> 4 and in the
// middle of the effect: the file holds the purchase whole, and the shop's
// End has run with the result pages'.
TEST(AfterRaceTuning, AWindowClosedMidPurchaseLeavesAWholeFile) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  const ProgramStateScope program;
  for (int after : {0, 60}) {
    SCOPED_TRACE(after);
    TempDir dir;
    ScopedWorkingDir cwd(dir.path);
    ResetProgramState();
    SetUpWorld(dir.path);
    ASSERT_EQ(SaveProfile(), 0);
    W = Walk{};
    W.closeAfter = after;
    g_lastBits = 0;
    OuterLoop = DefaultOuterLoop;
    OuterLoop.runRaceSession = CountedRace;
    KitHeadlessSetFrameHook(Hook);
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    KitHeadlessSetFrameHook({});
    OuterLoop = DefaultOuterLoop;
    ASSERT_GE(W.accelFrame, 0);
    EXPECT_EQ(TuningShopState.loaded, 0);
    EXPECT_GE(TuningShopState.purchaseState, 3);
    const std::string fileAfter = ReadWholeFile(ProfileFileName);
    DefaultProfile();
    ASSERT_EQ(LoadProfile(), 0);
    const int points = Profile.driPoints, power = Profile.garage[Profile.selectedCar].powerLevel;
    const bool bought = power == 4 && Profile.tunesBought == 1;
    EXPECT_TRUE(fileAfter == W.fileAtAccel || bought);
    if (bought) {
      // The payment came with the level: the points are those at the Accel less the price.
      int pointsAtAccel = 0;
      ASSERT_GE(W.fileAtAccel.size(), 0x1Cu);
      std::memcpy(&pointsAtAccel, W.fileAtAccel.data() + 0x18, sizeof pointsAtAccel);  // DriPoints
      EXPECT_EQ(points, pointsAtAccel - 10500);
    } else {
      EXPECT_EQ(power, 3);
    }
    ForgetTheRun();
  }
}

}  // namespace after_race_tuning_test
