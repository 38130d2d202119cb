// The tuning and maintenance shops walked from the main menu: the whole
// program on the headless kit with a pack holding the font and the shop's
// purchase pictures. A scripted player goes to the garage and into Tuning:
// Power 0 to 1 (the clear picture with "TuneBoost"), Body 0 to 1
// ("TuneDrift"), Steer (no bonus picture), the full tune from the mixed
// levels ("TuneFull" and "TuneComplete"). Back at the top menu and in again,
// the mode select's first bar is "Tuning_SP" and Tuning is the special-tune
// screen: kind 1 is bought. Maintenance at distance 0: item 0; with the
// distance run down again, item 1 with the coupon; then, no longer due, both
// items and Special are refused. Back to the main menu and the window closes.
// A second walk closes the window at frames from the Accel of a purchase to
// the end of its effect: the file is as before or as after, never half.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "frontend/main_menu.h"
#include "frontend/title.h"
#include "game/program.h"
#include "garage/garage.h"
#include "garage/garage_mode.h"
#include "garage/tuning_shop.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race_view/race_sounds.h"
#include "tests/e2e/walk_helpers.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_support.h"

namespace tuning_shop_walk_test {

using mvkr_test::kFontFile;
constexpr int kCar = 0;

using mvkr_test::Key;

// One step of the script inside a shop: the mode to enter, then the bar and
// key, or Brake to leave.
struct ShopStep {
  int mode;      // GarageModeTuning or GarageModeMaintenance
  int cursor;    // -1: Brake
  bool coupon;   // Special first
  bool zeroDistance;  // the test runs the distance down before the entry
};

const ShopStep kScript[] = {
    {GarageModeTuning, 0, false, false},       // Power 0 -> 1
    {GarageModeTuning, 2, false, false},       // Body 0 -> 1
    {GarageModeTuning, 1, false, false},       // Steer 0 -> 1
    {GarageModeTuning, 3, false, false},       // the full tune
    {GarageModeTuning, -1, false, false},
    {GarageModeTuning, 1, false, false},       // after the top menu: the special-tune screen, kind 1
    {GarageModeTuning, -1, false, false},
    {GarageModeMaintenance, 0, false, false},  // due: item 0
    {GarageModeMaintenance, -1, false, false},
    {GarageModeMaintenance, 1, true, true},    // due again: item 1 with the coupon
    {GarageModeMaintenance, 0, false, false},  // not due: refused
    {GarageModeMaintenance, 1, true, false},   // not due: Special ignored, refused
    {GarageModeMaintenance, -1, false, false},
};
constexpr int kSteps = sizeof kScript / sizeof kScript[0];

struct Walk {
  int step = 0;
  bool keyDone = false;     // the step's Special (if any) was pressed
  bool accelDone = false;
  bool toTopMenu = false;   // leave the mode select for the top menu once (after step 4)
  bool topMenuDone = false;
  std::string barAfterTopMenu;
  bool specialScreen = false;
  std::vector<int> bonusSeen;   // per purchase: 1 TuneBoost, 2 TuneDrift, 4 TuneFull, 8 TuneComplete
  int refusals = 0;
  bool done = false;
  bool backAtMainMenu = false;
  int racePending = 0;      // race sound requests seen pending in the garage
  // The close walk.
  int closeAfter = -1;      // frames after the Accel
  int accelFrame = -1;
};
Walk W;
int g_lastBits = 0;

int PicturesDrawn() {
  const DrawFrame* f = KitDrawLogLastFrame();
  if (f == nullptr) return 0;
  const TuningShopPicturesRecord& p = TuningShopPictures;
  int bits = 0;
  for (const DrawRecord& r : f->records) {
    if (r.op != DrawOp::Image || r.handle == -1) continue;
    if (r.handle == p.tuneBoost) bits |= 1;
    if (r.handle == p.tuneDrift) bits |= 2;
    if (r.handle == p.tuneFull) bits |= 4;
    if (r.handle == p.tuneComplete) bits |= 8;
  }
  return bits;
}

int ShopInput() {
  const TuningShopStateRecord& t = TuningShopState;
  if (t.purchaseState >= 2) {
    if (!W.bonusSeen.empty()) W.bonusSeen.back() |= PicturesDrawn();
    return 0;
  }
  if (t.flowState != 1 || t.anim.slide < 0 || t.purchaseState != 0) return 0;
  if (W.step >= kSteps) return Key(ActionBrake);
  const ShopStep& s = kScript[W.step];
  W.specialScreen = W.specialScreen || t.specialFlag == 1;
  if (s.cursor < 0) {
    ++W.step;
    return Key(ActionBrake);
  }
  if (t.cursor != s.cursor) return Key(ActionRight);
  if (s.coupon && !W.keyDone) {
    W.keyDone = true;
    return Key(ActionSpecial);
  }
  W.keyDone = false;
  ++W.step;
  if (TuningBarBuyable())
    W.bonusSeen.push_back(0);
  else
    ++W.refusals;
  if (W.accelFrame < 0) W.accelFrame = KitHeadlessFrameIndex();
  return Key(ActionAccel);
}

int Decide() {
  if (Caution.phase < 5 || Title.phase == 0) return Key(ActionAccel);
  if (Title.phase == 1) return Title.boxOpening == 0 && Title.cursor == 0 ? Key(ActionAccel) : 0;
  if (Title.phase < 2) return 0;
  if (MainMenu.initialised) {
    if (W.done) {
      W.backAtMainMenu = true;
      KitHeadlessRequestClose();
      return 0;
    }
    if (MainMenu.decision != 0 || MainMenu.anim.slide < 0) return 0;
    return MainMenu.mode != ModeGarage ? Key(ActionRight) : Key(ActionAccel);
  }
  if (Garage.state == 0) {
    if (Garage.anim.slide < 0) return 0;
    if (W.done) return Key(ActionBrake);
    return Garage.topChoice == 0 ? Key(ActionAccel) : Key(ActionRight);
  }
  if (Garage.state != 3 || Garage.topChoice != 0) return 0;
  GarageModeState& m = GarageMode;
  if (m.modeStep == 2) return ShopInput();
  if (m.modeStep != 0 || m.anim.slide < 0) return 0;
  if (W.toTopMenu && !W.topMenuDone) {
    W.topMenuDone = true;
    return Key(ActionBrake);
  }
  if (W.step >= kSteps) {
    W.done = true;
    return Key(ActionBrake);
  }
  if (W.step == 5 && !W.topMenuDone) {
    W.toTopMenu = true;
    return 0;
  }
  if (W.step == 5 && W.barAfterTopMenu.empty()) {
    for (size_t i = ImageRegistry.slots.size(); i-- > 0;) {
      if (ImageRegistry.slots[i] == &GarageMode.bars[0]) {
        W.barAfterTopMenu = ImageRegistry.paths[i];
        break;
      }
    }
  }
  const ShopStep& s = kScript[W.step];
  if (m.modeChoice != s.mode) return Key(ActionRight);
  if (s.zeroDistance) Profile.garage[kCar].maintenanceDistance = 0;  // as a race would run it down
  return Key(ActionAccel);
}

class TuningShopWalk : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
    cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path);
    PackFiles files = {{"msgothic.ttc", ReadWholeFile(kFontFile)}};
    for (const char* name : {"TuningClear.png", "MainteClear.png", "TuneBoost.png", "TuneDrift.png", "TuneFull.png",
                             "TuneComplete.png"}) {
      files.push_back({name, SolidPng(8, 8, 0xFFFFFFFFu)});
    }
    WriteTestPack(dir_.path, "0001.mvkr", files);
    DefaultProfile();
    Profile.registered = 1;
    Profile.progress = 0;
    Profile.loginBonusDate = DateRecord{2026, 1, 1, 0, 0, 0};
    Profile.selectedCar = kCar;
    Profile.driPoints = 300000;
    Profile.couponCount = 1;
    GarageCar& car = Profile.garage[kCar];
    car.owned = 1;
    car.handlingSetting = 12;
    car.maintenanceDistance = 0;
    car.maintenanceLevel = 10;
    car.totalDistance = 4321;
    ASSERT_EQ(SaveProfile(), 0);
    DefaultSystemRecord();
    ASSERT_EQ(SaveSystemRecord(), 0);
    before_ = ReadWholeFile(ProfileFileName);
    carBefore_ = Profile.garage[kCar];
    W = Walk{};
    g_lastBits = 0;
    OuterLoop = DefaultOuterLoop;
  }
  void TearDown() override {
    KitHeadlessSetFrameHook({});
    FramePacer = FramePacerState{};
    ImagePack.Close();
    KitHeadlessFullReset();
    cwd_.reset();
    ProgramTest::TearDown();
  }
  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
  std::string before_;
  GarageCar carBefore_{};
};

