/*
 * Checks BodyColorName, which copies the name for a car and colour slot into the shared
 * ColorNameBuffer and returns that buffer. For a car or slot without a name nothing is copied, so
 * the call returns whatever text the previous call left there.
 */
#include "foundation/colour_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(ColourNames, NamesAndPreviousText) {
  ColorNameBuffer[0] = '\0';  // as the program starts, whatever an earlier test copied
  EXPECT_STREQ(BodyColorName(55, 0), "");  // nothing copied yet
  EXPECT_STREQ(BodyColorName(0, 7), "マゼンダ");
  EXPECT_STREQ(BodyColorName(24, 0), "ホワイトツートン");
  EXPECT_STREQ(BodyColorName(48, 9), "プリティーピンク");
  EXPECT_STREQ(BodyColorName(68, 9), "ダークレッド");
  EXPECT_STREQ(BodyColorName(22, 0), "ホワイト/ブラック");

  const char* longest = BodyColorName(9, 9);
  EXPECT_STREQ(longest, "ピンク！ピンクぅぅうううわぁああん");
  // 34 is the byte length of the stored text, not a character count, and the next test uses it as
  // the upper limit for every name.
  EXPECT_EQ(std::strlen(longest), 34u);

  EXPECT_STREQ(BodyColorName(0, 2), "ブラック");
  for (int car : {49, 55, 56, 69, -1}) EXPECT_STREQ(BodyColorName(car, 0), "ブラック");
  for (int slot : {10, -1}) EXPECT_STREQ(BodyColorName(3, slot), "ブラック");
  EXPECT_EQ(BodyColorName(1, 1), ColorNameBuffer);
}

TEST(ColourNames, EveryNameFitsAndThereAre102) {
  std::set<std::string> distinct;
  for (int car = 0; car < 69; ++car) {
    for (int slot = 0; slot < 10; ++slot) {
      // The '-' marker shows whether a call copied anything; only cars 49, 55 and 56 leave it in
      // place.
      std::strcpy(ColorNameBuffer, "-");
      const std::string name = BodyColorName(car, slot);
      const bool none = car == 49 || car == 55 || car == 56;
      EXPECT_EQ(name == "-", none) << car << " " << slot;
      if (!none) distinct.insert(name);
      EXPECT_LE(name.size(), 34u);
    }
  }
  EXPECT_EQ(distinct.size(), 102u);
  // Cars 23, 24, 25 and 48 share car 3's names slot for slot.
  for (int car : {23, 24, 25, 48}) {
    for (int slot = 0; slot < 10; ++slot) {
      const std::string a = BodyColorName(3, slot);
      EXPECT_EQ(BodyColorName(car, slot), a);
    }
  }
}

}  // namespace
