// The race HUD drawn by the real renderer in a window under Xvfb, with the
// demo data's pictures and font over a race on the scene fixture's course
// (tests/support/race_scene_fixture.h): by day in time attack and at night
// against an opponent at 960 x 540, and the other two at 1920 x 1080. Each
// frame with the HUD is compared with the same frame's scene alone: the
// meter, the time panel and the mini-map change the picture where the HUD
// places them (relative to the screen size) and nowhere else; at night the
// headlights tint the meter's face. The shots are written to the build
// folder (screenshots/) for a person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "game/race_session.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/renderer.h"
#include "race/course_env.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/start_sequence.h"
#include "race_view/hud.h"
#include "race_view/race_lights.h"
#include "race_view/vs_panel.h"
#include "tests/screenshot/shot.h"
#include "tests/support/race_fixture.h"
#include "tests/support/race_scene_fixture.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace hud_test {

// The mean absolute difference of two shots over a rectangle (0..255).
double Difference(const Shot& a, const Shot& b, int x0, int y0, int x1, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = a.At(x, y);
      const unsigned char* q = b.At(x, y);
      sum += (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2])) / 3.0;
      ++n;
    }
  return n ? sum / n : 0;
}

// The image pack: the scene fixture's course files and shaders first, then
// every picture, the font and the data of the demo data's image pack.
std::string CombinedImagePack(const fs::path& demo) {
  PackFiles files = RaceSceneImageFiles();
  std::set<std::string> names;
  for (const auto& f : files) names.insert(f.first);
  // A copy: a pack is opened for exclusive use, and other tests read the built one.
  TempDir copy;
  const fs::path copied = fs::path(copy.path) / "0001.mvkr";
  std::error_code ec;
  if (!fs::copy_file(demo, copied, ec)) return {};
  ResourcePack pack;
  if (pack.Open(copied.c_str()) != 0) return {};
  for (const PackEntry& e : pack.entries) {
    if (names.count(e.name)) continue;
    names.insert(e.name);
    std::vector<unsigned char> bytes;
    if (!pack.ReadInto(e.name.c_str(), &bytes)) return {};
    files.emplace_back(e.name, std::string(bytes.begin(), bytes.end()));
  }
  pack.Close();
  return MakePackBytes(files);
}

struct HudCase {
  const char* name;
  int width, height;
  int timeAttack;
  int timeOfDay;  // 1 night, with the real headlights
};

class HudShots : public ::testing::TestWithParam<HudCase> {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("MVKR_BINARY_DIR");
    if (!bin || !fs::exists(fs::path(bin) / "game" / "0001.mvkr")) GTEST_SKIP() << "no demo data packs";
    static const std::string image = CombinedImagePack(fs::path(bin) / "game" / "0001.mvkr");
    ASSERT_FALSE(image.empty());
    WriteWholeFile(dir_.path + "/0001.mvkr", image);
    WriteWholeFile(dir_.path + "/0002.mvkr", MakePackBytes(RaceSceneModelFiles()));
    WriteWholeFile(dir_.path + "/0003.mvkr", MakePackBytes(RaceFixtureSoundFiles()));
    cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path);
    KitSetHeadless(false);
    OpenPacks();
    DefaultProfile();
    DefaultSystemRecord();
    Profile.registered = 1;
    const HudCase& c = GetParam();
    Profile.screenWidth = c.width;
    Profile.screenHeight = c.height;
    ChangeWindowMode(1);
    SetWindowCaption("Marivelkaston R");
    ASSERT_EQ(SetScreenMode(c.width, c.height, 16, 60), 0);
    ASSERT_EQ(StartupKit(), 0) << "no display";
    ASSERT_EQ(InstallGameFont(), 0);
    DigitFontsLoad();
    started_ = true;
  }
  void TearDown() override {
    if (started_) ShutdownKit();
    cwd_.reset();
  }
  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
  bool started_ = false;
};

