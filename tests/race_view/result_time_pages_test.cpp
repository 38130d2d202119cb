// Page 1 in its three forms: the time-attack comparison switched with
// Special (labels, differences, the sweep), a retired time attack in dashes
// without record marks, the arcade stage times by stage and result, the
// sweep's timeline.
#include <cmath>

#include "foundation/digit_fonts.h"
#include "tests/race_view/result_test_env.h"

namespace {

class TimePageTest : public ResultTest {
 protected:
  void SetUp() override {
    ResultTest::SetUp();
    AddPicture("GameData\\Graph\\Race\\Num.png", 480, 72);
    AddPicture("GameData\\Graph\\Race\\Num_Symbol.png", 240, 72);
    for (const char* n : {"difference_Result1.png", "difference_Result2.png", "SectionTime1.png", "SectionTime2.png",
                          "TimeUpdateLight.png", "TimeUpdateLight2.png", "TimeUpdateLine.png"})
      AddPicture(std::string("GameData\\Graph\\Race\\ResultTA\\") + n, 64, 20);
    AddPicture("GameData\\Graph\\Race\\TimeRank\\NewRecord.png", 50, 12);
    AddPicture("GameData\\Graph\\Race\\TimeRank\\NewRecord2.png", 50, 12);
    AddPicture("GameData\\Graph\\Race\\totaltime.png", 640, 100);
    AddPicture("GameData\\Graph\\Race\\ResultVS\\VSResultComment_Base.png", 700, 160);
    Start();
    DigitFontsLoad();
  }
  void TearDown() override {
    DigitFontsRelease();
    ResultTest::TearDown();
  }

  // A finished time attack: 100 s against a best of all cars of 110 s and
  // this car's record of 90 s; each section 25 s against 27.5 / 22.5 s.
  void TimeAttack() {
    RaceSettings.timeAttack = 1;
    RaceTimers.totalMs = 100000;
    for (int& t : RaceTimers.sectionMs) t = 25000;
    RaceHud.overallBest = TimeRecord{110000, {27500, 27500, 27500, 27500}};
    StoreTimeRecord(0, 0, RaceSettings.carId, std::vector<int>{90000, 22500, 22500, 22500, 22500}.data());
    ResultInit();
    ComputeResultSplits();
    ResultLoad(1);
    ResultPageState.pageState = ResultPageRun;
    ResultPageState.pageSlide = 0;
    ResultPageState.headerSlide = 0;
  }

  void Press(int action, int hold) { Input.hold[ActiveKeyBindings[action]] = hold; }

