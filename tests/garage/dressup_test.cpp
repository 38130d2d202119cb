// The dress-up shop at screen level: the garage shell runs headless, the
// shop is entered from the mode select and driven by scripted presses (and
// scripted text entry for the plate). The car is set in memory, so models
// the outer loop would never let through (the unranked car 27) can be tested.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "foundation/colour_names.h"
#include "foundation/garage_car.h"
#include "foundation/image_registry.h"
#include "foundation/number_plate.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/save_file.h"
#include "foundation/showroom.h"
#include "garage/dressup.h"
#include "garage/garage.h"
#include "garage/garage_mode.h"
#include "platform/handles.h"
#include "tests/garage/garage_fixture.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/showroom_fixture.h"

namespace {

class DressUpTest : public GarageScreenTest {
 protected:
  void SetUp() override {
    GarageScreenTest::SetUp();
    if (IsSkipped()) return;
    ResetSaveFileState();
    Profile.selectedCar = 0;
    Profile.garage[0].owned = 1;
    Profile.driPoints = 100000;
    Profile.couponCount = 0;
  }
  void TearDown() override {
    GarageEnd();
    GarageScreenTest::TearDown();
  }

  void Step(int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    PumpMessages();
    GarageFrame();
  }
  void Press(int action) {
    Step(Bit(action));
    Step(0);
  }
  void Settle() {
    for (int i = 0; i < 16; ++i) Step(0);
  }
  // The garage, its mode select, then DressUp: the category menu slid in.
  void EnterShop() {
    GarageInit();
    Settle();
    Press(ActionAccel);
    Settle();
    ASSERT_EQ(Garage.state, 3);
    while (GarageMode.modeChoice != GarageModeDressUp) Press(ActionRight);
    Press(ActionAccel);
    Settle();
    ASSERT_EQ(GarageMode.modeStep, 2);
    ASSERT_EQ(DressUp.state, DressUpMenu);
  }
  void EnterCategory(int category) {
    while (DressUp.categoryCursor != category) Press(ActionRight);
    Press(ActionAccel);
    Settle();
    ASSERT_EQ(DressUp.state, DressUpStep1) << category;
  }
  // Frames until the purchase effect has handed back to the menu.
  void FinishPurchase() {
    for (int i = 0; i < 400 && DressUp.state >= DressUpAsked; ++i) Step(0);
    ASSERT_EQ(DressUp.state, DressUpMenu);
    Settle();
  }
  // Every picture the shop loads (found by a run with an empty pack) as a
  // small picture, and the showroom models of car 0.
  void PackEveryPicture() {
    static std::set<std::string> paths;
    paths.clear();
    KitHeadlessSetFrameHook([](int) { paths.insert(ImageRegistry.paths.begin(), ImageRegistry.paths.end()); });
    Profile.couponCount = 5;
    EnterShop();
    EnterCategory(DressUpWheel);
    Press(ActionRight);
    Press(ActionAccel);  // brand 1: its thumbnails
    Settle();
    Press(ActionBrake);
    Settle();
    Press(ActionBrake);
    Settle();
    EnterCategory(DressUpMeter);
    for (int design = 0; design < 3; ++design) {
      Press(ActionAccel);
      Settle();
      Press(ActionBrake);
      Settle();
      Press(ActionRight);
    }
    Press(ActionBrake);
    Settle();
    GarageEnd();
    KitHeadlessSetFrameHook({});
    Profile.couponCount = 0;
    PackFiles files = {{"msgothic.ttc", ReadWholeFile(kGarageFontFile)}};
    std::set<std::string> names;
    const std::string png = SolidPng(8, 8, 0x808080FF);
    for (const std::string& path : paths)
      if (names.insert(BareName(path)).second) files.push_back({BareName(path), png});
    for (auto& f : ShowroomImageFiles({0})) AddUnique(files, f.first, f.second);
    ASSERT_GT(names.size(), 100u);
    WriteTestPack(dir.path, "0001.mvkr", files);
    WriteTestPack(dir.path, "0002.mvkr", ShowroomModelFiles({0}));
    OpenPacks();
    ASSERT_EQ(InstallGameFont(), 0);
  }

