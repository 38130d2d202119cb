// The dress-up shop drawn by the real renderer in a window under Xvfb, over
// the demo data set: the category menu with greyed bars over the car, the
// bonnet screen with its price panel, the colour screen with its swatches and
// the colour's name, the wheel design step, the meter variant preview, the
// purchase effect and the number plate's entry over its preview. The shots go
// to the build folder (screenshots/).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/button_guide.h"
#include "foundation/digit_fonts.h"
#include "foundation/garage_car.h"
#include "foundation/image_registry.h"
#include "foundation/menu_look.h"
#include "foundation/number_plate.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "foundation/showroom.h"
#include "garage/dressup.h"
#include "garage/garage.h"
#include "garage/garage_mode.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/screenshot/garage_helpers.h"
#include "tests/screenshot/shot.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace dressup_test {

constexpr int kW = 960, kH = 540;
using mvkr_test::GarageFrames;

// Into the shop of the selected car (a window reads no scripted pad, so the
// screens are entered as their Accel would).
void EnterShop() {
  GarageInit();
  GarageFrames(2);
  Garage.topChoice = 0;
  Garage.state = 2;
  GarageFrames(2);
  GarageMode.modeChoice = GarageModeDressUp;
  GarageMode.modeStep = 1;
  GarageFrames(30);
}
void OpenCategory(int category) {
  DressUpStateRecord& d = DressUp;
  d.categoryCursor = category;
  d.state = DressUpStep1;
  d.anim.slide = -700;
  d.anim.scroll = 0;
  LoadDressUpCandidate(&d.candidate);
  GetDressUpPrice(category);
}
void BackToMenu() {
  DressUp.state = DressUpMenu;
  DressUp.anim.slide = -700;
  LoadGarageCar(-1);
  DressUp.showroomView = 0;
}

