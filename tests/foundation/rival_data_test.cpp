// Reading the rival data files from the image pack.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/pack_builder.h"
#include "tests/support/test_support.h"

namespace {

// A data file of label and value line pairs; `values` may be fewer than 25.
std::string RivalFile(const std::vector<std::string>& values, const char* end = "\r\n") {
  std::string text;
  for (size_t k = 0; k < values.size(); ++k) {
    text += "label " + std::to_string(k) + end;
    text += values[k] + end;
  }
  return text;
}

// The 25 values follow the record's line order; 21 to 24 are the plate texts.
const std::vector<std::string> kNaoto = {"ナオト", "5", "0", "2", "2", "3", "2", "3", "0", "0",
                                         "1", "1", "1", "4", "0", "0", "5", "5", "5", "2",
                                         "3", "長野", "300", "な", "77-070"};

class RivalDataFixture : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override { KitSetHeadless(true); }
  void TearDown() override { ImagePack.Close(); }
  void Pack(const PackFiles& files) {
    std::string path = WriteTestPack(dir.path, "0001.mvkr", files);
    ASSERT_EQ(OpenPack(&ImagePack, path.c_str()), 0);
  }
};

TEST_F(RivalDataFixture, ReadsTheRivalsFile) {
  std::vector<std::string> special = kNaoto;
  special[0] = "スペシャル";
  Pack({{"Naoto.txt", RivalFile(kNaoto)}, {"Naoto_Special.txt", RivalFile(special)},
        {"Sougo.txt", RivalFile({"ソウゴ", "16"}, "\n")}});
  // The id passed to ReadRivalData chooses the character, while RivalRecord.variant chooses the
  // plain or special file, as the switch at variant 1 shows. characterId is not overwritten by the
  // read.
  RivalRecord.characterId = 3;
  RivalRecord.variant = 0;
  ASSERT_TRUE(ReadRivalData(3));
  const RivalRecordData& r = RivalRecord;
  EXPECT_STREQ(r.name, "ナオト");
  EXPECT_EQ(r.carId, 5);
  EXPECT_EQ(r.aeroSet, 2);
  EXPECT_EQ(r.rearSpoiler, 3);
  EXPECT_EQ(r.wheelBrand, 2);
  EXPECT_EQ(r.wheelNumber, 3);
  EXPECT_EQ(r.lights, 1);
  EXPECT_EQ(r.colorSlot, 1);
  EXPECT_EQ(r.paintType, 1);
  EXPECT_EQ(r.aura, 4);
  EXPECT_EQ(r.powerLevel, 5);
  EXPECT_EQ(r.specialTune, 2);
  EXPECT_EQ(r.engineKind, 3);
  EXPECT_STREQ(r.plate.placeName, "長野");
  EXPECT_STREQ(r.plate.serial, "77-070");
  EXPECT_STREQ(r.valueLines[24], "77-070");
  EXPECT_EQ(r.characterId, 3);

  RivalRecord.variant = 1;
  ASSERT_TRUE(ReadRivalData(3));
  EXPECT_STREQ(RivalRecord.name, "スペシャル");

  // Id 24 reads rival 9's file (bare LF line ends are fine too).
  ASSERT_TRUE(ReadRivalData(24));
  EXPECT_STREQ(RivalRecord.name, "ソウゴ");
  EXPECT_EQ(RivalRecord.carId, 16);
}

TEST_F(RivalDataFixture, ShortFileLeavesNothingOfThePreviousRival) {
  Pack({{"Naoto.txt", RivalFile(kNaoto)},
        {"Yui.txt", RivalFile({"ユイ", "1", "0", "0", "0"})},  // 10 lines
        {"Kouji.txt", "\r\n"},
        {"Takuya.txt", ""},
        {"Rie.txt", std::string("\x01\xff\x80garbage\0\r\n\r\r\n", 16)}});
  RivalRecord.variant = 0;
  ASSERT_TRUE(ReadRivalData(3));
  ASSERT_TRUE(ReadRivalData(1));
  const RivalRecordData& r = RivalRecord;
  EXPECT_STREQ(r.name, "ユイ");
  EXPECT_EQ(r.carId, 1);
  EXPECT_EQ(r.colorSlot, 0);
  EXPECT_EQ(r.powerLevel, 0);
  EXPECT_EQ(r.engineKind, 0);
  EXPECT_STREQ(r.plate.placeName, "");
  EXPECT_STREQ(r.plate.serial, "");
  for (int k = 5; k < RivalValueLineCount; ++k) EXPECT_STREQ(r.valueLines[k], "") << k;

  ASSERT_TRUE(ReadRivalData(3));
  ASSERT_TRUE(ReadRivalData(2));
  EXPECT_STREQ(r.name, "");
  EXPECT_EQ(r.carId, 0);
  EXPECT_EQ(r.aura, 0);

  ASSERT_TRUE(ReadRivalData(4));
  EXPECT_EQ(r.carId, 0);
  EXPECT_LT(std::strlen(r.name), 13u);

  // An empty file cannot be opened: it counts as missing.
  ASSERT_TRUE(ReadRivalData(3));
  EXPECT_FALSE(ReadRivalData(5));
  EXPECT_STREQ(r.name, "ナオト");
}

