// The tuning and maintenance shops on the headless kit: prices and caps by
// table, each purchase paid, applied and saved in one write, refusals that
// change nothing, save words outside their ranges, the sounds of the two
// callers, a failed save, the window closing mid-purchase, and the tuning
// texts' reader.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/menu_sound.h"
#include "foundation/mileage_widget.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/save_file.h"
#include "garage/garage.h"
#include "garage/garage_mode.h"
#include "garage/tuning_shop.h"
#include "garage/tuner.h"
#include "garage/tuning_texts.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race_view/after_race_menu.h"
#include "race_view/race_sounds.h"
#include "race_view/result_pages.h"
#include "tests/frontend/screen_fixture.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/shown_numbers.h"
#include "tests/support/test_support.h"

namespace {

const char* const kPictures[] = {"TuningClear.png", "MainteClear.png", "TuneBoost.png", "TuneDrift.png",
                                 "TuneFull.png",   "TuneComplete.png", "TuningNot.png", "Not.png"};

class TuningShopTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ResetSaveFileState();
    RaceSoundRequests = RaceSoundRequestRecord{};
    TuningShopState = TuningShopStateRecord{};
    CouponState.inUse = 0;
    Profile.selectedCar = 3;
    Profile.garage[3].owned = 1;
    Profile.garage[3].handlingSetting = 11;
    Profile.garage[3].totalDistance = 12345;
    Profile.garage[3].maintenanceDistance = 200;
  }
  void TearDown() override {
    TuningShopCloseDown();
    ScreenTest::TearDown();
    ImagePack.Close();
  }
  void Start() {
    for (const char* name : kPictures) files.push_back({name, SolidPng(8, 8, 0xFFFFFFFFu)});
    WriteTestPack(dir.path, "0001.mvkr", files);
    OpenPacks();
    ASSERT_EQ(SaveProfile(), 0);
    saved = ReadWholeFile(ProfileFileName);
  }
  // One frame of the running flow, then a look at the profile file; what the
  // flow reported.
  ScreenOutcome Frame(int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    UpdateInput();
    const ScreenOutcome outcome = kind == TuningKindMaintenance ? StepMaintenanceFlow(960, 540, fromGarage)
                                                                : StepTuningFlow(960, 540, fromGarage);
    BookTuningPurchase();  // as whoever runs the flow does after its frame
    PresentFrame();
    const std::string now = ReadWholeFile(ProfileFileName);
    if (now != saved) {
      ++writes;
      saved = now;
    }
    return outcome;
  }
  void Press(int action) {
    Frame(Bit(action));
    Frame();
  }
  // Init, the loading frame, and the slide-in.
  void Enter(int shopKind) {
    kind = shopKind;
    TuningShopInit(kind);
    Frame();
    for (int i = 0; i < 40 && TuningShopState.anim.slide < 0; ++i) Frame();
  }
  void Move(int cursor) {
    while (TuningShopState.cursor != cursor) Press(ActionRight);
  }
  // Accel, then frames until the effect is over (or the refusal is seen).
  void Buy() {
    Press(ActionAccel);
    for (int i = 0; i < 600 && TuningShopState.purchaseState != 0; ++i) Frame();
    for (int i = 0; i < 40 && TuningShopState.anim.slide < 0; ++i) Frame();
  }
  bool Drawn(int handle) const {
    const DrawFrame* f = KitDrawLogLastFrame();
    if (f == nullptr || handle == -1) return false;
    for (const DrawRecord& r : f->records)
      if (r.op == DrawOp::Image && r.handle == handle) return true;
    return false;
  }
  GarageCar& Car() { return Profile.garage[3]; }

  TempDir dir;
  ScopedWorkingDir cwd{dir.path};
  PackFiles files;
  std::string saved;
  int writes = 0;
  int kind = TuningKindTuning;
  int fromGarage = 1;
};

// ---- prices ---------------------------------------------------------------------------