  struct Counts {
    int images, fonts, models, inputs;
    bool operator==(const Counts&) const = default;
  };
  static Counts Live() {
    return {KitLiveHandleCount(HandleType::Image), KitLiveHandleCount(HandleType::Font),
            KitLiveHandleCount(HandleType::Model), KitLiveHandleCount(HandleType::TextInput)};
  }
};

TEST_F(DressUpTest, ModelsWithoutBodyPartsOrAeroKitsOpenOnWheelOrBonnet) {
  const struct {
    int car, cursor;
    const char* greyed;
  } cases[] = {{27, DressUpWheel, "xxxx.xxx....."}, {31, DressUpBonnet, "xx.....x....."}, {0, 0, ".....xx......"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.car);
    Profile.selectedCar = c.car;
    Profile.garage[c.car].owned = 1;
    EnterShop();
    EXPECT_EQ(DressUp.categoryCursor, c.cursor);
    for (int k = 0; k < DressUpCategoryCount; ++k) {
      while (DressUp.categoryCursor != k) Press(ActionRight);
      Press(ActionAccel);
      const bool entered = DressUp.state != DressUpMenu;
      EXPECT_EQ(entered, c.greyed[k] == '.') << k;
      if (entered) {
        Settle();
        if (k == DressUpNumberPlate) {
          GarageEnd();  // the plate entry has no way back
          EnterShop();
          continue;
        }
        Press(ActionBrake);
        ASSERT_EQ(DressUp.state, DressUpMenu);
        Settle();
      }
    }
    GarageEnd();
  }
}

TEST_F(DressUpTest, TheMenuWrapsAndReadsNoInputWhileItSlidesIn) {
  EnterShop();
  ASSERT_EQ(DressUp.categoryCursor, 0);
  Press(ActionLeft);
  EXPECT_EQ(DressUp.categoryCursor, DressUpNumberPlate);
  Press(ActionRight);
  EXPECT_EQ(DressUp.categoryCursor, DressUpCompleteAero);
  Press(ActionAccel);
  ASSERT_EQ(DressUp.state, DressUpStep1);
  // The screen's first frame was the second of the press; 12 more slide it to
  // -50, and Brake pressed in any of them is not read.
  for (int frame = 0; frame < 12; ++frame) Step(frame % 2 == 0 ? Bit(ActionBrake) : 0);
  EXPECT_EQ(DressUp.state, DressUpStep1);
  EXPECT_EQ(DressUp.anim.slide, -50);
  Step(Bit(ActionBrake));  // the fourteenth frame: slid in, the press is read
  EXPECT_EQ(DressUp.state, DressUpMenu);
}

// Each browse writes the member's preview fields into the working car; Brake
// puts the stored car back.
TEST_F(DressUpTest, BrowsingPreviewsOnTheCarAndBrakeRestoresTheStoredParts) {
  GarageCar& saved = Profile.garage[0];
  saved.completeAero = 1;
  saved.aeroSet = 2;
  saved.bonnet = 2;
  saved.rearSpoiler = 3;
  saved.lights = 1;
  saved.colorSlot = 3;
  saved.paintType = 1;
  saved.aura = 2;
  const struct {
    int category;
    int GarageWorkingCarRecord::*field;
    int afterRight;
    bool kitOff;
  } cases[] = {
      {DressUpCompleteAero, &GarageWorkingCarRecord::completeAero, 0, true},
      {DressUpAeroSet, &GarageWorkingCarRecord::aeroSet, 3, true},
      {DressUpBonnet, &GarageWorkingCarRecord::bonnet, 3, true},
      {DressUpRSpoiler, &GarageWorkingCarRecord::rearSpoiler, 4, true},
      {DressUpLight, &GarageWorkingCarRecord::lights, 2, true},
      {DressUpBodyColor, &GarageWorkingCarRecord::colorSlot, 4, false},
      {DressUpBodyMaterial, &GarageWorkingCarRecord::paintType, 2, false},
      {DressUpAura, &GarageWorkingCarRecord::aura, 3, false},
  };
  EnterShop();
  const GarageWorkingCarRecord stored = GarageWorkingCar;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    EnterCategory(c.category);
    EXPECT_EQ(DressUp.showroomView, c.category == DressUpRSpoiler ? 3 : (c.category == DressUpBonnet ? 1 : (c.category == DressUpLight ? 2 : (c.category == DressUpAura ? 5 : 0))));
    Press(ActionRight);
    EXPECT_EQ(GarageWorkingCar.*c.field, c.afterRight);
    EXPECT_EQ(GarageWorkingCar.completeAero, c.kitOff ? 0 : 1);
    Step(Bit(ActionLeft) | Bit(ActionRight));  // both in one frame: the cursor stays
    Step(0);
    EXPECT_EQ(GarageWorkingCar.*c.field, c.afterRight);
    Press(ActionBrake);
    EXPECT_EQ(DressUp.state, DressUpMenu);
    EXPECT_EQ(DressUp.showroomView, 0);
    EXPECT_EQ(std::memcmp(&GarageWorkingCar, &stored, sizeof stored), 0);
    Settle();
  }
  EXPECT_EQ(Profile.driPoints, 100000);
}