TEST_F(TuningShopWalk, TunesMaintainsAndComesBack) {
  KitHeadlessSetFrameHook([](int frame) {
    const RaceSoundRequestRecord& r = RaceSoundRequests;
    W.racePending += r.select + r.decide + r.cancel + r.couponOn + r.couponOff + r.pointCharge;
    const int bits = g_lastBits == 0 ? Decide() : 0;
    g_lastBits = bits;
    KitHeadlessScriptPad(frame, bits, 0, 0);
    if (frame > 40000) KitHeadlessRequestClose();
  });
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(W.backAtMainMenu);
  EXPECT_EQ(W.step, kSteps);
  EXPECT_NE(W.barAfterTopMenu.find("Tuning_SP"), std::string::npos) << W.barAfterTopMenu;
  EXPECT_TRUE(W.specialScreen);
  // Power (boost), Body (drift), Steer (none), full (full and complete),
  // special kind 1, maintenance item 0, item 1.
  EXPECT_EQ(W.bonusSeen, (std::vector<int>{1, 2, 0, 12, 0, 0, 0}));
  EXPECT_EQ(W.refusals, 2);
  EXPECT_EQ(W.racePending, 0);  // the garage's sounds are the menu's only

  ASSERT_EQ(LoadProfile(), 0);
  GarageCar want = carBefore_;
  want.powerLevel = want.steerLevel = want.bodyLevel = 5;
  want.specialTune = 1;
  want.maintenanceLevel = 13;
  want.maintenanceDistance = 500;
  EXPECT_EQ(std::memcmp(&Profile.garage[kCar], &want, sizeof want), 0);
  EXPECT_EQ(Profile.driPoints, 300000 - (2250 + 2100 + 1800 + 147000 + 22500 + 1500 + 3000));
  EXPECT_EQ(Profile.couponCount, 0);
  EXPECT_EQ(Profile.tunesBought, 4);
  EXPECT_EQ(Profile.specialTunesBought, 1);
  EXPECT_EQ(Profile.maintenancesBought, 2);
  EXPECT_EQ(TuningShopState.loaded, 0);
}