TEST(TuningPrices, EveryEntryAndItsCouponPrice) {
  struct Case {
    int kind, special, cursor, level;
    int price, coupon;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 2250, 1500},    {0, 0, 0, 1, 3750, 2500},   {0, 0, 0, 2, 6000, 4000},
      {0, 0, 0, 3, 10500, 7000},   {0, 0, 0, 4, 22500, 15000}, {0, 0, 1, 0, 1800, 1200},
      {0, 0, 1, 1, 3300, 2200},    {0, 0, 1, 2, 5250, 3500},   {0, 0, 1, 3, 9750, 6500},
      {0, 0, 1, 4, 18000, 12000},  {0, 0, 2, 0, 2100, 1400},   {0, 0, 2, 1, 4050, 2700},
      {0, 0, 2, 2, 6750, 4500},    {0, 0, 2, 3, 11250, 7500},  {0, 0, 2, 4, 21000, 14000},
      {0, 1, 0, 5, 10500, 7000},   {0, 1, 1, 5, 22500, 15000}, {0, 1, 2, 5, 22500, 15000},
      {0, 1, 3, 5, 22500, 15000},  {0, 0, 3, 2, 147000, 98000}, {1, 0, 0, 0, 1500, 1000},
      {1, 0, 1, 0, 4500, 3000},
      {0, 0, 0, 5, 0, 0},  // a level at 5 has no price
  };
  DefaultProfile();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.special << " " << c.cursor << " " << c.level);
    TuningShopState = TuningShopStateRecord{};
    TuningShopState.kind = c.kind;
    TuningShopState.specialFlag = c.special;
    TuningShopState.cursor = c.cursor;
    for (int& l : TuningShopState.levels) l = c.level;
    Profile.couponCount = 1;
    CouponState.inUse = 0;
    EXPECT_EQ(TuningShownPrice(), c.price);
    CouponState.inUse = 1;
    EXPECT_EQ(TuningShownPrice(), c.coupon);
    Profile.couponCount = 0;  // no coupon left: the full price, whatever the flag
    EXPECT_EQ(TuningShownPrice(), c.price);
  }
  CouponState.inUse = 0;
}

// ---- tuning purchases -----------------------------------------------------------------

struct BuyCase {
  const char* what;
  int levels[3];
  int special;  // the car's special-tune kind
  int cursor;
  int driPoints, coupons, useCoupon;
  // Afterwards.
  int wantLevels[3];
  int wantSpecial;
  int wantPoints, wantCoupons;
  int bonus;  // 0 none, 1 TuneBoost, 2 TuneDrift
  bool complete;
};

void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.what; }

class TuningBuys : public TuningShopTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(TuningBuys, PaysAppliesAndSavesOnce) {
  const BuyCase& c = GetParam();
  Car().powerLevel = c.levels[0];
  Car().steerLevel = c.levels[1];
  Car().bodyLevel = c.levels[2];
  Car().specialTune = c.special;
  Profile.driPoints = c.driPoints;
  Profile.couponCount = c.coupons;
  Start();
  const GarageCar before = Car();
  const int tunes = Profile.tunesBought, specials = Profile.specialTunesBought;
  Enter(TuningKindTuning);
  Move(c.cursor);
  if (c.useCoupon) Press(ActionSpecial);
  Press(ActionAccel);
  // The effect's clear picture, and the bonus one under it.
  bool boost = false, drift = false, full = false, complete = false;
  for (int i = 0; i < 600 && TuningShopState.purchaseState != 0; ++i) {
    Frame();
    boost = boost || Drawn(TuningShopPictures.tuneBoost);
    drift = drift || Drawn(TuningShopPictures.tuneDrift);
    full = full || Drawn(TuningShopPictures.tuneFull);
    complete = complete || Drawn(TuningShopPictures.tuneComplete);
  }
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(boost, c.bonus == 1);
  EXPECT_EQ(drift, c.bonus == 2);
  EXPECT_EQ(full, c.complete);
  EXPECT_EQ(complete, c.complete);
  // Read back: the car whole, with only the bought words changed.
  ASSERT_EQ(LoadProfile(), 0);
  GarageCar want = before;
  want.powerLevel = c.wantLevels[0];
  want.steerLevel = c.wantLevels[1];
  want.bodyLevel = c.wantLevels[2];
  want.specialTune = c.wantSpecial;
  EXPECT_EQ(std::memcmp(&Car(), &want, sizeof want), 0);
  EXPECT_EQ(Profile.driPoints, c.wantPoints);
  EXPECT_EQ(Profile.couponCount, c.wantCoupons);
  EXPECT_EQ(Profile.tunesBought - tunes + Profile.specialTunesBought - specials, 1);
  EXPECT_EQ(Profile.specialTunesBought - specials, c.levels[0] == 5 && c.levels[1] == 5 && c.levels[2] == 5);
}