// Right onto the kit shows it bare; Left onto it keeps the stored parts.
TEST_F(DressUpTest, TheCompleteAeroKitShowsBareFromTheRightAndWithTheStoredPartsFromTheLeft) {
  GarageCar& saved = Profile.garage[0];
  saved.aeroSet = 2;
  saved.bonnet = 3;
  saved.rearSpoiler = 4;
  saved.lights = 2;
  EnterShop();
  EnterCategory(DressUpCompleteAero);
  Press(ActionRight);
  const GarageWorkingCarRecord& w = GarageWorkingCar;
  EXPECT_EQ(w.completeAero, 1);
  EXPECT_EQ(w.aeroSet, 0);
  EXPECT_EQ(w.bonnet, 0);
  EXPECT_EQ(w.rearSpoiler, 1);
  EXPECT_EQ(w.lights, 0);
  Press(ActionLeft);
  EXPECT_EQ(w.completeAero, 0);
  EXPECT_EQ(w.aeroSet, 0);  // option 0 changes only the kit
  Press(ActionLeft);
  EXPECT_EQ(w.completeAero, 1);
  EXPECT_EQ(w.aeroSet, 2);
  EXPECT_EQ(w.bonnet, 3);
  EXPECT_EQ(w.rearSpoiler, 4);
  EXPECT_EQ(w.lights, 2);
  Press(ActionAccel);
  FinishPurchase();
  EXPECT_EQ(saved.completeAero, 1);
  EXPECT_EQ(saved.bonnet, 3);
  EXPECT_EQ(Profile.driPoints, 70000);
}

TEST_F(DressUpTest, PricesFollowTheCouponFlag) {
  const int full[DressUpCategoryCount] = {30000, 15000, 6000, 7500, 4500, 6750, 6750,
                                          5250,  13500, 11250, 15000, 9750, 7500};
  const int coupon[DressUpCategoryCount] = {20000, 10000, 4000, 5000, 3000, 4500, 4500,
                                            3500,  9000,  7500,  10000, 6500, 5000};
  for (int c = 0; c < DressUpCategoryCount; ++c) {
    CouponState.inUse = 0;
    GetDressUpPrice(c);
    EXPECT_EQ(DressUp.price, full[c]) << c;
    CouponState.inUse = 1;
    GetDressUpPrice(c);
    EXPECT_EQ(DressUp.price, coupon[c]) << c;
    EXPECT_EQ(DressUpCouponOnly(c), c == DressUpBodyMaterial || c == DressUpMeter || c == DressUpNumberPlate) << c;
  }
  CouponState.inUse = 0;
}

// One bonnet: exactly the price leaves 0; the whole previewed car is stored
// (the kit comes off) with everything else the car held; one save.
TEST_F(DressUpTest, ABonnetBoughtWithExactlyThePriceStoresThePreviewedCarInOneSave) {
  GarageCar& saved = Profile.garage[0];
  saved.completeAero = 1;
  saved.handlingSetting = 11;
  saved.maintenanceLevel = 321;
  saved.totalDistance = 45678;
  saved.maintenanceDistance = 99;
  saved.rankGauge = 40;
  saved.plateType = 3;
  CopyPlateText(saved.plate.serial, "12-34");
  Profile.driPoints = 6000;
  Profile.dressUpsBought = 4;
  ASSERT_EQ(SaveProfile(), 0);
  const std::string before = ReadWholeFile(ProfileFileName);
  static std::set<std::string> versions;
  versions.clear();
  EnterShop();
  KitHeadlessSetFrameHook([](int) { versions.insert(ReadWholeFile(ProfileFileName)); });
  EnterCategory(DressUpBonnet);
  Press(ActionRight);
  Press(ActionAccel);
  FinishPurchase();
  KitHeadlessSetFrameHook({});
  EXPECT_EQ(versions.size(), 2u);  // as before, then as after: one change
  EXPECT_EQ(Profile.driPoints, 0);
  EXPECT_EQ(DressUp.workingDriPoints, 0);
  EXPECT_EQ(Profile.dressUpsBought, 5);
  ASSERT_EQ(LoadProfile(), 0);
  const GarageCar& c = Profile.garage[0];
  EXPECT_EQ(c.bonnet, 1);
  EXPECT_EQ(c.completeAero, 0);
  EXPECT_EQ(c.handlingSetting, 11);
  EXPECT_EQ(c.maintenanceLevel, 321);
  EXPECT_EQ(c.totalDistance, 45678);
  EXPECT_EQ(c.maintenanceDistance, 99);
  EXPECT_EQ(c.rankGauge, 40);
  EXPECT_EQ(c.plateType, 3);
  EXPECT_STREQ(c.plate.serial, "12-34");
  EXPECT_EQ(Profile.driPoints, 0);
  EXPECT_EQ(Profile.dressUpsBought, 5);
  EXPECT_NE(ReadWholeFile(ProfileFileName), before);
}

