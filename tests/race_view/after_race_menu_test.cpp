// The after-race menu: the layout of every situation, the action table
// (applied twice), the cursor's wrap, keys while sliding in, sound requests,
// the bar pictures (the rival-22 menu's select bar by the story chapter), the
// descriptions; the page's hand-back of each action,
// the retry through the handling setting and the tuning round trip; the
// race frame's drawing changes no word of the Profile.
#include <cstring>
#include <filesystem>
#include <set>

#include "foundation/digit_fonts.h"
#include "foundation/point_widgets.h"
#include "frontend/setting.h"
#include "game/race_session.h"
#include "garage/tuning_shop.h"
#include "race_view/race_scene.h"
#include "tests/race_view/result_test_env.h"
#include "tests/support/shown_numbers.h"

namespace {

struct LayoutCase {
  const char* what;
  int timeAttack, story, retired, extraRace;
  int outcome, arcade, stage, opponent;
  int layout, lastIndex;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

class LayoutMatrix : public ResultTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutMatrix, ChoosesTheLayout) {
  const LayoutCase& c = GetParam();
  RaceSettings.timeAttack = c.timeAttack;
  RaceSettings.storyChapter = c.story;
  PlayerCar.retireState = c.retired ? RetireDone : RetireNone;
  ExtraRace = c.extraRace;
  ResultMenu.cursor = 3;
  ResultMenu.decided = 1;
  ResultMenuSetLayout(c.outcome, c.arcade, c.stage, c.opponent);
  EXPECT_EQ(ResultMenu.layout, c.layout);
  EXPECT_EQ(ResultMenu.lastIndex, c.lastIndex);
  EXPECT_EQ(ResultMenu.cursor, 0);
  EXPECT_EQ(ResultMenu.decided, 0);
  EXPECT_EQ(ResultMenu.action, 0);
  EXPECT_EQ(ResultMenu.slide, -700);
}

INSTANTIATE_TEST_SUITE_P(
    Situations, LayoutMatrix,
    ::testing::Values(LayoutCase{"time attack", 1, 0, 0, 0, 1, 0, 0, -1, 0, 4},
                      LayoutCase{"time attack retired", 1, 0, 1, 0, 2, 0, 0, -1, 0, 4},
                      LayoutCase{"time attack with a story chapter", 1, 1, 0, 0, 2, 0, 0, -1, 1, 2},
                      LayoutCase{"time attack with a story chapter, retired", 1, 1, 1, 0, 2, 0, 0, -1, 3, 4},
                      LayoutCase{"time attack against rival 22's id", 1, 0, 0, 0, 2, 0, 0, 22, 0, 4},
                      LayoutCase{"challenge won", 0, 0, 0, 0, 1, 0, 0, 5, 1, 2},
                      LayoutCase{"challenge lost", 0, 0, 0, 0, 2, 0, 0, 5, 1, 2},
                      LayoutCase{"story race lost", 0, 1, 0, 0, 2, 0, 0, 5, 3, 4},
                      LayoutCase{"story race won", 0, 1, 0, 0, 1, 0, 0, 5, 1, 2},
                      LayoutCase{"story race lost, hidden-opponent race", 0, 1, 0, 2, 2, 0, 0, 5, 1, 2},
                      LayoutCase{"lost to rival 22", 0, 0, 0, 0, 2, 0, 0, 22, 9, 1},
                      LayoutCase{"lost to rival 22 in the arcade", 0, 0, 0, 0, 2, 1, 1, 22, 9, 1},
                      LayoutCase{"won against rival 22", 0, 0, 0, 0, 1, 0, 0, 22, 1, 2},
                      LayoutCase{"arcade stage 0 won", 0, 0, 0, 0, 1, 1, 0, 3, 6, 3},
                      LayoutCase{"arcade stage 2 won", 0, 0, 0, 0, 1, 1, 2, 3, 6, 3},
                      LayoutCase{"arcade stage 3 won", 0, 0, 0, 0, 1, 1, 3, 3, 7, 2},
                      LayoutCase{"arcade stage 3 won against rival 22", 0, 0, 0, 0, 1, 1, 3, 22, 7, 2},
                      LayoutCase{"arcade stage lost", 0, 0, 0, 0, 2, 1, 1, 3, 8, 3},
                      LayoutCase{"arcade stage retired", 0, 0, 1, 0, 2, 1, 3, 3, 8, 3}));

// Every cursor of every layout, applied once and then again: the second
// application changes nothing. T = 0 with cursor 3, M = 0 with cursor 4.
TEST(ResultMenuActions, TableAppliedTwice) {
  struct Row {
    int layout;
    std::vector<std::pair<int, int>> byCursor;  // action, cursor afterwards
  };
  const std::pair<int, int> T{0, 3}, M{0, 4};
  const Row rows[] = {
      {0, {{1, 0}, {2, 1}, {3, 2}, T, M}}, {1, {{2, 0}, T, M}},         {3, {{1, 0}, {2, 1}, {3, 2}, T, M}},
      {6, {{2, 0}, {3, 1}, T, M}},         {7, {{3, 0}, T, M}},         {8, {{1, 0}, {3, 1}, T, M}},
      {9, {{1, 0}, {3, 1}}},
  };
  for (const Row& row : rows) {
    for (size_t cursor = 0; cursor < row.byCursor.size(); ++cursor) {
      SCOPED_TRACE(testing::Message() << "layout " << row.layout << " cursor " << cursor);
      ResultMenu = ResultMenuStateRecord{};
      ResultMenu.layout = row.layout;
      ResultMenu.cursor = static_cast<int>(cursor);
      ResultMenuAction();
      EXPECT_EQ(ResultMenu.action, row.byCursor[cursor].first);
      EXPECT_EQ(ResultMenu.cursor, row.byCursor[cursor].second);
      if (row.layout == 0 || row.layout == 1 || row.layout == 3) {
        ResultMenuAction();  // the frame and the page both apply it
        EXPECT_EQ(ResultMenu.action, row.byCursor[cursor].first);
        EXPECT_EQ(ResultMenu.cursor, row.byCursor[cursor].second);
      }
    }
  }
  // Another cursor or layout: action 0, the cursor left alone.
  ResultMenu.layout = 9;
  ResultMenu.cursor = 2;
  ResultMenuAction();
  EXPECT_EQ(ResultMenu.action, 0);
  EXPECT_EQ(ResultMenu.cursor, 2);
  ResultMenu.layout = 2;
  ResultMenu.cursor = 0;
  ResultMenuAction();
  EXPECT_EQ(ResultMenu.action, 0);
}

TEST(ResultMenuTexts, DescriptionsByLayoutAndCursor) {
  const char* second = nullptr;
  EXPECT_STREQ(ResultMenuDescription(0, 1, 0, 0, &second), "コース選択まで戻ります。");
  EXPECT_STREQ(ResultMenuDescription(3, 1, 0, 1, &second), "ストーリー選択まで戻ります。");
  EXPECT_STREQ(ResultMenuDescription(3, 1, 0, 0, &second), "ライバル選択まで戻ります。");
  EXPECT_STREQ(ResultMenuDescription(9, 1, 1, 0, &second), "アーケードを途中で終了し、モード選択に戻ります。");
  EXPECT_STREQ(ResultMenuDescription(9, 1, 0, 0, &second), "モード選択に戻ります。");
  EXPECT_STREQ(ResultMenuDescription(9, 0, 0, 0, &second), "このライバルと再戦します。");
  EXPECT_EQ(second, nullptr);
  EXPECT_STREQ(ResultMenuDescription(6, 1, 1, 0, &second), "アーケードを途中で終了し、モード選択に戻ります。");
  EXPECT_STREQ(second, "ここまでの戦績、記録はセーブされません。");
  EXPECT_STREQ(ResultMenuDescription(7, 0, 1, 0, &second), "モード選択に戻ります。");
  EXPECT_STREQ(ResultMenuDescription(8, 3, 1, 0, &second), "クルマのメンテナンスを行います。");
  EXPECT_EQ(ResultMenuDescription(1, 3, 0, 0, &second), nullptr);
  EXPECT_EQ(ResultMenuDescription(2, 0, 0, 0, &second), nullptr);
  EXPECT_EQ(ResultMenuDescription(9, 2, 0, 0, &second), nullptr);
}

// ---- the page --------------------------------------------------------------------

class MenuPageTest : public ResultTest {
 protected:
  // The menu of a finished race, page 5 after the record page's wait.
  void Open(int timeAttack, int outcome, int arcade, int stage, int opponent = 5) {
    RaceSettings.timeAttack = timeAttack;
    RaceSettings.arcade = arcade;
    RaceSettings.arcadeStage = stage;
    RaceResult = outcome;
    ta_ = timeAttack;
    outcome_ = outcome;
    arcade_ = arcade;
    stage_ = stage;
    OpponentDriver.characterId = opponent;
    OpponentDriver.genericDriver = opponent >= 0 ? 0 : 1;  // a rival character, or a street driver
    ResultInit();
    ResultMenuSetLayout(outcome, arcade, stage, opponent);
    ResultMenuLoad(outcome, arcade, stage, opponent);
    ResultPageState.pageState = ResultPageMenu;
    ResultPageState.countdown = 0;
    RaceTimers.resultPagesShown = 1;
  }
  void Frame(int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    UpdateInput();
    if (raceFrame_) {
      // The pages as the race frame draws them, the Profile's bytes compared
      // around the drawing.
      RaceTimers.framesSinceResult = 5000;
      static ProfileRecord before;
      std::memcpy(&before, &Profile, sizeof Profile);
      DrawRaceFrame();
      if (std::memcmp(&before, &Profile, sizeof Profile) != 0) ++profileWrittenInDrawing_;
    } else {
      RunResultPages(ta_, outcome_, 5000, arcade_, stage_);
    }
    if (book_ && raceFrame_) BookResultRecords();  // the race session driver, after the drawing
    if (book_) BookAfterRaceSaves();
    PresentFrame();
  }
  void Tap(int bits) {
    Frame(bits);
    Frame();
  }
  // Frames until the menu has slid in (the last one takes keys already).
  int Arrive() {
    int frames = 0;
    while (ResultMenu.slide < 0 && frames < 100) {
      Frame();
      ++frames;
    }
    return frames;
  }
  // Moves the cursor to `bar` with Right and decides.
  // Frames until the setting screen has slid in and takes keys.
  void SettingArrives() {
    while (SettingState.slide < -50) Frame();
  }
  void Choose(int bar) {
    Arrive();
    while (ResultMenu.cursor != bar) Tap(KeyBit(ActionRight));
    Frame(AccelBit());
  }

