// The result flow, frame by frame: banners and jingles, the frame the pages
// begin, every page in order to the after-race menu with their timings, the
// records reached exactly once, the page titles; the points page's award and
// counting, the record page's gauges, mileage and write-back.
#include <climits>
#include <cstring>

#include "foundation/mileage_widget.h"
#include "foundation/record_gauges.h"
#include "game/race_session.h"
#include "race_view/banners.h"
#include "tests/race_view/result_test_env.h"

namespace {

// A finished race as the HUD reports it.
struct RaceKind {
  const char* what;
  int timeAttack;
  int result;   // 1 win, 2 lose
  int retired;  // 1: RunRetireResultPages
  int arcade;
  int stage;
};

class FlowTest : public ResultTest {
 protected:
  void Begin(const RaceKind& k) {
    kind_ = k;
    f_ = 0;
    saves_ = 0;
    RaceSettings.timeAttack = k.timeAttack;
    RaceSettings.arcade = k.arcade;
    RaceSettings.arcadeStage = k.stage;
    RaceResult = k.result;
    PlayerCar.retireState = k.retired ? RetireDone : RetireNone;
    RaceTimers.resultPagesShown = 0;
    ArcadeRun.runFlag = k.arcade;
    ArcadeRun.stage = k.stage;
    ResultInit();
  }

  // One race frame of the flow with `bits` held: input, the race's start of
  // the pages, the pages, the end-of-race records when the menu was reached,
  // present.
  void Frame(int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    UpdateInput();
    HandArcadeRunToResultPages();
    RaceTimers.framesSinceResult = RaceTimers.framesSinceRetire = f_;
    StepResultPagesGate();
    if (kind_.retired) {
      RunRetireResultPages(RetireDone, f_, kind_.timeAttack);
    } else {
      RunResultPages(kind_.timeAttack, kind_.result, f_, kind_.arcade, kind_.stage);
    }
    if (book_) BookResultRecords();
    if (RaceSettings.endState == RaceEndMenuReached && RaceSettings.playback == 0 && RaceSettings.extraRace != 1) {
      SaveRaceRecords();
      ++saves_;
    }
    PresentFrame();
    ++f_;
  }

  // Frames until the page state changes from `page` (at most `limit`), with
  // Accel tapped every other frame; the frame index of the change, or -1.
  int TapThrough(int page, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      Frame(i % 2 == 0 ? AccelBit() : 0);
      if (ResultPageState.pageState != page) return f_ - 1;
    }
    return -1;
  }

  // Puts the flow on `page` as if the pages had begun long ago.
  void OnPage(int page) {
    ResultPageState.pageState = page;
    f_ = 2000;
  }

  // Runs to the after-race menu with its bars in place; the pages seen.
  std::vector<int> RunToMenu() {
    std::vector<int> seen;
    for (int i = 0; i < 6000 && !(ResultPageState.pageState == ResultPageMenu && ResultMenu.slide >= 0 &&
                                  ResultPageState.countdown == 0);
         ++i) {
      const int page = ResultPageState.pageState;
      Frame(i % 2 == 0 && page >= ResultPageRun && page <= ResultPageRecord ? AccelBit() : 0);
      if (ResultPageState.pageState != 0 && (seen.empty() || seen.back() != ResultPageState.pageState))
        seen.push_back(ResultPageState.pageState);
    }
    return seen;
  }

  RaceKind kind_{};
  int f_ = 0;
  int saves_ = 0;
  bool book_ = true;  // false: the frames run the pages alone, without the driver's booking
};

const RaceKind kWin{"won race", 0, 1, 0, 0, 0};
const RaceKind kLoss{"lost race", 0, 2, 0, 0, 0};
const RaceKind kTimeAttack{"time attack, record beaten", 1, 1, 0, 0, 0};
const RaceKind kTimeAttackSlower{"time attack, not beaten", 1, 2, 0, 0, 0};
const RaceKind kRetire{"retired race", 0, 2, 1, 0, 0};
const RaceKind kRetireTimeAttack{"retired time attack", 1, 2, 1, 0, 0};
const RaceKind kArcadeWon1{"arcade stage 1 won", 0, 1, 0, 1, 1};
const RaceKind kArcadeWon3{"arcade stage 3 won", 0, 1, 0, 1, 3};
const RaceKind kArcadeLost{"arcade stage 2 lost", 0, 2, 0, 1, 2};

