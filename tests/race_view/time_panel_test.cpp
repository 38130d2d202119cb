// The race time panel: the split arithmetic, the section table, the best of
// all ranked cars, the gap gauge, the compare switch, the split marks and the
// time-update flash against the checkpoint word's lifetime, the result
// splits, and in a whole race the sections that make the total shown.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "game/race_session.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/hud.h"
#include "race_view/time_panel.h"
#include "tests/race/race_test_env.h"
#include "tests/race_view/hud_test_env.h"

namespace {

// SplitTime truncates toward zero and gives each part the sign of the input. For example, -61001
// gives -1, -1, -1, while -60000 gives -1, 0, 0.
TEST(TimePanel, SplitTimeTruncatesAndKeepsTheSign) {
  const struct {
    int ms, minutes, seconds, milliseconds;
  } cases[] = {{0, 0, 0, 0},        {61001, 1, 1, 1},        {360000, 6, 0, 0}, {59999, 0, 59, 999},
               {-1, 0, 0, -1},      {-61001, -1, -1, -1},    {-60000, -1, 0, 0}};
  for (const auto& c : cases) {
    const SplitParts p = SplitTime(c.ms);
    EXPECT_EQ(p.minutes, c.minutes) << c.ms;
    EXPECT_EQ(p.seconds, c.seconds) << c.ms;
    EXPECT_EQ(p.milliseconds, c.milliseconds) << c.ms;
    // SplitTime also leaves its seconds in RaceHud.split, and this is checked for every case.
    EXPECT_EQ(RaceHud.split.seconds, c.seconds);
  }
}

// Each row gives SectionSplitSums a section count and half, the current splits 1, 2 and 3, a
// record, and a best. Count 0, or count 1 with half 0, is blank. Count 1 with half 1 sums only the
// first section. Count 2 with half 0 sums two sections: 1 + 2, 40000 + 41000 = 81000, and 30000 +
// 31000 = 61000. Count 2 with half 1, count 3, and count 0 with half 1 all sum the first three
// sections.
TEST(TimePanel, SectionTableRows) {
  const TimeRecord record{0, {40000, 41000, 42000, 43000}};
  const TimeRecord best{0, {30000, 31000, 32000, 33000}};
  const struct {
    int count, half;
    bool blank;
    int current, rec, bst;
  } rows[] = {
      {0, 0, true, 0, 0, 0},
      {1, 0, true, 0, 0, 0},
      {1, 1, false, 1, 40000, 30000},
      {2, 0, false, 1 + 2, 81000, 61000},
      {2, 1, false, 1 + 2 + 3, 123000, 93000},
      {3, 0, false, 1 + 2 + 3, 123000, 93000},
      {0, 1, false, 1 + 2 + 3, 123000, 93000},
  };
  for (const auto& r : rows) {
    const SplitSums s = SectionSplitSums(r.count, r.half, 1, 2, 3, record, best);
    EXPECT_EQ(s.blank, r.blank) << r.count << "," << r.half;
    if (!r.blank) {
      EXPECT_EQ(s.current, r.current) << r.count << "," << r.half;
      EXPECT_EQ(s.record, r.rec);
      EXPECT_EQ(s.best, r.bst);
    }
  }
}

// A gap of 50 in a span of 100 gives 98, and an equal gap gives 197 for a full gauge. Larger gaps
// stay at 197 and negative ones give 0. A division that is not a number, is infinite, or leaves
// the int range also gives 0.
TEST(TimePanel, GapGaugeFill) {
  EXPECT_EQ(GapGaugeFill(50, 100), 98);
  EXPECT_EQ(GapGaugeFill(100, 100), 197);
  EXPECT_EQ(GapGaugeFill(300, 100), 197);
  EXPECT_EQ(GapGaugeFill(-5, 100), 0);
  EXPECT_EQ(GapGaugeFill(0, 0), 0) << "not a number";
  EXPECT_EQ(GapGaugeFill(10, 0), 0) << "infinite";
  EXPECT_EQ(GapGaugeFill(INT_MAX, 1), 0) << "beyond the int range";
  EXPECT_EQ(GapGaugeFill(INT_MIN, 1), 0);
  EXPECT_EQ(GapGaugeFill(1, INT_MAX), 0);
}

// The mark is 1 when the first time is slower, 2 when it is faster and 3 when they are equal. The
// difference is positive either way: 60000 against 121234 gives 1:01.234.
TEST(TimePanel, CompareMarks) {
  SplitParts d;
  int mark;
  CompareTimes(125500, 124000, &d, &mark);
  EXPECT_EQ(mark, 1);
  EXPECT_EQ(d.seconds, 1);
  EXPECT_EQ(d.milliseconds, 500);
  CompareTimes(124000, 124000, &d, &mark);
  EXPECT_EQ(mark, 3);
  CompareTimes(60000, 121234, &d, &mark);
  EXPECT_EQ(mark, 2);
  EXPECT_EQ(d.minutes, 1);
  EXPECT_EQ(d.seconds, 1);
  EXPECT_EQ(d.milliseconds, 234);
}

// Sets up a time attack on course 3, direction 1, with car 12. Special is bound to key 11, so
// Input.hold[11] drives the compare switch.
class TimePanelBook : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    RaceSettings = RaceSettingsRecord{};
    RaceSettings.course = 3;
    RaceSettings.direction = 1;
    RaceSettings.carId = 12;
    RaceSettings.timeAttack = 1;
    RaceSettings.raceKeys[RaceKeySpecial] = 11;
    RaceHud = RaceHudStateRecord{};
  }
  static void SetTotal(int car, int total) {
    // The last section takes the remainder of the division by four. SetTotal(79, 199999) gives
    // 49999 three times and then 50002.
    const int times[5] = {total, total / 4, total / 4, total / 4, total - 3 * (total / 4)};
    StoreTimeRecord(3, 1, car, times);
  }
};

