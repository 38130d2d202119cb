// The result pages drawn by the real renderer from the demo data packs, in a
// window under Xvfb: page 1 of a challenge race lost to a rival (header,
// banner, race time, the partner's VS comment), the points page after the
// count, and the after-race menu; then the pages of a time attack (the
// section times, the points, the mileage) with their labels beside the
// values. The shots go to the build folder (screenshots/) for a person to
// look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/button_guide.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/renderer.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/after_race_menu.h"
#include "race_view/banners.h"
#include "race_view/hud.h"
#include "race_view/race_sounds.h"
#include "race_view/result_pages.h"
#include "tests/screenshot/shot.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace result_pages_test {

constexpr int kW = 960, kH = 540;

int g_frame = 0;
int g_timeAttack = 0;

// One race frame of the pages over a black scene, with Accel held or not.
void Frame(bool accel) {
  PumpMessages();
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  const int code = RaceSettings.raceKeys[RaceKeyAccel];
  Input.hold[code] = accel ? Input.hold[code] + 1 : 0;
  RaceTimers.framesSinceResult = g_frame;
  StepResultPagesGate();
  RunResultPages(g_timeAttack, g_timeAttack ? RaceWin : RaceLose, g_frame, 0, 0);
  if (RaceSettings.endState == RaceEndMenuReached) RaceSettings.endState = RaceEndSaved;
  PresentFrame();
  ++g_frame;
}

