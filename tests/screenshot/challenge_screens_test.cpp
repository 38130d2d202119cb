// The challenge menu drawn by the real renderer, in a window under Xvfb, from
// a pack of the challenge fixture's pictures (each a solid colour of its
// own): below a full gauge (the boss bar veiled, the gauge half filled), at a
// full gauge (the boss's portrait slid in beside the gauge), in the boss stage
// (the portrait dimmed by its subtractive copy, the count "5/22") and the
// rank-up cut-in over the veiled screen. Then, over the demo data set at
// 1280 x 800 and 1920 x 1080, the empty gauge's dark track and the boss's
// face above the gauge. The shots are written to the build folder
// (screenshots/).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/button_guide.h"
#include "foundation/digit_fonts.h"
#include "foundation/driver_card.h"
#include "foundation/image_registry.h"
#include "foundation/menu_look.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/challenge.h"
#include "frontend/main_menu.h"
#include "frontend/rival_encounter.h"
#include "game/program.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/screenshot/screen_helpers.h"
#include "tests/screenshot/shot.h"
#include "tests/support/arcade_fixture.h"
#include "tests/support/challenge_fixture.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace challenge_screens_test {

constexpr int kW = 960, kH = 540;
using mvkr_test::kFontFile;

// Pixels of the red aura's particles (every fixture picture has blue above 63).
int AuraPixels(const Shot& shot, int x0, int y0, int x1, int y1) {
  return shot.Count(x0, y0, x1, y1, [](const unsigned char* p) { return p[0] > 40 && p[1] < 30 && p[2] < 30; });
}

Rgb Colour(const std::string& picture, double alpha = 1.0) {
  const uint32_t c = ArcadeFixtureColour(picture);
  return {((c >> 24) & 255) * alpha, ((c >> 16) & 255) * alpha, ((c >> 8) & 255) * alpha};
}

void ExpectColour(const Shot& shot, int x, int y, const std::string& picture, double alpha = 1.0) {
  const Rgb want = Colour(picture, alpha);
  const Rgb got = shot.MeanAround(x, y, 2);
  EXPECT_NEAR(got.r, want.r, 14) << picture << " at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, 14) << picture << " at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, 14) << picture << " at " << x << "," << y;
}

bool Near(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) < 14 && std::abs(a.g - b.g) < 14 && std::abs(a.b - b.b) < 14;
}

void Frames(int n) {
  for (int i = 0; i < n; ++i) {
    PumpMessages();
    ChallengeFrame();
  }
}

CarChallengeRecord& Record() { return Profile.challengeRecords[Profile.selectedCar]; }