struct TimelineCase {
  RaceKind kind;
  int jingleFrom;       // first frame with a jingle request
  bool winJingle;
  int pagesBegin;       // the frame the pages begin (the load frame)
  bool pageOneThere;    // page 1 runs in the load frame
  std::vector<int> pages;
  int layout;
  int lastFinish;       // the last frame FINISH! is drawn in (-1 never)
};

void PrintTo(const TimelineCase& c, std::ostream* os) { *os << c.kind.what; }

class Timeline : public FlowTest, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(Timeline, BannersPagesAndTheMenu) {
  const TimelineCase& c = GetParam();
  AddPicture("GameData\\Graph\\Race\\CountLogo\\FINISH!.png");
  Start();
  CountLogoLoad();
  ASSERT_NE(CountLogos.finish[0], -1);
  Begin(c.kind);
  int jingle = -1, lastFinish = -1;
  while (ResultPageState.pageState == ResultPageRacing && f_ < 2000) {
    Frame();
    const int request = c.winJingle ? ResultPageState.winJingleRequest : ResultPageState.loseJingleRequest;
    if (jingle == -1 && request == 1) jingle = f_ - 1;
    for (const DrawRecord& r : KitDrawLogLastFrame()->records)
      if (r.op == DrawOp::Image && r.handle == CountLogos.finish[0]) lastFinish = f_ - 1;
  }
  EXPECT_EQ(jingle, c.jingleFrom);
  EXPECT_EQ(lastFinish, c.lastFinish);
  EXPECT_EQ(f_ - 1, c.pagesBegin);
  if (c.kind.timeAttack && c.kind.result == 1 && !c.kind.retired) {
    EXPECT_EQ(ResultPageState.winJingleRequest, 0);
  }
  // Page 1 draws (its header slides) in the load frame itself, or from the next.
  if (ResultPageState.pageState == ResultPageRun) {
    EXPECT_EQ(ResultPageState.headerSlide, c.pageOneThere ? 275 : 300);
  }
  std::vector<int> seen = {ResultPageState.pageState};
  std::vector<int> rest = RunToMenu();
  for (int p : rest)
    if (p != seen.back()) seen.push_back(p);
  EXPECT_EQ(seen, c.pages);
  EXPECT_EQ(ResultMenu.layout, c.layout);
  EXPECT_EQ(RaceSettings.endState, RaceEndSaved);
  for (int i = 0; i < 100; ++i) Frame();  // the menu waits: nothing is saved again
  EXPECT_EQ(saves_, 1);
  EXPECT_EQ(AfterRaceAction, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Races, Timeline,
    ::testing::Values(TimelineCase{kWin, 240, true, 481, true, {1, 2, 3, 4, 5}, ResultMenuNext, 239},
                      TimelineCase{kLoss, 240, false, 661, false, {1, 2, 3, 4, 5}, ResultMenuNext, -1},
                      TimelineCase{kTimeAttack, 0, true, 481, true, {1, 2, 4, 5}, ResultMenuTimeAttack, 359},
                      TimelineCase{kTimeAttackSlower, 0, true, 481, true, {1, 2, 4, 5}, ResultMenuTimeAttack, 359},
                      TimelineCase{kRetire, 0, false, 301, true, {1, 2, 3, 4, 5}, ResultMenuNext, -1},
                      TimelineCase{kRetireTimeAttack, 0, false, 301, true, {1, 2, 4, 5}, ResultMenuTimeAttack, -1},
                      TimelineCase{kArcadeWon1, 240, true, 481, true, {5}, ResultMenuArcadeWon, 239},
                      TimelineCase{kArcadeWon3, 240, true, 481, true, {1, 2, 3, 4, 5}, ResultMenuArcadeLast, 239},
                      TimelineCase{kArcadeLost, 240, false, 661, false, {1, 2, 3, 4, 5}, ResultMenuArcadeLost, -1}));

// Any other result does nothing; a retire state of 0 does nothing.
TEST_F(FlowTest, NoResultNoPages) {
  Start();
  Begin(kWin);
  for (int f = 0; f < 1000; ++f) RunResultPages(0, 0, f, 0, 0);
  for (int f = 0; f < 1000; ++f) RunResultPages(0, 3, f, 0, 0);
  for (int g = 0; g < 1000; ++g) RunRetireResultPages(0, g, 0);
  EXPECT_EQ(ResultPageState.pageState, 0);
  EXPECT_EQ(ResultPageState.winJingleRequest + ResultPageState.loseJingleRequest, 0);
}

// The RETIRE banner and its jingle only while the retire state is 3 and the
// frames since retiring are below 300.
TEST_F(FlowTest, TheRetireJingleNeedsRetireState3) {
  Start();
  Begin(kRetire);
  RunRetireResultPages(2, 10, 0);
  EXPECT_EQ(ResultPageState.loseJingleRequest, 0);
  RunRetireResultPages(3, 300, 0);
  EXPECT_EQ(ResultPageState.loseJingleRequest, 0);
  RunRetireResultPages(3, 299, 0);
  EXPECT_EQ(ResultPageState.loseJingleRequest, 1);
}

// Holding Accel from the goal: page 1 of a race against an opponent starts its
// body in the frame the header arrives and is left in the 20th frame of it;
// time attack leaves in the frame the page has slid in.
TEST_F(FlowTest, AccelHeldLeavesPageOneOnTime) {
  Start();
  struct Case {
    RaceKind kind;
    int leaves;
  };
  for (const Case& c : {Case{kWin, 481 + 11 + 19}, Case{kTimeAttack, 481 + 11}, Case{kLoss, 662 + 11 + 19}}) {
    SCOPED_TRACE(c.kind.what);
    ResultEnd();
    ResetWorld();
    Begin(c.kind);
    while (ResultPageState.pageState <= ResultPageRun && f_ < 3000) Frame(AccelBit());
    EXPECT_EQ(f_ - 1, c.leaves);
    EXPECT_EQ(ResultPageState.pageState, ResultPagePoints);
    EXPECT_EQ(ResultPageState.countdown, 20);
    EXPECT_EQ(RaceSoundRequests.decide, 1);
  }
}

// The one-frame pass lasts one frame; the points page's pause is 59 frames.
TEST_F(FlowTest, PassFrameAndPointsPause) {
  Start();
  Begin(kLoss);
  while (ResultPageState.pageState != ResultPagePoints) Frame(f_ % 2 ? AccelBit() : 0);
  Frame();  // the award
  EXPECT_EQ(ResultPageState.countdown, -59);
  EXPECT_EQ(ResultPageState.totalPoints, 750);
  for (int i = 0; i < 59; ++i) Frame(AccelBit());
  EXPECT_EQ(ResultPageState.totalPoints, 750);  // nothing counted in the pause, Accel or not
  Frame();
  EXPECT_EQ(ResultPageState.totalPoints, 750 - 19);
  while (ResultPageState.totalPoints > 0) Frame();
  Frame(AccelBit());
  EXPECT_EQ(ResultPageState.pageState, ResultPagePass);
  Frame();
  EXPECT_EQ(ResultPageState.pageState, ResultPageRecord);
  EXPECT_EQ(ResultPageState.pageSlide, 300);
}

TEST(ResultTitles, LookupIsClampedForEveryPageState) {
  const int want[12] = {0, 1, 2, 3, 4, 5, 6, 6, 6, 6, 5, 5};
  for (int page = 0; page < 12; ++page) EXPECT_EQ(ResultTitleIndex(page), want[page]) << page;
  EXPECT_EQ(ResultTitleIndex(40), 5);
  EXPECT_EQ(ResultTitleIndex(-3), 5);
}

// ---- points page ---------------------------------------------------------------------

struct AwardCase {
  const char* what;
  int kind, result;
  int arcade, stage, booked, level;
  int grade;
  int captured, goalPasses, halfway;
  int maintenance;
  int boost, top, shift;
  int base, win, total;
  int penalty;
};

void PrintTo(const AwardCase& c, std::ostream* os) { *os << c.what; }

class Award : public FlowTest, public ::testing::WithParamInterface<AwardCase> {};

TEST_P(Award, PaidOnceInTheFirstFrame) {
  const AwardCase& c = GetParam();
  Start();
  Profile.garage[Profile.selectedCar].maintenanceLevel = c.maintenance;
  Begin({c.what, c.kind, c.result, 0, c.arcade, c.stage});
  ArcadeRun.stagesBooked = c.booked;
  OpponentDriver.level = static_cast<int16_t>(c.level);
  ResultPageState.grade = c.grade;
  PlayerCar.capturedByRival = c.captured;
  PlayerCar.goalPasses = c.goalPasses;
  PlayerCar.halfwayPassed = c.halfway;
  PlayerCar.boostMeter = c.boost;
  PlayerCar.topShownSpeed = c.top;
  PlayerCar.shiftScoreShown = c.shift;
  ResultPageState.pageState = ResultPagePoints;
  HandArcadeRunToResultPages();
  RunPointsPage(c.kind, c.result);
  EXPECT_EQ(ResultPageState.basePoints, c.base);
  EXPECT_EQ(ResultPageState.winPoints, c.win);
  EXPECT_EQ(ResultPageState.totalPoints, c.total);
  EXPECT_EQ(ResultPageState.penaltyShown, c.penalty);
  RunPointsPage(c.kind, c.result);  // later frames never pay again
  EXPECT_EQ(ResultPageState.totalPoints, c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Points, Award,
    ::testing::Values(
        AwardCase{"last arcade stage won against level 6, 4 booked", 0, 1, 1, 3, 4, 6, 4, 0, 3, 1, 0, 0, 0, 0, 3400, 3700, 7100, 0},
        AwardCase{"lost race", 0, 2, 0, 0, 0, 5, 4, 0, 3, 1, 0, 0, 0, 0, 750, 0, 750, 0},
        AwardCase{"won challenge against level 7", 0, 1, 0, 0, 0, 7, 4, 0, 3, 1, 0, 0, 0, 0, 750, 1350, 2100, 0},
        AwardCase{"retired: special points only", 0, 0, 0, 0, 0, 5, 5, 0, 1, 0, 50, 300, 250, -5, 0, 0, 450 + 375, 0},
        AwardCase{"arcade against level 0: at most 100", 0, 1, 1, 0, 1, 0, 4, 0, 3, 1, 0, 0, 0, 0, 850, 550, 100, 1},
        AwardCase{"arcade against level 0, small total", 0, 2, 1, 0, 0, 0, 4, 0, 3, 1, 0, 0, 0, 0, 850, 0, 100, 1},
        AwardCase{"caught by rival 22 on lap 1", 0, 2, 0, 0, 0, 5, 4, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        AwardCase{"caught on lap 2 before halfway", 0, 2, 0, 0, 0, 5, 4, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        AwardCase{"caught in the last section", 0, 2, 0, 0, 0, 5, 4, 1, 2, 1, 0, 0, 0, 0, 750, 0, 750, 0},
        AwardCase{"maintenance 50: x1.5", 0, 2, 0, 0, 0, 5, 4, 0, 3, 1, 50, 101, 33, 7, 750, 0, 750 + 151 + 49 + 10, 0},
        AwardCase{"maintenance 100: x2", 0, 2, 0, 0, 0, 5, 4, 0, 3, 1, 100, 101, 33, 7, 750, 0, 750 + 202 + 66 + 14, 0},
        AwardCase{"maintenance 300: still x2", 0, 2, 0, 0, 0, 5, 4, 0, 3, 1, 300, 101, 0, 0, 750, 0, 750 + 202, 0},
        AwardCase{"time attack grade A, record beaten", 1, 1, 0, 0, 0, 0, 2, 0, 3, 1, 0, 0, 0, 0, 750, 400, 1150, 0},
        AwardCase{"time attack grade C, not beaten", 1, 2, 0, 0, 0, 0, 4, 0, 3, 1, 0, 0, 0, 0, 750, 100, 850, 0},
        AwardCase{"retired time attack", 1, 0, 0, 0, 0, 0, 5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

// Counting 19 per frame (38 with Accel) ends exactly on a total that is not
// a multiple of 19; a balance above 9,999,999 survives into the records.
TEST_F(FlowTest, CountingEndsExactlyAndLargeBalancesSurvive) {
  Start();
  for (int accel : {0, 1}) {
    SCOPED_TRACE(accel);
    ResultEnd();
    ResetWorld();
    RaceSettings.driPointsAfter = 50000000;
    Begin(kLoss);
    OnPage(ResultPagePoints);
    for (int i = 0; i < 60; ++i) Frame();  // the award and the pause
    int frames = 0;
    while (ResultPageState.totalPoints > 0 && frames < 100) {
      Frame(accel ? AccelBit() : 0);
      ++frames;
    }
    EXPECT_EQ(frames, accel ? 20 : 40);
    EXPECT_EQ(ResultPageState.shownDriPoints, 50000750);
    Frame();
    Frame(AccelBit());
    EXPECT_EQ(ResultPageState.pageState, ResultPagePass);
    // Through the record page into the race's words, and the records.
    RunToMenu();
    EXPECT_EQ(RaceSettings.driPointsAfter, 50000750);
    EXPECT_EQ(Profile.driPoints, 50000750);
  }
  // The shown balance is capped at 999,999,999, never at 9,999,999.
  ResultEnd();
  ResetWorld();
  RaceSettings.driPointsAfter = 999999990;
  Begin(kLoss);
  OnPage(ResultPagePoints);
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_EQ(ResultPageState.shownDriPoints, 999999999);
}

// ---- record page ----------------------------------------------------------------------

class RecordTest : public FlowTest {
 protected:
  // Runs the record page of a lost race from its first frame to the menu.
  void RunRecordPageToMenu() {
    ResultLoad(2);
    OnPage(ResultPageRecord);
    ResultPageState.countdown = 60;
    for (int i = 0; i < 5000 && ResultPageState.pageState == ResultPageRecord; ++i) Frame(i % 2 ? AccelBit() : 0);
  }
};

// A gauge at fill 99 with 2 points to add levels up once and ends at fill 1;
// a gauge at the count cap keeps fill 99; the mileage is added and written.
TEST_F(RecordTest, GaugesLevelUpAndTheMileageIsWrittenBack) {
  Start();
  Profile.kiokuTotal = KiokuCount{99, 12};
  Profile.kiokuModeFill[1] = 98;
  Profile.kiokuModeCount[1] = 99999;
  Profile.kiokuCourseFill[0] = 90;
  Profile.kiokuCourseCount[0] = 7;
  GarageCar& car = Profile.garage[Profile.selectedCar];
  car.totalDistance = 1000;
  car.maintenanceDistance = 20;
  car.maintenanceLevel = 4;
  PlayerCar.mileage = 30;
  Begin(kLoss);
  ArcadeRun.runTotals[2] = 55;
  ArcadeRun.stagesBooked = 2;
  RunRecordPageToMenu();
  // 50 points: the overall gauge 99 -> 100 (level up) -> 49; the mode gauge
  // at its count cap stays at 99; the course gauge 90 -> 100 (level up) -> 40.
  EXPECT_EQ(Profile.kiokuTotal.fill, 49);
  EXPECT_EQ(Profile.kiokuTotal.count, 13);
  EXPECT_EQ(Profile.kiokuModeFill[1], 99);
  EXPECT_EQ(Profile.kiokuModeCount[1], 99999);
  EXPECT_EQ(KiokuGauges[1].fill, 99);  // the shown fill never passes 99 either
  EXPECT_EQ(Profile.kiokuCourseFill[0], 40);
  EXPECT_EQ(Profile.kiokuCourseCount[0], 8);
  EXPECT_EQ(car.totalDistance, 1030);
  EXPECT_EQ(car.maintenanceDistance, 0);
  EXPECT_EQ(car.maintenanceLevel, 4);
  EXPECT_EQ(ArcadeRun.runTotals[2], 0);
  EXPECT_EQ(ArcadeRun.stagesBooked, 0);
  EXPECT_EQ(ResultPageState.pageState, ResultPageMenu);
  EXPECT_EQ(ResultPageState.countdown, 10);
}

// Leaving the record page only asks for the records: the frame of the pages
// writes no word of the Profile, the race or the arcade run; the race session
// driver's booking after the drawing writes them, once.
TEST_F(RecordTest, TheDriverBooksTheRecordsThePageAskedFor) {
  Start();
  GarageCar& car = Profile.garage[Profile.selectedCar];
  car.totalDistance = 1000;
  PlayerCar.mileage = 30;
  Begin(kLoss);
  ArcadeRun.runTotals[1] = 40;
  ArcadeRun.stagesBooked = 2;
  const ProfileRecord profile = Profile;
  const int driPointsAfter = RaceSettings.driPointsAfter;
  ResultPageState.shownDriPoints = driPointsAfter + 1234;
  book_ = false;
  RunRecordPageToMenu();
  ASSERT_EQ(ResultPageState.pageState, ResultPageMenu);
  EXPECT_EQ(ResultPageState.recordsDue, 1);
  EXPECT_EQ(std::memcmp(&Profile, &profile, sizeof profile), 0);
  EXPECT_EQ(RaceSettings.driPointsAfter, driPointsAfter);
  EXPECT_EQ(ArcadeRun.stagesBooked, 2);
  BookResultRecords();
  EXPECT_EQ(ResultPageState.recordsDue, 0);
  EXPECT_EQ(car.totalDistance, 1030);
  EXPECT_EQ(Profile.kiokuTotal.fill, profile.kiokuTotal.fill + 50);
  EXPECT_EQ(RaceSettings.driPointsAfter, driPointsAfter + 1234);
  EXPECT_EQ(ArcadeRun.runTotals[1], 0);
  EXPECT_EQ(ArcadeRun.stagesBooked, 0);
  // Asked once, booked once.
  car.totalDistance = 7;
  BookResultRecords();
  EXPECT_EQ(car.totalDistance, 7);
}

TEST_F(RecordTest, ALevelUpAtFill99WithTwoPointsEndsAtFill1) {
  Start();
  Begin(kLoss);
  ResultLoad(2);
  OnPage(ResultPageRecord);
  ResultPageState.countdown = 60;
  Frame();  // the amount
  ResultPageState.recordAmount = ResultPageState.recordAmountStart = 2;
  KiokuGauges[0].fill = 99;
  KiokuGauges[0].count = 5;
  for (int i = 0; i < 70; ++i) Frame(AccelBit());  // held: the fill at 99 blocks the double step
  EXPECT_EQ(KiokuGauges[0].fill, 1);
  EXPECT_EQ(KiokuGauges[0].count, 6);
  EXPECT_EQ(KiokuGauges[0].flashState != 0, true);
  EXPECT_EQ(ResultPageState.recordStep, 2);
}

// A story race (mode index -1) records nothing in the per-mode play records,
// and nothing outside them.
TEST_F(RecordTest, AStoryRaceWritesNoModeRecord) {
  Start();
  RaceSettings.storyChapter = 1;
  for (int m = 0; m < 6; ++m) Profile.kiokuModeFill[m] = Profile.kiokuModeCount[m] = 3;
  Profile.kiokuCourseCount[19] = 77;
  const int selected = Profile.selectedCar;
  Begin(kLoss);
  RunRecordPageToMenu();
  EXPECT_EQ(ResultPageState.modeIndex, ResultModeStory);
  for (int m = 0; m < 6; ++m) {
    EXPECT_EQ(Profile.kiokuModeFill[m], 3);
    EXPECT_EQ(Profile.kiokuModeCount[m], 3);
  }
  EXPECT_EQ(Profile.kiokuCourseCount[19], 77);
  EXPECT_EQ(Profile.selectedCar, selected);
  EXPECT_EQ(Profile.kiokuTotal.fill, 50);
}

// Accel doubles the mileage count; the total is capped at 999,999,999.
TEST_F(RecordTest, MileageCountsAndCaps) {
  Start();
  GarageCar& car = Profile.garage[Profile.selectedCar];
  car.totalDistance = 999999990;
  car.maintenanceDistance = 5;
  PlayerCar.mileage = 40;
  Begin(kLoss);
  RunRecordPageToMenu();
  EXPECT_EQ(car.totalDistance, 999999999);
  EXPECT_EQ(car.maintenanceDistance, 0);
}

}  // namespace
