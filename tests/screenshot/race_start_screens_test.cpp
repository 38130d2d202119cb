// The race loading screen and the countdown banners drawn by the real
// renderer from the demo data packs, in a window under Xvfb: the loading
// screen once its bands have slid in, "3" at countdown frame 60 and "GO!" at
// frame 240, nothing before frame 41. The shots are written to the build
// folder (screenshots/) for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/renderer.h"
#include "race/opponent.h"
#include "race/race_settings.h"
#include "race_view/banners.h"
#include "race_view/loading_screen.h"
#include "race_view/race_sounds.h"
#include "tests/screenshot/shot.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace race_start_screens_test {

constexpr int kW = 960, kH = 540;

// One frame of the countdown picture for `counter` on a black screen.
void CountdownFrame(int counter) {
  PumpMessages();
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  CountdownBanner(counter, kW, kH);
  PresentFrame();
}

TEST(RaceStartScreens, TheLoadingScreenAndTheCountdownShow) {
  const char* bin = std::getenv("MVKR_BINARY_DIR");
  if (!bin || !fs::exists(fs::path(bin) / "game" / "0001.mvkr")) GTEST_SKIP() << "no demo data packs";
  TempDir dir;
  // Copies: packs are opened for exclusive use, and other tests read the built ones.
  for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"})
    fs::copy_file(fs::path(bin) / "game" / pack, fs::path(dir.path) / pack);
  ScopedWorkingDir cwd(dir.path);

  KitSetHeadless(false);
  OpenPacks();
  DefaultProfile();
  Profile.screenWidth = kW;
  Profile.screenHeight = kH;
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  ASSERT_EQ(InstallGameFont(), 0);
  DigitFontsLoad();

  // The loading screen of a time attack on course 8 by day, once the bands
  // and the BGM plate have slid in (16 passes).
  RaceSettings = RaceSettingsRecord{};
  RaceSettings.course = 8;
  RaceSettings.timeAttack = 1;
  OpponentDriver = OpponentDriverRecord{};
  RaceSounds = RaceSoundsRecord{};
  RaceLoadInit();
  ASSERT_NE(RaceLoadState.background, -1);
  ASSERT_NE(RaceLoadState.band, -1);
  ASSERT_NE(RaceLoadState.loadText1, -1);
  for (int pass = 0; pass < 20; ++pass) {
    PumpMessages();
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    RaceLoadDraw();
    PresentFrame();
  }
  const Shot loading = GrabScreenshot(kW, kH, "race_loading");
  EXPECT_GT(loading.Brightness(0, 0, kW, kH), 40.0);                                    // the course picture
  EXPECT_GT(loading.Brightness(kW / 2 - 150, kH / 2 + 85, kW / 2 + 150, kH / 2 + 115), 60.0);  // "NOW LOADING"
  EXPECT_GT(loading.Brightness(kW - 380, kH - 80, kW - 20, kH - 20), 50.0);            // the mode logo on its band
  RaceLoadEnd();

  // The countdown on a black screen: nothing at frame 40, "3" settled at
  // frame 60 (alpha 255 from frame 51, 200 pixels down to the centre), and
  // "GO!" at frame 240.
  CountLogoLoad();
  ResetBanners();
  ASSERT_NE(CountLogos.count[2], -1);
  ASSERT_NE(CountLogos.go, -1);
  for (int counter = 0; counter <= 40; ++counter) CountdownFrame(counter);
  const Shot before = GrabScreenshot(kW, kH, "race_countdown_40");
  EXPECT_LT(before.Brightness(0, 0, kW, kH), 1.0);
  for (int counter = 41; counter <= 60; ++counter) CountdownFrame(counter);
  const Shot three = GrabScreenshot(kW, kH, "race_countdown_3");
  EXPECT_GT(three.Brightness(kW / 2 - 60, kH / 2 - 60, kW / 2 + 60, kH / 2 + 60), 60.0);
  EXPECT_LT(three.Brightness(0, 0, 200, 100), 1.0);
  for (int counter = 61; counter <= 240; ++counter) CountdownFrame(counter);
  const Shot go = GrabScreenshot(kW, kH, "race_countdown_go");
  EXPECT_GT(go.Brightness(kW / 2 - 120, kH / 2 - 60, kW / 2 + 120, kH / 2 + 60), 60.0);
  EXPECT_LT(go.Brightness(0, 0, 200, 100), 1.0);
  CountLogoRelease();
  ShutdownKit();
}

}  // namespace race_start_screens_test
