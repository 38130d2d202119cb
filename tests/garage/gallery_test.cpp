/*
 * Tests the gallery side of the garage. A table-driven check covers DressUpAvailability, which
 * fills a DressUpOffer for a car and progress value and may move a category cursor. Further checks
 * cover the name lookups that turn save words into part names, with a single space for values
 * outside their tables. The rest exercises the My car check page: Start sets the garage and
 * gallery states directly, runs MyCarCheckInit and then steps MyCarCheckFrame, and each result is
 * read back from drawn text or draw positions.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/garage_car.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "garage/dressup_availability.h"
#include "garage/gallery.h"
#include "garage/garage.h"
#include "tests/garage/garage_fixture.h"

namespace {

// Each row gives a car, a progress value, the offer expected and where a cursor starting at 0
// ends. Car 27 moves it to 4 and car 31 to 2. Cars -1 and 69 expect a value-initialised offer.
TEST(DressUpAvailability, FillsTheOfferFromTheCarsRow) {
  const struct {
    int car, progress;
    DressUpOffer offer;
    int cursor;  // where a cursor of 0 ends
  } cases[] = {
      {0, 0, {1, 1, 0, 1, 1, 0, 0, 1, 1, 2}, 0},
      {4, 0, {0, 1, 0, 1, 1, 1, 1, 1, 2, 0}, 0},
      {14, 0, {0, 4, 0, 1, 1, 0, 0, 1, 1, 1}, 0},
      {14, 1, {1, 4, 0, 1, 1, 0, 0, 1, 1, 1}, 0},
      {27, 0, {0, 1, 1, 0, 0, 1, 1, 1, 1, 1}, 4},
      {31, 0, {0, 1, 2, 0, 0, 1, 1, 1, 2, 0}, 2},
      {64, 0, {1, 1, 0, 1, 1, 1, 0, 1, 1, 0}, 0},
      {-1, 1, {}, 0},
      {69, 1, {}, 0},
  };
  for (const auto& c : cases) {
    // Folds car and progress into one trace number, so car 14 at progress 1 reads 141 and stays
    // distinct from 140.
    SCOPED_TRACE(c.car * 10 + c.progress);
    DressUpOffer offer;
    // The preset 77 must be overwritten: even rows -1 and 69 expect 0, so the function writes
    // lights rather than leaving the caller's value.
    offer.lights = 77;
    int cursor = 0;
    DressUpAvailability(c.car, c.progress, &offer, &cursor);
    EXPECT_EQ(offer.completeAeroOffered, c.offer.completeAeroOffered);
    EXPECT_EQ(offer.completeAeroBrand, c.offer.completeAeroBrand);
    EXPECT_EQ(offer.aeroMode, c.offer.aeroMode);
    EXPECT_EQ(offer.frontier, c.offer.frontier);
    EXPECT_EQ(offer.spoilerRemovable, c.offer.spoilerRemovable);
    EXPECT_EQ(offer.special1Offered, c.offer.special1Offered);
    EXPECT_EQ(offer.special2Offered, c.offer.special2Offered);
    EXPECT_EQ(offer.special1Brand, c.offer.special1Brand);
    EXPECT_EQ(offer.special2Brand, c.offer.special2Brand);
    EXPECT_EQ(offer.lights, c.offer.lights);
    EXPECT_EQ(cursor, c.cursor);
  }
}

// racingForce keeps the default brand. unnamed sets the unnamed maker, which turns the
// complete-aero and special-part names into "？" while special part 0 stays "Normal".
TEST(GalleryNames, ValuesOutsideTheTablesShowABlank) {
  DressUpOffer racingForce;
  DressUpOffer unnamed;
  unnamed.completeAeroBrand = DressUpBrandUnnamedMaker;
  EXPECT_STREQ(PartBrandName(0), "Normal");
  EXPECT_STREQ(PartBrandName(4), "FRONTIER");
  // Brand indices run 0 to 4, and both 5 and -3 fall outside; the rear spoiler table has one more
  // entry, ending at 5.
  EXPECT_STREQ(PartBrandName(5), " ");
  EXPECT_STREQ(PartBrandName(-3), " ");
  EXPECT_STREQ(RearSpoilerName(0), "OFF");
  EXPECT_STREQ(RearSpoilerName(5), "FRONTIER");
  EXPECT_STREQ(RearSpoilerName(6), " ");
  EXPECT_STREQ(CompleteAeroName(1, racingForce), "Racing Force");
  EXPECT_STREQ(CompleteAeroName(1, unnamed), "？");
  EXPECT_STREQ(CompleteAeroName(2, racingForce), " ");
  EXPECT_STREQ(SpecialPartName(0, unnamed), "Normal");
  EXPECT_STREQ(SpecialPartName(1, unnamed), "？");
  EXPECT_STREQ(SpecialPartName(1, racingForce), "Racing Force");
  EXPECT_STREQ(SpecialPartName(40, racingForce), " ");
  EXPECT_STREQ(LightName(2), "Beauty Queen");
  EXPECT_STREQ(LightName(99), " ");
  EXPECT_STREQ(CopyTuneLevelName(3), "Tune.3");
  EXPECT_STREQ(CopyTuneLevelName(4), " ");
  EXPECT_STREQ(CopyTuneLevelName(-1), " ");
}

class MyCarCheckTest : public GarageScreenTest {
 protected:
  // Ends the page before the gallery, so a test that stops inside the page still leaves neither
  // screen running.
  void TearDown() override {
    MyCarCheckEnd();
    GalleryEnd();
    GarageScreenTest::TearDown();
  }
  GarageCar& Car(int id) {
    Profile.selectedCar = id;
    Profile.garage[id].owned = 1;
    return Profile.garage[id];
  }
  // Enters the page and lets it slide in (drawn in place from the fifteenth frame).
  void Start() {
    // The garage and gallery states are written directly instead of reached by presses. The
    // fifteen frames are what the page needs before it draws in place.
    Garage.state = 3;
    Gallery.state = 2;
    Gallery.choice = 0;
    MyCarCheckInit();
    for (int i = 0; i < 15; ++i) Frame(MyCarCheckFrame);
  }
  // Needs an exact text match; absent lines are checked with FindTextStarting so that any value
  // after the label counts.
  bool Shows(const std::string& text) { return FindText(text) != nullptr; }
};

TEST_F(MyCarCheckTest, TheGearboxPictureFollowsTheCarsCoding) {
  const struct {
    int transmission;
    const char* picture;
  } cases[] = {{0, "GameData\\Graph\\Race\\Meter\\Gear_AT.png"},
               {1, "GameData\\Graph\\Race\\Meter\\Gear_MT.png"},
               {7, ""}};
  // Transmission 7 matches neither picture: the slot must hold -1 and map to an empty path.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transmission);
    // Clears the registry so that PathOfSlot sees only what this row's Start loaded.
    ClearImageRegistry();
    Car(3).transmission = c.transmission;
    Start();
    EXPECT_EQ(PathOfSlot(&MyCarCheck.gearbox), c.picture);
    if (!*c.picture) {
      EXPECT_EQ(MyCarCheck.gearbox, -1);
    }
    MyCarCheckEnd();
  }
}

TEST_F(MyCarCheckTest, PageZeroListsTheTuningAndTheDressUpTheModelOffers) {
  const struct {
    const char* name;
    int car, progress, power, steer, body, specialTune, completeAero, special1, special2, lights;
    std::vector<std::string> shown, absent;
  } cases[] = {
      {"all levels at 5 show the special tune", 2, 0, 5, 5, 5, 2, 0, 0, 0, 0,
       {"SPチューン：Tune.2", "エアロセット　：Normal"},
       {"特殊パーツ１　：", "特殊パーツ２　：", "ヘッドライト　：", "コンプリートエアロ："}},
      {"a level below 5 hides it", 2, 0, 5, 4, 5, 2, 0, 0, 0, 0, {"ボディ：Lv5"}, {"SPチューン："}},
      {"the unnamed maker's kit on car 14 after progress 4", 14, 4, 0, 0, 0, 0, 1, 0, 0, 1,
       {"コンプリートエアロ：？", "ヘッドライト　：Racing Force"},
       {"エアロセット　：", "特殊パーツ１　："}},
      {"car 0's kit and lights", 0, 0, 0, 0, 0, 0, 1, 0, 0, 2,
       {"コンプリートエアロ：Racing Force", "ヘッドライト　：Beauty Queen"}, {"エアロセット　："}},
      {"special parts are named Racing Force whatever their brand", 4, 0, 0, 0, 0, 0, 0, 1, 1, 0,
       {"特殊パーツ１　：Racing Force", "特殊パーツ２　：Racing Force"}, {"ヘッドライト　："}},
      {"a special part not fitted", 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, {"特殊パーツ１　：Normal"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets the whole profile so one row's progress and car fields cannot leak into the next.
    DefaultProfile();
    Profile.progress = c.progress;
    GarageCar& car = Car(c.car);
    car.powerLevel = c.power;
    car.steerLevel = c.steer;
    car.bodyLevel = c.body;
    car.specialTune = c.specialTune;
    car.completeAero = c.completeAero;
    car.special1 = c.special1;
    car.special2 = c.special2;
    car.lights = c.lights;
    Start();
    for (const std::string& s : c.shown) EXPECT_TRUE(Shows(s)) << s;
    for (const std::string& s : c.absent) EXPECT_EQ(FindTextStarting(s), nullptr) << s;
    MyCarCheckEnd();
  }
}

TEST_F(MyCarCheckTest, LinesSitWhereThePageDrawsThem) {
  GarageCar& car = Car(0);
  car.completeAero = 1;
  car.totalDistance = 12345;
  car.maintenanceLevel = 7;
  Start();
  // Positions are relative to the screen centre: the kit line sits at centre-160 down and
  // centre+100 across, the distance line at centre+40.
  const int y = Profile.screenHeight / 2;
  const DrawRecord* aero = FindText("コンプリートエアロ：Racing Force");
  ASSERT_NE(aero, nullptr);
  EXPECT_EQ(static_cast<int>(aero->y[0]), y - 160);
  EXPECT_EQ(static_cast<int>(aero->x[0]), Profile.screenWidth / 2 + 100);
  // A total distance of 12345 shows as 1234.5km, one decimal place of the stored value.
  const DrawRecord* length = FindText("総走行距離　　：1234.5km");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(static_cast<int>(length->y[0]), y + 40);
  EXPECT_TRUE(Shows("メンテナンス　：Lv7"));
}

TEST_F(MyCarCheckTest, SaveWordsOutsideTheirTablesShowBlanks) {
  GarageCar& car = Car(0);
  car.aeroSet = 40;
  car.bonnet = -3;
  car.rearSpoiler = 99;
  car.wheelBrand = 7;
  car.lights = 99;
  car.powerLevel = car.steerLevel = car.bodyLevel = 5;
  car.specialTune = 40;
  Start();
  // Each label followed by a lone space is the blank that an out-of-range word produces.
  for (const char* s : {"エアロセット　： ", "ボンネット　　： ", "リアスポイラー： ", "ホイール　　　： ",
                        "ヘッドライト　： ", "SPチューン： "})
    EXPECT_TRUE(Shows(s)) << s;
}

TEST_F(MyCarCheckTest, PageOneShowsTheCountersAsTheyStoodOnEntry) {
  Profile.itemsBought = 3;
  Profile.tunesBought = 4;
  Profile.specialTunesBought = 5;
  Profile.maintenancesBought = 6;
  Profile.dressUpsBought = 7;
  Profile.driPoints = 4321;
  Start();
  // Changed after entry; page 1 must still show 3, since the counters are a snapshot taken on
  // entry.
  Profile.itemsBought = 90;
  Press(MyCarCheckFrame, ActionRight);
  EXPECT_EQ(MyCarCheck.page, 1);
  // Turning the page restarts its slide at -650, and fourteen more frames bring it into place
  // before the text is read.
  EXPECT_EQ(MyCarCheck.pageSlide, -650);  // the page slides in afresh
  for (int i = 0; i < 14; ++i) Frame(MyCarCheckFrame);
  for (const char* s : {"アイテム購入回数　：3回", "チューン回数　　　：4回", "SPチューン回数　　：5回",
                        "メンテナンス回数　：6回", "ドレスアップ回数　：7回"})
    EXPECT_TRUE(Shows(s)) << s;
  EXPECT_EQ(MyCarCheck.snapshot.driPoints, 4321);
  EXPECT_EQ(FindTextStarting("チューニング状況"), nullptr);
  Press(MyCarCheckFrame, ActionLeft);
  EXPECT_EQ(MyCarCheck.page, 0);
  // Accel leaves for the gallery menu (the gallery runs the page), which
  // slides in with My car check chosen.
  Press(GalleryFrame, ActionAccel);
  // Leaving sets result to -1, returns the gallery to state 0 and releases the 16-point font,
  // whose handle reads -1 again.
  EXPECT_EQ(MyCarCheck.result, -1);
  EXPECT_EQ(Gallery.state, 0);
  EXPECT_EQ(MyCarCheck.font16, -1);
}

}  // namespace