  int ta_ = 0, outcome_ = 1, arcade_ = 0, stage_ = 0;
  bool book_ = true;  // false: the frames run the pages alone, without the driver's saves
  bool raceFrame_ = false;  // true: the frames draw the whole race frame (DrawRaceFrame)
  int profileWrittenInDrawing_ = 0;  // race frames whose drawing changed the Profile
};

struct ActionCase {
  const char* what;
  int timeAttack, outcome, arcade, stage, opponent;
  int bar;
  int action;
  int page;      // the page state afterwards
  int story = 0;  // the race's story chapter
};

void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.what; }

class MenuActions : public MenuPageTest, public ::testing::WithParamInterface<ActionCase> {};

// Each bar hands back its action (a retry in the frame after page 11).
TEST_P(MenuActions, EachBarHandsBackItsAction) {
  const ActionCase& c = GetParam();
  Start();
  RaceSettings.storyChapter = c.story;
  Open(c.timeAttack, c.outcome, c.arcade, c.stage, c.opponent);
  Choose(c.bar);
  if (c.action == 1) {
    EXPECT_EQ(ResultPageState.pageState, ResultPageRetry);
    EXPECT_EQ(AfterRaceAction, 0);  // stored only in the next frame
    Frame();
  }
  EXPECT_EQ(AfterRaceAction, c.action);
  EXPECT_EQ(ResultPageState.pageState, c.page);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, MenuActions,
    ::testing::Values(ActionCase{"time attack retry", 1, 1, 0, 0, -1, 0, 1, 11},
                      ActionCase{"time attack course select", 1, 1, 0, 0, -1, 1, 2, 5},
                      ActionCase{"time attack mode select", 1, 2, 0, 0, -1, 2, 3, 5},
                      ActionCase{"challenge next", 0, 2, 0, 0, 5, 0, 2, 5},
                      ActionCase{"arcade next stage", 0, 1, 1, 1, 5, 0, 2, 5},
                      ActionCase{"arcade leave", 0, 1, 1, 1, 5, 1, 3, 5},
                      ActionCase{"arcade last stage back", 0, 1, 1, 3, 5, 0, 3, 5},
                      ActionCase{"arcade rematch", 0, 2, 1, 2, 5, 0, 1, 11},
                      ActionCase{"arcade lost, leave", 0, 2, 1, 2, 5, 1, 3, 5},
                      ActionCase{"rival 22 rematch", 0, 2, 0, 0, 22, 0, 1, 11},
                      ActionCase{"rival 22 leave", 0, 2, 0, 0, 22, 1, 3, 5},
                      ActionCase{"story race lost, retry", 0, 2, 0, 0, 5, 0, 1, 11, 1},
                      ActionCase{"story race lost, story select", 0, 2, 0, 0, 5, 1, 2, 5, 1},
                      ActionCase{"story race lost, mode select", 0, 2, 0, 0, 5, 2, 3, 5, 1},
                      ActionCase{"story race won, next", 0, 1, 0, 0, 5, 0, 2, 5, 1},
                      ActionCase{"story time attack, next", 1, 1, 0, 0, -1, 0, 2, 5, 1},
                      ActionCase{"story race lost to rival 22, leave", 0, 2, 0, 0, 22, 1, 3, 5, 1}));

