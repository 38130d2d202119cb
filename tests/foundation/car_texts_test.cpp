/*
 * Checks FormatCarText, which fills the shared buffers carNameText, carSpecText and driveTypeText
 * from a car id and its options, and the shop lookups ShopCarId and ShopGroupSize. Each case reads
 * all three buffers right after its own call, so a value left over from an earlier case would fail
 * the comparison.
 */
#include "foundation/car_texts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>

namespace {

// The arguments to FormatCarText in call order, followed by the three expected strings.
struct TextCase {
  int car, gearType, driveType, specialTune, completeAero, level, showLevel;
  const char* name;
  const char* specText;
  const char* drive;
};

TEST(CarTexts, FormatCarText) {
  // A negative specialTune suppresses 改 even with completeAero set, and a negative level hides the
  // Lv suffix although showLevel is 1, while level 0 still prints Lv.0.
  const TextCase cases[] = {
      {5, 1, 1, 0, 0, 0, 0, "Evolution Ver7", "6 speed  4WD", "4WD"},
      {5, 1, 1, 2, 0, 12, 1, "Evolution Ver7 改  Lv.12", "6 speed  4WD", "4WD"},
      {5, 1, 1, 0, 1, 3, 0, "Evolution Ver7 改", "6 speed  4WD", "4WD"},
      {5, 0, 0, -1, 1, -1, 1, "Evolution Ver7", "5 speed  FF", "FF"},
      {31, 0, 1, 0, 0, 0, 0, "AHIRU", "5 Ahiru  AA", "AA"},
      {31, 4, 3, 1, 0, 0, 0, "AHIRU 改", "3 Ahiru  AA", "AA"},
      {60, 1, 3, 0, 0, 0, 0, "Boxer-Z", "6 speed  FR", "FR"},
      {0, 2, 2, 0, 0, 0, 1, "SPIRIT TypeR  Lv.0", "4 speed  FR", "FR"},
      {49, 0, 2, 0, 0, 5, 0, "SPRIT TypeR 改", "5 speed  FR", "FR"},
      {49, 0, 2, 3, 1, 5, 0, "SPRIT TypeR 改", "5 speed  FR", "FR"},
      {55, 3, 4, 1, 0, 0, 0, "?????", "7 speed  AWD", "AWD"},
      {56, 1, 2, 0, 0, 0, 0, "?????", "6 speed  FR", "FR"},
      {99, 9, 9, 1, 1, 7, 1, "?????  Lv.7", "0 speed  ??", "??"},
      {-5, -1, -1, 0, 0, 0, 0, "?????", "0 speed  ??", "??"},
      {68, 0, 1, 0, 0, 999, 1, "Celeste  Lv.999", "5 speed  4WD", "4WD"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.car);
    FormatCarText(c.car, c.gearType, c.driveType, c.specialTune, c.completeAero, c.level,
                  c.showLevel);
    EXPECT_STREQ(carNameText, c.name);
    EXPECT_STREQ(carSpecText, c.specText);
    EXPECT_STREQ(driveTypeText, c.drive);
  }
}

TEST(CarTexts, HugeLevelStaysInsideTheBuffer) {
  // The longest modified name with the largest level.
  for (int level : {INT_MAX, 2000000000}) {
    // Filling with 'x' first means that a missing terminator would let strnlen run to the full
    // buffer size and fail EXPECT_LT.
    std::memset(carNameText, 'x', sizeof carNameText);
    FormatCarText(23, 0, 2, 3, 1, level, 1);
    const size_t n = strnlen(carNameText, sizeof carNameText);
    EXPECT_LT(n, sizeof carNameText);
    // rfind at position 0 checks the text starts with this prefix; only the first digit of the
    // level is checked, so the rest may be cut to fit.
    EXPECT_EQ(std::string(carNameText).rfind("LIGHTNING-86 3door 改  Lv.2", 0), 0u);
  }
}

TEST(CarTexts, ShopList) {
  EXPECT_EQ(ShopCarId(6, 0), 8);
  EXPECT_EQ(ShopCarId(0, 17), 41);
  EXPECT_EQ(ShopCarId(0, 0), 11);
  EXPECT_EQ(ShopCarId(5, 7), 59);
  EXPECT_EQ(ShopCarId(8, 0), 31);
  // A group outside 0..8, or a position outside its group, returns 0, which is also car 0's id;
  // ShopGroupSize gives the bound to stay within.
  EXPECT_EQ(ShopCarId(9, 0), 0);
  EXPECT_EQ(ShopCarId(-1, 0), 0);
  EXPECT_EQ(ShopCarId(6, 5), 0);
  EXPECT_EQ(ShopCarId(0, 18), 0);
  EXPECT_EQ(ShopCarId(2, -1), 0);

  // 65 cars, each once; 27, 49, 55 and 56 are not sold.
  std::set<int> sold;
  int total = 0;
  // 65 entries with 65 distinct ids means no car is listed twice, and together with the four
  // unsold ids they cover all 69.
  for (int g = 0; g < 9; ++g) {
    for (int p = 0; p < ShopGroupSize(g); ++p) {
      sold.insert(ShopCarId(g, p));
      ++total;
    }
  }
  EXPECT_EQ(total, 65);
  EXPECT_EQ(sold.size(), 65u);
  for (int id : {27, 49, 55, 56}) EXPECT_EQ(sold.count(id), 0u);
  EXPECT_EQ(ShopGroupSize(9), 0);
}

}  // namespace