TEST_F(DressUpTest, RefusedPurchasesSpendNothing) {
  GarageCar& saved = Profile.garage[0];
  saved.bonnet = 2;
  Profile.driPoints = 5999;
  Profile.couponCount = 0;
  EnterShop();
  EnterCategory(DressUpBonnet);
  ASSERT_EQ(DressUp.candidate.bonnet, 2);
  Press(ActionAccel);  // the fitted bonnet
  EXPECT_EQ(DressUp.state, DressUpStep1);
  EXPECT_EQ(DriPointsState.blinkCounter, 0);
  Press(ActionRight);
  Step(Bit(ActionAccel));  // one short
  EXPECT_EQ(DressUp.state, DressUpStep1);
  EXPECT_EQ(DriPointsState.blinkCounter, 1);
  Step(0);
  Press(ActionSpecial);  // no coupon: nothing
  EXPECT_EQ(CouponState.inUse, 0);
  Press(ActionBrake);
  Settle();
  EnterCategory(DressUpBodyMaterial);
  Press(ActionRight);
  Press(ActionAccel);  // coupon only
  EXPECT_EQ(DressUp.state, DressUpStep1);
  EXPECT_EQ(Profile.driPoints, 5999);
  EXPECT_EQ(saved.bonnet, 2);
  EXPECT_EQ(Profile.dressUpsBought, 0);
}

TEST_F(DressUpTest, TheLastCouponBuysTheBodyMaterialAtTheCouponPrice) {
  Profile.couponCount = 1;
  Profile.driPoints = 7500;
  EnterShop();
  EnterCategory(DressUpBodyMaterial);
  Press(ActionRight);
  Press(ActionSpecial);
  ASSERT_EQ(CouponState.inUse, 1);
  EXPECT_EQ(DressUp.price, 7500);
  Press(ActionAccel);
  FinishPurchase();
  EXPECT_EQ(Profile.garage[0].paintType, 1);
  EXPECT_EQ(Profile.driPoints, 0);
  EXPECT_EQ(Profile.couponCount, 0);
  EXPECT_EQ(CouponState.count, 0);
  EXPECT_EQ(CouponState.inUse, 0);
}

// With coupons left after a purchase the coupon is off again: the next
// category opens at its full price and the next purchase keeps the coupon.
TEST_F(DressUpTest, AfterACouponPurchaseTheCouponIsOffForTheNextOne) {
  Profile.couponCount = 2;
  Profile.driPoints = 20000;
  EnterShop();
  EnterCategory(DressUpBodyMaterial);
  Press(ActionRight);
  Press(ActionSpecial);
  ASSERT_EQ(CouponState.inUse, 1);
  Press(ActionAccel);
  FinishPurchase();
  ASSERT_EQ(Profile.couponCount, 1);
  ASSERT_EQ(Profile.driPoints, 12500);
  EXPECT_EQ(CouponState.inUse, 0);
  EnterCategory(DressUpBonnet);
  EXPECT_EQ(DressUp.price, 6000);
  Press(ActionRight);
  Press(ActionAccel);
  FinishPurchase();
  EXPECT_EQ(Profile.garage[0].bonnet, 1);
  EXPECT_EQ(Profile.driPoints, 6500);
  EXPECT_EQ(Profile.couponCount, 1);
}

// The rear spoiler's option 0 takes the spoiler off: sold for a model whose
// spoiler can come off, refused for one whose spoiler is fixed.
TEST_F(DressUpTest, TheRemovedRearSpoilerIsSoldOnlyForAModelThatCanRemoveIt) {
  const struct {
    int car;
    bool removable;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.car);
    Profile.selectedCar = c.car;
    Profile.garage[c.car].owned = 1;
    Profile.garage[c.car].rearSpoiler = 1;
    Profile.driPoints = 100000;
    EnterShop();
    EnterCategory(DressUpRSpoiler);
    Press(ActionLeft);
    ASSERT_EQ(GarageWorkingCar.rearSpoiler, 0);
    Step(Bit(ActionAccel));
    EXPECT_EQ(DressUp.state >= DressUpAsked, c.removable);
    EXPECT_EQ(DressUp.state == DressUpStep1, !c.removable);
    Step(0);
    if (c.removable) FinishPurchase();
    EXPECT_EQ(Profile.garage[c.car].rearSpoiler, c.removable ? 0 : 1);
    EXPECT_EQ(Profile.driPoints, c.removable ? 92500 : 100000);
    GarageEnd();
  }
}

