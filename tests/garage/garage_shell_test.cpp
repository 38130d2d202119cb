#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "foundation/garage_car.h"
#include "foundation/image_registry.h"
#include "foundation/profile.h"
#include "frontend/car_select.h"
#include "garage/dressup.h"
#include "garage/gallery.h"
#include "garage/garage.h"
#include "garage/garage_mode.h"
#include "garage/item_shop.h"
#include "garage/ranking.h"
#include "garage/tuning_shop.h"
#include "platform/handles.h"
#include "tests/garage/garage_fixture.h"
#include "tests/support/picture_fixtures.h"

namespace {

class GarageShellTest : public GarageScreenTest {
 protected:
  void TearDown() override {
    GarageEnd();
    GarageScreenTest::TearDown();
  }

 public:
  void Step(int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    GarageFrame();
  }
  void Press(int action) {
    Step(Bit(action));
    Step(0);
  }
  // Frames without input until the screen in front has slid in.
  void Settle() {
    for (int i = 0; i < 16; ++i) Step(0);
  }
  void EnterModeSelect() {
    Settle();
    Press(ActionAccel);  // decided, then the mode select's Init
    Settle();
    ASSERT_EQ(Garage.state, 3);
    ASSERT_EQ(GarageMode.modeStep, 0);
  }
  void EnterGallery() {
    Settle();
    Press(ActionRight);
    Press(ActionAccel);
    Settle();
    ASSERT_EQ(Garage.state, 3);
    ASSERT_EQ(Garage.topChoice, 1);
  }
  // From the mode select into the item shop's list.
  void EnterItemShop() {
    while (GarageMode.modeChoice != GarageModeItem) Press(ActionRight);
    Press(ActionAccel);
    Settle();
    ASSERT_EQ(GarageMode.modeStep, 2);
    ASSERT_EQ(ItemShop.pageState, ItemPageList);
  }
  // Every picture the garage screens load, as a small picture in the image
  // pack (with the font): a run through the screens with an empty pack names
  // them in the image registry.
  void PackEveryPicture() {
    static std::set<std::string> paths;  // every path registered at some present
    paths.clear();
    KitHeadlessSetFrameHook([](int) { paths.insert(ImageRegistry.paths.begin(), ImageRegistry.paths.end()); });
    GarageInit();
    EnterModeSelect();
    EnterItemShop();
    for (int page = 0; page < 3; ++page) {
      Press(ActionAccel);  // the page of the list's bar
      Settle();
      Press(ActionBrake);
      Settle();
      Press(ActionRight);
    }
    Press(ActionBrake);  // back to the mode select
    Settle();
    Press(ActionBrake);
    EnterGallery();
    Press(ActionAccel);
    Settle();
    Press(ActionAccel);
    Settle();
    Press(ActionRight);
    Press(ActionAccel);
    Settle();
    GarageEnd();
    KitHeadlessSetFrameHook({});
    std::set<std::string> names;
    PackFiles files = {{"msgothic.ttc", ReadWholeFile(kGarageFontFile)}};
    const std::string png = SolidPng(8, 8, 0x808080FF);
    for (const std::string& path : paths) {
      const std::string name = path.substr(path.rfind('\\') + 1);
      if (names.insert(name).second) files.push_back({name, png});
    }
    ASSERT_GT(names.size(), 40u);
    WriteTestPack(dir.path, "0001.mvkr", files);
    OpenPacks();
    ASSERT_EQ(InstallGameFont(), 0);
  }

