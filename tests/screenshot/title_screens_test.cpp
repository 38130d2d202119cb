// The caution page, the title and the main menu drawn by the real renderer
// from the demo data packs, in a window under Xvfb. The shots are written to
// the build folder (screenshots/) for a person to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/button_guide.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/main_menu.h"
#include "frontend/title.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/renderer.h"
#include "tests/screenshot/shot.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace title_screens_test {

constexpr int kW = 960, kH = 540;

template <class DrawFunction>
void Frame(DrawFunction draw) {
  PumpMessages();
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  UpdateInput();
  draw();
  PresentFrame();
}

TEST(TitleScreens, CautionTitleAndMainMenuShowTheirPicturesAndTexts) {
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
  Profile.registered = 1;
  ChangeWindowMode(1);
  SetWindowCaption("Marivelkaston R");
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  ASSERT_EQ(InstallGameFont(), 0);
  DigitFontsLoad();

  // Caution page: the picture fades in under the first text. The window's
  // clock is the real one, and on a busy machine 40 frames of the software
  // renderer can take longer than the page's 5 s, which would start the
  // page's fade-out: the page's start follows each frame, so the frames
  // alone decide what the shot shows.
  CautionInit();
  for (int i = 0; i < 40; ++i) {
    Frame(CautionFrame);
    Caution.page1Start = GetMillisecondCount();
  }
  Shot caution = GrabScreenshot(kW, kH, "caution");
  EXPECT_GT(caution.Brightness(0, 0, kW, kH), 20.0);
  EXPECT_EQ(Caution.phase, 1);

  // Title: back, logo and the prompt; then the menu box with its three entries.
  DeleteAllImages();
  ClearImageRegistry();
  DigitFontsLoad();
  TitleInit();
  LoadMenuBackdrop(0);
  for (int i = 0; i < 60; ++i) Frame(TitleFrame);
  Shot title = GrabScreenshot(kW, kH, "title");
  EXPECT_GT(title.Brightness(kW / 2 - 200, kH / 2 - 80, kW / 2 + 200, kH / 2 + 60), 30.0);  // the logo
  EXPECT_GT(title.Brightness(kW / 2 - 150, kH / 2 + 155, kW / 2 + 150, kH / 2 + 185), 15.0);  // the prompt
  Title.phase = 1;
  for (int i = 0; i < 20; ++i) Frame(TitleFrame);
  Shot titleMenu = GrabScreenshot(kW, kH, "title_menu");
  EXPECT_GT(titleMenu.Brightness(kW / 2 - 260, kH / 2 + 130, kW / 2 + 260, kH / 2 + 190), 30.0);  // the menu box
  // Each label's white ink is centred on its selector place (-160, 0, +160
  // from the middle); the labels' trailing spaces move it a little.
  for (int offset : {-160, 0, 160}) {
    SCOPED_TRACE(offset);
    const int x0 = kW / 2 + offset - 80, x1 = kW / 2 + offset + 80;
    double sum = 0;
    int count = 0;
    for (int y = kH / 2 + 145; y < kH / 2 + 180; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = titleMenu.At(x, y);
        if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
          sum += x;
          ++count;
        }
      }
    ASSERT_GT(count, 20);
    EXPECT_NEAR(sum / count, kW / 2 + offset, 16.0);
  }
  TitleEnd();

  // Main menu: the bars, the selection box, the header bars and the ticker.
  DeleteAllImages();
  ClearImageRegistry();
  DigitFontsLoad();
  ResetAllFonts();
  LoadMenuBackdrop(0);
  LoadModeArt();
  ButtonGuideLoad();
  LoadModeLogo("GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT.png",
               "GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT_Effect.png", 0);
  KitHeadlessSetDate(2026, 1, 1, 0, 0, 0);
  MainMenuInit();
  for (int i = 0; i < 50; ++i) Frame(MainMenuFrame);
  Shot menu = GrabScreenshot(kW, kH, "main_menu");
  EXPECT_GT(menu.Brightness(150, kH - 200, 350, kH - 100), 30.0);  // the selected bar under the box
  EXPECT_GT(menu.Brightness(0, 0, kW, 30), 10.0);                   // the ticker strip
  // The login bonus: "4,000" in yellow on its green plate, the plate reaching
  // past the last digit, no caption ink beside the amount.
  ASSERT_GE(MainMenu.loginState, 3);
  auto yellow = [](const unsigned char* p) { return p[0] > 200 && p[1] > 160 && p[2] < 120; };
  EXPECT_GT(menu.Count(kW - 150, 100, kW - 30, 130, yellow), 100) << "the amount";
  const Rgb plate = menu.Mean(kW - 34, 106, kW - 20, 124);
  EXPECT_GT(plate.g, plate.r + 20) << "the plate past the last digit";
  EXPECT_LT(menu.Bright(kW - 196, 102, kW - 160, 128, 200), 5) << "the plate left of the amount";
  MainMenuEnd();
  ReleaseMenuLook();
  ButtonGuideRelease();
  ShutdownKit();
}

}  // namespace title_screens_test