INSTANTIATE_TEST_SUITE_P(
    Items, TuningBuys,
    ::testing::Values(
        BuyCase{"Power 0 to 1 for exactly its price", {0, 0, 0}, 0, 0, 2250, 0, 0, {1, 0, 0}, 0, 0, 0, 1, false},
        BuyCase{"Steer 0 to 1, no bonus", {0, 0, 0}, 0, 1, 5000, 0, 0, {0, 1, 0}, 0, 3200, 0, 0, false},
        BuyCase{"Body 0 to 1 with the last coupon", {0, 0, 0}, 0, 2, 5000, 1, 1, {0, 0, 1}, 0, 3600, 0, 2, false},
        BuyCase{"the full tune from mixed levels", {2, 4, 0}, 0, 3, 200000, 3, 0, {5, 5, 5}, 0, 53000, 3, 0, true},
        BuyCase{"the full tune with a coupon", {0, 0, 0}, 0, 3, 98000, 2, 1, {5, 5, 5}, 0, 0, 1, 0, true},
        BuyCase{"Power 4 to 5 completes the car", {4, 5, 5}, 0, 0, 999999999, 999, 0, {5, 5, 5}, 0, 999977499, 999,
                0, true},
        BuyCase{"special kind 2", {5, 5, 5}, 0, 2, 30000, 0, 0, {5, 5, 5}, 2, 7500, 0, 0, false},
        BuyCase{"back to special kind 0", {5, 5, 5}, 3, 0, 10500, 0, 0, {5, 5, 5}, 0, 0, 0, 0, false}));

// Short of DriPoints, a bar at 5, the current special kind, Accel and Brake
// together, Special without a coupon: nothing is paid, changed or written.
TEST_F(TuningShopTest, RefusalsChangeNothing) {
  Car().powerLevel = 5;
  Profile.driPoints = 1799;
  Profile.couponCount = 0;
  Start();
  const std::string file = saved;
  Enter(TuningKindTuning);
  Press(ActionAccel);  // Power at 5
  EXPECT_EQ(TuningShopState.purchaseState, 0);
  EXPECT_EQ(SoundRequestFlags[SoundCancel], 1);
  Move(1);
  Buy();  // Steer costs 1800
  EXPECT_EQ(DriPointsState.blinkCounter > 0, true);
  EXPECT_GE(TuningShopState.noticeState, 1);
  Profile.driPoints = 5000;
  Frame(Bit(ActionAccel) | Bit(ActionBrake));  // both in one frame
  Frame();
  EXPECT_EQ(TuningShopState.purchaseState, 0);
  for (int i = 0; i < 40 && TuningShopState.anim.slide < 0; ++i) Frame();
  Press(ActionSpecial);  // no coupons
  EXPECT_EQ(CouponState.inUse, 0);
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(ReadWholeFile(ProfileFileName), file);
  EXPECT_EQ(Car().steerLevel, 0);
  EXPECT_EQ(Profile.driPoints, 5000);
}

// The bar the car already has is refused with the cancel sound alone: the
// current special kind, and the Full bar once a purchase of this visit has
// brought all three levels to 5 (the tuning screen stays until the next
// entry).
struct RefusalCase {
  const char* what;
  int levels[3];
  int special;
  int buyFirst;  // a bar bought before, or -1
  int cursor;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.what; }

