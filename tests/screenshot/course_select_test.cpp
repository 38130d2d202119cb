// The time-attack course select drawn by the real renderer in a window under
// Xvfb, at 960 x 540 and 1920 x 1080, from a pack of its own: every picture
// the screen loads as a flat colour of its kind (thumbnails blue, RedNight
// thumbnails red, badges yellow, medals green, bars grey), the digit strips
// and the game font. The course step shows the thumbnail, the badge and the
// record panel with a best time and its medal; the time step at RedNight the
// red thumbnail; the setting step keeps the preview behind it. The shots are
// written to the build folder (screenshots/).
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <set>
#include <string>

#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "frontend/course_select.h"
#include "frontend/setting.h"
#include "frontend/course_select_panels.h"
#include "frontend/main_menu.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/race_settings.h"
#include "tests/screenshot/screen_helpers.h"
#include "tests/screenshot/shot.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace course_select_test {

using mvkr_test::kFontFile;

std::string BareName(const std::string& path) {
  const size_t k = path.rfind('\\');
  return k == std::string::npos ? path : path.substr(k + 1);
}

bool Starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The colour of a picture by its kind.
uint32_t ColourOf(const std::string& name) {
  if (Starts(name, "REDNIGHT_")) return 0xE02020FFu;
  if (Starts(name, "DAY_") || Starts(name, "NIGHT_")) return 0x2040E0FFu;
  if (Starts(name, "Base_")) return 0x20E020FFu;
  if (name.find("Difficulty") != std::string::npos) return 0xE0E020FFu;
  return 0x808080FFu;
}

// The pack of every picture one visit loads (the paths come from the image
// registry of a visit without a pack), the digit strips and the font.
PackFiles CourseSelectPack() {
  KitSetHeadless(true);
  KitHeadlessReset();
  MainMenu.mode = 2;
  CourseSelectInit();
  SettingInit(960, 540);  // the setting's own pictures too
  std::set<std::string> paths(ImageRegistry.paths.begin(), ImageRegistry.paths.end());
  SettingEnd();
  CourseSelectEnd();
  ClearImageRegistry();
  ResetAllFonts();
  KitSetHeadless(false);
  PackFiles files;
  for (const std::string& p : paths) {
    // Badges are told apart by their folder, which the bare name loses.
    const std::string key = p.find("\\Difficulty\\") != std::string::npos ? "Difficulty" : BareName(p);
    const bool wide = Starts(BareName(p), "DAY_") || Starts(BareName(p), "NIGHT_") || Starts(BareName(p), "REDNIGHT_");
    files.push_back({BareName(p), SolidPng(wide ? 960 : 64, wide ? 540 : 32, ColourOf(key))});
  }
  for (const char* n : {"Num.png", "Num1.png", "Num2.png", "Num3.png", "Num4.png"})
    files.push_back({n, SolidPng(480, 72, 0xFFFFFFFFu)});
  for (const char* n : {"Num_Symbol.png", "Num_Symbol1.png"}) files.push_back({n, SolidPng(240, 72, 0xFFFFFFFFu)});
  files.push_back({"msgothic.ttc", ReadWholeFile(kFontFile)});
  return files;
}

void Frames(int n) {
  for (int i = 0; i < n; ++i) {
    PumpMessages();
    CourseSelectFrame();
  }
}

bool Blueish(const Rgb& c) { return c.b > c.r + 60 && c.b > c.g + 60; }
bool Reddish(const Rgb& c) { return c.r > c.g + 60 && c.r > c.b + 60; }

TEST(CourseSelectScreen, CourseStepTimeStepAndSettingShowPreviewBadgeAndRecords) {
  if (!fs::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  const PackFiles files = CourseSelectPack();
  WriteTestPack(dir.path, "0001.mvkr", files);
  WriteTestPack(dir.path, "0002.mvkr", {});
  WriteTestPack(dir.path, "0003.mvkr", {});

  for (const auto& [w, h] : {std::pair{960, 540}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(w);
    const std::string size = std::to_string(w);
    OpenPacks();
    DefaultProfile();
    DefaultSystemRecord();
    Profile.screenWidth = w;
    Profile.screenHeight = h;
    GarageCar& car = Profile.garage[Profile.selectedCar];
    car.powerLevel = car.steerLevel = car.bodyLevel = 3;
    const int times[5] = {95432, 20000, 25000, 25000, 25432};
    StoreTimeRecord(0, 0, Profile.selectedCar, times);
    ChangeWindowMode(1);
    ASSERT_EQ(SetScreenMode(w, h, 16, 60), 0);
    ASSERT_EQ(StartupKit(), 0) << "no display";
    ASSERT_EQ(InstallGameFont(), 0);
    DigitFontsLoad();
    MenuSoundBank.musicState = 0;
    MainMenu.mode = 2;
    CourseSelectInit();

    // The course step once everything has slid and zoomed in.
    Frames(40);
    Shot course = GrabScreenshot(w, h, "course_select_course_" + size);
    const int P = 0, y2 = static_cast<int>(h / 1.5);
    EXPECT_TRUE(Blueish(course.Mean(w / 3 + 40, 80, w - 40, y2 - 40))) << "the thumbnail";
    const int X = w - (P - 0 - 0);
    EXPECT_GT(course.Mean(X - 215, h / 2 + 20, X - 185, h / 2 + 36).g, 150.0) << "the medal of the best time";
    EXPECT_GT(course.Bright(X - 360, h / 2 + 16, X - 250, h / 2 + 40, 200), 20) << "the best time's digits";
    const Rgb badge = course.Mean(120, h / 2 + 5, 140, h / 2 + 15);
    EXPECT_GT(badge.r + badge.g, 2 * badge.b + 150) << "the badge";

    // The time step at RedNight (the window takes no scripted keys: the
    // step's words are set as its keys would): the thumbnail turns red.
    CourseSelect.step = 2;
    RaceRequest.timeOfDay = 2;
    RestartThumbnailZoom();
    CourseSelectScreen.anim.slide = -700;
    Frames(30);
    Shot red = GrabScreenshot(w, h, "course_select_rednight_" + size);
    EXPECT_TRUE(Reddish(red.Mean(w / 3 + 40, 80, w - 40, y2 - 40))) << "the RedNight thumbnail";

    // The setting over the preview.
    CourseSelect.step = 3;
    Frames(5);
    ASSERT_EQ(CourseSelect.step, 4);
    Frames(20);  // the setting slides in
    Shot setting = GrabScreenshot(w, h, "course_select_setting_" + size);
    EXPECT_TRUE(Reddish(setting.Mean(w / 3 + 40, 80, w - 40, y2 - 40))) << "the preview stays";
    const double before = red.Brightness(0, h / 2 - 80, w, h / 2 + 80);
    const double after = setting.Brightness(0, h / 2 - 80, w, h / 2 + 80);
    EXPECT_GT(std::abs(after - before), 3.0) << "the setting's gauge over the middle of the screen";

    CourseSelectEnd();
    ShutdownKit();
    ImagePack.Close();
    SoundPack.Close();
    ModelPack.Close();
  }
}

}  // namespace course_select_test