TEST_P(HudShots, MeterTimePanelAndMiniMapWhereTheyBelong) {
  const HudCase& c = GetParam();
  const int W = c.width, H = c.height;
  Profile.drawLevel = 1;
  Profile.headlights = c.timeOfDay == 1 ? 1 : 0;
  RaceRequest = RaceRequestRecord{};
  RaceRequest.course = 0;
  RaceRequest.timeOfDay = c.timeOfDay;
  RaceRequest.mode = c.timeAttack ? 1 : 0;
  OpponentCar = OpponentCarRecord{};
  OpponentCar.genericDriver = 1;
  OpponentCar.characterId = -1;
  AfterRaceAction = 0;
  RaceResult = RaceUndecided;
  RacePhase = RacePhaseBeforeStart;
  RaceTimers = RaceTimersRecord{};
  PrepareRace();
  StartRound();
  // From the countdown on, 40 frames: the HUD has slid in.
  int shown = 0;
  bool targetShot = false;
  const bool wantTarget = c.timeAttack && W == 960;
  for (int frame = 0; frame < 3000 && shown < 40; ++frame) {
    // The intro's camera shots are not what is checked here (and they are
    // most of the frames a software renderer draws): once the target panel
    // has been shot, or at once, the intro ends as its last step ends it. (A
    // normal intro's end also loads the banners again, the ones the HUD
    // loaded.) The start panels stop at the countdown either way.
    if (StartSequence.startState < StartIntroOver && (!wantTarget || targetShot))
      StartSequence.startState = StartIntroOver;
    PumpMessages();
    RaceFrame();
    if (StartSequence.startState >= StartIntroOver) ++shown;
    // In time attack the start shows the target time, slid in, on its panel:
    // the time in the panel's upper part, its "TARGET" label beneath it.
    if (wantTarget && !targetShot && shown == 0 && VsPanelState.targetSlide == 0 &&
        VsPanelState.frameCount >= 40) {
      targetShot = true;
      const Shot target = GrabScreenshot(W, H, std::string("hud_") + c.name + "_target");
      EXPECT_GT(target.Bright(60, 24, 370, 76, 180), 300) << "the target time";
      EXPECT_GT(target.Bright(20, 82, 160, 98, 180), 20) << "the label under it";
    }
  }
  if (wantTarget) {
    EXPECT_TRUE(targetShot) << "the target panel was shown";
  }
  ASSERT_EQ(shown, 40);
  ASSERT_EQ(RaceHud.hudSlide, 0);
  if (c.timeOfDay == 1) {
    ASSERT_EQ(RaceLights[RaceLightPlayer].on, 1) << "the headlights are on at night";
  }
  const Shot hud = GrabScreenshot(W, H, std::string("hud_") + c.name);
  // The same frame's scene alone, as the frame drew it (full brightness).
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  SetDrawBrightness(255, 255, 255);
  SetDrawBlend(BlendNone, 255);
  DrawImageRotated(W / 2, H / 2, 1.0, 0.0, CourseEnv.screenImages[SceneImageIndex], 1, 0);
  PresentFrame();
  const Shot scene = GrabScreenshot(W, H, std::string("hud_") + c.name + "_scene");

  // The meter in the lower right: its dial about (W - 110, H - 90).
  EXPECT_GT(Difference(hud, scene, W - 170, H - 150, W - 50, H - 30), 25) << "the meter";
  // The total time in the upper left, its digits about (66, 65).
  EXPECT_GT(Difference(hud, scene, 10, 40, 250, 85), 15) << "the total time";
  // The mini-map about (130, H - 140) (its small car markers add little).
  EXPECT_GT(Difference(hud, scene, 80, H - 190, 180, H - 90), 15) << "the mini-map";
  // The player's plate on the right, 125 to 45 above the centre.
  EXPECT_GT(Difference(hud, scene, W - 220, H / 2 - 120, W - 20, H / 2 - 50), 25) << "the player's plate";
  // Nothing between them: the middle of the lower half, left of centre.
  EXPECT_LT(Difference(hud, scene, W / 2 - 200, H / 2 + 60, W / 2 - 100, H / 2 + 150), 2) << "empty scene";
  if (c.timeAttack) {
    EXPECT_LT(Difference(hud, scene, W / 2 - 200, 8, W / 2 + 200, 85), 2) << "no mirror in time attack";
  } else {
    EXPECT_GT(Difference(hud, scene, W / 2 - 200, 8, W / 2 + 200, 12), 20) << "the mirror's frame";
    EXPECT_GT(Difference(hud, scene, 20, H / 2 - 120, 200, H / 2 - 50), 25) << "the opponent's plate";
  }
  // The meter face's white ticks upper left of the hub: tinted yellow at night.
  const Rgb ticks = hud.Mean(W - 110 - 50, H - 90 - 50, W - 110 - 35, H - 90 - 35);
  if (c.timeOfDay == 1) {
    EXPECT_GT(ticks.r, ticks.b + 20) << "tinted (255, 200, 0)";
  } else {
    EXPECT_LT(std::fabs(ticks.r - ticks.b), 25) << "white";
  }
  ReleaseRaceSession();
}

INSTANTIATE_TEST_SUITE_P(Screens, HudShots,
                         ::testing::Values(HudCase{"960_day_timeattack", 960, 540, 1, 0},
                                           HudCase{"960_night_vs", 960, 540, 0, 1},
                                           HudCase{"1920_night_timeattack", 1920, 1080, 1, 1},
                                           HudCase{"1920_day_vs", 1920, 1080, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace hud_test