TEST_F(RivalDataFixture, OverlongLinesStayInsideTheirBuffers) {
  std::vector<std::string> v = kNaoto;
  v[0] = std::string(29, 'N');
  v[21] = std::string(29, 'P');
  Pack({{"Naoto.txt", RivalFile(v)}});
  RivalRecord.variant = 0;
  ASSERT_TRUE(ReadRivalData(3));
  // The 29-byte name is cut to 12 bytes and the place name to 14. carId is still 5, so overlong
  // lines within the buffer do not shift the label and value pairing.
  EXPECT_EQ(std::string(RivalRecord.name), std::string(12, 'N'));
  EXPECT_EQ(std::string(RivalRecord.plate.placeName), std::string(14, 'P'));
  EXPECT_EQ(RivalRecord.carId, 5);

  // A value line longer than its buffer comes in pieces and shifts the pairs:
  // whatever lands in a field is still bounded and range-checked.
  v[0] = std::string(200, 'x');
  Pack({{"Naoto.txt", RivalFile(v)}});
  ASSERT_TRUE(ReadRivalData(3));
  EXPECT_EQ(std::strlen(RivalRecord.name), 12u);
  // Every line stays terminated within its 30-byte buffer.
  for (const auto& line : RivalRecord.valueLines) EXPECT_LT(strnlen(line, 30), 30u);
  EXPECT_GE(RivalRecord.carId, 0);
  EXPECT_LT(RivalRecord.carId, 69);
}

TEST_F(RivalDataFixture, MissingFileOrIdChangesNothing) {
  Pack({{"Naoto.txt", RivalFile(kNaoto)}});
  RivalRecord.variant = 0;
  ASSERT_TRUE(ReadRivalData(3));
  const RivalRecordData before = RivalRecord;
  EXPECT_FALSE(ReadRivalData(1));
  EXPECT_FALSE(ReadRivalData(26));
  EXPECT_FALSE(ReadRivalData(-1));
  // Comparing the whole record, padding included, shows that a failed read writes nothing at all.
  EXPECT_EQ(std::memcmp(&before, &RivalRecord, sizeof before), 0);
}

// The demo data's rival files as the build packed them: every file the table
// names is there and reads into valid values.
TEST_F(RivalDataFixture, DemoDataFilesAreComplete) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // The built pack is looked up two folders above the test executable, under game; the test is
  // skipped when it is absent.
  fs::path built = exe.parent_path().parent_path() / "game" / "0001.mvkr";
  if (ec || !fs::exists(built)) GTEST_SKIP() << "the demo data set is not built";
  // A copy: packs are opened for exclusive use, and other tests read the built one.
  TempDir copy;
  const fs::path pack = fs::path(copy.path) / "0001.mvkr";
  fs::copy_file(built, pack);
  ASSERT_EQ(OpenPack(&ImagePack, pack.string().c_str()), 0);
  for (int id = 0; id < RivalIdCount; ++id) {
    for (int variant = 0; variant <= 1; ++variant) {
      SCOPED_TRACE(RivalDataFileName(id, variant));
      std::memset(&RivalRecord, 0, sizeof RivalRecord);
      RivalRecord.variant = variant;
      ASSERT_TRUE(ReadRivalData(id));
      EXPECT_GT(std::strlen(RivalRecord.name), 0u);
      EXPECT_EQ(ParseRivalNumber(RivalRecord.valueLines[1]), RivalRecord.carId);
      EXPECT_GT(std::strlen(RivalRecord.plate.serial), 0u);
      for (int k = 1; k <= 20; ++k) EXPECT_NE(RivalRecord.valueLines[k][0], 0) << k;
    }
  }
}

}  // namespace