// A coupon switched on in the design step and off by its Brake leaves no
// coupon price behind: the design is paid in full and no coupon is used.
TEST_F(DressUpTest, AWheelDesignAfterTheCouponWasSwitchedOffIsPaidInFull) {
  Profile.couponCount = 1;
  Profile.driPoints = 10000;
  EnterShop();
  EnterCategory(DressUpWheel);
  Press(ActionRight);
  Press(ActionAccel);
  ASSERT_EQ(DressUp.state, DressUpStep2);
  Settle();
  Press(ActionSpecial);
  ASSERT_EQ(DressUp.price, 3000);
  Press(ActionBrake);
  ASSERT_EQ(DressUp.state, DressUpStep1);
  EXPECT_EQ(CouponState.inUse, 0);
  EXPECT_EQ(DressUp.price, 4500);
  Settle();
  Press(ActionAccel);
  Settle();
  Press(ActionRight);
  EXPECT_EQ(GarageWorkingCar.wheelBrand, 1);
  EXPECT_EQ(GarageWorkingCar.wheelNumber, 1);
  Press(ActionAccel);
  FinishPurchase();
  EXPECT_EQ(Profile.driPoints, 5500);
  EXPECT_EQ(Profile.couponCount, 1);
  EXPECT_EQ(Profile.garage[0].wheelBrand, 1);
  EXPECT_EQ(Profile.garage[0].wheelNumber, 1);
}

// The standard wheel is bought from the brand step: a failure stays there, a
// purchase keeps drawing the brand step (never the design step of brand 0).
TEST_F(DressUpTest, TheStandardWheelIsBoughtFromTheBrandStepAndAFailureStaysThere) {
  GarageCar& saved = Profile.garage[0];
  saved.wheelBrand = 2;
  saved.wheelNumber = 3;
  Profile.driPoints = 4499;
  EnterShop();
  EnterCategory(DressUpWheel);
  ASSERT_EQ(DressUp.candidate.wheelBrand, 2);
  Press(ActionLeft);
  Press(ActionLeft);
  Step(Bit(ActionAccel));
  EXPECT_EQ(DressUp.state, DressUpStep1);
  EXPECT_EQ(DriPointsState.blinkCounter, 1);
  Step(0);
  EXPECT_EQ(GarageWorkingCar.wheelBrand, 2);
  for (int i = 0; i < 30; ++i) Step(0);
  // A design's failure stays on the design step.
  Press(ActionRight);
  Press(ActionAccel);
  ASSERT_EQ(DressUp.state, DressUpStep2);
  Settle();
  Press(ActionRight);
  Press(ActionAccel);
  EXPECT_EQ(DressUp.state, DressUpStep2);
  Press(ActionBrake);
  ASSERT_EQ(DressUp.state, DressUpStep1);
  EXPECT_EQ(GarageWorkingCar.wheelBrand, 2);
  EXPECT_EQ(GarageWorkingCar.wheelNumber, 3);
  Settle();
  Press(ActionBrake);  // the menu, then out of the shop and in again with the points
  Settle();
  Press(ActionBrake);
  Settle();
  ASSERT_EQ(GarageMode.modeStep, 0);
  Profile.driPoints = 4500;
  Press(ActionAccel);
  Settle();
  EnterCategory(DressUpWheel);
  while (DressUp.candidate.wheelBrand != 0) Press(ActionLeft);
  Step(Bit(ActionAccel));
  ASSERT_EQ(DressUp.state, DressUpApplying);
  EXPECT_EQ(DressUp.askingStep, 1);
  for (int i = 0; i < 400 && DressUp.state >= DressUpAsked; ++i) {
    Step(0);
    if (DressUp.state >= DressUpAsked) {
      EXPECT_EQ(DressUp.askingStep, 1);
    }
  }
  EXPECT_EQ(DressUp.state, DressUpMenu);
  EXPECT_EQ(saved.wheelBrand, 0);
  EXPECT_EQ(saved.wheelNumber, 0);
  EXPECT_EQ(Profile.driPoints, 0);
}