class TuningRefusals : public TuningShopTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TuningRefusals, TheBarTheCarHasIsNotSoldAgain) {
  const RefusalCase& c = GetParam();
  Car().powerLevel = c.levels[0];
  Car().steerLevel = c.levels[1];
  Car().bodyLevel = c.levels[2];
  Car().specialTune = c.special;
  Profile.driPoints = 999999;
  Start();
  Enter(TuningKindTuning);
  if (c.buyFirst >= 0) {
    Move(c.buyFirst);
    Buy();
    ASSERT_EQ(writes, 1);
  }
  Move(c.cursor);
  const int points = Profile.driPoints, written = writes;
  const GarageCar before = Car();
  for (int& f : SoundRequestFlags) f = 0;
  Press(ActionAccel);
  EXPECT_EQ(TuningShopState.purchaseState, 0);
  EXPECT_EQ(SoundRequestFlags[SoundCancel], 1);
  EXPECT_EQ(SoundRequestFlags[SoundOk], 0);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(writes, written);
  EXPECT_EQ(Profile.driPoints, points);
  EXPECT_EQ(std::memcmp(&Car(), &before, sizeof before), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, TuningRefusals,
    ::testing::Values(RefusalCase{"the car's special kind", {5, 5, 5}, 2, -1, 2},
                      RefusalCase{"special kind 0 on a car that has it", {5, 5, 5}, 0, -1, 0},
                      RefusalCase{"the Full bar after Power 4 to 5 completed the car", {4, 5, 5}, 0, 0, 3},
                      RefusalCase{"the Full bar after the full tune", {1, 2, 3}, 0, 3, 3}));

// With the last coupon used the next purchase pays the full price.
TEST_F(TuningShopTest, AfterTheLastCouponThePriceIsTheFullOne) {
  Profile.driPoints = 100000;
  Profile.couponCount = 1;
  Start();
  Enter(TuningKindTuning);
  Press(ActionSpecial);
  EXPECT_EQ(TuningShopState.price, 1500);
  Buy();
  EXPECT_EQ(Profile.driPoints, 98500);
  EXPECT_EQ(Profile.couponCount, 0);
  EXPECT_EQ(TuningShownPrice(), 3750);
  Buy();
  EXPECT_EQ(Profile.driPoints, 94750);
  EXPECT_EQ(Car().powerLevel, 2);
  EXPECT_EQ(writes, 2);
}

// In the garage a tuning purchase with a coupon lowers the coupon count the
// shop's coupon box shows (row 1, its digits right of the screen's middle)
// from the frame after the Accel on, through the effect, and the mode
// select's box shows the lowered count when the shop hands back to it.
TEST_F(TuningShopTest, AGarageCouponPurchaseLowersTheCountTheShopAndTheModeSelectShow) {
  Profile.driPoints = 100000;
  Profile.couponCount = 3;
  files.push_back({"Num1.png", SolidPng(480, 72, 0xFFFFFFFFu)});
  Start();
  DigitFontsLoad();
  constexpr float kCountY = 70;  // row 1 of the coupon box
  auto shownCoupons = [] { return ShownNumber(DigitFonts.Num1, kCountY, 480); };
  auto step = [](int bits) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    GarageFrame();
  };
  auto press = [&](int action) {
    step(Bit(action));
    step(0);
  };
  GarageInit();
  for (int i = 0; i < 16; ++i) step(0);
  press(ActionAccel);  // the mode select
  for (int i = 0; i < 16; ++i) step(0);
  ASSERT_EQ(Garage.state, 3);
  ASSERT_EQ(GarageMode.modeChoice, GarageModeTuning);
  EXPECT_EQ(shownCoupons(), 3);
  press(ActionAccel);
  for (int i = 0; i < 40 && (TuningShopState.flowState != 1 || TuningShopState.anim.slide < 0); ++i) step(0);
  ASSERT_EQ(GarageMode.modeStep, 2);
  EXPECT_EQ(shownCoupons(), 3);
  press(ActionSpecial);
  ASSERT_EQ(CouponState.inUse, 1);
  step(Bit(ActionAccel));  // Power 0 -> 1 with a coupon
  ASSERT_EQ(TuningShopState.purchaseState, 3);
  std::set<long long> shown;
  for (int i = 0; i < 600 && TuningShopState.purchaseState != 0; ++i) {
    step(0);
    shown.insert(shownCoupons());
  }
  EXPECT_EQ(shown, std::set<long long>{2});
  EXPECT_EQ(Profile.couponCount, 2);
  EXPECT_EQ(Car().powerLevel, 1);
  for (int i = 0; i < 40 && TuningShopState.anim.slide < 0; ++i) step(0);
  press(ActionBrake);  // back to the mode select
  for (int i = 0; i < 16; ++i) step(0);
  ASSERT_EQ(GarageMode.modeStep, 0);
  EXPECT_EQ(shownCoupons(), 2);
  EXPECT_EQ(CouponState.count, 2);
  GarageModeCloseDown();
  DigitFontsRelease();
}