// The tuning and maintenance bars open the garage flows inside the race;
// leaving a flow with Brake offers the menu again; AfterRaceAction stays 0
// throughout.
TEST_F(MenuPageTest, TuningAndMaintenanceRoundTrips) {
  Start();
  Open(0, 2, 0, 0);
  for (int bar : {1, 2}) {
    Choose(bar);
    EXPECT_EQ(ResultPageState.pageState, bar == 1 ? ResultPageTuningStart : ResultPageMaintenanceStart);
    EXPECT_EQ(AfterRaceAction, 0);
    Frame();
    EXPECT_EQ(ResultPageState.pageState, bar == 1 ? ResultPageTuning : ResultPageMaintenance);
    for (int i = 0; i < 40 && TuningShopState.anim.slide < 0; ++i) Frame();
    Frame(KeyBit(ActionBrake));  // the flow leaves
    EXPECT_EQ(ResultPageState.pageState, ResultPageMenu);
    EXPECT_EQ(ResultMenu.decided, 0);
    EXPECT_EQ(ResultMenu.cursor, 0);
    EXPECT_EQ(ResultMenu.slide, -700);  // it slides in again
    EXPECT_EQ(AfterRaceAction, 0);
    Frame();
  }
  Choose(0);
  EXPECT_EQ(AfterRaceAction, 2);
}

