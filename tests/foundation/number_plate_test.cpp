/*
 * Checks the plate text helpers: how many bytes of a field's text are counted, bounded copying and
 * formatting into a field, and the random plate built from five digit draws and one hiragana draw.
 * Lengths are in bytes and stop at 14, so that a 15-byte field always keeps room for its end zero.
 */
#include "foundation/number_plate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(NumberPlate, TextLengthStopsAtTheField) {
  struct Case {
    const char* text;
    int length;
  };
  // "ABCDEFGHIJKLMあ" is 13 single bytes and then a two-byte character that would end at byte 15,
  // so only 13 count; nine two-byte characters are 18 bytes and stop after seven, at 14.
  const Case cases[] = {
      {"", 0}, {" R ", 3}, {"12-345", 6}, {"群馬", 4},
      {"ABCDEFGHIJKLMNOPQRSTU", 14},      // longer than a field
      {"ABCDEFGHIJKLMあ", 13},            // a double-byte character would end past 14
      {"あいうえおかきくけ", 14},
  };
  for (const Case& c : cases) EXPECT_EQ(PlateTextLength(c.text), c.length) << c.text;
  EXPECT_EQ(PlateTextLength(nullptr), 0);

  // A field without its end zero is never read past its 15 bytes.
  char unterminated[PlateFieldBytes];
  // Fills every byte, end zero included, so only the 14-byte limit stops the count and the copy.
  std::memset(unterminated, 'A', sizeof unterminated);
  EXPECT_EQ(PlateTextLength(unterminated), 14);
  char copy[PlateFieldBytes];
  CopyPlateText(copy, unterminated);
  EXPECT_EQ(std::string(copy), std::string(14, 'A'));
}

TEST(NumberPlate, FormatPlateFieldTruncates) {
  char field[PlateFieldBytes];
  // The return value is the field itself, and the text is cut to 14 bytes plus its end zero.
  EXPECT_EQ(FormatPlateField(field, "%d%d-%d%d%d", 1, 2, 3, 4, 5), field);
  EXPECT_STREQ(field, "12-345");
  FormatPlateField(field, "%s", "0123456789abcdefghij");
  EXPECT_STREQ(field, "0123456789abcd");
}

TEST(NumberPlate, RandomPlateFromDraws) {
  const int digits[5] = {9, 0, 0, 7, 1};
  // The five digits fill "dd-ddd" in order; the hiragana draws 0 and 2 give the same character, so
  // several draws can share one.
  FormatRandomPlate(digits, 86);
  EXPECT_STREQ(randomSerial, "90-071");
  EXPECT_STREQ(randomHiragana, "ろ");
  FormatRandomPlate(digits, 0);
  EXPECT_STREQ(randomHiragana, "さ");
  FormatRandomPlate(digits, 2);
  EXPECT_STREQ(randomHiragana, "さ");
  FormatRandomPlate(digits, 3);
  EXPECT_STREQ(randomHiragana, "す");
  FormatRandomPlate(digits, 45);
  EXPECT_STREQ(randomHiragana, "ひ");
}

}  // namespace