// ---- maintenance ----------------------------------------------------------------------

TEST_F(TuningShopTest, MaintenanceWhenDueAndRefusedWhenNot) {
  Car().maintenanceDistance = 0;
  Car().maintenanceLevel = 997;
  Profile.driPoints = 10000;
  Profile.couponCount = 1;
  Start();
  const GarageCar before = Car();
  Enter(TuningKindMaintenance);
  Move(1);
  Press(ActionAccel);  // item 1 needs the coupon
  EXPECT_EQ(TuningShopState.purchaseState, 0);
  Press(ActionSpecial);
  EXPECT_EQ(TuningShopState.price, 3000);
  Buy();
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(Profile.driPoints, 7000);
  EXPECT_EQ(Profile.couponCount, 0);
  EXPECT_EQ(CouponState.inUse, 0);
  GarageCar want = before;
  want.maintenanceLevel = 999;
  want.maintenanceDistance = MaintenanceDistanceAfter;
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(std::memcmp(&Car(), &want, sizeof want), 0);
  EXPECT_EQ(Profile.maintenancesBought, 1);
  // No longer due: both items refused, Special ignored, the distance shown.
  for (int cursor : {0, 1}) {
    Move(cursor);
    Press(ActionAccel);
    EXPECT_EQ(TuningShopState.purchaseState, 0);
  }
  Profile.couponCount = 5;
  CouponState.count = 5;
  Press(ActionSpecial);
  EXPECT_EQ(CouponState.inUse, 0);
  EXPECT_EQ(writes, 1);
  TuningShopCloseDown();

  // Entered again at 999 and due: item 0 keeps 999 and sets the distance.
  Car().maintenanceDistance = 0;
  Enter(TuningKindMaintenance);
  Buy();
  EXPECT_EQ(Car().maintenanceLevel, 999);
  EXPECT_EQ(Car().maintenanceDistance, 500);
  EXPECT_EQ(Profile.driPoints, 5500);
  EXPECT_EQ(writes, 2);
}

// ---- save words, sounds, failures ------------------------------------------------------

// Words out of their ranges in memory (the load check would reset most):
// both shops run, clamp them and index nothing outside a table.
TEST_F(TuningShopTest, SaveWordsOutOfRangeAreClamped) {
  Start();
  Profile.driPoints = 1000000;
  for (int shop : {TuningKindTuning, TuningKindMaintenance}) {
    Profile.tuner = 7;
    Car().powerLevel = -1;
    Car().steerLevel = 9;
    Car().bodyLevel = 9;
    Car().specialTune = 12;
    Car().maintenanceLevel = 5000;
    Car().maintenanceDistance = -3;
    Enter(shop);
    EXPECT_EQ(TuningShopState.tuner, 0);
    EXPECT_EQ(TuningShopState.levels[0], 0);
    EXPECT_EQ(TuningShopState.levels[1], 5);
    EXPECT_EQ(TuningShopState.specialTune, 3);
    EXPECT_EQ(TuningShopState.maintenanceLevel, 999);
    EXPECT_EQ(TuningShopState.maintenanceDue, 1);
    for (int c = 0; c < 4; ++c) Press(ActionRight);
    Buy();
    TuningShopCloseDown();
  }
  // The maintenance purchase wrote the clamped words back.
  EXPECT_EQ(Car().maintenanceLevel, 999);
  EXPECT_EQ(Car().maintenanceDistance, 500);
  EXPECT_EQ(Car().powerLevel, 0);
  EXPECT_EQ(Car().steerLevel, 5);
  EXPECT_EQ(Car().specialTune, 3);
}