// The pages only ask for their bookings: the frame in which the after-race
// tuning shop buys, or the menu chooses a retry, changes no word of the
// Profile and writes no file; the race session driver's bookings after the
// drawing pay, write the bought car and save the Profile, once each.
TEST_F(MenuPageTest, APurchaseAndARetryAreSavedByTheDriver) {
  Start();
  Profile.driPoints = 100000;
  const int power = Profile.garage[Profile.selectedCar].powerLevel;
  const int tunes = Profile.tunesBought;
  ASSERT_LT(power, TuningLevelMax);
  Open(0, 2, 0, 0);
  Choose(1);
  Frame();
  for (int i = 0; i < 40 && TuningShopState.anim.slide < 0; ++i) Frame();
  ASSERT_EQ(TuningShopState.cursor, 0);
  book_ = false;
  Frame(AccelBit());
  EXPECT_EQ(TuningShopState.purchaseDue, 1);
  EXPECT_EQ(TuningShopState.driPoints, 100000 - TuningPriceTable[power]);  // as the booking will leave it
  EXPECT_EQ(Profile.garage[Profile.selectedCar].powerLevel, power);
  EXPECT_EQ(Profile.driPoints, 100000);
  EXPECT_EQ(Profile.tunesBought, tunes);
  EXPECT_FALSE(std::filesystem::exists(ProfileFileName));
  BookAfterRaceSaves();
  EXPECT_EQ(TuningShopState.purchaseDue, 0);
  EXPECT_EQ(Profile.garage[Profile.selectedCar].powerLevel, power + 1);
  EXPECT_EQ(Profile.driPoints, 100000 - TuningPriceTable[power]);
  EXPECT_EQ(Profile.tunesBought, tunes + 1);
  ASSERT_TRUE(std::filesystem::exists(ProfileFileName));
  std::filesystem::remove(ProfileFileName);
  BookAfterRaceSaves();  // asked once, saved once
  EXPECT_FALSE(std::filesystem::exists(ProfileFileName));
  for (int i = 0; i < 600 && TuningShopState.purchaseState != 0; ++i) Frame();
  for (int i = 0; i < 40 && TuningShopState.anim.slide < 0; ++i) Frame();
  Frame(KeyBit(ActionBrake));  // the shop leaves
  ASSERT_EQ(ResultPageState.pageState, ResultPageMenu);
  Open(1, 1, 0, 0, -1);  // a time attack's menu: bar 0 retries
  Choose(0);
  EXPECT_EQ(ResultPageState.pageState, ResultPageRetry);
  EXPECT_EQ(ResultPageState.profileSaveDue, 1);
  EXPECT_FALSE(std::filesystem::exists(ProfileFileName));
  BookAfterRaceSaves();
  EXPECT_EQ(ResultPageState.profileSaveDue, 0);
  ASSERT_TRUE(std::filesystem::exists(ProfileFileName));
  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.garage[Profile.selectedCar].powerLevel, power + 1);
}

