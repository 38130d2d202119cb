// Driving lines: the line-file reader, the loaders, the recorder and the
// point counter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/resource_pack.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/driving_line.h"
#include "tests/support/pack_builder.h"
#include "tests/support/test_support.h"

namespace {

// The 13 lines of one point, the skip characters included.
std::vector<std::string> PointLines(float x, float y, float z, double speed = 100.0, int brake = 0) {
  // Uses nine significant digits, enough for any float to read back to the same value.
  auto d = [](double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.9g", v);
    return std::string(b);
  };
  return {"P" + d(x), d(y), d(z), "F0", "0", "1", "S" + d(speed), "B" + std::to_string(brake),
          "0", "0", "H0.25", "0.5", "R1.5"};
}

// The end mark follows every line, the last one included.
std::string Join(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string s;
  for (const auto& l : lines) s += l + end;
  return s;
}

// Gives `count` points with x = 10 * index, y = 1 and z = 2. `first` shifts the index, and so x.
std::string PointsText(int count, int first = 0) {
  std::string s;
  for (int i = first; i < first + count; ++i) s += Join(PointLines(10.0f * i, 1.0f, 2.0f));
  return s;
}

// Returns the number of points read. `values` is the number of lines per point: LineValuesPerPoint
// is 13, and RollingStartValuesPerPoint leaves out the last line, the rpm.
int Parse(const std::string& text, DrivingLine* line, int values = LineValuesPerPoint) {
  return ParseDrivingLine(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                          values, line);
}

// One point whose line `index` is `text`; the other lines hold the values of
// PointLines(1, 2, 3).
DrivingLine* ParseOneLine(int index, const std::string& text) {
  // Static because a DrivingLine holds DrivingLinePointCount points. Every call overwrites this
  // one line, so a pointer from an earlier call shows the latest parse.
  static DrivingLine line;
  std::vector<std::string> lines = PointLines(1.0f, 2.0f, 3.0f);
  lines[index] = text;
  EXPECT_EQ(Parse(Join(lines), &line), 1);
  return &line;
}

TEST(DrivingLineReader, SingleLinesConvertAsTheFormatSays) {
  struct Case {
    int index;
    const char* text;
    double expected;
  };
  // Lines 0 (position x), 3, 6, 7, 10 and 12 skip their first character.
  const Case cases[] = {
      {0, "a123.5", 123.5},  {1, "a123.5", 0.0},     {0, "", 0.0},           {0, "x", 0.0},
      {0, " -1.5e2", -150.0}, {2, "  12abc", 12.0},  {2, "abc", 0.0},        {1, "nan", 0.0},
      {1, "-inf", 0.0},       {1, "1e39", 0.0},      {6, "s231", 231.0},     {6, "231", 31.0},
      {7, "x1", 1.0},         {7, "1", 0.0},         {8, "2.9", 2.0},        {9, "-2.9", -2.0},
      {8, "1e30", 2147483647.0}, {10, "h0.75", 0.75}, {11, "0.5", 0.5},     {12, "r2.25", 2.25},
      {4, "0,5", 0.0},        {5, "+.5", 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " \"" + c.text + "\"");
    const DrivingLine* l = ParseOneLine(c.index, c.text);
    // The fields are laid out in line order, so got[c.index] is the field that the changed line
    // writes.
    const double got[13] = {l->pointPosition[0].x,  l->pointPosition[0].y,  l->pointPosition[0].z,
                            l->pointFacing[0].x,    l->pointFacing[0].y,    l->pointFacing[0].z,
                            l->pointSpeed[0],       double(l->pointBrake[0]), double(l->pointDriftLeft[0]),
                            double(l->pointDriftRight[0]), l->pointSteerLeft[0], l->pointSteerRight[0],
                            l->pointRpm[0]};
    EXPECT_EQ(got[c.index], c.expected);
  }
}

// A value reads as strtod reads it in the C locale, to the last bit, whichever
// way the reader takes (plain decimals, hexadecimal values, values that round
// hard or leave the range); what is not finite reads as 0.
TEST(DrivingLineReader, ValuesReadToTheBitAsStrtod) {
  const char* const texts[] = {
      "0.1",    "-0.1",   "5.",     "-.5",   ".5",      "1.5e",  "1e22",   "9007199254740993",
      "123456789012345678901234567890", "2.2250738585072011e-308", "4.9406564584124654e-324",
      "1e-320", "1e400",  "-1e400", "0x1p3", "-0x10",   "0X1P3", "0x",     "0.000000000000000000000000001",
      "7e-1",   "-0",     "00012.5", "1_000", "3.14159265358979323846264338327950288",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    char* end = nullptr;
    // The reference is strtod in the C locale. Where strtod reads nothing, or the result is not
    // finite, the expected value is 0.
    const double reference = strtod_c(text, &end);
    const double want = end == text || !std::isfinite(reference) ? 0.0 : reference;
    const DrivingLine* l = ParseOneLine(11, text);
    EXPECT_EQ(std::memcmp(&l->pointSteerRight[0], &want, sizeof want), 0) << l->pointSteerRight[0] << " against "
                                                                         << want;
  }
}

TEST(DrivingLineReader, AnEmptyFirstLineOfAGroupReadsAsZero) {
  static DrivingLine line;
  std::vector<std::string> second = PointLines(0.0f, 2.0f, 3.0f, 40.0);
  second[0] = "";  // nothing to skip: not the bytes an earlier line left behind
  second[6] = "";
  // The first point's values 777 and 99 must not show up in the second point's empty lines.
  ASSERT_EQ(Parse(Join(PointLines(777.0f, 2.0f, 3.0f, 99.0)) + Join(second), &line), 2);
  EXPECT_EQ(line.pointPosition[1].x, 0.0f);
  EXPECT_EQ(line.pointSpeed[1], 0.0);
}

TEST(DrivingLineReader, AnOverLongLineCostsOneValue) {
  static DrivingLine line;
  std::vector<std::string> lines = PointLines(1.0f, 2.0f, 3.0f);
  lines[1] = "7" + std::string(39, '1');  // 40 characters: 34 are kept
  std::string text = Join(lines) + Join(PointLines(4.0f, 5.0f, 6.0f));
  ASSERT_EQ(Parse(text, &line), 2);
  // The kept 34 characters are a 7 followed by 33 ones, which is about 7.11e33 as a float. The
  // rest of the long line is dropped without moving the following lines, so z, rpm and the next
  // point still read correctly.
  EXPECT_EQ(line.pointPosition[0].y, 7.11111111111111111111111111111111e33f);
  EXPECT_EQ(line.pointPosition[0].z, 3.0f);
  EXPECT_EQ(line.pointRpm[0], 1.5);
  EXPECT_EQ(line.pointPosition[1].x, 4.0f);
  EXPECT_EQ(line.pointPosition[1].z, 6.0f);
  EXPECT_TRUE(IsNoDataPoint(line, 2));
}

TEST(DrivingLineReader, LineEndsAndShortFiles) {
  static DrivingLine line;
  // LF alone ends a line as well; the last line needs no end.
  std::string text = Join(PointLines(1.0f, 2.0f, 3.0f), "\n");
  text.resize(text.size() - 1);
  ASSERT_EQ(Parse(text, &line), 1);
  EXPECT_EQ(line.pointRpm[0], 1.5);

  // A file that ends inside a point: that point and the rest have no data.
  text = PointsText(3) + Join({"P1", "2"});
  // The partial last group counts as no point.
  ASSERT_EQ(Parse(text, &line), 3);
  EXPECT_EQ(line.pointPosition[2].x, 20.0f);
  for (int i : {3, 4, DrivingLinePointCount - 1}) {
    EXPECT_TRUE(IsNoDataPoint(line, i));
    // No-data points carry speed 5.0 and brake 5, from the first unread point to the last array
    // slot.
    EXPECT_EQ(line.pointSpeed[i], 5.0);
    EXPECT_EQ(line.pointBrake[i], 5);
  }
  EXPECT_EQ(Parse("", &line), 0);
  // A null buffer reads no points, even when the length given is not zero.
  EXPECT_EQ(ParseDrivingLine(nullptr, 10, LineValuesPerPoint, &line), 0);
}

TEST(DrivingLineReader, AFileLongerThanTheArraysStopsAtTheLastPoint) {
  static DrivingLine line;
  std::string text = PointsText(DrivingLinePointCount + 2);
  // Points past the arrays' end are ignored, and the count stays at DrivingLinePointCount.
  ASSERT_EQ(Parse(text, &line), DrivingLinePointCount);
  EXPECT_EQ(line.pointPosition[DrivingLinePointCount - 1].x, 10.0f * (DrivingLinePointCount - 1));
}

TEST(DrivingLineReader, RollingStartPointsHaveTwelveLines) {
  static DrivingLine line;
  std::vector<std::string> a = PointLines(1.0f, 2.0f, 3.0f);
  std::vector<std::string> b = PointLines(4.0f, 5.0f, 6.0f);
  a.pop_back();
  b.pop_back();
  ASSERT_EQ(Parse(Join(a) + Join(b), &line, RollingStartValuesPerPoint), 2);
  EXPECT_EQ(line.pointPosition[1].x, 4.0f);
  EXPECT_EQ(line.pointSteerRight[1], 0.5);
  EXPECT_EQ(line.pointRpm[1], 0.0);
}

TEST(DrivingLineFiles, NamesByCourseAndDirection) {
  char path[128];
  ASSERT_TRUE(ComLinePath(13, 1, path, sizeof path));
  EXPECT_STREQ(path, "GameData\\Replay\\Com\\Hakone_Up.txt");
  ASSERT_TRUE(RollingStartPath(13, 1, path, sizeof path));
  EXPECT_STREQ(path, "GameData\\Replay\\RollingStart\\Hakone_HC.txt");
  EXPECT_STREQ(ComLineFileName(0, 0), "Tensen_Normal.txt");
  EXPECT_STREQ(ComLineFileName(5, 1), "Shigasaka_In.txt");
  EXPECT_STREQ(RollingStartFileName(13, 0), "Hakone_DH.txt");
  // An out-of-range course or direction gives no name, and of these courses only 13 has a
  // rolling-start file.
  EXPECT_EQ(ComLineFileName(14, 0), nullptr);
  EXPECT_EQ(ComLineFileName(-1, 0), nullptr);
  EXPECT_EQ(ComLineFileName(3, 2), nullptr);
  EXPECT_EQ(RollingStartFileName(12, 0), nullptr);
  EXPECT_FALSE(ComLinePath(2, 0, path, 10));  // does not fit
}

// Writes a test pack into a temporary directory and opens it as the image pack. The pack is closed
// after each test so the next test can open its own.
class DrivingLinePack : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override { KitSetHeadless(true); }
  void TearDown() override { ImagePack.Close(); }
  void Pack(const PackFiles& files) {
    std::string path = WriteTestPack(dir.path, "0001.mvkr", files);
    ASSERT_EQ(OpenPack(&ImagePack, path.c_str()), 0);
  }
};

