// The car shop drawn by the real renderer in a window under Xvfb: the list
// (floor, car bar, parameter panel, maker logo), the colour step (the car on
// its stage in two colours, turning) and the handling setting gauge. The
// models and the data set's pictures come from the demo packs; the shop's
// own pictures are solid colour cards of this test, each in its own colour,
// so every one can be found on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/showroom.h"
#include "frontend/car_select.h"
#include "frontend/setting.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/renderer.h"
#include "tests/screenshot/shot.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace car_shop_test {

constexpr int kW = 960, kH = 540;
constexpr uint32_t kBarColour = 0xFF8000FFu;    // orange car bars
constexpr uint32_t kLogoColour = 0x00FFFFFFu;   // cyan maker logos
constexpr uint32_t kPanelColour = 0x00FF00FFu;  // green panel base
constexpr uint32_t kSteerColour = 0x0000FFFFu;  // blue steering part of the gauge
constexpr uint32_t kPowerColour = 0xFF0000FFu;  // red power part

void Frame(void (*draw)()) {
  PumpMessages();
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  UpdateInput();
  draw();
  PresentFrame();
}

void ShopFrame() { CarSelectStep(); }
void GaugeFrame() { SettingFrame(0); }

// The demo image pack's files with the shop's cards added.
PackFiles ShopPictures(const fs::path& dataDir) {
  PackFiles files;
  for (const auto& e : fs::directory_iterator(dataDir / "0001"))
    files.push_back({e.path().filename().string(), ReadWholeFile(e.path().string())});
  // The pictures the checks read, in known colours, over the demo data's own.
  auto card = [&files](const std::string& name, int w, int h, uint32_t rgba) {
    for (auto& f : files)
      if (f.first == name) {
        f.second = SolidPng(w, h, rgba);
        return;
      }
    files.push_back({name, SolidPng(w, h, rgba)});
  };
  for (int car = 0; car < 69; ++car) card(CarSelectBarFile(car), 400, 100, kBarColour);
  for (const char* logo : {"LUXUS.png", "INFINITIA.png", "CROWDS.png", "ACCURACY.png", "DIAMONDS.png",
                           "PLEIADES.png", "GENERAL.png", "INNOVATE.png", "DUCK.png"})
    card(logo, 200, 100, kLogoColour);
  card("ParaBase.png", 400, 200, kPanelColour);
  for (const char* name : {"MenuBack_CarSelect.png", "MenuBack_CarSelect2.png", "CarNameBase.png"})
    card(name, 300, 60, 0x202020FFu);
  card("SettingSteer1.png", 64, 16, kSteerColour);
  card("SettingSteer2.png", 64, 16, kSteerColour);
  card("SettingPower1.png", 64, 16, kPowerColour);
  card("SettingPower2.png", 64, 16, kPowerColour);
  card("SettingCover.png", 64, 16, 0x00000000u);
  card("SettingBack.png", 64, 16, 0x101010FFu);
  return files;
}

bool Near(const Rgb& c, uint32_t rgba, double tolerance) {
  return std::fabs(c.r - double(rgba >> 24)) < tolerance && std::fabs(c.g - double((rgba >> 16) & 255)) < tolerance &&
         std::fabs(c.b - double((rgba >> 8) & 255)) < tolerance;
}