TEST(ResultPagesScreens, FirstPagePointsPageAndMenu) {
  const char* bin = std::getenv("MVKR_BINARY_DIR");
  if (!bin || !fs::exists(fs::path(bin) / "game" / "0001.mvkr")) GTEST_SKIP() << "no demo data packs";
  TempDir dir;
  for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"})
    fs::copy_file(fs::path(bin) / "game" / pack, fs::path(dir.path) / pack);
  ScopedWorkingDir cwd(dir.path);

  KitSetHeadless(false);
  OpenPacks();
  DefaultProfile();
  DefaultSystemRecord();
  Profile.registered = 1;
  Profile.driPoints = 123456;
  Profile.partner = 0;  // no partner: partner 3 comments
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  ASSERT_EQ(InstallGameFont(), 0);
  DigitFontsLoad();
  LoadMenuBackdrop(0);
  CountLogoLoad();

  // A challenge race on course 0 lost to rival 5 (a character).
  RaceSettings = RaceSettingsRecord{};
  RaceSettings.course = 0;
  RaceSettings.carId = Profile.selectedCar;
  RaceSettings.driPointsAfter = Profile.driPoints;
  RaceSettings.deadZone = 0.35f;
  CopyRaceKeys(Profile.keyBindings, RaceSettings.raceKeys);
  OpponentDriver = OpponentDriverRecord{};
  OpponentDriver.characterId = 5;
  OpponentDriver.genericDriver = 0;
  OpponentDriver.level = 4;
  PlayerCar = PlayerCarRecord{};
  PlayerCar.boostMeter = 420;
  PlayerCar.topShownSpeed = 187;
  PlayerCar.shiftScoreShown = 33;
  PlayerCar.mileage = 52;
  RaceTimers = RaceTimersRecord{};
  RaceTimers.totalMs = 154321;
  RaceTimers.sectionMs[0] = 40000;
  RaceResult = RaceLose;
  AfterRaceAction = 0;
  Input = KeyHoldCounters{};
  RaceSoundRequests = RaceSoundRequestRecord{};
  ResultInit();

  // The goal effects, then page 1 until its header and the page are in.
  g_frame = 0;
  g_timeAttack = 0;
  while (g_frame <= 661 + 40) Frame(false);
  ASSERT_EQ(ResultPageState.pageState, ResultPageRun);
  ASSERT_EQ(ResultPageState.headerSlide, 0);
  ASSERT_EQ(ResultPageState.pageSlide, 0);
  Shot first = GrabScreenshot(kW, kH, "result_page1");
  // The challenge header's band, top left under the ticker's strip, tinted yellow.
  const Rgb band = first.Mean(0, 40, 300, 80);
  EXPECT_GT(band.r, 40.0);
  EXPECT_GT(band.r, band.b + 25.0);
  EXPECT_GT(band.g, band.b + 25.0);
  // The RESULT logo and the race time (page centre, above the comment).
  EXPECT_GT(first.Bright(90, 20, 210, 80, 150), 200);
  EXPECT_GT(first.Bright(kW / 2 - 130, kH / 2 - 20, kW / 2 + 150, kH / 2 + 30, 120), 300);
  // The VS comment box below it: the rival's bust-up at its left, its four
  // white lines of text.
  const Rgb bust = first.Mean(kW / 2 - 250, kH / 2 + 110, kW / 2 - 170, kH / 2 + 160);
  EXPECT_GT(bust.r + bust.g + bust.b, 150.0);
  EXPECT_GT(first.Bright(kW / 2 - 150, kH / 2 + 45, kW / 2 + 250, kH / 2 + 135, 200), 300);
  // Nothing is drawn in the bottom middle but the button guide's bar.
  EXPECT_LT(first.Mean(kW / 2 - 60, kH - 80, kW / 2 + 60, kH - 60).r, 60.0);

  // Points page: leave page 1, let the award count over.
  Frame(true);
  Frame(false);
  ASSERT_EQ(ResultPageState.pageState, ResultPagePoints);
  for (int i = 0; i < 60 + 200 && ResultPageState.totalPoints > 0; ++i) Frame(false);
  for (int i = 0; i < 40; ++i) Frame(false);
  ASSERT_EQ(ResultPageState.totalPoints, 0);
  ASSERT_GT(ResultPageState.shownDriPoints, 123456 + 750 + 420 + 187 + 33 - 1);
  Shot points = GrabScreenshot(kW, kH, "result_points");
  // The total panel (right, above the centre) and the DriPoints counter
  // (right, below the centre) with its digits.
  EXPECT_GT(points.Bright(kW / 2 + 120, kH / 2 - 110, kW / 2 + 420, kH / 2 + 10, 150), 200);
  EXPECT_GT(points.Bright(kW / 2 + 140, kH / 2 + 75, kW / 2 + 370, kH / 2 + 125, 150), 300);
  // The normal and special point panels on the left.
  const Rgb left = points.Mean(40, kH / 2 - 120, 420, kH / 2 + 120);
  EXPECT_GT(left.r + left.g + left.b, 40.0);

  // Through the record page to the menu, slid in.
  for (int i = 0; i < 600 && ResultPageState.pageState != ResultPageMenu; ++i) Frame(i % 2 == 0);
  ASSERT_EQ(ResultPageState.pageState, ResultPageMenu);
  for (int i = 0; i < 60; ++i) Frame(false);
  ASSERT_EQ(ResultMenu.layout, ResultMenuNext);
  ASSERT_GE(ResultMenu.slide, 0);
  Shot menu = GrabScreenshot(kW, kH, "result_menu");
  // The three bars along y = h - 150, the selected one (Next) largest.
  const int y = kH - 150;
  const Rgb next = menu.Mean(250 - 80, y - 30, 250 + 80, y + 30);
  const Rgb tuning = menu.Mean(450 - 40, y + 85, 450 + 40, y + 115);  // zoom 0.3, stepped down
  EXPECT_GT(next.r + next.g + next.b, 150.0);
  EXPECT_GT(tuning.r + tuning.g + tuning.b, 60.0);
  // The selection frame pulses red: its outline has more red than blue.
  const Rgb frame = menu.Mean(250 - 140, y - 60, 250 + 140, y - 52);
  EXPECT_GT(frame.r, frame.b + 20.0);
  // The description line in white beside the bars.
  EXPECT_GT(menu.Bright(550, y - 30, 800, y - 10, 200), 100);
  EXPECT_EQ(AfterRaceAction, 0);

  ResultEnd();
  DeleteAllImages();
  ClearImageRegistry();
  ShutdownKit();
}

