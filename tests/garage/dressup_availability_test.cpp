// What each car model offers in the dress-up shop: every row of the offer
// table, the unnamed maker's kit that waits for the arcade progress, the
// defaults outside the table, the menu cursor of models without body parts or
// aero kits, and the option counts the Frontier flag sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "foundation/profile.h"
#include "garage/dressup.h"
#include "garage/dressup_availability.h"

namespace {

// car id, complete aero ("-", "RF", "UM"), aero mode, Frontier, spoiler
// removable, special parts 1 and 2 ("-", "RF", "BQ"), lights.
struct Row {
  int car;
  const char* kit;
  int aeroMode, frontier, removable;
  const char* special1;
  const char* special2;
  int lights;
};

// One row per car id from 0 to 68, in id order, so the test looks up a row by its car field rather
// than by its position.
const Row kRows[] = {
    {0, "RF", 0, 1, 1, "-", "-", 2},
    {1, "-", 0, 1, 0, "RF", "-", 0},
    {2, "-", 0, 1, 1, "-", "-", 0},
    {3, "-", 0, 0, 0, "-", "-", 2},
    {4, "-", 0, 1, 1, "RF", "BQ", 0},
    {5, "-", 0, 1, 1, "RF", "BQ", 0},
    {6, "-", 0, 1, 0, "BQ", "-", 0},
    {7, "-", 0, 0, 1, "BQ", "-", 1},
    {8, "-", 0, 1, 0, "BQ", "-", 0},
    {9, "-", 0, 0, 0, "BQ", "BQ", 0},
    {10, "-", 0, 1, 1, "BQ", "RF", 0},
    {11, "-", 0, 1, 1, "BQ", "-", 0},
    {12, "-", 0, 1, 1, "RF", "-", 1},
    {13, "-", 0, 0, 1, "-", "-", 0},
    {14, "UM", 0, 1, 1, "-", "-", 1},
    {15, "UM", 0, 1, 1, "BQ", "RF", 0},
    {16, "-", 0, 0, 1, "RF", "-", 0},
    {17, "-", 0, 1, 0, "RF", "BQ", 0},
    {18, "-", 0, 0, 1, "RF", "-", 0},
    {19, "-", 0, 1, 1, "RF", "-", 0},
    {20, "-", 0, 1, 0, "BQ", "-", 0},
    {21, "-", 0, 0, 1, "RF", "RF", 0},
    {22, "-", 0, 0, 1, "BQ", "BQ", 2},
    {23, "-", 0, 0, 0, "-", "-", 0},
    {24, "-", 0, 0, 0, "BQ", "RF", 0},
    {25, "-", 0, 0, 0, "BQ", "RF", 2},
    {26, "-", 0, 0, 1, "BQ", "-", 0},
    {27, "-", 1, 0, 0, "RF", "RF", 1},
    {28, "-", 0, 0, 1, "BQ", "-", 0},
    {29, "UM", 0, 1, 1, "-", "-", 2},
    {30, "-", 0, 0, 1, "RF", "BQ", 0},
    {31, "-", 2, 0, 0, "RF", "BQ", 0},
    {32, "-", 0, 1, 1, "-", "-", 0},
    {33, "-", 0, 1, 0, "-", "-", 0},
    {34, "-", 0, 0, 0, "BQ", "-", 0},
    {35, "-", 0, 0, 1, "-", "-", 0},
    {36, "-", 0, 0, 0, "BQ", "RF", 0},
    {37, "-", 0, 0, 1, "RF", "-", 0},
    {38, "-", 0, 0, 0, "-", "-", 2},
    {39, "-", 0, 1, 0, "RF", "BQ", 0},
    {40, "-", 0, 0, 0, "RF", "RF", 0},
    {41, "-", 1, 0, 1, "-", "-", 0},
    {42, "-", 0, 1, 0, "RF", "RF", 0},
    {43, "-", 0, 0, 0, "RF", "BQ", 0},
    {44, "-", 0, 1, 0, "BQ", "BQ", 0},
    {45, "-", 0, 0, 1, "BQ", "-", 0},
    {46, "-", 0, 1, 1, "RF", "-", 0},
    {47, "-", 0, 0, 1, "RF", "-", 0},
    {48, "-", 0, 0, 0, "-", "-", 0},
    {49, "-", 1, 0, 0, "RF", "RF", 1},
    {50, "-", 0, 1, 1, "-", "-", 2},
    {51, "-", 0, 1, 1, "BQ", "-", 0},
    {52, "-", 0, 0, 1, "-", "-", 0},
    {53, "-", 0, 1, 1, "RF", "BQ", 0},
    {54, "-", 0, 1, 1, "RF", "-", 2},
    {55, "-", 0, 0, 0, "-", "-", 0},
    {56, "-", 0, 0, 0, "-", "-", 0},
    {57, "-", 0, 0, 0, "-", "-", 0},
    {58, "-", 0, 0, 0, "RF", "-", 0},
    {59, "-", 0, 0, 0, "RF", "-", 2},
    {60, "-", 0, 1, 0, "RF", "-", 0},
    {61, "-", 0, 0, 0, "RF", "RF", 0},
    {62, "-", 0, 0, 1, "RF", "BQ", 0},
    {63, "-", 0, 0, 1, "RF", "-", 0},
    {64, "RF", 0, 1, 1, "RF", "-", 0},
    {65, "RF", 0, 0, 1, "-", "-", 0},
    {66, "-", 0, 0, 0, "RF", "-", 2},
    {67, "-", 0, 0, 0, "RF", "RF", 0},
    {68, "-", 0, 0, 1, "-", "-", 0},
};

// Any code other than "BQ", "-" included, maps to Racing Force, so a row with no special part
// still expects that brand.
int Brand(const std::string& code) { return code == "BQ" ? DressUpBrandBeautyQueen : DressUpBrandRacingForce; }

TEST(DressUpAvailability, EveryCarModelOffersItsRow) {
  ASSERT_EQ(std::size(kRows), 69u);
  // The flag is passed in directly here; only the "UM" kits of cars 14, 15 and 29 change with it.
  for (int progress : {0, 1}) {
    for (const Row& r : kRows) {
      SCOPED_TRACE(r.car);
      DressUpOffer o;
      int cursor = 0;
      DressUpAvailability(r.car, progress, &o, &cursor);
      const std::string kit = r.kit;
      // Worked: car 14 ("UM") offers its kit only when the flag is 1, while car 0 ("RF") offers it
      // for both 0 and 1.
      EXPECT_EQ(o.completeAeroOffered, kit == "RF" || (kit == "UM" && progress == 1) ? 1 : 0);
      EXPECT_EQ(o.completeAeroBrand, kit == "UM" ? DressUpBrandUnnamedMaker : DressUpBrandRacingForce);
      EXPECT_EQ(o.aeroMode, r.aeroMode);
      EXPECT_EQ(o.frontier, r.frontier);
      EXPECT_EQ(o.spoilerRemovable, r.removable);
      EXPECT_EQ(o.special1Offered, std::string(r.special1) != "-" ? 1 : 0);
      EXPECT_EQ(o.special2Offered, std::string(r.special2) != "-" ? 1 : 0);
      EXPECT_EQ(o.special1Brand, Brand(r.special1));
      EXPECT_EQ(o.special2Brand, Brand(r.special2));
      EXPECT_EQ(o.lights, r.lights);
      // The cursor moves to DressUpWheel for aero mode 1 and to DressUpBonnet for mode 2; in every
      // other case it is expected to be 0.
      EXPECT_EQ(cursor, r.aeroMode == 1 ? DressUpWheel : (r.aeroMode == 2 ? DressUpBonnet : 0));
    }
  }
}

TEST(DressUpAvailability, TheUnnamedMakersKitWaitsForArcadeProgressFour) {
  for (int car : {14, 15, 29}) {
    SCOPED_TRACE(car);
    for (int progress = 0; progress <= 4; ++progress) {
      Profile.progress = progress;
      DressUpOffer o;
      // The flag comes from Profile.progress, and a null cursor pointer is passed and accepted.
      DressUpAvailability(car, DressUpProgressFlag(), &o, nullptr);
      EXPECT_EQ(o.completeAeroOffered, progress >= 4 ? 1 : 0) << progress;
      EXPECT_EQ(o.completeAeroBrand, DressUpBrandUnnamedMaker);
      // Whether the complete-aero category can be picked follows exactly whether the kit is
      // offered.
      EXPECT_EQ(DressUpCategorySelectable(DressUpCompleteAero, o), progress >= 4);
    }
  }
}

TEST(DressUpAvailability, IdsOutsideTheTableKeepTheDefaultsAndTheCursor) {
  for (int car : {-1, 69, 99, 100000, -2147483647}) {
    DressUpOffer o;
    o.lights = 2;
    o.frontier = 1;
    int cursor = 7;
    // The offer comes back equal to a value-initialized DressUpOffer even though lights and
    // frontier were set beforehand, while the cursor keeps its 7.
    DressUpAvailability(car, 1, &o, &cursor);
    const DressUpOffer d{};
    EXPECT_EQ(std::memcmp(&o, &d, sizeof o), 0) << car;
    EXPECT_EQ(cursor, 7);
  }
}

TEST(DressUpAvailability, TheFrontierFlagAddsOneOptionToAeroSetBonnetAndSpoiler) {
  const struct {
    int car, frontier;
  } cases[] = {{0, 1}, {3, 0}, {13, 0}, {64, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.car);
    // DressUpOptionCount takes no offer argument, so the offer is written into the global
    // DressUp.offer that the count is checked against.
    DressUpAvailability(c.car, 0, &DressUp.offer, nullptr);
    ASSERT_EQ(DressUp.offer.frontier, c.frontier);
    EXPECT_EQ(DressUpOptionCount(DressUpAeroSet, 1), 4 + c.frontier);    // options 0..3 or 0..4
    EXPECT_EQ(DressUpOptionCount(DressUpBonnet, 1), 4 + c.frontier);
    EXPECT_EQ(DressUpOptionCount(DressUpRSpoiler, 1), 5 + c.frontier);   // 0..4 or 0..5
  }
}

TEST(DressUpAvailability, GreyedCategoriesFollowTheAeroMode) {
  DressUpOffer o;
  DressUpAvailability(27, 1, &o, nullptr);  // no body parts
  std::string greyed;
  // One character per category: '.' when it can be picked, 'x' when it is greyed.
  for (int c = 0; c < DressUpCategoryCount; ++c) greyed += DressUpCategorySelectable(c, o) ? '.' : 'x';
  EXPECT_EQ(greyed, "xxxx.xxx.....");
  DressUpAvailability(31, 1, &o, nullptr);  // no aero kits; special parts, no lights
  greyed.clear();
  for (int c = 0; c < DressUpCategoryCount; ++c) greyed += DressUpCategorySelectable(c, o) ? '.' : 'x';
  // Car 31 has lights 0, and the one greyed category beyond 0 and 1 is index 7.
  EXPECT_EQ(greyed, "xx.....x.....");
  DressUpAvailability(0, 1, &o, nullptr);  // everything but the special parts
  greyed.clear();
  for (int c = 0; c < DressUpCategoryCount; ++c) greyed += DressUpCategorySelectable(c, o) ? '.' : 'x';
  // Car 0 offers neither special part ("-", "-"), and categories 5 and 6 are the only greyed ones.
  EXPECT_EQ(greyed, ".....xx......");
}

}  // namespace