TEST_F(DrivingLinePack, LoadsBothLinesFromOneFileAndKeepsTheMarkerWhenMissing) {
  // Hakone_HC holds only the first line of a point, so it has no whole point.
  Pack({{"Hakone_Up.txt", PointsText(5)}, {"Hakone_HC.txt", "P7\r\n"}, {"Usui_Down.txt", "garbage"}});
  ClearDrivingLine();
  // Clearing fills OpponentLine with no-data points but leaves CourseLine at zero, and the loaders
  // keep that difference when a file is missing.
  EXPECT_TRUE(IsNoDataPoint(OpponentLine, 0));
  EXPECT_EQ(CourseLine.pointPosition[0].x, 0.0f);
  // The two calls differ only in their last argument. The loop below expects that together they
  // filled both CourseLine and OpponentLine from the same five points.
  ASSERT_EQ(LoadComLine(13, 1, 1), 0);
  ASSERT_EQ(LoadComLine(13, 1, 0), 0);
  for (const DrivingLine* l : {&CourseLine, &OpponentLine}) {
    EXPECT_EQ(l->pointPosition[4].x, 40.0f);
    EXPECT_TRUE(IsNoDataPoint(*l, 5));
  }
  // A rolling-start file without a whole point leaves the line empty.
  RollingStartLine.pointPosition[0] = {9, 9, 9};
  // A rolling-start file with no whole point returns -1 and zeroes the line, here wiping the 9s
  // set above.
  EXPECT_EQ(LoadRollingStartLine(13, 1), -1);
  EXPECT_EQ(RollingStartLine.pointPosition[0].x, 0.0f);
  EXPECT_EQ(LoadRollingStartLine(12, 1), 0);  // only course 13 has one

  // The next race: a missing or useless file keeps what the clearing made.
  ClearDrivingLine();
  // Each failed load returns -1 and leaves both lines as the clearing left them.
  EXPECT_EQ(LoadComLine(0, 0, 1), -1);
  EXPECT_EQ(LoadComLine(0, 0, 0), -1);
  EXPECT_EQ(LoadComLine(3, 0, 0), -1);
  EXPECT_EQ(LoadComLine(14, 0, 0), -1);
  EXPECT_TRUE(IsNoDataPoint(OpponentLine, 0));
  EXPECT_TRUE(IsNoDataPoint(OpponentLine, 4));
  EXPECT_EQ(CourseLine.pointPosition[4].x, 0.0f);
  EXPECT_EQ(CourseLine.pointSpeed[4], 0.0);
}