// A retry with Power, Steer and Body at 3 or more outside the arcade opens
// the handling setting; confirming stores the value in the race and the
// garage car and saves; cancelling brings the menu back undecided.
TEST_F(MenuPageTest, ARetryWhenFullyTunedPassesThroughTheSetting) {
  Start();
  GarageCar& car = Profile.garage[Profile.selectedCar];
  car.powerLevel = car.steerLevel = car.bodyLevel = 3;
  car.handlingSetting = 7;
  Open(1, 2, 0, 0, -1);
  Choose(0);
  EXPECT_EQ(ResultPageState.pageState, ResultPageSetting);
  EXPECT_EQ(SettingState.value, 7);
  SettingArrives();
  Tap(KeyBit(ActionBrake));
  EXPECT_EQ(ResultPageState.pageState, ResultPageMenu);
  EXPECT_EQ(ResultMenu.decided, 0);
  EXPECT_EQ(AfterRaceAction, 0);
  EXPECT_EQ(ResultMenu.layout, ResultMenuTimeAttack);
  EXPECT_FALSE(std::filesystem::exists(ProfileFileName));
  Choose(0);
  EXPECT_EQ(ResultPageState.pageState, ResultPageSetting);
  SettingArrives();
  Tap(KeyBit(ActionRight));
  Tap(KeyBit(ActionRight));
  Frame(AccelBit());
  EXPECT_EQ(ResultPageState.pageState, ResultPageRetry);
  EXPECT_EQ(RaceSettings.handlingSetting, 9);
  EXPECT_EQ(car.handlingSetting, 9);
  EXPECT_TRUE(std::filesystem::exists(ProfileFileName));
  EXPECT_EQ(AfterRaceAction, 0);
  Frame();
  EXPECT_EQ(AfterRaceAction, 1);
  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.garage[Profile.selectedCar].handlingSetting, 9);
}