TEST(ChallengeScreens, GaugeBossPortraitBossStageAndRankUp) {
  if (!fs::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  KitSetHeadless(true);
  KitHeadlessFullReset();
  PackFiles pictures = ChallengeFixturePictures();
  pictures.push_back({"msgothic.ttc", ReadWholeFile(kFontFile)});
  WriteTestPack(dir.path, "0001.mvkr", pictures);
  WriteTestPack(dir.path, "0002.mvkr", {});
  WriteTestPack(dir.path, "0003.mvkr", ArcadeFixtureSounds());
  KitSetHeadless(false);
  OpenPacks();
  DefaultProfile();
  Challenge.resultCue = 0;  // no cut-in handed over by a race (the rank-up shot below leaves one)
  Profile.screenWidth = kW;
  Profile.screenHeight = kH;
  MainMenu.mode = ModeChallenge;
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  ASSERT_EQ(InstallGameFont(), 0);
  DigitFontsLoad();
  const int gx = kW - 300, gy = kH / 2 + 50;  // the gauge's centre once slid in

  // Below a full gauge: the boss bar (stepped down right of the street bar)
  // under its veil, the gauge half filled, no portrait.
  Record().gauge = 50;
  ChallengeInit();
  Frames(80);
  const Shot half = GrabScreenshot(kW, kH, "challenge_gauge_half");
  ExpectColour(half, 350, kH - 150, "RivalBar.png");  // beside the selection box
  ExpectColour(half, 450, kH - 50, "DressUpBar_NotSelect.png");
  ExpectColour(half, gx + 200, gy, "GageCover.png");  // the empty half
  EXPECT_FALSE(Near(half.MeanAround(gx - 150, gy, 2), Colour("GageCover.png"))) << "the filled half";
  EXPECT_LT(half.Brightness(gx + 70, gy - 110, gx + 90, gy - 90), 10.0) << "no portrait yet";
  EXPECT_EQ(AuraPixels(half, 350, kH - 110, 550, kH), 0) << "no aura on a veiled bar";
  ChallengeEnd();

  // A full gauge: rank 0's boss slid in above the gauge; the boss bar open.
  Record().gauge = 100;
  ChallengeInit();
  Frames(120);
  ASSERT_EQ(BossPortrait.state, 2);
  const Shot full = GrabScreenshot(kW, kH, "challenge_gauge_full");
  const char* portrait = nullptr;
  const char* name = nullptr;
  ASSERT_TRUE(BossPictureNames(ChallengeEncounter.rival, ChallengeEncounter.variant, &portrait, &name));
  ExpectColour(full, gx + 120, gy - 85 + BossPortrait.offsetY, std::string(portrait) + ".png");
  ExpectColour(full, gx - 180, gy - 55, "Boss.png");
  EXPECT_FALSE(Near(full.MeanAround(450, kH - 50, 1), Colour("DressUpBar_NotSelect.png"))) << "no veil";
  EXPECT_GT(AuraPixels(full, 350, kH - 110, 550, kH), 20) << "the aura about the boss bar";
  ChallengeEnd();

  // The boss stage at position 4 (rival 1): the portrait at half its colour
  // under the subtractive copy; "5", the slash and "22" in digit cells.
  Record().driverRank = 24;
  Record().topRankCount = 4;
  ChallengeInit();
  Frames(120);
  const Shot stage = GrabScreenshot(kW, kH, "challenge_boss_stage");
  ExpectColour(stage, gx + 120, gy - 85, "Yui.png", 0.5);
  ExpectColour(stage, kW - 160, gy, "Num4.png");
  ExpectColour(stage, kW - 120, gy, "Unlimited_Slash.png");
  ExpectColour(stage, kW - 90, gy, "Num4.png");
  ExpectColour(stage, kW - 50, gy, "Num4.png");
  ChallengeEnd();

  // The rank-up cut-in once its badge has come in: the veil over the whole
  // screen, the title above, the new rank's badge; no menu.
  Record() = CarChallengeRecord{};
  Record().driverRank = 1;
  Challenge.resultCue = 1;
  ChallengeInit();
  for (int i = 0; i < 400 && CutIn.timeline[0] < 100; ++i) Frames(1);
  ASSERT_GE(CutIn.timeline[0], 100);
  const Shot cut = GrabScreenshot(kW, kH, "challenge_rank_up");
  ExpectColour(cut, 10, 10, "DressUpBar_NotSelect.png");
  ExpectColour(cut, kW / 2, kH / 2 - 150, "Challenge_Congratulations.png");
  ExpectColour(cut, kW / 2, kH / 2 - 50, std::string("DriverRank_") + DriverRankCode(1) + ".png");
  ExpectColour(cut, 250, kH - 150, "DressUpBar_NotSelect.png");  // no bar under the veil
  ChallengeEnd();
  ShutdownKit();
}

// The demo data's gauge and boss where the screen puts them: an empty gauge
// shows its dark track (not the mode illustration behind it), and the full
// gauge's boss shows a face above the name and the gauge.
TEST(ChallengeScreens, TheDemoGaugeShowsItsTrackAndTheBossFaceAboveIt) {
  const char* bin = std::getenv("MVKR_BINARY_DIR");
  if (!bin || !fs::exists(fs::path(bin) / "game" / "0001.mvkr")) GTEST_SKIP() << "no demo data packs";
  TempDir dir;
  for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"})
    fs::copy_file(fs::path(bin) / "game" / pack, fs::path(dir.path) / pack);
  ScopedWorkingDir cwd(dir.path);
  for (const auto& [w, h] : {std::pair{1280, 800}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(w);
    KitSetHeadless(false);
    OpenPacks();
    DefaultProfile();
    Challenge.resultCue = 0;  // no cut-in handed over by a race (the rank-up shot leaves one)
    Profile.screenWidth = w;
    Profile.screenHeight = h;
    MainMenu.mode = ModeChallenge;
    ChangeWindowMode(1);
    ASSERT_EQ(SetScreenMode(w, h, 16, 60), 0);
    ASSERT_EQ(StartupKit(), 0) << "no display";
    ASSERT_EQ(InstallGameFont(), 0);
    DigitFontsLoad();
    LoadMenuBackdrop(0);
    LoadModeArt();
    ButtonGuideLoad();
    const int gx = w - 300, gy = h / 2 + 50;

    Record() = CarChallengeRecord{};
    ChallengeInit();
    Frames(80);
    const Shot empty = GrabScreenshot(w, h, "challenge_demo_gauge_empty_" + std::to_string(w));
    EXPECT_LT(empty.Brightness(gx - 250, gy - 15, gx + 250, gy + 15), 40.0) << "the track";
    EXPECT_LT(empty.Bright(gx - 250, gy - 15, gx + 250, gy + 15, 150), 20) << "nothing shows through the track";
    ChallengeEnd();

    Record().gauge = 100;
    ChallengeInit();
    Frames(120);
    ASSERT_EQ(BossPortrait.state, 2);
    const Shot full = GrabScreenshot(w, h, "challenge_demo_boss_" + std::to_string(w));
    // The face: the figure's head at the top of its picture (400 x 600 at
    // half size, centred 120 right of the gauge's centre).
    auto skin = [](const unsigned char* p) { return p[0] > 220 && p[1] > 180 && p[1] < 230 && p[2] > 150 && p[2] < 210; };
    const int fx = gx + 120, fy = gy + BossPortrait.offsetY - 150 + 34;
    EXPECT_GT(full.Count(fx - 15, fy - 12, fx + 15, fy + 12, skin), 250) << "the face at " << fx << "," << fy;
    ChallengeEnd();
    ReleaseMenuLook();
    ButtonGuideRelease();
    ShutdownKit();
    ImagePack.Close();
    SoundPack.Close();
    ModelPack.Close();
  }
}

}  // namespace challenge_screens_test