TEST_F(DressUpTest, AMeterVariantNeedsACouponTheDesignStepDoesNot) {
  Profile.couponCount = 2;
  Profile.driPoints = 6500;
  EnterShop();
  EnterCategory(DressUpMeter);
  Press(ActionRight);
  Press(ActionAccel);  // the Street meter, no coupon needed to look
  ASSERT_EQ(DressUp.state, DressUpStep2);
  EXPECT_EQ(GarageWorkingCar.meterDesign, 1);
  EXPECT_EQ(DressUpOptionCount(DressUpMeter, 2), 5);
  Settle();
  Press(ActionRight);
  EXPECT_EQ(GarageWorkingCar.meterVariant, 1);
  EXPECT_EQ(DressUp.meterPreviewAlpha, 20);
  Press(ActionAccel);
  EXPECT_EQ(DressUp.state, DressUpStep2);  // no coupon in use
  Press(ActionSpecial);
  Press(ActionAccel);
  FinishPurchase();
  EXPECT_EQ(Profile.garage[0].meterDesign, 1);
  EXPECT_EQ(Profile.garage[0].meterVariant, 1);
  EXPECT_EQ(Profile.driPoints, 0);
  EXPECT_EQ(Profile.couponCount, 1);
}

// The four plate texts typed, then the plate bar bought with a coupon: the
// strings are stored as entered, the plate type kept.
TEST_F(DressUpTest, AnEnteredPlateIsStoredAsTypedWithACoupon) {
  Profile.couponCount = 1;
  Profile.driPoints = 5000;
  Profile.garage[0].plateType = 2;
  EnterShop();
  while (DressUp.categoryCursor != DressUpNumberPlate) Press(ActionRight);
  Press(ActionAccel);
  ASSERT_EQ(DressUp.state, DressUpStep1);
  // Typed as UTF-8 (what the text entry receives); u8 literals stay UTF-8.
  const char8_t* const typed[4] = {u8"品川", u8"300", u8"あいうえおかき", u8"12-34"};
  for (const char8_t* t : typed) {
    Step(0);
    KitHeadlessScriptText(KitHeadlessFrameIndex(), KitTextEventKind::Commit, reinterpret_cast<const char*>(t));
    KitHeadlessScriptText(KitHeadlessFrameIndex(), KitTextEventKind::Enter);
    Step(0);
  }
  for (int i = 0; i < 5 && DressUp.state == DressUpStep1; ++i) Step(0);
  ASSERT_EQ(DressUp.state, DressUpStep2);
  Settle();
  Press(ActionRight);
  Press(ActionAccel);  // no coupon in use
  EXPECT_EQ(DressUp.state, DressUpStep2);
  Press(ActionSpecial);
  Press(ActionAccel);
  FinishPurchase();
  const GarageCar& c = Profile.garage[0];
  // The literals of this program are CP932, as the game holds its texts.
  EXPECT_STREQ(c.plate.placeName, "品川");
  EXPECT_STREQ(c.plate.classNumber, "300");
  EXPECT_STREQ(c.plate.hiragana, "あいうえお");  // the entry keeps ten bytes, whole characters
  EXPECT_STREQ(c.plate.serial, "12-34");
  EXPECT_EQ(c.plateType, 2);
  EXPECT_EQ(Profile.driPoints, 0);
  EXPECT_EQ(Profile.couponCount, 0);
  // Opened again in the same visit: the bars at once, with the plate just bought.
  while (DressUp.categoryCursor != DressUpNumberPlate) Press(ActionRight);
  Press(ActionAccel);
  Step(0);
  EXPECT_EQ(DressUp.state, DressUpStep2);
  Settle();
  Press(ActionBrake);
  EXPECT_EQ(DressUp.state, DressUpMenu);
  EXPECT_EQ(PlateViews[0].inputStep, 0);
}

TEST_F(DressUpTest, TheColourScreenNamesEachOfTheTenSwatches) {
  EnterShop();
  EnterCategory(DressUpBodyColor);
  for (int slot = 0; slot < 10; ++slot) {
    const std::string name = BodyColorName(0, slot);
    EXPECT_EQ(GarageWorkingCar.colorSlot, slot);
    EXPECT_NE(FindText(name), nullptr) << slot;
    Press(ActionRight);
  }
  EXPECT_EQ(GarageWorkingCar.colorSlot, 0);
  EXPECT_EQ(FindTextStarting("ツートン"), nullptr);  // the two-tone note: car 65 only
}