TEST(DressUpScreens, MenuBonnetColourWheelMeterAndPurchase) {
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
  Profile.selectedCar = 1;  // no complete aero, no second special part, no lights
  Profile.garage[1].owned = 1;
  Profile.garage[0].owned = 1;
  Profile.driPoints = 500000;
  Profile.couponCount = 3;
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  ASSERT_EQ(InstallGameFont(), 0);
  DigitFontsLoad();
  LoadMenuBackdrop(0);
  LoadModeArt();
  ButtonGuideLoad();

  // The menu of car 1: CompleteAero (under the box) greyed, AeroSet to its right not.
  EnterShop();
  ASSERT_EQ(DressUp.state, DressUpMenu);
  Shot menu = GrabScreenshot(kW, kH, "dressup_menu");
  const int carPixels = menu.Bright(300, 100, 800, 330, 150);
  EXPECT_GT(carPixels, 2000) << "the car over the floor";
  GarageEnd();

  // Car 0 from here on: its CompleteAero is offered, so the same bar is not greyed.
  Profile.selectedCar = 0;
  EnterShop();
  Shot open = GrabScreenshot(kW, kH, "dressup_menu_open");
  const double greyedBar = menu.Brightness(150, kH - 180, 350, kH - 120);
  const double openBar = open.Brightness(150, kH - 180, 350, kH - 120);
  EXPECT_LT(greyedBar, openBar * 0.7) << greyedBar << " against " << openBar;

  // The bonnet screen: the price 6000 and its labels right of the list.
  OpenCategory(DressUpBonnet);
  DressUp.showroomView = 1;
  DressUp.candidate.bonnet = 1;
  GarageWorkingCar.bonnet = 1;
  GarageFrames(30);
  Shot bonnet = GrabScreenshot(kW, kH, "dressup_bonnet");
  // The price's digits (yellow) end over the labels, right of the list.
  EXPECT_GT(bonnet.Count(kW / 2 + 220, kH - 168, kW / 2 + 400, kH - 132,
                         [](const unsigned char* p) { return p[0] > 200 && p[1] > 150 && p[2] < 120; }),
            150)
      << "the price";
  EXPECT_GT(bonnet.Count(kW / 2 + 220, kH - 180, kW / 2 + 400, kH - 120,
                         [](const unsigned char* p) { return p[1] > 150 && p[0] < 150; }),
            100)
      << "the price labels";
  BackToMenu();

  // The colour screen: the highlighted swatch under the box, its name above.
  OpenCategory(DressUpBodyColor);
  DressUp.candidate.colorSlot = 1;  // one Right: slot 1, red on car 0 (slot 0, fitted, is veiled)
  GarageWorkingCar.colorSlot = 1;
  GarageFrames(30);
  Shot colour = GrabScreenshot(kW, kH, "dressup_colour");
  const Rgb swatch = colour.MeanAround(250, kH - 150, 6);
  EXPECT_GT(swatch.r, swatch.g + 60) << "the red swatch";
  EXPECT_LT(colour.Brightness(40, kH - 110, 70, kH - 90), 120.0) << "slot 0 to the left, fitted and veiled";
  EXPECT_GT(colour.Bright(kW / 2 + 150, kH - 215, kW / 2 + 400, kH - 190, 235), 30) << "the colour's name";
  BackToMenu();

  // The wheel design step: brand 1's thumbnails.
  OpenCategory(DressUpWheel);
  DressUp.showroomView = 4;
  DressUp.state = DressUpStep2;
  DressUp.candidate.wheelBrand = 1;
  DressUp.candidate.wheelNumber = 0;
  GarageWorkingCar.wheelBrand = 1;
  GarageWorkingCar.wheelNumber = 0;
  LoadShowroomWheels(1);
  LoadWheelThumbnails(1);
  GarageFrames(30);
  Shot wheel = GrabScreenshot(kW, kH, "dressup_wheel_designs");
  const Rgb thumb = wheel.MeanAround(250, kH - 150, 20);
  const Rgb bonnetBar = bonnet.MeanAround(250, kH - 150, 20);
  EXPECT_GT(std::abs(thumb.Sum() - bonnetBar.Sum()) + std::abs(thumb.b - bonnetBar.b), 30.0)
      << "a thumbnail, not a bar";
  ReleaseWheelThumbnails();
  LoadShowroomWheels(0);
  BackToMenu();
  GarageFrames(2);

  // The meter variant preview over the middle of the screen.
  OpenCategory(DressUpMeter);
  DressUp.state = DressUpStep2;
  DressUp.candidate.meterDesign = 1;
  DressUp.candidate.meterVariant = 1;
  GarageWorkingCar.meterDesign = 1;
  GarageWorkingCar.meterVariant = 1;
  LoadMeterPictures(1);
  GarageFrames(30);
  Shot meter = GrabScreenshot(kW, kH, "dressup_meter_variant");
  const Rgb middle = meter.Mean(kW / 2 - 100, kH / 2 - 180, kW / 2 + 100, kH / 2 + 20);
  const Rgb plain = colour.Mean(kW / 2 - 100, kH / 2 - 180, kW / 2 + 100, kH / 2 + 20);
  EXPECT_GT(std::abs(middle.Sum() - plain.Sum()), 30.0) << "the preview";

  // The purchase effect, holding: the screen veiled, the picture in the middle.
  CouponState.inUse = 1;
  DressUp.askingStep = 2;
  DressUp.state = DressUpAsked;
  for (int i = 0; i < 150 && DressUp.effect.phase < 20; ++i) GarageFrames(1);
  ASSERT_GE(DressUp.effect.phase, 2);
  Shot effect = GrabScreenshot(kW, kH, "dressup_purchase");
  EXPECT_LT(effect.Brightness(0, 0, 80, 80), meter.Brightness(0, 0, 80, 80)) << "the veil";
  EXPECT_GT(effect.Bright(kW / 2 - 250, kH / 2 - 50, kW / 2 + 250, kH / 2 + 50, 200), 500) << "the picture";
  for (int i = 0; i < 200 && DressUp.state != DressUpMenu; ++i) GarageFrames(1);
  EXPECT_EQ(Profile.garage[0].meterDesign, 1);
  EXPECT_EQ(Profile.garage[0].meterVariant, 1);

  // The plate entry over the plate's preview (the view's opaque square above
  // the middle, its lower part under the entry box): the plate fills the
  // square to its corners, the texts typed so far on it.
  Profile.garage[0].plateType = 0;  // white, green letters
  OpenCategory(DressUpNumberPlate);
  GarageFrames(3);
  ASSERT_GE(PlateViews[0].inputStep, 1);
  std::strcpy(PlateViews[0].plate.placeName, "群馬");
  std::strcpy(PlateViews[0].plate.serial, "12-34");
  GarageFrames(20);
  Shot plate = GrabScreenshot(kW, kH, "dressup_plate_entry");
  const int px = kW / 2, py = kH / 2 - 80;  // the square's centre
  for (int x : {px - 120, px + 120}) {
    const Rgb corner = plate.MeanAround(x, py - 120, 2);
    EXPECT_GT(corner.Sum(), 60.0) << "the square's upper corner at x " << x << " shows the plate's rim";
  }
  EXPECT_GT(plate.Brightness(px - 60, py - 110, px + 60, py - 95), 180.0) << "the plate above the texts";
  auto ink = [](const unsigned char* p) { return p[1] > p[0] + 20 && p[1] < 160 && p[2] < 120; };
  EXPECT_GT(plate.Count(px - 90, py - 22, px + 110, py + 45, ink), 300) << "the serial in the plate's green";
  BackToMenu();

  GarageEnd();
  ReleaseMenuLook();
  ButtonGuideRelease();
  ShutdownKit();
}

}  // namespace dressup_test