// Each frame writes into point lineCounter. The counter moves on only once that point is at least
// 10 units from the point before it. So 9.99 keeps overwriting point 1, while (6, 0, 8) is exactly
// 10 from point 0 and moves the counter to 2.
TEST(DrivingLineRecorder, KeepsAPointEveryTenUnitsAndStopsAtTheLast) {
  ClearDrivingLine();
  const Vec3f f{0, 0, 1};
  RecordLineFrame({0, 0, 0}, f, 10, 0, 0, 0, 0, 0, 0.5);
  EXPECT_EQ(OpponentLine.lineCounter, 1);
  // A car that stands still keeps overwriting point 1.
  for (int k = 0; k < 3; ++k) RecordLineFrame({0, 0, 9.99f}, f, 11 + k, 1, 0, 0, 0, 0, 0.5);
  EXPECT_EQ(OpponentLine.lineCounter, 1);
  EXPECT_EQ(OpponentLine.pointSpeed[1], 13.0);
  RecordLineFrame({6, 0, 8}, f, 20, 0, 1, 2, 0.1, 0.2, 0.75);  // exactly 10 away
  EXPECT_EQ(OpponentLine.lineCounter, 2);
  EXPECT_EQ(OpponentLine.pointDriftRight[1], 2);
  EXPECT_EQ(OpponentLine.pointRpm[1], 0.75);

  // Full arrays: the last point is overwritten, nothing is written past it.
  OpponentLine.lineCounter = DrivingLinePointCount - 2;
  // Points 1000 apart move the counter until it stops at the last index. From there each frame
  // overwrites the last point, so it ends with the last speed, 34.
  for (int k = 0; k < 5; ++k) RecordLineFrame({0, 0, 1000.0f * k}, f, 30 + k, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(OpponentLine.lineCounter, DrivingLinePointCount - 1);
  EXPECT_EQ(OpponentLine.pointSpeed[DrivingLinePointCount - 1], 34.0);
  // A counter already past the last index is brought back to it before writing.
  OpponentLine.lineCounter = DrivingLinePointCount;
  RecordLineFrame({0, 0, 0}, f, 40, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(OpponentLine.lineCounter, DrivingLinePointCount - 1);
  EXPECT_EQ(OpponentLine.pointSpeed[DrivingLinePointCount - 1], 40.0);
}

TEST(DrivingLineRecorder, ARecordingSavedReadsBackToTheSamePoints) {
  TempDir dir;
  ClearDrivingLine();
  // A curved path with fractions that need all their digits, to show that saving loses no bits.
  for (int i = 0; i < 300; ++i) {
    const float a = 0.0173f * i;
    RecordLineFrame({1000.0f * std::sin(a) + 0.1f, -45.3f + i / 7.0f, 1000.0f * std::cos(a) - 1e-7f},
                    {std::sin(a), 0.01f * i, std::cos(a)}, 123.456789 + i / 3.0, i & 1, i % 4, 3 - i % 4,
                    i / 997.0, 1.0 / (i + 3), 0.1 * i);
  }
  const std::string path = dir.path + "/line.txt";
  ASSERT_EQ(SaveDrivingLine(OpponentLine, LineValuesPerPoint, path.c_str()), 0);
  static DrivingLine back;
  const std::string text = ReadWholeFile(path);
  // The parse returns DrivingLinePointCount because the save writes every slot of the arrays,
  // including those never recorded.
  ASSERT_EQ(Parse(text, &back), DrivingLinePointCount);
  for (int i = 0; i < DrivingLinePointCount; ++i) {
    ASSERT_EQ(std::memcmp(&back.pointPosition[i], &OpponentLine.pointPosition[i], sizeof(Vec3f)), 0) << i;
    ASSERT_EQ(std::memcmp(&back.pointFacing[i], &OpponentLine.pointFacing[i], sizeof(Vec3f)), 0) << i;
    ASSERT_EQ(back.pointSpeed[i], OpponentLine.pointSpeed[i]) << i;
    ASSERT_EQ(back.pointBrake[i], OpponentLine.pointBrake[i]) << i;
    ASSERT_EQ(back.pointDriftLeft[i], OpponentLine.pointDriftLeft[i]) << i;
    ASSERT_EQ(back.pointDriftRight[i], OpponentLine.pointDriftRight[i]) << i;
    ASSERT_EQ(back.pointSteerLeft[i], OpponentLine.pointSteerLeft[i]) << i;
    ASSERT_EQ(back.pointSteerRight[i], OpponentLine.pointSteerRight[i]) << i;
    ASSERT_EQ(back.pointRpm[i], OpponentLine.pointRpm[i]) << i;
  }
  // A directory that does not exist makes the save return -1.
  EXPECT_EQ(SaveDrivingLine(OpponentLine, LineValuesPerPoint, (dir.path + "/no/such/dir/x.txt").c_str()), -1);
}

TEST(DrivingLineCounter, StopsAtTheEndPointAndAtTheArrayEnd) {
  ClearDrivingLine();
  // A point at the origin with speed 0 is an end point, so the counter stops there however often
  // it is advanced.
  OpponentLine.pointPosition[3] = {0, 0, 0};
  OpponentLine.pointSpeed[3] = 0.0;
  for (int k = 0; k < 10; ++k) AdvanceLineCounter();
  EXPECT_EQ(OpponentLine.lineCounter, 3);
  OpponentLine.pointSpeed[3] = 0.5;  // moving: not an end point
  // Without an end point the counter goes one past the last index and stays there.
  for (int k = 0; k < 2 * DrivingLinePointCount; ++k) AdvanceLineCounter();
  EXPECT_EQ(OpponentLine.lineCounter, DrivingLinePointCount);
}

}  // namespace