TEST_F(TimePanelBook, OverallBestIsTheLowestRankedCarAndTheEarliestOnATie) {
  SetTotal(40, 200000);
  SetTotal(10, 200000);  // same total, smaller id
  SetTotal(31, 150000);  // a shop car outside the ranking
  SetTotal(27, 140000);  // unranked
  SetTotal(85, 100000);  // beyond the ids the ranking scans
  // The lower totals of cars 31, 27 and 85 are passed over. The best is the 200000 shared by cars
  // 10 and 40.
  FindOverallBestTime();
  EXPECT_EQ(RaceHud.overallBest.total, 200000);
  EXPECT_EQ(RaceHud.overallBest.sections[3], 200000 - 3 * 50000);
  SetTotal(79, 199999);
  FindOverallBestTime();
  EXPECT_EQ(RaceHud.overallBest.total, 199999);
  for (int id : {27, 31, 49, 55, 56}) EXPECT_FALSE(IsRankedCar(id)) << id;
  for (int id : {0, 26, 30, 32, 68}) EXPECT_TRUE(IsRankedCar(id)) << id;
}

TEST_F(TimePanelBook, SpecialSwitchesTheComparedTimeAndTheSplitMarksIt) {
  SetTotal(12, 240000);   // this car: 60000 a section
  SetTotal(0, 200000);    // best: 50000 a section
  FindOverallBestTime();
  RaceHud.screenWidth = 960, RaceHud.screenHeight = 540, RaceHud.centreX = 480, RaceHud.centreY = 270;
  // Clears the draw log and runs the panel with the given section count, half and first-section
  // split. Every other argument stays fixed.
  auto frame = [&](int count, int half, int s1) {
    KitDrawLogCurrent().clear();
    RaceTimePanel(1, 1, s1, 0, 0, 3, 1, 0, count, half, 0, 0, 0);
  };
  frame(1, 1, 55000);
  EXPECT_EQ(RaceHud.compareToggle, 0);
  EXPECT_EQ(RaceHud.currentSum, 55000);
  EXPECT_EQ(RaceHud.bestSum, 50000);
  EXPECT_EQ(RaceHud.recordSum, 60000);
  EXPECT_EQ(RaceHud.fasterFlag, 0) << "slower than the best";
  // A hold count of 1 is the frame a key goes down, and only that frame flips the compare toggle.
  // The following 2 does not flip it again.
  Input.hold[11] = 1;
  frame(1, 1, 55000);
  EXPECT_EQ(RaceHud.compareToggle, 1);
  EXPECT_EQ(RaceHud.fasterFlag, 1) << "faster than this car's record";
  Input.hold[11] = 2;
  frame(1, 1, 55000);
  EXPECT_EQ(RaceHud.compareToggle, 1) << "only a press switches";
  Input.hold[11] = 1;
  frame(1, 1, 60000);
  EXPECT_EQ(RaceHud.compareToggle, 0) << "pressed twice: back to the best of all";
  EXPECT_EQ(RaceHud.fasterFlag, 0);
  Input.hold[11] = 0;
  frame(1, 1, 50000);
  EXPECT_EQ(RaceHud.fasterFlag, 0) << "an equal split is not faster";
  // The first section shows the blank time in either mode: nothing of the
  // panel after it, the sums untouched.
  Input.hold[11] = 0;
  RaceHud.currentSum = 7;
  // Count 0 with half 0 is the blank first section. Seven Num_Symbol[2] cells are drawn, and the
  // sums keep the 7 planted above.
  frame(0, 0, 1000);
  EXPECT_EQ(RaceHud.currentSum, 7);
  int blanks = 0;
  for (const DrawRecord& r : KitDrawLogCurrent()) blanks += r.handle == DigitFonts.Num_Symbol[2];
  EXPECT_EQ(blanks, 7);
}