// Through the race frame's drawing (DrawRaceFrame): a tuning purchase with a
// coupon, a maintenance purchase and a confirmed handling setting change no
// byte of the Profile while the frame draws; the race session driver's
// bookings after the drawing make every one of those writes.
TEST_F(MenuPageTest, TheRaceFrameDrawsTheShopsAndTheSettingWithoutWritingTheProfile) {
  Start();
  raceFrame_ = true;
  GarageCar& car = Profile.garage[Profile.selectedCar];
  car.powerLevel = car.steerLevel = car.bodyLevel = 3;
  car.handlingSetting = 7;
  car.maintenanceDistance = 0;  // maintenance is due
  car.maintenanceLevel = 2;
  Profile.driPoints = 200000;
  Profile.couponCount = 2;
  const int tunes = Profile.tunesBought, maintenances = Profile.maintenancesBought;
  auto buyAndLeave = [this](int bits) {
    Frame();
    for (int i = 0; i < 40 && TuningShopState.anim.slide < 0; ++i) Frame();
    if (bits != 0) Tap(bits);
    Frame(AccelBit());
    EXPECT_EQ(TuningShopState.purchaseState, 3);
    for (int i = 0; i < 600 && TuningShopState.purchaseState != 0; ++i) Frame();
    for (int i = 0; i < 40 && TuningShopState.anim.slide < 0; ++i) Frame();
    Frame(KeyBit(ActionBrake));
    EXPECT_EQ(ResultPageState.pageState, ResultPageMenu);
  };
  Open(0, 2, 0, 0);  // bar 1 tuning, bar 2 maintenance
  Choose(1);
  buyAndLeave(KeyBit(ActionSpecial));  // Power 3 -> 4 with a coupon
  Choose(2);
  buyAndLeave(0);  // maintenance item 0
  EXPECT_EQ(car.powerLevel, 4);
  EXPECT_EQ(Profile.couponCount, 1);
  EXPECT_EQ(Profile.driPoints, 200000 - CouponPrice(TuningPriceTable[3]) - MaintenancePriceTable[0]);
  EXPECT_EQ(Profile.tunesBought, tunes + 1);
  EXPECT_EQ(car.maintenanceLevel, 3);
  EXPECT_EQ(car.maintenanceDistance, MaintenanceDistanceAfter);
  EXPECT_EQ(Profile.maintenancesBought, maintenances + 1);
  Open(1, 2, 0, 0, -1);  // a time attack's menu: bar 0 retries through the setting
  Choose(0);
  ASSERT_EQ(ResultPageState.pageState, ResultPageSetting);
  SettingArrives();
  Tap(KeyBit(ActionRight));
  Frame(AccelBit());
  EXPECT_EQ(ResultPageState.pageState, ResultPageRetry);
  EXPECT_EQ(car.handlingSetting, 8);
  EXPECT_EQ(profileWrittenInDrawing_, 0);
}

// A tuning purchase with a coupon in the after-race shop, through the race
// frame: the coupon count the shop's coupon box shows (the top row, its
// digits right of the screen's middle) drops by one from the frame after the
// Accel on, through the effect and in the shop after it, as the saved count
// does.
TEST_F(MenuPageTest, ACouponPurchaseLowersTheCouponCountTheShopShows) {
  AddPicture("GameData\\Graph\\Race\\Num1.png", 480, 72);
  Start();
  DigitFontsLoad();
  raceFrame_ = true;
  Profile.driPoints = 100000;
  Profile.couponCount = 3;
  const int power = Profile.garage[Profile.selectedCar].powerLevel;
  ASSERT_LT(power, TuningLevelMax);
  constexpr float kCountY = 30;  // row 0 of the coupon box
  auto shownCoupons = [] { return ShownNumber(DigitFonts.Num1, kCountY, 480); };
  Open(0, 2, 0, 0);
  Choose(1);  // Tuning
  Frame();
  for (int i = 0; i < 40 && TuningShopState.anim.slide < 0; ++i) Frame();
  EXPECT_EQ(shownCoupons(), 3);
  Tap(KeyBit(ActionSpecial));
  ASSERT_EQ(CouponState.inUse, 1);
  EXPECT_EQ(shownCoupons(), 3);
  Frame(AccelBit());  // Power up one level with a coupon
  ASSERT_EQ(TuningShopState.purchaseState, 3);
  std::set<long long> shown;
  for (int i = 0; i < 600 && TuningShopState.purchaseState != 0; ++i) {
    Frame();
    shown.insert(shownCoupons());
  }
  EXPECT_EQ(shown, std::set<long long>{2});
  Frame();
  EXPECT_EQ(shownCoupons(), 2);
  EXPECT_EQ(CouponState.count, 2);
  EXPECT_EQ(Profile.couponCount, 2);
  EXPECT_EQ(Profile.garage[Profile.selectedCar].powerLevel, power + 1);
  DigitFontsRelease();
}