TEST(CarShopScreens, TheListTheCarOnItsStageAndTheGauge) {
  const char* bin = std::getenv("MVKR_BINARY_DIR");
  if (!bin || !fs::exists(fs::path(bin) / "game" / "0002.mvkr") || !fs::exists(fs::path(bin) / "data" / "0001"))
    GTEST_SKIP() << "no demo data";
  TempDir dir;
  fs::copy_file(fs::path(bin) / "game" / "0002.mvkr", fs::path(dir.path) / "0002.mvkr");
  WriteTestPack(dir.path, "0001.mvkr", ShopPictures(fs::path(bin) / "data"));
  ScopedWorkingDir cwd(dir.path);

  KitSetHeadless(false);
  OpenPacks();
  DefaultProfile();
  Profile.registered = 1;
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  ASSERT_EQ(InstallGameFont(), 0);

  // The list: the floor, the big car bar, the panel and the maker logo.
  CarSelectInit(CarSelectFirstStart);
  LoadCarSelectImages();
  for (int i = 0; i < 40; ++i) Frame(ShopFrame);
  Shot list = GrabScreenshot(kW, kH, "car_select_list");
  EXPECT_TRUE(Near(list.MeanAround(kW - 250 - 100, kH / 2 - 20, 5), kBarColour, 40)) << "the car bar";
  EXPECT_TRUE(Near(list.MeanAround(kW - 250 + 90 + 40, 110, 3), kPanelColour, 60)) << "the panel";
  EXPECT_TRUE(Near(list.MeanAround(190, kH - 308, 5), kLogoColour, 40)) << "the maker logo";
  EXPECT_GT(list.Brightness(0, kH / 2 - 60, kW / 2, kH / 2), 5.0) << "the floor";

  // The colour step: decide on car 5 and let the camera close in.
  CarSelectState.decided = 1;
  CarSelectState.ownedFlag = 0;
  for (int i = 0; i < 40 && CarSelectState.selectState != CarSelectColorStep; ++i) Frame(ShopFrame);
  ASSERT_EQ(CarSelectState.selectState, CarSelectColorStep);
  ShowroomState.facing = Vec3f{1, 0, 0};
  ShowroomState.yaw = 0;
  Frame(ShopFrame);
  Shot slot0 = GrabScreenshot(kW, kH, "car_select_colour0");
  CarSelectState.colorChoice = 3;
  ShowroomState.facing = Vec3f{1, 0, 0};
  ShowroomState.yaw = 0;
  Frame(ShopFrame);
  Shot slot3 = GrabScreenshot(kW, kH, "car_select_colour3");
  // The body sits about the screen centre: its paint differs between the slots.
  const int cx = kW / 2, cy = kH / 2;
  const int differ = slot0.Count(cx - 200, cy - 120, cx + 200, cy + 80, [&](const unsigned char* p) {
    const unsigned char* q = slot3.At(int((p - slot0.px.data()) / 4 % kW), int((p - slot0.px.data()) / 4 / kW));
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
  });
  EXPECT_GT(differ, 500) << "the body's colour";
  for (int i = 0; i < 150; ++i) Frame(ShopFrame);
  Shot turned = GrabScreenshot(kW, kH, "car_select_turned");
  const int moved = slot3.Count(cx - 200, cy - 120, cx + 200, cy + 80, [&](const unsigned char* p) {
    const unsigned char* q = turned.At(int((p - slot3.px.data()) / 4 % kW), int((p - slot3.px.data()) / 4 / kW));
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
  });
  EXPECT_GT(moved, 500) << "the car has turned";
  CarSelectEnd();

  // The gauge at 3 and at 11: the steering part (blue) runs from the left to
  // the value, the power part (red) from there to the right end.
  for (int value : {3, 11}) {
    Profile.garage[Profile.selectedCar].handlingSetting = value;
    SettingInit(kW, kH);
    for (int i = 0; i < 30; ++i) Frame(GaugeFrame);
    Shot gauge = GrabScreenshot(kW, kH, "setting_gauge_" + std::to_string(value));
    const int boundary = cx + 42 * value - 300;
    EXPECT_TRUE(Near(gauge.MeanAround(boundary - 20, cy + 95, 3), kSteerColour, 60)) << value;
    EXPECT_TRUE(Near(gauge.MeanAround(boundary + 20, cy + 95, 3), kPowerColour, 60)) << value;
    SettingEnd();
  }
  ShutdownKit();
}

}  // namespace car_shop_test
