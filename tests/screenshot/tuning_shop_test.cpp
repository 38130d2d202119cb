// The tuning and maintenance shops drawn by the real renderer in a window
// under Xvfb, over the garage's stage: the tuning screen (the tuner, the
// comment box, the price panel and the graph), the purchase effect mid-way,
// the special-tune screen with its car text, and the maintenance screen due
// and not due. The image pack is the demo data's. The shots go to the build
// folder (screenshots/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/button_guide.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/menu_look.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "garage/garage.h"
#include "garage/garage_mode.h"
#include "garage/tuning_shop.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/screenshot/garage_helpers.h"
#include "tests/screenshot/screen_helpers.h"
#include "tests/screenshot/shot.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace tuning_shop_test {

constexpr int kW = 960, kH = 540;
using mvkr_test::GarageFrames;
using mvkr_test::WhitePixels;

// Enters a shop from the mode select and lets it slide in.
void EnterShop(int mode) {
  GarageMode.modeChoice = mode;
  GarageMode.modeStep = 1;
  GarageFrames(80);  // the slide, then the panel's fade and rise
}

// Leaves the running shop as its Brake does.
void LeaveShop() {
  TuningShopState.purchaseState = -1;
  GarageFrames(1);
}

TEST(TuningShopScreens, TuningSpecialTuneMaintenanceAndThePurchaseEffect) {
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
  Profile.selectedCar = 33;
  Profile.driPoints = 500000;
  Profile.couponCount = 2;
  GarageCar& car = Profile.garage[33];
  car.owned = 1;
  car.powerLevel = 2;
  car.steerLevel = 1;
  car.maintenanceLevel = 12;
  car.maintenanceDistance = 0;
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  ASSERT_EQ(InstallGameFont(), 0);
  DigitFontsLoad();
  LoadMenuBackdrop(0);
  LoadModeArt();
  ButtonGuideLoad();
  GarageInit();
  Garage.topChoice = 0;
  Garage.state = 2;
  GarageFrames(30);
  ASSERT_EQ(Garage.state, 3);

  // The tuning screen on Power: the tuner, three lines in the box, the price and the graph.
  EnterShop(GarageModeTuning);
  ASSERT_EQ(TuningShopState.flowState, 1);
  Shot tuning = GrabScreenshot(kW, kH, "tuning_shop");
  EXPECT_GT(tuning.Brightness(kW - 250, kH - 420, kW - 70, kH - 300), 30.0) << "the tuner's picture";
  EXPECT_GT(WhitePixels(tuning, kW - 310, kH - 172, kW - 40, kH - 110), 60) << "the comment lines";
  EXPECT_GT(tuning.Brightness(kW / 2 - 190, kH / 2 - 180, kW / 2 + 190, kH / 2 + 20), 20.0) << "the graph";
  // The price in yellow on its plate, and the plate left of it plain: no
  // caption under or beside the digits.
  auto yellow = [](const unsigned char* p) { return p[0] > 200 && p[1] > 160 && p[2] < 120; };
  EXPECT_GT(tuning.Count(kW / 2 - 240, kH / 2 + 35, kW / 2 + 160, kH / 2 + 65, yellow), 100) << "the price";
  EXPECT_LT(WhitePixels(tuning, kW / 2 - 68, kH / 2 + 38, kW / 2 + 10, kH / 2 + 62), 5) << "the plate beside the price";

  // The purchase effect mid-way: the clear picture over the darkened screen.
  TuningShopState.purchaseState = 1;
  GarageFrames(30);
  ASSERT_GE(TuningShopState.purchaseState, 3);
  Shot effect = GrabScreenshot(kW, kH, "tuning_shop_effect");
  EXPECT_LT(effect.Brightness(0, 0, 120, 80), tuning.Brightness(0, 0, 120, 80) + 1.0) << "the dark overlay";
  EXPECT_GT(effect.Bright(kW / 2 - 250, kH / 2 - 60, kW / 2 + 250, kH / 2 + 60, 180), 400) << "the clear picture";
  // The effect runs to its end (within 200 frames), with the level bought.
  for (int i = 0; i < 200 && TuningShopState.purchaseState != 0; ++i) GarageFrames(1);
  EXPECT_EQ(TuningShopState.purchaseState, 0) << "the effect ended";
  EXPECT_EQ(Profile.garage[33].powerLevel, 3);
  LeaveShop();
  ASSERT_EQ(GarageMode.modeStep, 0);

  // The special-tune screen on kind 2: its two lines of the car's text.
  car.powerLevel = car.steerLevel = car.bodyLevel = 5;
  EnterShop(GarageModeTuning);
  ASSERT_EQ(TuningShopState.specialFlag, 1);
  TuningShopState.cursor = 2;
  GarageFrames(40);
  Shot special = GrabScreenshot(kW, kH, "tuning_shop_special");
  EXPECT_GT(WhitePixels(special, kW / 2 - 180, kH / 2 - 22, kW / 2 + 200, kH / 2 + 18), 60) << "the car text";
  LeaveShop();

  // Maintenance due: the level top left, the price and the item's text.
  EnterShop(GarageModeMaintenance);
  ASSERT_EQ(TuningShopState.maintenanceDue, 1);
  Shot due = GrabScreenshot(kW, kH, "maintenance_due");
  EXPECT_GT(due.Brightness(10, 110, 200, 150), 20.0) << "the maintenance level";
  EXPECT_GT(WhitePixels(due, kW / 2 - 180, kH / 2 - 22, kW / 2 + 200, kH / 2 + 18), 60) << "the maintenance text";
  LeaveShop();

  // Not due: the marks over both bars, the level and the distance in the centre.
  car.maintenanceDistance = 321;
  EnterShop(GarageModeMaintenance);
  ASSERT_EQ(TuningShopState.maintenanceDue, 0);
  Shot notDue = GrabScreenshot(kW, kH, "maintenance_not_due");
  EXPECT_GT(notDue.Brightness(kW / 2 - 100, kH / 2 - 80, kW / 2 + 200, kH / 2 + 10), 20.0)
      << "the level and the distance";
  EXPECT_LT(WhitePixels(notDue, kW / 2 - 180, kH / 2 - 22, kW / 2 + 200, kH / 2 + 18),
            WhitePixels(due, kW / 2 - 180, kH / 2 - 22, kW / 2 + 200, kH / 2 + 18) / 4)
      << "no maintenance text where the due screen prints it";
  LeaveShop();

  GarageEnd();
  ReleaseMenuLook();
  ButtonGuideRelease();
  ShutdownKit();
}

}  // namespace tuning_shop_test
