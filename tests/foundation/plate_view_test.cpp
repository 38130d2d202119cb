// Plate views: layout of the rendered plate, handle lifetimes, the generator.
#include <gtest/gtest.h>

#include "tests/support/picture_fixtures.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/image_registry.h"
#include "foundation/number_plate.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/foundation/plate_helpers.h"
#include "tests/support/pack_builder.h"
#include "tests/support/test_support.h"

namespace {

using mvkr_test::SetPlate;

// Each test runs headless with an empty image registry and a fresh pack holding two 8x4 solid
// pictures, opened as ImagePack, from which plate pictures are loaded.
class PlateViewTest : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
    DeleteAllImages();
    ClearImageRegistry();
    KitDrawLogClear();
    std::string path = WriteTestPack(dir.path, "0001.mvkr",
                                     {{"number.png", SolidBmp(8, 4, 0, 0, 0)}, {"number3.png", SolidBmp(8, 4, 0, 0, 0)}});
    // OpenPack returns 0 on success.
    ASSERT_EQ(OpenPack(&ImagePack, path.c_str()), 0);
  }
  void TearDown() override {
    // Plate views are released before all images are deleted, so the views give their handles back
    // first.
    ReleasePlateViews();
    DeleteAllImages();
    ClearImageRegistry();
    ImagePack.Close();
    KitDrawLogClear();
  }

  // Clears the log first, so the result holds only this render's records.
  std::vector<DrawRecord> Render(int view) {
    KitDrawLogClear();
    RenderPlate(view);
    return KitDrawLogCurrent();
  }
};

TEST_F(PlateViewTest, LayoutOfTheRenderedPlate) {
  PlateView& v = PlateViews[0];
  v.plateType = 0;
  SetPlate(v.plate, "群馬", " R ", "さ", "12-345");
  ResetPlateView(0);
  LoadPlateView(0);
  MeasurePlateView(0);
  // Lengths are bytes: the two-character place name counts 4.
  EXPECT_EQ(v.lengths[0], 4);
  EXPECT_EQ(v.lengths[1], 3);
  EXPECT_EQ(v.lengths[2], 2);
  EXPECT_EQ(v.lengths[3], 6);
  ASSERT_NE(v.renderTarget, -1);
  ASSERT_NE(v.platePicture, -1);
  ASSERT_NE(v.smallFont, -1);

  std::vector<DrawRecord> log = Render(0);
  // Eight records: switch to the plate's target, clear, the picture, the four texts in field
  // order, then switch back.
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[0].op, DrawOp::SetTarget);
  EXPECT_EQ(log[0].handle, v.renderTarget);
  EXPECT_EQ(log[1].op, DrawOp::Clear);
  EXPECT_EQ(log[2].op, DrawOp::Image);
  EXPECT_EQ(log[2].handle, v.platePicture);
  EXPECT_FALSE(log[2].transparent);
  // The picture is centred at (128, 128) on the plate's target.
  EXPECT_FLOAT_EQ((log[2].x[0] + log[2].x[2]) / 2, 128);
  EXPECT_FLOAT_EQ((log[2].y[0] + log[2].y[2]) / 2, 128);
  struct Text {
    float x, y;
    const char* text;
    int font;
  };
  const Text texts[4] = {{48, 63, "群馬", v.smallFont},
                         {154, 63, " R ", v.smallFont},
                         {-2, 128, "さ", v.smallFont},
                         {28, 108, "12-345", v.serialFont}};
  // All four texts go to the plate's target in colour (0, 100, 0); the serial alone uses the
  // serial font.
  for (int i = 0; i < 4; ++i) {
    const DrawRecord& r = log[3 + i];
    EXPECT_EQ(r.op, DrawOp::Text);
    EXPECT_EQ(r.target, v.renderTarget);
    EXPECT_EQ(r.x[0], texts[i].x) << i;
    EXPECT_EQ(r.y[0], texts[i].y) << i;
    EXPECT_EQ(r.text, texts[i].text);
    EXPECT_EQ(r.font, texts[i].font);
    EXPECT_EQ(r.colour, static_cast<unsigned>(MakeScreenColor(0, 100, 0)));
  }
  EXPECT_EQ(log[7].op, DrawOp::SetTarget);
  EXPECT_EQ(log[7].handle, -2);

  // An empty class number sits at cx + 20.
  v.plate.classNumber[0] = 0;
  MeasurePlateView(0);
  log = Render(0);
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[4].x[0], 148);
}

// Type 2 loads a picture. Type 5 loads none and leaves the text colour at 0, 0, 0. For type 3 the
// colour is set by ResetPlateView alone, before any load.
TEST_F(PlateViewTest, UnknownPlateTypeKeepsTheColourAndLoadsNoPicture) {
  PlateView& v = PlateViews[1];
  v.plateType = 2;
  ResetPlateView(1);
  LoadPlateView(1);
  EXPECT_NE(v.platePicture, -1);
  v.plateType = 5;
  ResetPlateView(1);
  LoadPlateView(1);
  EXPECT_EQ(v.platePicture, -1);
  EXPECT_EQ(v.textColor[0], 0);
  EXPECT_EQ(v.textColor[1], 0);
  EXPECT_EQ(v.textColor[2], 0);
  v.plateType = 3;
  ResetPlateView(1);
  EXPECT_EQ(v.textColor[0], 255);
  EXPECT_EQ(v.textColor[2], 0);
}

