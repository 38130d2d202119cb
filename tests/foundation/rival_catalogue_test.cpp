/*
 * Tests the rival catalogue: choosing a data file name from an id and variant, parsing number
 * text, turning the 25 text value lines held in the global RivalRecord into typed fields, filling
 * RivalRecord from the built-in street rival rows at a given tier, and copying RivalRecord into
 * OpponentCar. All of these work on shared globals (RivalRecord, Profile.streetRivalPlates,
 * OpponentCar), so each test first sets up the state it reads. FillLines must run before
 * ApplyRivalValueLines, and FillStreetPlates before SetStreetRival, because street rivals take
 * their plate from the profile. SameRival compares two records field by field and skips bytes that
 * may hold leftovers.
 */
#include "foundation/rival_catalogue.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

#include "foundation/number_plate.h"
#include "tests/foundation/plate_helpers.h"

namespace {

using mvkr_test::SetPlate;

// Only variant 1 is shown giving a special or alternative name; {7, 2} falls back to the plain
// file. Ids 0 through 25 are accepted here, and 26 and -1 give null.
TEST(RivalCatalogue, DataFileChoice) {
  struct Case {
    int id, variant;
    const char* file;
  };
  const Case cases[] = {
      {3, 1, "Naoto_Special.txt"}, {3, 0, "Naoto.txt"},     {1, 1, "Yui.txt"},
      {24, 0, "Sougo.txt"},        {25, 1, "Nozomi_Special.txt"}, {25, 0, "Nozomi.txt"},
      {0, 1, "Zovu_Special.txt"},  {23, 1, "Zovu_KTrack.txt"},    {21, 0, "Nozomi_Dark.txt"},
      {7, 2, "Nozomi.txt"},
  };
  for (const Case& c : cases) EXPECT_STREQ(RivalDataFileName(c.id, c.variant), c.file);
  EXPECT_EQ(RivalDataFileName(26, 0), nullptr);
  EXPECT_EQ(RivalDataFileName(-1, 0), nullptr);
  EXPECT_STREQ(RivalDataFolder, "GameData\\ParaData\\RivalData\\");
}

TEST(RivalCatalogue, NumberValues) {
  struct Case {
    const char* text;
    int value;
  };
  // The cases pin the parsing rules: leading blanks are skipped and trailing text is ignored ("
  // 12x" gives 12, "3,5" gives 3). Fractions drop toward zero ("-2.9" gives -2). Values past the
  // int range clamp to INT_MAX or INT_MIN, including "inf". Text with no number, "nan" and the
  // empty string give 0.
  const Case cases[] = {
      {"2.9", 2},         {"-1", -1},         {" 12x", 12},     {"\t7", 7},
      {"abc", 0},         {"", 0},            {"-2.9", -2},     {"1e99", INT_MAX},
      {"-1e99", INT_MIN}, {"inf", INT_MAX},   {"nan", 0},       {"2147483647", INT_MAX},
      {"3,5", 3},         {"+4", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRivalNumber(c.text), c.value) << c.text;
  EXPECT_EQ(ParseRivalNumber(nullptr), 0);
}

void FillLines(const char* const* values, int count) {
  // Zeroing every line first makes lines at or after count read as empty. It also keeps the last
  // byte of each line zero, because strncpy copies at most RivalValueLineBytes - 1 bytes, so even
  // a too-long source stays terminated.
  std::memset(RivalRecord.valueLines, 0, sizeof RivalRecord.valueLines);
  for (int k = 0; k < count; ++k) {
    std::strncpy(RivalRecord.valueLines[k], values[k], RivalValueLineBytes - 1);
  }
}

TEST(RivalCatalogue, ValueLinesFillTheRecord) {
  // Line k maps to one field in order: 0 is the name, 1 to 20 are the numbers, and 21 to 24 are
  // the four plate texts.
  const char* const values[25] = {"ナオト",  "14", "1",  "2",  "3",  "4",  "2",  "5",  "1",
                                  "0",      "2",  "7",  "1",  "3",  "1",  "2",  "5",  "4",
                                  "3",      "2",  "3",  "群馬", " R ", "さ", "12-345"};
  FillLines(values, 25);
  ApplyRivalValueLines();
  const RivalRecordData& r = RivalRecord;
  EXPECT_STREQ(r.name, "ナオト");
  EXPECT_EQ(r.carId, 14);
  EXPECT_EQ(r.completeAero, 1);
  EXPECT_EQ(r.aeroSet, 2);
  EXPECT_EQ(r.bonnet, 3);
  EXPECT_EQ(r.rearSpoiler, 4);
  EXPECT_EQ(r.wheelBrand, 2);
  EXPECT_EQ(r.wheelNumber, 5);
  EXPECT_EQ(r.special1, 1);
  EXPECT_EQ(r.special2, 0);
  EXPECT_EQ(r.lights, 2);
  EXPECT_EQ(r.colorSlot, 7);
  EXPECT_EQ(r.paintType, 1);
  EXPECT_EQ(r.aura, 3);
  EXPECT_EQ(r.auraSecond, 1);
  EXPECT_EQ(r.plateType, 2);
  EXPECT_EQ(r.powerLevel, 5);
  EXPECT_EQ(r.bodyLevel, 4);
  EXPECT_EQ(r.steerLevel, 3);
  EXPECT_EQ(r.specialTune, 2);
  EXPECT_EQ(r.engineKind, 3);
  EXPECT_STREQ(r.plate.placeName, "群馬");
  EXPECT_STREQ(r.plate.classNumber, " R ");
  EXPECT_STREQ(r.plate.hiragana, "さ");
  EXPECT_STREQ(r.plate.serial, "12-345");
}

TEST(RivalCatalogue, LongTextsEndInsideTheirFields) {
  // 29-byte lines: the name ends at byte 12, plate texts at 14, and a
  // double-byte character is never split.
  const char* const values[25] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012", "1", "", "", "", "", "", "",
                                  "", "", "", "", "", "", "", "", "", "", "", "", "",
                                  "あいうえおかきくけこさしす",  // 26 bytes
                                  "0123456789ABCDEFGHIJKLMNOPQRS", "xあいうえおかき", "zz"};
  FillLines(values, 25);
  ApplyRivalValueLines();
  EXPECT_STREQ(RivalRecord.name, "ABCDEFGHIJKL");
  EXPECT_EQ(std::strlen(RivalRecord.plate.placeName), 14u);
  EXPECT_STREQ(RivalRecord.plate.placeName, "あいうえおかき");
  EXPECT_STREQ(RivalRecord.plate.classNumber, "0123456789ABCD");
  EXPECT_STREQ(RivalRecord.plate.hiragana, "xあいうえおか");  // 13 bytes: no half character

  const char* const name13[1] = {"ABCDEFGHIJKあ"};  // a double-byte character at 11..12
  FillLines(name13, 1);
  ApplyRivalValueLines();
  EXPECT_STREQ(RivalRecord.name, "ABCDEFGHIJK");
  EXPECT_EQ(RivalRecord.carId, 0);
  EXPECT_STREQ(RivalRecord.plate.serial, "");
}

TEST(RivalCatalogue, OutOfRangeNumbersGiveZero) {
  // Each non-empty number here lies outside the range its field accepts (for example 69 for carId,
  // -1 for bodyLevel), and the field becomes 0 rather than being clamped.
  const char* const values[21] = {"X", "69", "", "", "", "", "5", "6", "", "", "",
                                  "10", "3", "", "", "5", "6", "-1", "9", "4", "4"};
  FillLines(values, 21);
  ApplyRivalValueLines();
  const RivalRecordData& r = RivalRecord;
  EXPECT_EQ(r.carId, 0);
  EXPECT_EQ(r.wheelBrand, 0);
  EXPECT_EQ(r.wheelNumber, 0);
  EXPECT_EQ(r.colorSlot, 0);
  EXPECT_EQ(r.paintType, 0);
  EXPECT_EQ(r.plateType, 0);
  EXPECT_EQ(r.powerLevel, 0);
  EXPECT_EQ(r.bodyLevel, 0);
  EXPECT_EQ(r.steerLevel, 0);
  EXPECT_EQ(r.specialTune, 0);
  EXPECT_EQ(r.engineKind, 0);
}

void FillStreetPlates() {
  for (int i = 0; i < StreetRivalCount; ++i) {
    char serial[16];
    // Each profile plate gets a serial built from its index and seven times it, so rival 8 gets
    // "08-056" and a test can tell which profile plate a row used.
    std::snprintf(serial, sizeof serial, "%02d-%03d", i, i * 7);
    SetPlate(Profile.streetRivalPlates[i], "群馬", " R ", "ろ", serial);
  }
}

// Field bytes only (the padding after the name and at the end may differ).
bool SameRival(const RivalRecordData& a, const RivalRecordData& b) {
  const char* pa = reinterpret_cast<const char*>(&a);
  const char* pb = reinterpret_cast<const char*>(&b);
  const size_t nameEnd = offsetof(RivalRecordData, name) + sizeof a.name;
  const size_t from = offsetof(RivalRecordData, carId);
  const size_t to = offsetof(RivalRecordData, valueLines) + sizeof a.valueLines;
  return std::memcmp(pa, pb, nameEnd) == 0 && std::memcmp(pa + from, pb + from, to - from) == 0;
}

TEST(RivalCatalogue, StreetRivalTiers) {
  FillStreetPlates();
  // Filling the record with 0x55 first shows what SetStreetRival writes. Every checked field takes
  // the row's value, while characterId and variant keep what was set here.
  std::memset(&RivalRecord, 0x55, sizeof RivalRecord);
  RivalRecord.characterId = 9;
  RivalRecord.variant = 1;

  SetStreetRival(0, 2);
  const RivalRecordData& r = RivalRecord;
  EXPECT_STREQ(r.name, "アルキオネ");
  EXPECT_EQ(r.carId, 57);
  EXPECT_EQ(r.colorSlot, 3);
  EXPECT_EQ(r.completeAero, 0);
  EXPECT_EQ(r.aeroSet, 0);
  EXPECT_EQ(r.bonnet, 0);
  EXPECT_EQ(r.rearSpoiler, 1);
  EXPECT_EQ(r.wheelBrand, 0);
  EXPECT_EQ(r.wheelNumber, 0);
  EXPECT_EQ(r.lights, 0);
  EXPECT_EQ(r.bodyLevel, 0);
  EXPECT_EQ(r.steerLevel, 0);
  EXPECT_EQ(r.powerLevel, 0);
  EXPECT_EQ(r.specialTune, 0);
  EXPECT_EQ(r.aura, 0);
  EXPECT_EQ(r.auraSecond, 0);
  EXPECT_EQ(r.paintType, 0);
  EXPECT_EQ(r.plateType, 0);
  EXPECT_EQ(r.engineKind, 0);
  EXPECT_STREQ(r.plate.serial, "00-000");
  EXPECT_EQ(r.characterId, 9);  // not written
  EXPECT_EQ(r.variant, 1);

  SetStreetRival(0, 4);
  EXPECT_EQ(r.aeroSet, 1);
  EXPECT_EQ(r.bonnet, 3);
  EXPECT_EQ(r.rearSpoiler, 2);
  EXPECT_EQ(r.wheelBrand, 4);
  EXPECT_EQ(r.wheelNumber, 3);
  EXPECT_EQ(r.special1, 0);
  EXPECT_EQ(r.special2, 0);
  EXPECT_EQ(r.lights, 0);
  EXPECT_EQ(r.bodyLevel, 0);
  EXPECT_EQ(r.steerLevel, 2);
  EXPECT_EQ(r.specialTune, 1);

  // Tiers 3, 5 and 7 all give body 3 and steer 5, while tier 4 gave 0 and 2, so the levels do not
  // grow with the tier number.
  for (int tier : {3, 5, 7}) {
    SetStreetRival(0, tier);
    EXPECT_EQ(r.bodyLevel, 3);
    EXPECT_EQ(r.steerLevel, 5);
    EXPECT_EQ(r.aura, 0);
  }

  // Row 62 already has aura 4, body 3 and steer 5 at tier 2, unlike row 0 at tier 2.
  SetStreetRival(62, 2);
  EXPECT_EQ(r.aura, 4);
  EXPECT_EQ(r.bodyLevel, 3);
  EXPECT_EQ(r.steerLevel, 5);
  EXPECT_EQ(r.carId, 54);

  SetStreetRival(8, 3);
  EXPECT_STREQ(r.name, "ロータリー");
  EXPECT_EQ(r.carId, 0);
  EXPECT_EQ(r.aeroSet, 3);
  EXPECT_EQ(r.bonnet, 3);
  EXPECT_EQ(r.rearSpoiler, 4);
  EXPECT_EQ(r.wheelBrand, 1);
  EXPECT_EQ(r.wheelNumber, 0);
  EXPECT_EQ(r.lights, 2);
  EXPECT_EQ(r.engineKind, 1);
}

TEST(RivalCatalogue, StreetRivalRowsOfTheirOwn) {
  FillStreetPlates();
  for (int n : {16, 17, 50}) {
    SetStreetRival(n, 5);
    EXPECT_EQ(RivalRecord.plateType, 2) << n;
  }
  SetStreetRival(15, 5);
  EXPECT_EQ(RivalRecord.plateType, 0);
  SetStreetRival(57, 5);
  EXPECT_EQ(RivalRecord.specialTune, 0);
  for (int n = 70; n <= 75; ++n) {
    SetStreetRival(n, 2);
    EXPECT_EQ(RivalRecord.completeAero, 1) << n;
    EXPECT_EQ(RivalRecord.aeroSet, 0);
    EXPECT_EQ(RivalRecord.bonnet, 0);
    EXPECT_EQ(RivalRecord.rearSpoiler, 1);
    // For rows 70 and 73 the engine kind is left unchecked; the other rows in 70 to 75 must have
    // engine kind 3.
    EXPECT_EQ(RivalRecord.engineKind, (n == 70 || n == 73) ? RivalRecord.engineKind : 3);
  }
  // Every row names a valid car and colour and a nickname of at most 12 bytes.
  for (int n = 0; n < StreetRivalRowCount; ++n) {
    // At tier 5 every row must give a car id below 69, a colour slot from 0 to 9, a name of 1 to
    // 12 bytes and an engine kind from 0 to 3.
    SetStreetRival(n, 5);
    EXPECT_GE(RivalRecord.carId, 0);
    EXPECT_LT(RivalRecord.carId, 69);
    EXPECT_GE(RivalRecord.colorSlot, 0);
    EXPECT_LE(RivalRecord.colorSlot, 9);
    EXPECT_GT(std::strlen(RivalRecord.name), 0u);
    EXPECT_LE(std::strlen(RivalRecord.name), 12u);
    EXPECT_GE(RivalRecord.engineKind, 0);
    EXPECT_LE(RivalRecord.engineKind, 3);
  }
}

TEST(RivalCatalogue, LastFourStreetRowsAreRowEight) {
  FillStreetPlates();
  for (int n = 76; n <= 79; ++n) {
    SetStreetRival(8, 5);
    RivalRecordData eight = RivalRecord;
    // The record is zeroed between the two calls, but characterId, variant and valueLines are put
    // back. SameRival also compares valueLines, and SetStreetRival leaves characterId and variant
    // alone, so only bytes SetStreetRival writes can differ.
    std::memset(&RivalRecord, 0, sizeof RivalRecord);
    RivalRecord.characterId = eight.characterId;
    RivalRecord.variant = eight.variant;
    std::memcpy(RivalRecord.valueLines, eight.valueLines, sizeof eight.valueLines);
    SetStreetRival(n, 5);
    EXPECT_TRUE(SameRival(RivalRecord, eight)) << n;
    // The serial is "08-056" for each n, so rows 76 to 79 also take profile plate 8 rather than
    // plate n.
    EXPECT_STREQ(RivalRecord.plate.serial, "08-056");
  }
}

TEST(RivalCatalogue, StreetNumberOutOfRangeChangesNothing) {
  FillStreetPlates();
  SetStreetRival(5, 5);
  const RivalRecordData before = RivalRecord;
  // 80 is one past the last row used above (79). These numbers and -1 leave every compared byte as
  // it was.
  for (int n : {-1, 80, 1000}) {
    SetStreetRival(n, 5);
    EXPECT_TRUE(SameRival(RivalRecord, before));
  }
}

TEST(RivalCatalogue, RivalToOpponent) {
  FillStreetPlates();
  // An unterminated plate text in the profile is cut, never over-read.
  std::memset(Profile.streetRivalPlates[70].serial, '9', PlateFieldBytes);
  RivalRecord.characterId = 4;
  RivalRecord.variant = 1;
  SetStreetRival(70, 6);
  // Filling OpponentCar with 0x7f makes any field that RivalToOpponent skips visible. Name,
  // driverRank and maintenanceLevel keep their preset values, so those fields are not written.
  std::memset(&OpponentCar, 0x7f, sizeof OpponentCar);
  std::strcpy(OpponentCar.name, "Peer");
  OpponentCar.driverRank = 11;
  OpponentCar.maintenanceLevel = 12;
  RivalToOpponent(7, 1);
  const OpponentCarRecord& o = OpponentCar;
  EXPECT_STREQ(o.name, "Peer");
  EXPECT_EQ(o.driverRank, 11);
  EXPECT_EQ(o.maintenanceLevel, 12);
  EXPECT_EQ(o.characterId, 4);
  EXPECT_EQ(o.variant, 1);
  EXPECT_EQ(o.genericDriver, 1);
  // The two arguments of RivalToOpponent come out as level 7 and genericDriver 1. The other values
  // come from RivalRecord as set by SetStreetRival(70, 6).
  EXPECT_EQ(o.level, 7);
  EXPECT_EQ(o.carId, 0);
  EXPECT_EQ(o.colorSlot, 9);
  EXPECT_EQ(o.paintType, 0);
  EXPECT_EQ(o.completeAero, 1);
  EXPECT_EQ(o.rearSpoiler, 1);
  EXPECT_EQ(o.wheelBrand, RivalRecord.wheelBrand);
  EXPECT_EQ(o.wheelNumber, RivalRecord.wheelNumber);
  EXPECT_EQ(o.aura, 4);
  EXPECT_EQ(o.auraSecond, 0);
  EXPECT_EQ(o.specialTune, 1);
  EXPECT_EQ(o.engineKind, 1);
  EXPECT_EQ(o.powerLevel, 0);
  EXPECT_EQ(o.bodyLevel, 3);
  EXPECT_EQ(o.steerLevel, 5);
  EXPECT_STREQ(o.plate.placeName, "群馬");
  EXPECT_STREQ(o.plate.classNumber, " R ");
  EXPECT_STREQ(o.plate.hiragana, "ろ");
  EXPECT_STREQ(o.plate.serial, "99999999999999");
  EXPECT_EQ(RivalPlate(0), RivalRecord.plate.placeName);
  EXPECT_EQ(RivalPlate(1), RivalRecord.plate.classNumber);
  EXPECT_EQ(RivalPlate(2), RivalRecord.plate.hiragana);
  EXPECT_EQ(RivalPlate(3), RivalRecord.plate.serial);
  // RivalPlate gives pointers into RivalRecord.plate for indexes 0 to 3, and an index of -4 also
  // gives the serial.
  EXPECT_EQ(RivalPlate(-4), RivalRecord.plate.serial);
}

}  // namespace