// In the garage the shop's sounds are the menu's only; after a race they
// also go through the race's requests, the counter's charge sound too. The
// result header runs after a race only (in the garage its pictures are gone).
TEST_F(TuningShopTest, SoundsAndTheResultHeaderFollowTheCaller) {
  Profile.driPoints = 100000;
  Start();
  for (int caller : {1, 0}) {
    SCOPED_TRACE(caller);
    fromGarage = caller;
    RaceSoundRequests = RaceSoundRequestRecord{};
    ResultPageState.headerSlide = 300;
    Enter(TuningKindTuning);
    EXPECT_EQ(ResultPageState.headerSlide, caller ? 300 : 0);
    Press(ActionRight);
    Buy();
    const RaceSoundRequestRecord& r = RaceSoundRequests;
    EXPECT_EQ(r.select, caller ? 0 : 1);
    EXPECT_EQ(r.decide, caller ? 0 : 1);
    EXPECT_EQ(r.pointCharge, caller ? 0 : 1);
    EXPECT_EQ(r.cancel + r.couponOn + r.couponOff + r.recordCharge + r.recordFull, 0);
    TuningShopCloseDown();
  }
}

// A save that fails is told once; the purchase stands in memory.
TEST_F(TuningShopTest, AFailedSaveIsToldAndThePurchaseStands) {
  Profile.driPoints = 5000;
  Start();
  ASSERT_EQ(mkdir((std::string(ProfileFileName) + ".tmp").c_str(), 0755), 0);
  Enter(TuningKindTuning);
  Buy();
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(KitHeadlessMessageLog().size(), 1u);
  EXPECT_EQ(Car().powerLevel, 1);
  EXPECT_EQ(Profile.driPoints, 2750);
}

// Leaving reports ScreenBack in the frame of the Brake and releases
// everything once; the flow writes no word of either caller (each does its
// own part when it reads the report).
TEST_F(TuningShopTest, BrakeHandsBackAndReleasesOnce) {
  Start();
  ResultPageState.pageState = ResultPageTuning;
  ResultMenu.decided = 1;
  ResultMenu.cursor = 3;
  GarageMode.modeStep = 2;
  Enter(TuningKindMaintenance);
  EXPECT_EQ(TuningShopState.runLengthLoaded, 1);
  EXPECT_EQ(Frame(), ScreenRunning);
  EXPECT_EQ(Frame(Bit(ActionBrake)), ScreenBack);
  EXPECT_EQ(ResultPageState.pageState, ResultPageTuning);
  EXPECT_EQ(ResultMenu.decided, 1);
  EXPECT_EQ(ResultMenu.cursor, 3);
  EXPECT_EQ(GarageMode.modeStep, 2);
  EXPECT_EQ(TuningShopState.loaded, 0);
  EXPECT_EQ(TuningShopState.runLengthLoaded, 0);
  EXPECT_EQ(TuningShopPictures.font, -1);
  EXPECT_EQ(TunerPortraits[0], -1);
  EXPECT_EQ(RunLengthState.maintLength1, -1);
}

// ---- texts -----------------------------------------------------------------------------

class TuningTextsTest : public TuningShopTest {};