// The window closes 0, 1, 2, 60 and 165 frames after the Accel of Power
// 0 -> 1 (the effect lasts about 170): the file holds the purchase whole
// (it is saved in the Accel's frame) and the shop's End has run.
TEST_F(TuningShopWalk, AWindowClosedMidPurchaseLeavesAWholeFile) {
  Profile.driPoints = 300000;
  for (int after : {0, 1, 2, 60, 165}) {
    SCOPED_TRACE(after);
    ASSERT_EQ(SaveProfile(), 0);
    const std::string fileBefore = ReadWholeFile(ProfileFileName);
    W = Walk{};
    W.closeAfter = after;
    g_lastBits = 0;
    KitHeadlessFullReset();
    KitHeadlessSetFrameHook([](int frame) {
      if (W.accelFrame >= 0 && frame >= W.accelFrame + W.closeAfter + 1) {
        KitHeadlessRequestClose();
        return;
      }
      const int bits = g_lastBits == 0 ? Decide() : 0;
      g_lastBits = bits;
      KitHeadlessScriptPad(frame, bits, 0, 0);
      if (frame > 20000) KitHeadlessRequestClose();
    });
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    KitHeadlessSetFrameHook({});
    ASSERT_GE(W.accelFrame, 0);
    EXPECT_EQ(TuningShopState.loaded, 0);
    EXPECT_GE(TuningShopState.purchaseState, 3);  // closed while the effect ran
    const std::string fileAfter = ReadWholeFile(ProfileFileName);
    ASSERT_EQ(LoadProfile(), 0);
    const bool untouched = fileAfter == fileBefore;
    const bool bought = Profile.garage[kCar].powerLevel == 1 && Profile.driPoints == 300000 - 2250 &&
                        Profile.tunesBought == 1;
    EXPECT_TRUE(untouched || bought);
    EXPECT_TRUE(bought || Profile.garage[kCar].powerLevel == 0);
    Profile.garage[kCar].powerLevel = 0;
    Profile.driPoints = 300000;
    Profile.tunesBought = 0;
  }
}

}  // namespace tuning_shop_walk_test
