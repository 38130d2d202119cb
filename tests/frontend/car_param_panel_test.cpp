// The parameter panel: size levels and rank bars by table, and the
// character thumbnails (car 29's only with the progress flag, one loaded at a
// time).
#include "frontend/car_param_panel.h"

#include <gtest/gtest.h>

#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/handles.h"
#include "tests/frontend/screen_fixture.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

namespace {

TEST(CarParamPanel, SizeLevelsHaveStrictThresholds) {
  struct Case {
    double length, width, height, weight;
    int levels[4];
  };
  // A level rises only past its threshold: 4700, 1800, 1600 and 1600 stay at level 3, while
  // 4700.5, 1801, 1601 and 1601 reach 4. The bottom values are level 0, one more gives 1, and 9999
  // stops at the top level 4.
  const Case cases[] = {
      {4700, 1800, 1600, 1600, {3, 3, 3, 3}},  {4700.5, 1801, 1601, 1601, {4, 4, 4, 4}},
      {4450, 1760, 1400, 1380, {2, 2, 2, 2}},  {3700, 1500, 1200, 900, {0, 0, 0, 0}},
      {3701, 1501, 1201, 901, {1, 1, 1, 1}},   {9999, 9999, 9999, 9999, {4, 4, 4, 4}},
  };
  for (const Case& c : cases) {
    // Only weight, length, width and height change between cases; the steering bases 160 and 155
    // stay fixed.
    SetCarParamPanel(0, 0, 0, 160, 155, 0, 0, c.weight, c.length, c.width, c.height);
    const CarParamPanelRecord& p = CarParamPanel;
    EXPECT_EQ(p.lengthLevel, c.levels[0]) << c.length;
    EXPECT_EQ(p.widthLevel, c.levels[1]) << c.width;
    EXPECT_EQ(p.heightLevel, c.levels[2]) << c.height;
    EXPECT_EQ(p.weightLevel, c.levels[3]) << c.weight;
  }
}

TEST(CarParamPanel, RankBars) {
  struct Case {
    double value, percentage;
    int rank;
  };
  // The first bar stays within 0 to 100, with a value of 0 reading 50. Ranks in these cases: 0
  // gives rank 0, 48.5 and 50 rank 1, 80 rank 2 and 100 rank 3.
  const Case first[] = {{0.00015, 48.5, 1}, {-0.0003, 80, 2}, {0.005, 0, 0}, {0.006, 0, 0},
                        {-0.0005, 100, 3},  {-0.01, 100, 3},  {0, 50, 1}};
  for (const Case& c : first) {
    EXPECT_NEAR(RateFirstBar(c.value), c.percentage, 1e-9) << c.value;
    EXPECT_EQ(RankOfPercentage(RateFirstBar(c.value)), c.rank) << c.value;
  }
  // Steering: the sum of the two bases, clamped to 285..345.
  EXPECT_DOUBLE_EQ(RateSecondBar(140, 140), 100);
  // The second bar falls linearly across the clamp: 140+140 = 280 clamps to 285 and gives 100, 400
  // clamps to 345 and gives 0, and 160+155 = 315, the midpoint, gives 50.
  EXPECT_DOUBLE_EQ(RateSecondBar(200, 200), 0);
  EXPECT_DOUBLE_EQ(RateSecondBar(160, 155), 50);
  // The third bar's cases fit a line from -1.2 (0) through 0 (50) to 1.2 (100), clamped beyond:
  // 0.48 is 0.4 of the way up, so it gives 50+20 = 70, which is rank 2.
  const Case third[] = {{-1.2, 0, 0}, {-5, 0, 0}, {0, 50, 1}, {1.2, 100, 3}, {9, 100, 3}, {0.48, 70, 2}};
  for (const Case& c : third) {
    EXPECT_NEAR(RateThirdBar(c.value), c.percentage, 1e-9) << c.value;
    EXPECT_EQ(RankOfPercentage(RateThirdBar(c.value)), c.rank) << c.value;
  }
}

class CharaThumb : public ScreenTest {
 protected:
  // The pack holds only the three thumbnails these cases can load, and the registry is cleared
  // first so the slot counts below start from zero.
  void SetUp() override {
    ScreenTest::SetUp();
    ClearImageRegistry();
    PackFiles files;
    for (const char* name : {"CarThum_Haruko.png", "CarThum_Zovu.png", "CarThum_Rie.png"})
      files.push_back({name, SolidPng(4, 4, 0xFFFFFFFFu)});
    ASSERT_EQ(OpenPack(&ImagePack, WriteTestPack(dir_.path, "0001.mvkr", files).c_str()), 0);
  }
  // ReleaseCarParamPanel runs before the pack closes.
  void TearDown() override {
    ReleaseCarParamPanel();
    ImagePack.Close();
    ClearImageRegistry();
    ScreenTest::TearDown();
  }
  void Show(int car, int progress) {
    SetCarParamPanel(car, 0, 0, 160, 155, 0, 0, 1000, 4000, 1700, 1300);
    LoadCharaThumb(progress);
  }
  TempDir dir_;
};

TEST_F(CharaThumb, OnlyCharactersCarsAndCar29WithProgress) {
  struct Case {
    int car, progress, index;
  };
  // Car 29 maps to character 20 only with progress 1; cars 8 and 31 map to none.
  const Case cases[] = {{29, 0, -1}, {29, 1, 20}, {5, 0, 0}, {0, 1, 4}, {31, 1, -1}, {8, 0, -1}};
  for (const Case& c : cases) {
    Show(c.car, c.progress);
    EXPECT_EQ(CarParamPanel.characterIndex, c.index) << c.car;
    EXPECT_EQ(CarParamPanel.thumbnail != -1, c.index != -1) << c.car;
    // The thumbnail of the car before has gone first: at most one is held.
    EXPECT_EQ(KitLiveHandleCount(HandleType::Image), c.index != -1 ? 1 : 0) << c.car;
    EXPECT_EQ(ImageRegistry.slots.size(), c.index != -1 ? 1u : 0u) << c.car;
  }
}

TEST_F(CharaThumb, TheThumbnailSlidesAndTheBarsGrowWhileDrawn) {
  Show(5, 0);
  for (int i = 0; i < 40; ++i) {
    DrawCharaThumb(400, 200, 255, 1.0);
    DrawCarParamPanel(600, 255, 1.0);
  }
  // Forty draws let the thumbnail offset reach 100 and the bars 165.
  EXPECT_EQ(CarParamPanel.thumbnailOffset, 100);
  EXPECT_EQ(CarParamPanel.barGrowth, 165);
  EXPECT_EQ(CarParamPanel.panelAlpha, 255);
  Show(0, 0);  // a new car restarts both
  EXPECT_EQ(CarParamPanel.thumbnailOffset, 0);
  EXPECT_EQ(CarParamPanel.barGrowth, 0);
}

}  // namespace