// The frame a time attack's pages begin grades the time and raises the
// partner's affinity: through DrawRaceFrame the Profile is left alone, and
// the race session driver's booking after the drawing stores the affinity.
TEST_F(MenuPageTest, TheRaceFrameBeginsTheTimeAttackPagesWithoutWritingTheProfile) {
  Start();
  raceFrame_ = true;
  Profile.partner = 5;
  for (int& a : Profile.partnerAffinity) a = 10;
  RaceSettings.timeAttack = 1;
  RaceResult = RaceWin;
  ta_ = 1;
  outcome_ = RaceWin;
  RaceTimers.totalMs = 60000;
  ResultInit();
  RaceTimers.resultPagesShown = 1;
  ASSERT_EQ(ResultPageState.pageState, ResultPageRacing);
  Frame();
  EXPECT_EQ(ResultPageState.pageState, ResultPageRun);
  ASSERT_LT(ResultPageState.grade, 5);
  EXPECT_EQ(profileWrittenInDrawing_, 0);
  for (int p = 0; p < 25; ++p)
    EXPECT_EQ(Profile.partnerAffinity[p], p == 5 ? 10 + AffinityGain(ResultPageState.grade, 5) : 10) << p;
}

// An arcade rematch never opens the setting screen, whatever the levels;
// a car not fully tuned retries at once.
TEST_F(MenuPageTest, ArcadeAndUntunedRetriesSkipTheSetting) {
  Start();
  GarageCar& car = Profile.garage[Profile.selectedCar];
  car.powerLevel = car.steerLevel = car.bodyLevel = 5;
  Open(0, 2, 1, 2);
  Choose(0);
  EXPECT_EQ(ResultPageState.pageState, ResultPageRetry);
  car.powerLevel = 2;
  Open(1, 1, 0, 0, -1);
  Choose(0);
  EXPECT_EQ(ResultPageState.pageState, ResultPageRetry);
}

TEST_F(MenuPageTest, CursorWrapsAndKeysWaitForTheSlide) {
  Start();
  Open(1, 1, 0, 0, -1);  // five bars
  // While sliding in, keys do nothing.
  for (int i = 0; i < 5; ++i) Tap(KeyBit(ActionRight));
  EXPECT_LT(ResultMenu.slide, 0);
  EXPECT_EQ(ResultMenu.cursor, 0);
  EXPECT_EQ(RaceSoundRequests.select, 0);
  Arrive();
  Tap(KeyBit(ActionLeft));
  EXPECT_EQ(ResultMenu.cursor, 4);
  EXPECT_EQ(RaceSoundRequests.select, 1);
  EXPECT_LE(ResultMenu.descriptionAlpha, 40);
  // A pending select request: the cursor moves, the sound and the
  // description's fade are not restarted.
  for (int i = 0; i < 10; ++i) Frame();
  const int alpha = ResultMenu.descriptionAlpha;
  Tap(KeyBit(ActionRight));
  EXPECT_EQ(ResultMenu.cursor, 0);
  EXPECT_GT(ResultMenu.descriptionAlpha, alpha);
  RaceSoundRequests.select = 0;
  Tap(KeyBit(ActionLeft));
  EXPECT_EQ(ResultMenu.cursor, 4);
  EXPECT_EQ(RaceSoundRequests.select, 1);
  Tap(KeyBit(ActionBrake));
  EXPECT_EQ(RaceSoundRequests.cancel, 1);
  EXPECT_EQ(ResultMenu.decided, 0);
}