TEST(ResultPagesScreens, TimeAttackSectionsPointsAndMileageBesideTheirLabels) {
  const char* bin = std::getenv("MVKR_BINARY_DIR");
  if (!bin || !fs::exists(fs::path(bin) / "game" / "0001.mvkr")) GTEST_SKIP() << "no demo data packs";
  TempDir dir;
  for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"})
    fs::copy_file(fs::path(bin) / "game" / pack, fs::path(dir.path) / pack);
  ScopedWorkingDir cwd(dir.path);

  KitSetHeadless(false);
  OpenPacks();
  DefaultProfile();
  DefaultSystemRecord();
  Profile.registered = 1;
  Profile.driPoints = 123456;
  GarageCar& car = Profile.garage[Profile.selectedCar];
  car.totalDistance = 123456;
  car.maintenanceDistance = 4321;
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  ASSERT_EQ(InstallGameFont(), 0);
  DigitFontsLoad();
  LoadMenuBackdrop(0);
  CountLogoLoad();

  // A time attack on course 0 that beats the best of all cars.
  RaceSettings = RaceSettingsRecord{};
  RaceSettings.timeAttack = 1;
  RaceSettings.course = 0;
  RaceSettings.carId = Profile.selectedCar;
  RaceSettings.driPointsAfter = Profile.driPoints;
  RaceSettings.deadZone = 0.35f;
  CopyRaceKeys(Profile.keyBindings, RaceSettings.raceKeys);
  OpponentDriver = OpponentDriverRecord{};
  PlayerCar = PlayerCarRecord{};
  PlayerCar.mileage = 5234;
  RaceTimers = RaceTimersRecord{};
  RaceTimers.totalMs = 188888;
  for (int& t : RaceTimers.sectionMs) t = 47222;
  RaceHud = RaceHudStateRecord{};
  RaceHud.overallBest = TimeRecord{199999, {49999, 49999, 49999, 49999}};
  RaceResult = RaceWin;
  AfterRaceAction = 0;
  Input = KeyHoldCounters{};
  RaceSoundRequests = RaceSoundRequestRecord{};
  ResultInit();

  g_frame = 0;
  g_timeAttack = 1;
  for (int i = 0; i < 1200 && !(ResultPageState.pageState == ResultPageRun && ResultPageState.pageSlide == 0 &&
                                ResultPageState.headerSlide == 0);
       ++i)
    Frame(false);
  for (int i = 0; i < 30; ++i) Frame(false);
  ASSERT_EQ(ResultPageState.pageState, ResultPageRun);
  Shot first = GrabScreenshot(kW, kH, "result_ta_page1");
  // The four section rows, and the table's label in its left column beside them.
  // (A faster time blinks from white to yellow.)
  auto lit = [](const unsigned char* p) { return p[0] > 150 && p[1] > 150; };
  EXPECT_GT(first.Count(kW / 2 - 150, kH / 2 - 26, kW / 2 + 60, kH / 2 + 100, lit), 300) << "the sections";
  EXPECT_GT(first.Bright(kW / 2 - 212, kH / 2 + 8, kW / 2 - 156, kH / 2 + 62, 150), 30) << "the label";

  Frame(true);
  Frame(false);
  ASSERT_EQ(ResultPageState.pageState, ResultPagePoints);
  for (int i = 0; i < 400 && ResultPageState.totalPoints > 0; ++i) Frame(false);
  for (int i = 0; i < 40; ++i) Frame(false);
  Shot points = GrabScreenshot(kW, kH, "result_ta_points");
  // The DriPoints counter's digits, its label above them.
  EXPECT_GT(points.Bright(kW / 2 + 150, kH / 2 + 84, kW / 2 + 372, kH / 2 + 116, 150), 200) << "the DriPoints";
  EXPECT_GT(points.Bright(kW / 2 + 170, kH / 2 + 40, kW / 2 + 330, kH / 2 + 76, 100), 100) << "its label";

  for (int i = 0; i < 10 && ResultPageState.pageState == ResultPagePoints; ++i) {
    Frame(true);
    Frame(false);
  }
  ASSERT_EQ(ResultPageState.pageState, ResultPageRecord);
  for (int i = 0; i < 60; ++i) Frame(false);
  Shot mileage = GrabScreenshot(kW, kH, "result_ta_mileage");
  // The total distance right in its plate, "TOTAL" left of it; the distance
  // to the maintenance below, "TO MAINTENANCE" left of it.
  const int x = kW / 2 - 200, y = kH / 2 - 50;
  EXPECT_GT(mileage.Bright(x - 50, y + 32, x + 118, y + 64, 150), 200) << "the total";
  EXPECT_GT(mileage.Bright(x - 114, y + 38, x - 56, y + 62, 150), 20) << "TOTAL";
  EXPECT_GT(mileage.Bright(x + 20, y + 70, x + 92, y + 90, 150), 40) << "the distance to the maintenance";
  EXPECT_GT(mileage.Bright(x - 112, y + 80, x + 10, y + 99, 150), 20) << "TO MAINTENANCE";

  ResultEnd();
  DeleteAllImages();
  ClearImageRegistry();
  ShutdownKit();
}

}  // namespace result_pages_test