 protected:
  struct Counts {
    int images, fonts, models;
    bool operator==(const Counts&) const = default;
  };
  static Counts Live() {
    return {KitLiveHandleCount(HandleType::Image), KitLiveHandleCount(HandleType::Font),
            KitLiveHandleCount(HandleType::Model)};
  }
};

TEST_F(GarageShellTest, TheTopMenuReadsInputFromTheFourteenthFrameAndWraps) {
  GarageInit();
  for (int frame = 1; frame <= 13; ++frame) Step(frame % 2 == 0 ? Bit(ActionBrake) : 0);
  EXPECT_EQ(Garage.state, 0);
  Step(Bit(ActionLeft));  // the fourteenth frame: Left on Garage selects Gallery
  EXPECT_EQ(Garage.topChoice, 1);
  Step(0);
  Press(ActionLeft);
  EXPECT_EQ(Garage.topChoice, 0);
  Press(ActionRight);
  Press(ActionRight);
  EXPECT_EQ(Garage.topChoice, 0);
  Press(ActionBrake);
  EXPECT_EQ(Garage.state, -1);
}

TEST_F(GarageShellTest, ModesHandBackWithTheSavedCarAndTheCursorKept) {
  Profile.selectedCar = 12;
  GarageCar& saved = Profile.garage[12];
  saved.powerLevel = saved.steerLevel = saved.bodyLevel = 5;
  saved.aeroSet = 2;
  saved.transmission = 1;
  GarageInit();
  EnterModeSelect();
  GarageWorkingCarRecord fresh = GarageWorkingCar;
  for (int mode = 0; mode < GarageModeCount; ++mode) {
    SCOPED_TRACE(mode);
    while (GarageMode.modeChoice != mode) Press(ActionRight);
    GarageWorkingCar.aeroSet = 4;  // a preview the mode leaves behind
    Press(ActionAccel);
    Settle();
    if (mode == GarageModeTuning || mode == GarageModeMaintenance) {
      EXPECT_EQ(GarageMode.modeStep, 2);
      for (int i = 0; i < 40 && (TuningShopState.flowState != 1 || TuningShopState.anim.slide < 0); ++i) Step(0);
      Press(ActionBrake);  // leaves the shop without a purchase
      Settle();
    }
    if (mode == GarageModeCarChange) {
      EXPECT_EQ(GarageMode.modeStep, 2);
      EXPECT_EQ(CarSelectState.callerMode, CarSelectGarage);
      Press(ActionBrake);  // leaves the car select, the car unchanged
      Settle();
    }
    if (mode == GarageModeDressUp) {
      EXPECT_EQ(DressUp.state, DressUpMenu);
      Press(ActionBrake);  // leaves the shop: the preview is dropped
      Settle();
    }
    if (mode == GarageModeItem) {
      EXPECT_EQ(GarageMode.modeStep, 2);
      Press(ActionBrake);  // leaves the item shop's list
      Settle();
    }
    EXPECT_EQ(GarageMode.modeStep, 0);
    EXPECT_EQ(GarageMode.modeChoice, mode == GarageModeCarChange ? 0 : mode);
    EXPECT_EQ(std::memcmp(&GarageWorkingCar, &fresh, sizeof fresh), 0);
  }
  Press(ActionLeft);
  EXPECT_EQ(GarageMode.modeChoice, GarageModeCarChange);
  Press(ActionRight);
  EXPECT_EQ(GarageMode.modeChoice, GarageModeTuning);
  Press(ActionBrake);
  EXPECT_EQ(Garage.state, 0);
  EXPECT_EQ(GarageMode.modeStep, -1);
}

TEST_F(GarageShellTest, TheTuningBarIsTheSpecialOneOnlyWithAllLevelsAtFive) {
  const struct {
    int power, steer, body;
    const char* bar;
  } cases[] = {{5, 5, 5, "GameData\\Graph\\Menu\\Garage\\GarageMode\\Tuning_SP.png"},
               {5, 5, 4, "GameData\\Graph\\Menu\\Garage\\GarageMode\\Tuning.png"},
               {0, 5, 5, "GameData\\Graph\\Menu\\Garage\\GarageMode\\Tuning.png"}};
  for (const auto& c : cases) {
    Profile.garage[0].powerLevel = c.power;
    Profile.garage[0].steerLevel = c.steer;
    Profile.garage[0].bodyLevel = c.body;
    GarageInit();
    EnterModeSelect();
    EXPECT_EQ(PathOfSlot(&GarageMode.bars[0]), c.bar);
    GarageEnd();
  }
}

TEST_F(GarageShellTest, RoundTripsLeaveTheLiveHandlesWhereTheyStarted) {
  PackEveryPicture();
  const Counts before = Live();
  GarageInit();
  Settle();
  const Counts top = Live();
  EXPECT_GT(top.images, before.images);
  for (int i = 0; i < 20; ++i) {
    EnterModeSelect();
    Press(ActionBrake);
    ASSERT_EQ(Live(), top) << "mode select round trip " << i;
  }
  for (int i = 0; i < 20; ++i) {
    EnterGallery();
    Press(ActionAccel);  // my-car check
    Settle();
    Press(ActionBrake);
    Settle();
    Press(ActionRight);
    Press(ActionAccel);  // ranking
    Settle();
    Press(ActionBrake);
    Settle();
    Press(ActionBrake);  // the top menu
    ASSERT_EQ(Garage.state, 0);
    ASSERT_EQ(Live(), top) << "gallery round trip " << i;
  }
  Settle();
  Press(ActionBrake);
  ASSERT_EQ(Garage.state, -1);
  GarageEnd();
  EXPECT_EQ(Live(), before);
}

// Every garage screen that shows "Now Loading..." while it loads opens once
// what it loads is in: with each load done four presents after its request,
// the frame that enters the screen holds the text over the frames the loads
// take (its Init's own frame, then three or more), and nothing is pending
// when the screen's first frame runs.
TEST_F(GarageShellTest, ScreensHoldNowLoadingUntilTheirLoadsAreIn) {
  PackEveryPicture();
  static int nowLoadingFrames = 0;
  KitHeadlessSetFrameHook([](int) {
    if (const DrawFrame* f = KitDrawLogLastFrame())
      for (const DrawRecord& r : f->records)
        nowLoadingFrames += r.op == DrawOp::Text && r.textUtf8 == "Now Loading...";
  });
  KitHeadlessSetAsyncPresents(4);
  GarageInit();
  Settle();
  // The frame that enters a screen (with `bits` held): the presents it took
  // and the frames that showed the text.
  auto enter = [this](const char* what, int bits) {
    SCOPED_TRACE(what);
    nowLoadingFrames = 0;
    const int before = KitHeadlessFrameIndex();
    Step(bits);
    EXPECT_GE(KitHeadlessFrameIndex() - before, 5);
    EXPECT_GE(nowLoadingFrames, 4);
    EXPECT_EQ(GetPendingAsyncLoadCount(), 0);
    Step(0);
    Settle();
  };
  Step(Bit(ActionAccel));  // the top menu decides; the next frame enters
  enter("mode select", 0);
  while (GarageMode.modeChoice != GarageModeDressUp) Press(ActionRight);
  Step(Bit(ActionAccel));
  enter("dress-up", 0);
  Press(ActionBrake);
  Settle();
  while (GarageMode.modeChoice != GarageModeCarChange) Press(ActionRight);
  Step(Bit(ActionAccel));
  enter("car shop", 0);
  Press(ActionAccel);  // the car onto the stage
  nowLoadingFrames = 0;
  for (int i = 0; i < 200 && CarSelectState.selectState != CarSelectColorStep; ++i) Step(0);
  ASSERT_EQ(CarSelectState.selectState, CarSelectColorStep);
  EXPECT_GE(nowLoadingFrames, 4) << "the car on the stage";
  EXPECT_EQ(GetPendingAsyncLoadCount(), 0) << "the car on the stage";
  Settle();
  Press(ActionBrake);
  Settle();
  enter("the car shop left", Bit(ActionBrake));  // the mode select's Init again
  Press(ActionBrake);
  EnterGallery();
  Step(Bit(ActionAccel));
  enter("my-car check", 0);
  Press(ActionBrake);
  Settle();
  Press(ActionRight);
  Step(Bit(ActionAccel));
  enter("ranking", 0);
  KitHeadlessSetFrameHook({});
}

TEST_F(GarageShellTest, AWindowCloseInAnyScreenReleasesEverything) {
  PackEveryPicture();
  const Counts before = Live();
  // The ways into each screen, from a fresh top menu.
  const struct {
    const char* where;
    void (GarageShellTest::*enter)();
  } cases[] = {
      {"top menu", &GarageShellTest::Settle},
      {"mode select", &GarageShellTest::EnterModeSelect},
      {"gallery menu", &GarageShellTest::EnterGallery},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    GarageInit();
    (this->*c.enter)();
    GarageEnd();
    EXPECT_EQ(Live(), before);
    GarageEnd();  // a second End finds nothing left
    EXPECT_EQ(Live(), before);
  }
  // The item shop's list and each of its pages.
  for (int page = -1; page < 3; ++page) {
    SCOPED_TRACE(page);
    GarageInit();
    EnterModeSelect();
    EnterItemShop();
    if (page >= 0) {
      for (int i = 0; i < page; ++i) Press(ActionRight);
      Press(ActionAccel);
      Settle();
      ASSERT_EQ(ItemShop.pageState, ItemPageOpen);
    }
    GarageEnd();
    EXPECT_EQ(ItemShop.pageState, ItemPageLeft);
    EXPECT_EQ(Live(), before);
  }
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    GarageInit();
    EnterGallery();
    if (page == 2) Press(ActionRight);
    Press(ActionAccel);
    Settle();
    if (page == 1) Press(ActionRight);
    ASSERT_EQ(Gallery.state, 2);
    EXPECT_EQ(GalleryRankingShown(), page == 2);
    GarageEnd();
    EXPECT_EQ(Live(), before);
  }
}