TEST_F(DressUpTest, SaveWordsOutOfRangeAreClampedIntoEachScreensOptions) {
  GarageCar& saved = Profile.garage[0];
  saved.colorSlot = 12;
  saved.paintType = -1;
  saved.aura = 9;
  saved.lights = 7;
  saved.bonnet = 7;
  saved.rearSpoiler = -5;
  saved.wheelBrand = 9;
  saved.meterDesign = 3;
  saved.meterVariant = 9;
  saved.completeAero = 4;
  const struct {
    int category;
    int DressUpCandidate::*cursor;
    int expected;
  } cases[] = {
      {DressUpCompleteAero, &DressUpCandidate::completeAero, 1}, {DressUpBonnet, &DressUpCandidate::bonnet, 4},
      {DressUpRSpoiler, &DressUpCandidate::rearSpoiler, 0},      {DressUpWheel, &DressUpCandidate::wheelBrand, 4},
      {DressUpLight, &DressUpCandidate::lights, 2},              {DressUpBodyColor, &DressUpCandidate::colorSlot, 9},
      {DressUpBodyMaterial, &DressUpCandidate::paintType, 0},    {DressUpAura, &DressUpCandidate::aura, 7},
      {DressUpMeter, &DressUpCandidate::meterDesign, 2},
  };
  EnterShop();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    EnterCategory(c.category);
    EXPECT_EQ(DressUp.candidate.*c.cursor, c.expected);
    Press(ActionLeft);
    Press(ActionRight);
    if (c.category == DressUpWheel || c.category == DressUpMeter) {
      Press(ActionAccel);  // the second step
      Settle();
      Press(ActionRight);
      Press(ActionBrake);
      Settle();
    }
    Press(ActionBrake);
    ASSERT_EQ(DressUp.state, DressUpMenu);
    Settle();
  }
}

// Plate entries, wheel brands and meter designs come and go; once the shop is
// left the live pictures, fonts, models and text inputs are where they were.
TEST_F(DressUpTest, HandlesStayFlatOverManyEntriesAndPreviews) {
  PackEveryPicture();
  Profile.couponCount = 50;
  Profile.driPoints = 1000000;
  GarageInit();
  Settle();
  Press(ActionAccel);
  Settle();
  const Counts select = Live();
  while (GarageMode.modeChoice != GarageModeDressUp) Press(ActionRight);
  Press(ActionAccel);
  Settle();
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    while (DressUp.categoryCursor != DressUpNumberPlate) Press(ActionRight);
    Press(ActionAccel);
    for (int k = 0; k < 4; ++k) {
      Step(0);
      KitHeadlessScriptText(KitHeadlessFrameIndex(), KitTextEventKind::Commit, "A");
      KitHeadlessScriptText(KitHeadlessFrameIndex(), KitTextEventKind::Enter);
      Step(0);
    }
    for (int i = 0; i < 5 && DressUp.state == DressUpStep1; ++i) Step(0);
    ASSERT_EQ(DressUp.state, DressUpStep2);
    Settle();
    if (round % 5 == 0) {  // now and then bought (the entry then stays done)
      Press(ActionRight);
      Press(ActionSpecial);
      Press(ActionAccel);
      FinishPurchase();
      while (DressUp.categoryCursor != DressUpNumberPlate) Press(ActionRight);
      Press(ActionAccel);
      Step(0);
      Settle();
    }
    Press(ActionBrake);  // Back: the stored plate again
    ASSERT_EQ(DressUp.state, DressUpMenu);
    Settle();
    EnterCategory(DressUpWheel);
    Press(ActionRight);
    Press(ActionAccel);
    Settle();
    Press(ActionBrake);
    Settle();
    Press(ActionRight);
    Press(ActionAccel);
    Settle();
    Press(ActionBrake);
    Settle();
    Press(ActionBrake);
    Settle();
    EnterCategory(DressUpMeter);
    for (int design = 0; design < 3; ++design) {
      Press(ActionAccel);
      Settle();
      Press(ActionBrake);
      Settle();
      Press(ActionRight);
    }
    Press(ActionBrake);
    Settle();
  }
  Press(ActionBrake);  // leaves the shop
  ASSERT_EQ(GarageMode.modeStep, 0);
  EXPECT_EQ(Live(), select);
}

