/*
 * Drives the digit drawers against font strips filled with blank test images, then reads the draw
 * log back to check which cell went where and at what scale. The fixture gives each strip cell its
 * own image handle and a short label, so a drawn handle maps back to a strip and a digit. Check
 * clears the log, runs one drawer and compares the drawn cells in order. Further tests cover very
 * large values, the time tint, and loading and releasing the fonts without leaving image handles
 * behind.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/digit_fonts.h"
#include "tests/foundation/menu_fixtures.h"

namespace {

// One expected drawn cell: its label as SetUp makes it, its position and its scale.
struct Expected {
  std::string cell;  // "N3" = Num digit 3, "S4" = Num_Symbol cell 4, "s4", "A7" = Num1 digit 7, "D" = Num3
  int x;
  int y;
  double scale;
};

class DigitFontsTest : public MenuTestBase {
 protected:
  // Maps each image handle made in SetUp to its label, e.g. the handle in DigitFonts.Num[3] to
  // "N3", so Check can compare labels instead of raw handles.
  std::map<int, std::string> names;
  // One 48 by 72 white image, decoded again for every cell so that names can tell the cells apart
  // by handle.
  std::string png = SolidPng(48, 72, 0xFFFFFFFFu);

  void SetUp() override {
    MenuTestBase::SetUp();
    struct Strip {
      int* cells;
      int count;
      const char* prefix;
    };
    // Seven strips: ten digit cells in each of the five digit strips and five cells in each of the
    // two symbol strips; the prefix letters follow the legend on Expected::cell.
    const Strip strips[] = {{DigitFonts.Num, 10, "N"},       {DigitFonts.Num1, 10, "A"},
                            {DigitFonts.Num2, 10, "B"},      {DigitFonts.Num3, 10, "D"},
                            {DigitFonts.Num4, 10, "E"},      {DigitFonts.Num_Symbol, 5, "S"},
                            {DigitFonts.Num_Symbol1, 5, "s"}};
    for (const Strip& s : strips) {
      for (int i = 0; i < s.count; ++i) {
        // The handle is written straight into the DigitFonts arrays, without DigitFontsLoad, so
        // these tests need no picture packs.
        s.cells[i] = CreateImageFromMemory(png.data(), static_cast<int>(png.size()), nullptr, 0, 1, 0);
        names[s.cells[i]] = s.prefix + std::to_string(i);
      }
    }
  }
  void TearDown() override {
    // Releases the cells SetUp put into DigitFonts before the base fixture tears down.
    DigitFontsRelease();
    MenuTestBase::TearDown();
  }

  void Check(const std::function<void()>& draw, const std::vector<Expected>& want) {
    KitDrawLogClear();
    draw();
    std::vector<DrawRecord> drawn = DrawnImages();
    // The cell count must match exactly before the per-cell checks, so a missing or extra cell
    // fails here.
    ASSERT_EQ(drawn.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "cell " << i);
      DrawnCell c = CellOf(drawn[i]);
      EXPECT_EQ(names[c.handle], want[i].cell);
      EXPECT_EQ(c.x, want[i].x);
      EXPECT_EQ(c.y, want[i].y);
      EXPECT_NEAR(c.scale, want[i].scale, 1e-6);
    }
  }
};

TEST_F(DigitFontsTest, DrawersLayCellsOutRightToLeft) {
  struct Case {
    const char* what;
    std::function<void()> draw;
    std::vector<Expected> want;
  };
  // Cells come back rightmost first. In "1234 with a comma", style 1 gives scale 0.5 and a 24
  // pixel step: 4 at 240, 3 at 216, 2 at 192, the comma (symbol cell 4) at 168, and 1 at 144.
  const Case cases[] = {
      {"zero", [] { DrawNumber(100, 50, 0, 10, 0, 0); }, {{"N0", 250, 50, 0.3}}},
      {"1234 with a comma",
       [] { DrawNumber(0, 0, 1234, 10, 1, 0); },
       {{"N4", 240, 0, 0.5}, {"N3", 216, 0, 0.5}, {"N2", 192, 0, 0.5}, {"S4", 168, 0, 0.5},
        {"N1", 144, 0, 0.5}}},
      {"strip 3, style 2 truncates the pitch",
       [] { DrawNumber(0, 0, 12, 2, 2, 3); },
       {{"D2", 50, 0, 0.8}, {"D1", 25, 0, 0.8}}},
      {"negative draws 0", [] { DrawNumber(0, 0, -5, 1, 3, 0); }, {{"N0", 48, 0, 1.0}}},
      {"bad style counts as 0", [] { DrawNumber(0, 0, 7, 1, 9, 0); }, {{"N7", 15, 0, 0.3}}},
      {"meter number with digits 0 starts at x",
       [] { DrawMeterNumber(0, 0, 1000, 0); },
       {{"N0", 137, 0, 0.8}, {"N0", 103, 0, 0.8}, {"N0", 69, 0, 0.8}, {"S4", 35, 0, 0.8},
        {"N1", 1, 0, 0.8}}},
      {"plain number, no commas",
       [] { DrawPlainNumber(0, 0, 1234, 0, 2, 4, 0.5); },
       {{"E4", 120, 0, 0.5}, {"E3", 80, 0, 0.5}, {"E2", 40, 0, 0.5}, {"E1", 0, 0, 0.5}}},
      {"distance 5",
       [] { DrawDistance(0, 0, 5, 4, 0); },
       {{"N5", 54, 3, 0.25}, {"S4", 42, 0, 0.3}, {"N0", 27, 0, 0.3}}},
      {"distance 1,234.5",
       [] { DrawDistance(0, 0, 12345, 6, 1); },
       {{"N5", 124, 5, 0.4}, {"S4", 110, 0, 0.5}, {"N4", 86, 0, 0.5}, {"N3", 62, 0, 0.5},
        {"N2", 38, 0, 0.5}, {"S4", 24, 0, 0.5}, {"N1", 0, 0, 0.5}}},
      {"time, empty",
       [] { DrawTime(0, 0, 1, 2, 3, 4, 1); },
       {{"S2", 216, 0, 0.5}, {"S2", 192, 0, 0.5}, {"S2", 168, 0, 0.5}, {"S0", 144, 0, 0.5},
        {"S2", 120, 0, 0.5}, {"S2", 96, 0, 0.5}, {"S0", 72, 0, 0.5}, {"S2", 48, 0, 0.5},
        {"S2", 24, 0, 0.5}}},
      {"time, slower",
       [] { DrawTime(0, 0, 1, 2, 3, 1, 1); },
       {{"N3", 216, 0, 0.5}, {"N0", 192, 0, 0.5}, {"N0", 168, 0, 0.5}, {"S0", 144, 0, 0.5},
        {"N2", 120, 0, 0.5}, {"N0", 96, 0, 0.5}, {"S0", 72, 0, 0.5}, {"N1", 48, 0, 0.5},
        {"N0", 24, 0, 0.5}, {"S1", 0, 0, 0.5}}},
      {"gap 0",
       [] { DrawGapNumber(0, 0, 1); },
       {{"N0", 172, 70, 0.4}, {"S4", 158, 65, 0.5}, {"N0", 134, 65, 0.5}, {"S1", 110, 65, 0.5}}},
      {"small number 1.50",
       [] { DrawSmallNumber(0, 0, 150); },
       {{"A0", 159, 0, 0.3}, {"A5", 147, 0, 0.3}, {"s4", 135, 0, 0.3}, {"A1", 123, 0, 0.3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Check(c.draw, c.want);
  }
}

TEST_F(DigitFontsTest, LargeValuesTerminateAndFillTheirPositions) {
  KitDrawLogClear();
  // Nine nines in style 3 give nine digits and two commas, eleven cells in all, from x 480 down to
  // the starting x.
  DrawNumber(0, 0, 999999999, 10, 3, 0);
  std::vector<DrawRecord> drawn = DrawnImages();
  ASSERT_EQ(drawn.size(), 11u);
  EXPECT_EQ(CellOf(drawn.front()).x, 480);
  EXPECT_EQ(CellOf(drawn.back()).x, 0);
  // For both ten-digit values, the meter, distance and small numbers each give 13 cells and the
  // plain and gap numbers 10 each, as the summed count below tallies.
  for (int v : {1000000000, INT_MAX}) {
    KitDrawLogClear();
    DrawNumber(0, 0, v, 10, 0, 0);
    EXPECT_EQ(DrawnImages().size(), 13u) << v;  // ten digits and three commas
    KitDrawLogClear();
    DrawMeterNumber(0, 0, v, 0);
    DrawPlainNumber(0, 0, v, 0, 1, 3, 1.0);
    DrawDistance(0, 0, v, 10, 1);
    DrawGapNumber(0, v, 2);
    DrawSmallNumber(0, 0, v);
    EXPECT_EQ(DrawnImages().size(), 13u + 10u + 13u + 10u + 13u) << v;
  }
}

TEST_F(DigitFontsTest, TimeTintAppliesToItsCellsOnly) {
  KitDrawLogClear();
  // A tinted time is followed by a plain number. The first cell carries the tint's brightness and
  // filter, while the eleventh, the number's, is back at full white.
  DrawTime(0, 0, 0, 0, 0, 2, 0);
  DrawNumber(0, 0, 1, 1, 0, 0);
  std::vector<DrawRecord> drawn = DrawnImages();
  ASSERT_EQ(drawn.size(), 11u);
  EXPECT_EQ(drawn[0].brightR, 100);
  EXPECT_EQ(drawn[0].brightB, 255);
  EXPECT_EQ(drawn[0].filter, 1);
  EXPECT_EQ(drawn[10].brightR, 255);
  EXPECT_EQ(drawn[10].brightG, 255);
}

TEST_F(DigitFontsTest, ReleaseThenLoadLeavesNoHandleBehind) {
  DigitFontsRelease();
  const int before = KitLiveHandleCount(HandleType::Image);
  // This time there are real strips: five 480 pixel wide digit sheets and two 240 pixel symbol
  // sheets, which DigitFontsLoad reads from the packs.
  for (const char* name : {"Num.png", "Num1.png", "Num2.png", "Num3.png", "Num4.png"}) {
    pictures.push_back({name, SolidPng(480, 72, 0xFFFFFFFFu)});
  }
  pictures.push_back({"Num_Symbol.png", SolidPng(240, 72, 0xFFFFFFFFu)});
  pictures.push_back({"Num_Symbol1.png", SolidPng(240, 72, 0xFFFFFFFFu)});
  OpenPacks();

  DigitFontsLoad();
  const int loaded = KitLiveHandleCount(HandleType::Image);
  EXPECT_GT(loaded, before);
  const int oldCell = DigitFonts.Num4[9];
  EXPECT_NE(oldCell, -1);
  DigitFontsLoad();  // again without a release: the old cells go
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), loaded);
  EXPECT_NE(DigitFonts.Num4[9], oldCell);
  DigitFontsRelease();
  // After a release the live image count is back where it started, and the cells read -1.
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), before);
  EXPECT_EQ(DigitFonts.Num_Symbol1[4], -1);
  DigitFontsLoad();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), loaded);
}

}  // namespace