// The Tuning bar shows the SP picture only at levels 5/5/5.
TEST_F(MenuPageTest, TheSpTuningBarNeedsEveryLevelAt5) {
  AddPicture("GameData\\Graph\\Menu\\Garage\\GarageMode\\Tuning.png");
  AddPicture("GameData\\Graph\\Menu\\Garage\\GarageMode\\Tuning_SP.png");
  Start();
  GarageCar& car = Profile.garage[Profile.selectedCar];
  struct Case {
    int p, s, b;
    bool sp;
  };
  for (const Case& c : {Case{5, 5, 5, true}, Case{5, 5, 4, false}, Case{4, 5, 5, false}, Case{0, 0, 0, false}}) {
    car.powerLevel = c.p;
    car.steerLevel = c.s;
    car.bodyLevel = c.b;
    ResultMenuLoad(2, 0, 0, 5);  // layout 1: bar 1 is Tuning
    std::string path;
    for (size_t i = 0; i < ImageRegistry.slots.size(); ++i)
      if (ImageRegistry.slots[i] == &ResultMenuPictures.bars[1]) path = ImageRegistry.paths[i];
    EXPECT_EQ(path.find("Tuning_SP") != std::string::npos, c.sp) << path;
    EXPECT_EQ(ResultMenuPictures.bars[3], -1);  // no bar 3 in this layout
  }
}

// Lost against rival 22, the second bar leads back to the story select in a
// story race outside the arcade, else to the mode select (action 3 either way).
TEST_F(MenuPageTest, TheRival22MenuShowsStorySelectInAStoryRace) {
  AddPicture("GameData\\Graph\\Menu\\RaceResult\\ModeSelectBar.png");
  AddPicture("GameData\\Graph\\Menu\\RaceResult\\StorySelectBar.png");
  Start();
  struct Case {
    int story, arcade;
    const char* bar;
  };
  for (const Case& c : {Case{0, 0, "ModeSelectBar"}, Case{2, 0, "StorySelectBar"}, Case{1, 0, "StorySelectBar"},
                        Case{2, 1, "ModeSelectBar"}, Case{0, 1, "ModeSelectBar"}}) {
    RaceSettings.storyChapter = c.story;
    ResultMenuSetLayout(2, c.arcade, 1, 22);
    ResultMenuLoad(2, c.arcade, 1, 22);
    ASSERT_EQ(ResultMenu.layout, ResultMenuRival22Lost);
    std::string path;
    for (size_t i = 0; i < ImageRegistry.slots.size(); ++i)
      if (ImageRegistry.slots[i] == &ResultMenuPictures.bars[1]) path = ImageRegistry.paths[i];
    EXPECT_NE(path.find(c.bar), std::string::npos) << "story " << c.story << " arcade " << c.arcade << ": " << path;
    EXPECT_NE(ResultMenuPictures.bars[1], -1);
    EXPECT_EQ(ResultMenuPictures.bars[2], -1) << "two bars only";
  }
}

// A lost arcade stage shows the rival's skill cut-in sliding in during the
// ten frames before the bars; it is released once a hand-back is chosen.
TEST_F(MenuPageTest, TheRivalsCutInSlidesInBeforeTheMenu) {
  AddPicture("GameData\\Graph\\Load\\Skill\\Skill_Takuya01.png", 40, 40);
  Start();
  Open(0, 2, 1, 2);
  LoadSkillCutIn(&ResultSkillCutIn, 5, 0);
  ResultPageState.countdown = 10;
  std::vector<int> xs;
  for (int i = 0; i < 10; ++i) {
    KitDrawLogClear();
    Frame();
    for (const DrawRecord& r : KitDrawLogLastFrame()->records)
      if (r.handle == ResultSkillCutIn.image) xs.push_back(static_cast<int>((r.x[0] + r.x[1]) / 2));
  }
  ASSERT_EQ(xs.size(), 10u);
  EXPECT_EQ(xs[0], 960 + 5 * 60);
  EXPECT_EQ(xs[9], 960 - 4 * 60);
  EXPECT_EQ(ResultMenu.slide, -650);  // the bars begin in the tenth frame
  Choose(0);
  EXPECT_EQ(ResultSkillCutIn.image, -1);
}

// A decided menu whose action is 0 without the tuning or maintenance cursor
// (no layout gives it) is offered again instead of waiting for ever.
TEST_F(MenuPageTest, ADecisionLeadingNowhereReopensTheMenu) {
  Start();
  Open(0, 1, 0, 0);
  ResultMenu.layout = 2;
  ResultMenu.decided = 1;
  Frame();
  EXPECT_EQ(ResultMenu.decided, 0);
  EXPECT_EQ(ResultPageState.pageState, ResultPageMenu);
  EXPECT_EQ(AfterRaceAction, 0);
}

}  // namespace