TEST_F(TuningTextsTest, LinesAreCutAt69BytesAndMissingTextsLeaveEmptyLines) {
  const std::string l69(69, 'a'), l70 = std::string(69, 'b') + "c";
  files.push_back({"01 Sogo_NormalTune.txt", "0\r\n" + l69 + "\r\n2\r\n3\r\n" + l70 + "\r\n5\r\n"});
  files.push_back({"033 RENESAS.txt", "k1a\r\nk1b\r\n100%\r\nk2b\r\n"});
  files.push_back({"01 Maintenance.txt", "m0\r\nm1\r\nm2\r\nm3\r\nm4\r\nm5\r\n"});
  Start();
  ReadTunerComments(TunerCommentNormalTune, 0);
  EXPECT_STREQ(TunerCommentLines[1], l69.c_str());
  EXPECT_STREQ(TunerCommentLines[2], "2");
  EXPECT_STREQ(TunerCommentLines[4], std::string(69, 'b').c_str());
  EXPECT_STREQ(TunerCommentLines[5], "c");  // the rest of the long line shifts what follows
  EXPECT_STREQ(TunerCommentLines[6], "5");
  EXPECT_STREQ(TunerCommentLines[7], "");   // past the end of the file
  EXPECT_STREQ(TunerCommentLines[14], "");

  ReadCarComments(33, 0);
  EXPECT_STREQ(CarTextLines[2], "100%");
  EXPECT_STREQ(CarTextLines[4], "");
  // A car without a text, an id outside the table, a missing file: empty,
  // never the last car's lines or the maintenance text.
  for (int car : {27, 49, 55, 56, 69, -1, 0}) {
    ReadCarComments(33, 0);
    ReadCarComments(car, 0);
    for (const auto& line : CarTextLines) EXPECT_STREQ(line, "") << car;
    ReadCarComments(car, 1);
    EXPECT_STREQ(CarTextLines[0], "m0");
    ReadCarComments(car, 0);
    EXPECT_STREQ(CarTextLines[0], "") << car;
  }
  ReadTunerComments(TunerCommentNormalTune, 7);
  EXPECT_STREQ(TunerCommentLines[0], "");
  ReadTunerComments(9, 0);
  EXPECT_STREQ(TunerCommentLines[0], "");
}

// The special-tune screen of car 33 shows kind 2's lines 2 and 3, drawn
// through "%s" so a percent sign is printed as it is.
TEST_F(TuningTextsTest, TheSpecialScreenDrawsTheKindsCarText) {
  if (!std::filesystem::exists("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf")) GTEST_SKIP();
  files.push_back({"msgothic.ttc", ReadWholeFile("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf")});
  files.push_back({"033 RENESAS.txt", "k1a\r\nk1b\r\n100%\r\nk2b\r\n"});
  Profile.selectedCar = 33;
  Profile.garage[33].owned = 1;
  Profile.garage[33].powerLevel = Profile.garage[33].steerLevel = Profile.garage[33].bodyLevel = 5;
  Start();
  ASSERT_EQ(InstallGameFont(), 0);
  Enter(TuningKindTuning);
  ASSERT_EQ(TuningShopState.specialFlag, 1);
  Move(2);
  for (int i = 0; i < 20; ++i) Frame();
  bool first = false, second = false;
  for (const DrawRecord& r : KitDrawLogLastFrame()->records) {
    if (r.op != DrawOp::Text) continue;
    first = first || r.text == "100%";
    second = second || r.text == "k2b";
  }
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
}

// The tuning screen's pictures decode in the background: its first frame
// waits only for those it draws (one level picture of the five per bar); the
// other levels are still decoding after it.
TEST_F(TuningShopTest, TheFirstFrameWaitsOnlyForTheLevelsItShows) {
  for (const char* bar : {"PowerTune", "SteerTune", "BodyTune"})
    for (int level = 1; level <= 5; ++level)
      files.push_back({std::string(bar) + std::to_string(level) + ".png", SolidPng(8, 8, 0xFFFFFFFFu)});
  Start();
  KitHeadlessSetAsyncPresents(5);
  TuningShopInit(TuningKindTuning);
  Frame();  // the pictures' loads
  Frame();  // the first drawn frame
  const TuningShopStateRecord& t = TuningShopState;
  int decoding = 0;
  for (int bar = 0; bar < 3; ++bar) {
    const int shown = std::clamp(t.shownLevels[bar], 0, 4);
    EXPECT_EQ(IsHandleLoading(TuningShopPictures.levelBars[bar][shown]), 0) << bar;
    for (int level = 0; level < 5; ++level)
      decoding += level != shown && IsHandleLoading(TuningShopPictures.levelBars[bar][level]) == 1;
  }
  EXPECT_EQ(decoding, 12);
}

}  // namespace