// A window closed while a purchase runs leaves the file as it was before the
// purchase (not stored yet) or as after it (stored and saved), never half.
TEST_F(DressUpTest, AWindowCloseDuringAPurchaseLeavesTheFileWhole) {
  PackEveryPicture();
  const Counts before = Live();
  for (int closeIn : {DressUpApplying, DressUpEffect}) {
    SCOPED_TRACE(closeIn);
    Profile.driPoints = 6000;
    Profile.garage[0].bonnet = 0;
    ASSERT_EQ(SaveProfile(), 0);
    const std::string fileBefore = ReadWholeFile(ProfileFileName);
    EnterShop();
    EnterCategory(DressUpBonnet);
    Press(ActionRight);
    Step(Bit(ActionAccel));
    ASSERT_EQ(DressUp.state, DressUpApplying);
    if (closeIn == DressUpEffect) Step(0);
    ASSERT_EQ(DressUp.state, closeIn);
    GarageEnd();  // the window closes
    EXPECT_EQ(Live(), before);
    const std::string fileAfter = ReadWholeFile(ProfileFileName);
    ASSERT_EQ(LoadProfile(), 0);
    if (closeIn == DressUpApplying) {
      EXPECT_EQ(fileAfter, fileBefore);
      EXPECT_EQ(Profile.garage[0].bonnet, 0);
      EXPECT_EQ(Profile.driPoints, 6000);
    } else {
      EXPECT_EQ(Profile.garage[0].bonnet, 1);
      EXPECT_EQ(Profile.driPoints, 0);
    }
  }
}

TEST_F(DressUpTest, AFailedSaveIsToldAndThePurchaseStandsInMemory) {
  Profile.driPoints = 6000;
  std::filesystem::create_directory(std::filesystem::path(dir.path) / ProfileFileName);
  EnterShop();
  EnterCategory(DressUpBonnet);
  Press(ActionRight);
  Press(ActionAccel);
  FinishPurchase();
  EXPECT_EQ(Profile.garage[0].bonnet, 1);
  EXPECT_EQ(Profile.driPoints, 0);
  EXPECT_FALSE(KitHeadlessMessageLog().empty());
  EXPECT_FALSE(KitHeadlessLogLines().empty());
}

}  // namespace

// A car whose colours come in pairs shows both swatches of a slot side by
// side while the body shown (plain, or the complete-aero one) paints a second
// material; a body without one shows the first swatch alone. Car 65's
// complete-aero screen says two-tone colours are lost.
TEST_F(DressUpTest, PairedSwatchesFollowTheBodyThatIsShown) {
  PackFiles files = {{"msgothic.ttc", ReadWholeFile(kGarageFontFile)}};
  for (auto& f : ShowroomImageFiles({65})) AddUnique(files, f.first, f.second);
  WriteTestPack(dir.path, "0001.mvkr", files);
  OpenPacks();
  ASSERT_EQ(InstallGameFont(), 0);
  Profile.selectedCar = 65;
  Profile.garage[65].owned = 1;
  ShowroomStateRecord& r = ShowroomState;
  const auto swatchDraws = [&r](int* firsts, int* seconds) {
    *firsts = *seconds = 0;
    for (const DrawRecord& d : KitDrawLogLastFrame()->records)
      for (int slot = 0; slot < 10; ++slot) {
        if (d.handle == r.slotSwatches[slot]) ++*firsts;
        if (d.handle == r.slotSecondSwatches[slot] && r.slotSecondSwatches[slot] != r.slotSwatches[slot]) ++*seconds;
      }
  };
  for (int kit : {0, 1}) {
    SCOPED_TRACE(kit);
    Profile.garage[65].completeAero = kit;
    EnterShop();
    EnterCategory(DressUpBodyColor);
    ASSERT_EQ(r.twoTone, 1);
    ASSERT_GE(r.extraPaintCount[kit], 1);
    int firsts = 0, seconds = 0;
    swatchDraws(&firsts, &seconds);
    EXPECT_GT(firsts, 0);
    EXPECT_GT(seconds, 0);
    // The other body paints one material only: its swatches alone.
    r.extraPaintCount[1 - kit] = 0;
    Step(0);
    swatchDraws(&firsts, &seconds);
    EXPECT_GT(seconds, 0) << "the body shown still pairs";
    r.extraPaintCount[kit] = 0;
    Step(0);
    swatchDraws(&firsts, &seconds);
    EXPECT_GT(firsts, 0);
    EXPECT_EQ(seconds, 0);
    Press(ActionBrake);
    Settle();
    while (DressUp.categoryCursor != DressUpCompleteAero) Press(ActionRight);
    Press(ActionAccel);
    Step(0);
    EXPECT_NE(FindText("ツートンカラーは無効になります。"), nullptr);
    GarageEnd();
  }
}