TEST(TimeUpdateFlash, RunsItsStatesOnceStartedByAFasterCheckpoint) {
  RaceHud = RaceHudStateRecord{};
  RaceHud.fasterFlag = 1;
  std::vector<int> states;
  // The checkpoint word stays set for 77 frames, as the CheckPoint banner keeps it.
  for (int f = 0; f < 200; ++f) {
    // The word is 1 for frames 0 to 76 and 0 after that, as the CheckPoint banner clears it.
    TimeUpdateFlash(f < 77 ? 1 : 0);
    states.push_back(RaceHud.timeUpdateState);
  }
  EXPECT_EQ(states[0], 1);
  // State 1 grows the line to 250 (5 frames), state 2 shrinks it: not cut off
  // by the word, which is still set.
  EXPECT_EQ(states[4], 1);
  EXPECT_EQ(states[5], 2);
  // at3 is the first frame in state 3. back0 is the first return to state 0 after frame 0.
  int at3 = -1, back0 = -1;
  for (int f = 0; f < 200; ++f) {
    if (at3 < 0 && states[f] == 3) at3 = f;
    if (back0 < 0 && f > 0 && states[f] == 0) back0 = f;
  }
  EXPECT_GT(at3, 5);
  EXPECT_GT(back0, at3);
  for (int f = back0; f < 200; ++f) EXPECT_EQ(states[f], 0) << "no second flash once the word is cleared";
  EXPECT_EQ(RaceHud.flashAlpha, 0);
  EXPECT_EQ(RaceHud.flashWidth, 0);
  // Not faster: the word starts nothing.
  RaceHud.fasterFlag = 0;
  TimeUpdateFlash(1);
  EXPECT_EQ(RaceHud.timeUpdateState, 0);
}

TEST(ResultSplits, DifferencesAndMarksToTheBestAndTheRecord) {
  RaceSettings = RaceSettingsRecord{};
  RaceSettings.course = 0;
  RaceSettings.direction = 0;
  RaceSettings.carId = 5;
  DefaultSystemRecord();
  const int record[5] = {200000, 50000, 50000, 50000, 50000};
  StoreTimeRecord(0, 0, 5, record);
  RaceHud.overallBest = TimeRecord{190000, {50000, 40000, 50000, 50000}};
  RaceTimers = RaceTimersRecord{};
  RaceTimers.totalMs = 195000;
  const int sections[4] = {50000, 45000, 49000, 51000};
  for (int i = 0; i < 4; ++i) RaceTimers.sectionMs[i] = sections[i];
  ComputeResultSplits();
  const ResultSplitsRecord& r = RaceHud.resultSplits;
  EXPECT_EQ(r.total.minutes, 3);
  EXPECT_EQ(r.total.seconds, 15);
  // Against the best of 190000, 195000 is 5 s slower, giving mark 1. Against the record of 200000
  // it is 5 s faster, giving mark 2. Section by section against the best, 50000 equals 50000 (mark
  // 3), 45000 is slower than 40000 (mark 1) and 49000 is faster than 50000 (mark 2). Against the
  // record, section 1 is 5 s faster and section 3 is slower.
  EXPECT_EQ(r.bestMark, 1);
  EXPECT_EQ(r.bestDiff.seconds, 5);
  EXPECT_EQ(r.recordMark, 2);
  EXPECT_EQ(r.recordDiff.seconds, 5);
  EXPECT_EQ(r.sectionBestMark[0], 3);
  EXPECT_EQ(r.sectionBestMark[1], 1);
  EXPECT_EQ(r.sectionBestMark[2], 2);
  EXPECT_EQ(r.sectionRecordMark[1], 2);
  EXPECT_EQ(r.sectionRecordDiff[1].seconds, 5);
  EXPECT_EQ(r.sectionRecordMark[3], 1);
  EXPECT_EQ(r.sections[3].seconds, 51);
  // This is a plain TEST without a fixture, so the timers are reset by hand for the tests that run
  // after it.
  RaceTimers = RaceTimersRecord{};
}

// A whole time attack on the fixture course: the total drawn is the race
// clock's, and its four sections make it.
class TimePanelRace : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    // Starts a time attack on course 0, as the session test does.
    FreshRaceSession(1);
  }
  void TearDown() override {
    KitHeadlessSetFrameHook({});
    RaceTest::TearDown();
  }
};

TEST_F(TimePanelRace, TheSectionsAddUpToTheTotalShown) {
  int last = 0, checked = 0;
  KitHeadlessSetFrameHook([&](int) {
    // The hook runs after every presented frame. Only frames where the race frame count moved on
    // by exactly one are checked, which skips presents that did not step the race.
    const bool raceFrame = RaceTimers.raceFrameCount == last + 1;
    last = RaceTimers.raceFrameCount;
    if (!raceFrame) return;
    const RaceTimersRecord& t = RaceTimers;
    if (RacePhase == RacePhaseRacing && RaceResult == RaceUndecided) {
      EXPECT_EQ(t.sectionMs[0] + t.sectionMs[1] + t.sectionMs[2] + t.sectionMs[3], t.totalMs);
      ++checked;
      if (checked == 200) {
        // After 200 checked racing frames, goalPasses is pushed past the laps so the race
        // finishes.
        PlayerCar.goalPasses = PlayerCar.lapsToRun + 1;
      }
    }
    // One hundred frames after the result, the after-race action is set to 3 directly instead of
    // scripting the result pages.
    if (t.framesSinceResult == 100) AfterRaceAction = 3;
  });
  RunRaceSession();
  EXPECT_GT(checked, 100);
}

}  // namespace
