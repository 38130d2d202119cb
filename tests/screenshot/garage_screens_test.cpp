// The garage screens drawn by the real renderer in a window under Xvfb: the
// top menu, the mode select with the car on the stage and its name box, the my-car check's page
// 0 and the ranking over its day thumbnail. The image pack is the demo data's
// with a plain stand-in picture for each garage picture the data set does not
// hold yet. The shots go to the build folder (screenshots/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "foundation/button_guide.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/menu_look.h"
#include "foundation/pack_format.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "garage/gallery.h"
#include "garage/garage.h"
#include "garage/garage_mode.h"
#include "garage/ranking.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/screenshot/garage_helpers.h"
#include "tests/screenshot/screen_helpers.h"
#include "tests/screenshot/shot.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace garage_screens_test {

constexpr int kW = 960, kH = 540;
using mvkr_test::GarageFrames;
using mvkr_test::WhitePixels;

// A bar-like stand-in: a coloured panel with a light border.
std::string Panel(int w, int h, uint32_t rgb) {
  return EncodePng(w, h, MakePixels(w, h, [&](int x, int y) -> uint32_t {
                     const bool edge = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
                     return edge ? 0xF0F0F0FF : (rgb << 8) | 0xFF;
                   }));
}

// The garage pictures with a stand-in size and colour.
struct StandIn {
  const char* name;
  int w, h;
  uint32_t rgb;
};
const StandIn kStandIns[] = {
    {"Main_GarageBar.png", 360, 130, 0x30A040}, {"Main_GalleryBar.png", 360, 130, 0x3060C0},
    {"Tuning.png", 360, 130, 0x30A040},         {"Maintenance.png", 360, 130, 0x2070C0},
    {"DressUp.png", 360, 130, 0xC04080},        {"Item.png", 360, 130, 0xC08020},
    {"CarChange.png", 360, 130, 0x8040C0},      {"RecordCheck.png", 360, 130, 0x40A0A0},
    {"TARanking.png", 360, 130, 0xA0A040},      {"MyCarCheck.png", 360, 130, 0x40A0A0},
    {"KiokuCheck.png", 360, 130, 0xA06040},     {"CarNameBase.png", 420, 110, 0x203040},
    {"typebox2-2.png", 64, 64, 0xE0E0E0},
};

// The demo image pack with the stand-ins it lacks, written to `dir`.
bool WriteImagePack(const fs::path& demo, const std::string& dir) {
  const std::string bytes = ReadWholeFile(demo.string());
  const PackDirectory d =
      ParsePackDirectory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  if (!d.ok) return false;
  PackFiles files;
  std::set<std::string> names;
  for (const PackDirEntry& e : d.entries) {
    if (!e.whole || !names.insert(e.name).second) continue;
    files.push_back({e.name, bytes.substr(static_cast<size_t>(d.dataStart + e.offset), static_cast<size_t>(e.size))});
  }
  for (const StandIn& s : kStandIns)
    if (names.insert(s.name).second) files.push_back({s.name, Panel(s.w, s.h, s.rgb)});
  // The list frame: dark and see-through, so the thumbnail shows around the rows.
  if (names.insert("Ranking.png").second)
    files.push_back({"Ranking.png", EncodePng(800, 440, MakePixels(800, 440, [](int, int) { return 0x000000A0u; }))});
  WriteTestPack(dir, "0001.mvkr", files);
  return true;
}