TEST_F(PlateViewTest, UnterminatedFieldsAreDrawnBounded) {
  PlateView& v = PlateViews[0];
  v.plateType = 0;
  // Fills all four fields with no end zero anywhere, so each length stops at 14.
  std::memset(&v.plate, 'A', sizeof v.plate);  // no end zero anywhere
  ResetPlateView(0);
  LoadPlateView(0);
  MeasurePlateView(0);
  for (int n : v.lengths) EXPECT_EQ(n, 14);
  std::vector<DrawRecord> log = Render(0);
  ASSERT_EQ(log.size(), 8u);
  for (int i = 3; i < 7; ++i) EXPECT_EQ(log[i].text, std::string(14, 'A'));
  // A 14-byte hiragana field puts that text at 128 - 140 - 40 = -52.
  EXPECT_EQ(log[6].x[0], 128 - 140 - 40);
}

TEST_F(PlateViewTest, HandlesDoNotPileUp) {
  Profile.selectedCar = 3;
  for (int car : {3, 8}) {
    Profile.garage[car].plateType = 0;
    SetPlate(Profile.garage[car].plate, "群馬", " R ", "ろ", "98-765");
  }
  // Five previews alternating between cars 8 and 3 must end with a single live image, no fonts and
  // no text inputs, and with the plate picture freed.
  for (int i = 0; i < 5; ++i) PreviewCarPlate(i % 2 ? 3 : 8);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 1);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Font), 0);
  EXPECT_EQ(KitLiveHandleCount(HandleType::TextInput), 0);
  EXPECT_EQ(PlateViews[0].platePicture, -1);
  // An out-of-range garage slot, above or below, is ignored.
  PreviewCarPlate(100);  // no such garage slot: nothing happens
  PreviewCarPlate(-1);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 1);

  // Reset twice (an aborted entry) keeps four inputs, not eight.
  ResetPlateView(0);
  ResetPlateView(0);
  EXPECT_EQ(KitLiveHandleCount(HandleType::TextInput), 4);

  OpponentCar.plateType = 2;
  SetPlate(OpponentCar.plate, "長野", "300", "な", "77-070");
  // Without arguments, view 0 takes the selected car's plate and view 1 the opponent's; two images
  // stay live and no text inputs.
  SetUpRacePlates();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 2);
  EXPECT_EQ(KitLiveHandleCount(HandleType::TextInput), 0);
  EXPECT_STREQ(PlateViews[1].plate.serial, "77-070");
  EXPECT_STREQ(PlateViews[0].plate.hiragana, "ろ");
  EXPECT_EQ(PlateViews[1].lengths[3], 6);

  // A playback takes both plates from the replay records.
  const int types[2] = {1, 4};
  NumberPlate plates[2];
  SetPlate(plates[0], "A", "B", "C", "D");
  SetPlate(plates[1], "E", "F", "G", "H");
  // With arrays, element 0 goes to view 0 and element 1 to view 1, types included.
  SetUpRacePlates(types, plates);
  EXPECT_EQ(PlateViews[0].plateType, 1);
  EXPECT_STREQ(PlateViews[1].plate.serial, "H");
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 2);

  // Releasing frees every image and marks both render targets -1.
  ReleasePlateViews();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 0);
  EXPECT_EQ(PlateViews[0].renderTarget, -1);
  EXPECT_EQ(PlateViews[1].renderTarget, -1);
}

// Over 2000 draws, every serial is "dd-ddd" with a non-zero first digit, every hiragana is one of
// the 29 listed, and all 29 turn up at least once.
TEST_F(PlateViewTest, GeneratedPlates) {
  const std::set<std::string> hiragana = {"さ", "す", "せ", "そ", "た", "ち", "つ", "て",
                                          "と", "な", "に", "ぬ", "ね", "の", "は", "ひ",
                                          "ふ", "ほ", "ま", "み", "む", "め", "も", "や",
                                          "ゆ", "ら", "り", "る", "ろ"};
  ASSERT_EQ(hiragana.size(), 29u);
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    GenerateRandomPlate();
    const std::string serial = randomSerial;
    ASSERT_EQ(serial.size(), 6u);
    EXPECT_NE(serial[0], '0');
    EXPECT_EQ(serial[2], '-');
    for (int k : {0, 1, 3, 4, 5}) EXPECT_TRUE(serial[k] >= '0' && serial[k] <= '9');
    EXPECT_EQ(hiragana.count(randomHiragana), 1u) << randomHiragana;
    seen.insert(randomHiragana);
  }
  EXPECT_EQ(seen.size(), 29u);
}

}  // namespace