// The mode select saves an item bought in the shop right after the shop's
// frame: at every present the file holds what the Profile holds.
TEST_F(GarageShellTest, AnItemBoughtIsInTheFileAtThePresentOfItsFrame) {
  Profile.partner = 3;
  Profile.driPoints = 1000;
  ASSERT_EQ(SaveProfile(), 0);
  GarageInit();
  EnterModeSelect();
  EnterItemShop();
  ItemShop.partnerCursor = 0;  // the default partner: bought without a coupon
  Press(ActionRight);
  Press(ActionAccel);
  Settle();
  ASSERT_EQ(ItemShop.pageState, ItemPageOpen);
  static int behind;  // presents at which the file was behind the Profile
  behind = 0;
  KitHeadlessSetFrameHook([](int) {
    static ProfileRecord onDisk;
    const std::string file = ReadWholeFile(ProfileFileName);
    ASSERT_EQ(file.size(), sizeof onDisk);
    std::memcpy(&onDisk, file.data(), sizeof onDisk);
    if (onDisk.partner != Profile.partner || onDisk.driPoints != Profile.driPoints) ++behind;
  });
  Press(ActionAccel);
  for (int i = 0; i < 400 && ItemShop.pageState != ItemPageList; ++i) Step(0);
  KitHeadlessSetFrameHook({});
  EXPECT_EQ(ItemShop.pageState, ItemPageList);
  EXPECT_EQ(Profile.partner, 0);
  EXPECT_EQ(Profile.driPoints, 250);
  EXPECT_EQ(behind, 0);
}

