// The route select and the next-stage screen drawn by the real renderer, in
// a window under Xvfb, from a pack of the arcade fixture's pictures (each a
// solid colour of its own): the route panel with its rivals and course
// logos, the badge and the route number; the stage row with the course
// picture; the VS presentation with its logo; a finale's full-screen
// picture. The shots are written to the build folder (screenshots/).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/arcade.h"
#include "frontend/next_stage.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/screenshot/screen_helpers.h"
#include "tests/screenshot/shot.h"
#include "tests/support/arcade_fixture.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace arcade_screens_test {

constexpr int kW = 960, kH = 540;
using mvkr_test::kFontFile;

// The shot's colour near (x, y) is the fixture picture's, scaled by `alpha`
// (drawn over black).
void ExpectColour(const Shot& shot, int x, int y, const std::string& picture, double alpha = 1.0) {
  const uint32_t c = ArcadeFixtureColour(picture);
  const Rgb want{((c >> 24) & 255) * alpha, ((c >> 16) & 255) * alpha, ((c >> 8) & 255) * alpha};
  const Rgb got = shot.MeanAround(x, y, 2);
  EXPECT_NEAR(got.r, want.r, 12) << picture << " at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, 12) << picture << " at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, 12) << picture << " at " << x << "," << y;
}

void RunNextStageUntil(int stage, const std::function<bool()>& done) {
  for (int i = 0; i < 2000 && !done(); ++i) {
    PumpMessages();
    NextStageFrame(stage);
  }
}

TEST(ArcadeScreens, RouteSelectStageRowVsAndFinale) {
  if (!fs::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  KitSetHeadless(true);
  KitHeadlessFullReset();
  PackFiles pictures = ArcadeFixturePictures();
  pictures.push_back({"msgothic.ttc", ReadWholeFile(kFontFile)});
  WriteTestPack(dir.path, "0001.mvkr", pictures);
  WriteTestPack(dir.path, "0002.mvkr", {});
  WriteTestPack(dir.path, "0003.mvkr", ArcadeFixtureSounds());
  KitSetHeadless(false);
  OpenPacks();
  DefaultProfile();
  Profile.screenWidth = kW;
  Profile.screenHeight = kH;
  Profile.arcadeDifficulty = 2;
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  ASSERT_EQ(InstallGameFont(), 0);
  DigitFontsLoad();

  // The route select on route 0 once everything has slid in and grown.
  ArcadeRun = ArcadeRunState{};
  ArcadeInit();
  for (int i = 0; i < 60; ++i) {
    PumpMessages();
    ArcadeFrame();
  }
  ASSERT_EQ(RoutePanel.spacing, 150);
  const Shot routes = GrabScreenshot(kW, kH, "arcade_route_select");
  const int px = kW / 2 + 140, py = kH / 2 - 80;
  ExpectColour(routes, px - 75 - 150, py - 25, "CharaThum_Kouji.png");  // stage 0, rival 2
  ExpectColour(routes, px - 75, py - 25, "CharaThum_Yui.png");          // stage 1, rival 1
  ExpectColour(routes, px + 75, py - 25, "CharaThum_Naoto.png");        // stage 2, rival 3
  ExpectColour(routes, px + 225, py - 25, "CharaThum_Unknown.png");     // the boss, not cleared
  ExpectColour(routes, px + 150 + 90, py - 100, "Boss.png");
  ExpectColour(routes, 130, kH / 2 + 10, "beginner.png", 240.0 / 255);  // the badge
  ExpectColour(routes, kW / 2 + 175, kH / 2 + 88, "Route_01.png", 240.0 / 255);
  ExpectColour(routes, 250 + 100, kH - 150, "01_ArcadeBar_MVK.png");     // the selected bar beside the box
  // The course logos sit under the thumbnails.
  EXPECT_GT(routes.Brightness(px - 240, py + 34, px - 210, py + 46), 20.0);
  ArcadeEnd();

  // The next-stage screen of route 2's stage 1: the stage row and the course.
  BuildRouteRivals(2, 0);
  ArcadeRun.route = 2;
  ArcadeRun.stage = 1;
  NextStageInit(ArcadeRun.stageCourse[1], ArcadeRun.stageTimeOfDay[1]);
  RunNextStageUntil(1, [] { return NextStage.phase == 1 && NextStage.markerSlide >= 640 && NextStage.courseAlpha >= 255; });
  ASSERT_EQ(NextStage.phase, 1);
  const Shot row = GrabScreenshot(kW, kH, "arcade_next_stage_row");
  ExpectColour(row, 700, 140, "DAY_Syayogaku01.png");    // course 1 by day
  ExpectColour(row, 330, 410, "CharaThum_Cleared.png");  // stage 0, won
  ExpectColour(row, 630, 410, "CharaThum_Kagekuni.png"); // stage 2, rival 17
  // The VS presentation: rival, car, caption and the VS logo.
  RunNextStageUntil(1, [] { return NextStage.phase == 2 && StageVs.vsTimer >= 120; });
  ASSERT_EQ(NextStage.phase, 2);
  const Shot vs = GrabScreenshot(kW, kH, "arcade_next_stage_vs");
  ExpectColour(vs, 5, kH - 5, "VSBack.png");
  EXPECT_GT(vs.Count(kW / 2 - 240, kH / 2 - 40, kW / 2 - 160, kH / 2 + 40, [](const unsigned char* p) {
    const uint32_t c = ArcadeFixtureColour("VSBack.png");
    return std::abs(p[0] - static_cast<int>((c >> 24) & 255)) > 30 || std::abs(p[1] - static_cast<int>((c >> 16) & 255)) > 30;
  }), 2000) << "the VS logo covers its place";
  ExpectColour(vs, kW - StageVs.rivalSlide - 150, kH / 2 - 60, "Ryo.png");  // the settled rival of stage 1
  NextStageEnd();

  // The finale of route 17: the full-screen picture of its boss.
  BuildRouteRivals(17, 0);
  ArcadeRun.route = 17;
  ArcadeRun.stage = 3;
  NextStageInit(ArcadeRun.stageCourse[3], ArcadeRun.stageTimeOfDay[3]);
  NextStage.phase = 2;  // straight to the presentation: the title and the row are shot above
  RunNextStageUntil(3, [] { return NextStage.phase == 2 && StageVs.specialAlpha >= 255 && StageVs.specialTimer >= 200; });
  ASSERT_EQ(NextStage.phase, 2);
  const Shot finale = GrabScreenshot(kW, kH, "arcade_finale");
  ExpectColour(finale, 20, 20, "Special_Haruko.png");
  ExpectColour(finale, kW - 20, kH - 20, "Special_Haruko.png");
  NextStageEnd();
  ShutdownKit();
}

}  // namespace arcade_screens_test