TEST(GarageScreens, TopMenuModeSelectMyCarCheckAndRanking) {
  const char* bin = std::getenv("MVKR_BINARY_DIR");
  if (!bin || !fs::exists(fs::path(bin) / "game" / "0001.mvkr")) GTEST_SKIP() << "no demo data packs";
  TempDir dir;
  ASSERT_TRUE(WriteImagePack(fs::path(bin) / "game" / "0001.mvkr", dir.path));
  for (const char* pack : {"0002.mvkr", "0003.mvkr"})
    fs::copy_file(fs::path(bin) / "game" / pack, fs::path(dir.path) / pack);
  ScopedWorkingDir cwd(dir.path);

  KitSetHeadless(false);
  OpenPacks();
  DefaultProfile();
  DefaultSystemRecord();
  Profile.registered = 1;
  Profile.selectedCar = 0;
  Profile.garage[0].owned = 1;
  Profile.garage[0].transmission = 1;
  Profile.garage[0].totalDistance = 12345;
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  ASSERT_EQ(InstallGameFont(), 0);
  DigitFontsLoad();
  LoadMenuBackdrop(0);
  LoadModeArt();
  ButtonGuideLoad();

  // The top menu: Garage selected under the box, Gallery stepping down right of it.
  GarageInit();
  GarageFrames(30);
  Shot top = GrabScreenshot(kW, kH, "garage_top");
  const Rgb selected = top.MeanAround(250, kH - 150, 10);
  EXPECT_GT(selected.g, selected.r + 20) << "the green Garage bar under the box";
  const Rgb gallery = top.Mean(405, kH - 70, 485, kH - 55);  // its top, above the header bar
  EXPECT_GT(gallery.b, gallery.r + 20) << "the blue Gallery bar to the right";

  // The mode select: the five bars, the car on the stage and its name box.
  Garage.topChoice = 0;
  Garage.state = 2;
  GarageFrames(30);
  ASSERT_EQ(Garage.state, 3);
  Shot modes = GrabScreenshot(kW, kH, "garage_mode_select");
  const int boxX = kW - 270, boxY = kH - 140;
  EXPECT_GT(WhitePixels(modes, boxX - 170, boxY - 40, boxX + 100, boxY - 5), 40) << "the car name";
  // The car on the stage: a light body where the top menu shows the bare floor.
  const int carPixels = modes.Bright(300, 150, 800, 320, 180);
  const int floorPixels = top.Bright(300, 150, 800, 320, 180);
  EXPECT_GT(carPixels, floorPixels + 5000) << carPixels << " against " << floorPixels;
  const Rgb gear = modes.MeanAround(boxX + 145, boxY + 17, 4);
  EXPECT_GT(gear.r, gear.b) << "the MT picture";

  // My car check, page 0: the status box with its lines.
  GarageModeEnd();
  GarageInit();
  Garage.topChoice = 1;
  Garage.state = 2;
  GarageFrames(2);
  Gallery.choice = 0;
  Gallery.state = 1;
  GarageFrames(30);
  ASSERT_EQ(Gallery.state, 2);
  Shot check = GrabScreenshot(kW, kH, "garage_my_car_check");
  EXPECT_GT(WhitePixels(check, kW / 2 - 100, kH / 2 - 195, kW / 2 + 60, kH / 2 - 100), 150) << "the tuning lines";
  EXPECT_GT(WhitePixels(check, kW / 2 + 100, kH / 2 - 195, kW / 2 + 400, kH / 2 - 60), 200) << "the part lines";
  EXPECT_GT(WhitePixels(check, kW / 2 - 100, kH / 2 + 38, kW / 2 + 140, kH / 2 + 60), 40) << "the mileage";

  // The ranking over course 0's day thumbnail.
  MyCarCheckEnd();
  GalleryInit();
  Gallery.choice = 1;
  Gallery.state = 1;
  GarageFrames(30);
  ASSERT_EQ(Gallery.state, 2);
  Shot ranking = GrabScreenshot(kW, kH, "garage_ranking");
  EXPECT_GT(ranking.Brightness(0, 0, 60, 60), 40.0) << "the day thumbnail fills the screen";
  EXPECT_GT(WhitePixels(ranking, kW / 2 - 355, kH / 2 - 125, kW / 2 - 150, kH / 2 - 95), 40) << "the best car's name";
  EXPECT_GT(WhitePixels(ranking, kW / 2 - 340, kH / 2 - 70, kW / 2 - 200, kH / 2 + 260), 300) << "the nine rows";

  GarageEnd();
  ReleaseMenuLook();
  ButtonGuideRelease();
  ShutdownKit();
}

}  // namespace garage_screens_test