TEST_F(GarageShellTest, SaveWordsOutsideTheirRangesGoThroughEveryScreen) {
  PackEveryPicture();
  Profile.selectedCar = 5;  // not owned
  GarageCar& car = Profile.garage[5];
  const int words[] = {7, -3, 40, 99};
  int* fields[] = {&car.colorSlot,  &car.paintType, &car.completeAero, &car.aeroSet,      &car.bonnet,
                   &car.rearSpoiler, &car.wheelBrand, &car.wheelNumber,  &car.special1,     &car.special2,
                   &car.lights,      &car.aura,       &car.meterDesign,  &car.meterVariant, &car.plateType,
                   &car.specialTune, &car.transmission};
  for (int w : words) {
    SCOPED_TRACE(w);
    for (int* f : fields) *f = w;
    Profile.challengeRecords[5].driverRank = w;
    GarageInit();
    EnterModeSelect();
    for (int mode = 0; mode < GarageModeCount; ++mode) {
      Press(ActionAccel);
      Settle();
      if (mode == GarageModeCarChange || mode == GarageModeDressUp || mode == GarageModeItem) {
        Press(ActionBrake);
        Settle();
      }
      Press(ActionRight);
    }
    Press(ActionBrake);
    EnterGallery();
    Press(ActionAccel);
    Settle();
    Press(ActionRight);
    Settle();
    EXPECT_EQ(MyCarCheck.page, 1);
    GarageEnd();
  }
}

}  // namespace