  static int Count(const std::vector<DrawRecord>& records, int handle) {
    int n = 0;
    for (const DrawRecord& r : records) n += r.handle == handle;
    return n;
  }
  static std::vector<DrawRecord> Drawn(void (*page)(int), int kind) {
    KitDrawLogClear();
    page(kind);
    return KitDrawLogCurrent();
  }
  // The digit cells drawn centred at height y, right of `fromX`, in drawing
  // order (DrawTime draws right to left).
  static std::vector<int> DigitsAt(const std::vector<DrawRecord>& records, float y, float fromX = 0) {
    std::vector<int> out;
    for (const DrawRecord& r : records) {
      const float cy = (r.y[0] + r.y[2]) / 2;
      if (std::abs(cy - y) > 1 || (r.x[0] + r.x[2]) / 2 < fromX) continue;
      for (int d = 0; d < 10; ++d)
        if (r.handle == DigitFonts.Num[d]) out.push_back(d);
    }
    return out;
  }
};

// Special switches the labels and every difference between the best of all
// cars and this car's record in the same frame, and replays the sweep.
TEST_F(TimePageTest, SpecialSwitchesTheComparisonAndReplaysTheSweep) {
  TimeAttack();
  const int w = 960, h = 540;
  for (int i = 0; i < 6; ++i) DrawTimeAttackResultPage(0);
  EXPECT_GT(ResultPageState.sweepState + ResultPageState.sweepWidth, 0);
  std::vector<DrawRecord> drawn = Drawn(DrawTimeAttackResultPage, 0);
  EXPECT_EQ(Count(drawn, ResultPictures.difference[0]), 1);
  EXPECT_EQ(Count(drawn, ResultPictures.difference[1]), 0);
  // Against the best of all cars the total and the four sections are faster
  // (mark 2), against this car's record slower (mark 1).
  EXPECT_EQ(Count(drawn, DigitFonts.Num_Symbol[2]), 5);
  EXPECT_EQ(Count(drawn, DigitFonts.Num_Symbol[1]), 0);
  // Against the best: 10 s faster, 00:10:000 right to left at the difference's place.
  EXPECT_EQ(DigitsAt(drawn, h / 2 - 60, w / 2 + 70), (std::vector<int>{0, 0, 0, 0, 1, 0, 0}));
  Press(ActionSpecial, 1);
  drawn = Drawn(DrawTimeAttackResultPage, 0);
  Press(ActionSpecial, 0);
  EXPECT_EQ(RaceHud.compareToggle, 1);
  EXPECT_EQ(Count(drawn, ResultPictures.difference[1]), 1);
  EXPECT_EQ(Count(drawn, ResultPictures.sectionTime[1]), 1);
  EXPECT_EQ(Count(drawn, DigitFonts.Num_Symbol[2]), 0);
  EXPECT_EQ(Count(drawn, DigitFonts.Num_Symbol[1]), 5);
  EXPECT_EQ(DigitsAt(drawn, h / 2 - 60, w / 2 + 70), (std::vector<int>{0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(ResultPageState.sweepState, 0);  // restarted, then stepped once
  EXPECT_EQ(ResultPageState.sweepWidth, 60);
  Press(ActionSpecial, 1);
  Drawn(DrawTimeAttackResultPage, 0);
  EXPECT_EQ(RaceHud.compareToggle, 0);
}

// The faster total is tinted by a blue that moves by 8 per frame.
TEST_F(TimePageTest, AFasterTimeBlinks) {
  TimeAttack();
  std::vector<int> blues;
  for (int i = 0; i < 3; ++i) {
    std::vector<DrawRecord> drawn = Drawn(DrawTimeAttackResultPage, 1);
    for (const DrawRecord& r : drawn)
      if (r.handle == DigitFonts.Num[1] && std::abs((r.y[0] + r.y[2]) / 2 - (270 - 60)) < 1) blues.push_back(r.brightB);
  }
  ASSERT_GE(blues.size(), 3u);
  EXPECT_EQ(blues.front(), 255);
  EXPECT_EQ(ResultPageState.fasterBlink, 255 - 8 * 2);
}

// Beaten record marks: below the best of all cars "NewRecord", else below
// this car's record "NewRecord2"; a retired run shows dashes and no mark.
TEST_F(TimePageTest, RecordMarksAndTheRetiredPage) {
  TimeAttack();
  std::vector<DrawRecord> drawn = Drawn(DrawTimeAttackResultPage, 1);
  EXPECT_EQ(Count(drawn, ResultPictures.newRecord[0]), 1);
  RaceTimers.totalMs = 95000;
  RaceHud.overallBest.total = 80000;
  StoreTimeRecord(0, 0, RaceSettings.carId, std::vector<int>{99000, 1, 1, 1, 1}.data());
  drawn = Drawn(DrawTimeAttackResultPage, 1);
  EXPECT_EQ(Count(drawn, ResultPictures.newRecord[0]), 0);
  EXPECT_EQ(Count(drawn, ResultPictures.newRecord[1]), 1);
  drawn = Drawn(DrawTimeAttackResultPage, 2);
  EXPECT_EQ(Count(drawn, ResultPictures.newRecord[0]) + Count(drawn, ResultPictures.newRecord[1]), 0);
  for (int d = 0; d < 10; ++d) EXPECT_EQ(Count(drawn, DigitFonts.Num[d]), 0) << d;
  EXPECT_EQ(Count(drawn, DigitFonts.Num_Symbol[2]), 10 * 7);  // total, its difference, 4 x 2 section rows
  // Special still switches the comparison on the retired page.
  Press(ActionSpecial, 1);
  Drawn(DrawTimeAttackResultPage, 2);
  EXPECT_EQ(RaceHud.compareToggle, 1);
}

// The stage times of the arcade page: the stages before the current one, or
// all four after a won last stage; the others as dashes.
TEST_F(TimePageTest, ArcadeStageTimesByStageAndResult) {
  struct Case {
    int stage, kind;
    int shown;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{2, 0, 2}, Case{2, 1, 2}, Case{3, 0, 3}, Case{3, 1, 4}, Case{3, 2, 3}}) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " kind " << c.kind);
    RaceSettings.arcade = 1;
    RaceSettings.arcadeStage = c.stage;
    ResultArcade.stageTimes[0] = 61000;
    ResultArcade.stageTimes[1] = 62000;
    ResultArcade.stageTimes[2] = 63000;
    ResultArcade.stageTimes[3] = 64000;
    ResultArcade.stageTimeSum = 250000;
    ResultInit();
    ResultLoad(c.kind == 1 ? 1 : 2);
    ResultPageState.pageState = ResultPageRun;
    ResultPageState.headerSlide = 0;
    ResultPageState.pageSlide = 0;
    std::vector<DrawRecord> drawn = Drawn(DrawRunResultPage, c.kind);
    int shown = 0;
    for (int i = 0; i < 4; ++i) shown += !DigitsAt(drawn, 270 - 25 + 36 * i).empty();
    EXPECT_EQ(shown, c.shown);
    ResultEnd();
  }
}

// The page after a race against an opponent: the time sits 50 pixels lower
// after a win or against a driver without a character, and only a lost or
// retired race against a rival character shows the VS comment.
TEST_F(TimePageTest, TheOpponentPageByResultAndRival) {
  struct Case {
    int kind, generic;
    int offset;
    bool comment;
  };
  for (const Case& c : {Case{0, 0, 0, true}, Case{2, 0, 0, true}, Case{1, 0, 50, false}, Case{0, 1, 50, false},
                        Case{1, 1, 50, false}, Case{2, 1, 50, false}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " generic " << c.generic);
    OpponentDriver.characterId = c.generic ? -1 : 5;
    OpponentDriver.genericDriver = static_cast<uint8_t>(c.generic);
    RaceTimers.totalMs = 100000;
    ResultInit();
    ComputeResultSplits();
    ResultLoad(c.kind == 1 ? 1 : 2);
    ResultPageState.pageState = ResultPageRun;
    ResultPageState.headerSlide = 0;
    ResultPageState.pageSlide = 0;
    ASSERT_NE(VsComment.base, -1);
    std::vector<DrawRecord> drawn = Drawn(DrawRunResultPage, c.kind);
    const int h = ResultPageState.screenHeight;
    EXPECT_EQ(DigitsAt(drawn, h / 2 + c.offset + 5).empty(), c.kind == 2);
    EXPECT_TRUE(DigitsAt(drawn, h / 2 + (50 - c.offset) + 5).empty());
    bool label = false;
    for (const DrawRecord& r : drawn)
      if (r.handle == ResultPictures.totalTime) label = std::abs((r.y[0] + r.y[2]) / 2 - (h / 2 + c.offset)) <= 1;
    EXPECT_TRUE(label);
    EXPECT_EQ(Count(drawn, VsComment.base), c.comment ? 1 : 0);
    ResultEnd();
  }
}

// The sweep over the total row and then each section row, once, then still.
TEST_F(TimePageTest, TheSweepRunsOnceOverEveryRow) {
  TimeAttack();
  std::vector<int> states;
  for (int i = 0; i < 200; ++i) {
    TimeUpdateSweep();
    if (states.empty() || states.back() != ResultPageState.sweepState) states.push_back(ResultPageState.sweepState);
  }
  EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  for (int j = 0; j < 4; ++j) EXPECT_EQ(ResultPageState.rowWidth[j], 0);
}

}  // namespace
