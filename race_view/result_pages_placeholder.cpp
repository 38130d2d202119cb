// PLACEHOLDER for the result pages: goes when the real code lands. The pages
// begin 120 frames after the result, reach the after-race menu 60 frames
// later (the records are then saved) and hand back AfterRaceAction 3 in the
// frame after that.
#include "race/race_session.h"
#include "race/race_settings.h"
#include "race_view/result_pages.h"

ResultPageStateRecord ResultPageState;

namespace {

constexpr int kPagesBegin = 120;
constexpr int kMenuReached = 180;

void Step(int frames) {
  if (frames >= kPagesBegin && ResultPageState.pageState == 0) ResultPageState.pageState = 1;
  if (frames == kMenuReached) {
    ResultPageState.pageState = 5;
    if (RaceSettings.endState == RaceEndRacing) RaceSettings.endState = RaceEndMenuReached;
  }
  if (frames > kMenuReached) AfterRaceAction = 3;
}

}  // namespace

void ResultInit() {
  ResultPageState = {};
  ResultPageState.shownDriPoints = RaceSettings.driPointsAfter;
  ResultPageState.shownRankGauge = RaceSettings.rankGaugeAfter;
}

void RunResultPages(int, int raceResult, int framesSinceResult, int, int) {
  if (raceResult != 0) Step(framesSinceResult);
}

void RunRetireResultPages(int retireState, int framesSinceRetire, int) {
  if (retireState >= 1) Step(framesSinceRetire);
}

void ResultEnd() {}

// The target times are the real table; the rest of the presentation pieces
// draw nothing.
const int TargetTimeTable[14][2][TargetTimeCount] = {
    {{123000, 130000, 135000, 200000, 360000}, {123000, 130000, 135000, 200000, 360000}},
    {{165000, 175000, 185000, 240000, 360000}, {167000, 177000, 187000, 242000, 360000}},
    {{120000, 125000, 130000, 220000, 360000}, {122000, 127000, 132000, 222000, 360000}},
    {{160000, 170000, 180000, 280000, 360000}, {164000, 175000, 185000, 285000, 360000}},
    {{140000, 150000, 160000, 260000, 360000}, {143000, 153000, 163000, 263000, 360000}},
    {{160000, 170000, 180000, 280000, 360000}, {158000, 168000, 180000, 280000, 360000}},
    {{147000, 157000, 170000, 270000, 360000}, {147000, 157000, 170000, 270000, 360000}},
    {{145000, 155000, 165000, 280000, 360000}, {149000, 159000, 169000, 285000, 360000}},
    {{164000, 180000, 190000, 250000, 360000}, {167000, 185000, 195000, 255000, 360000}},
    {{175000, 185000, 195000, 260000, 360000}, {184000, 192000, 200000, 270000, 360000}},
    {{170000, 180000, 190000, 290000, 360000}, {173000, 183000, 193000, 290000, 360000}},
    {{148000, 158000, 170000, 290000, 360000}, {150000, 160000, 175000, 295000, 360000}},
    {{185000, 195000, 205000, 310000, 360000}, {187000, 197000, 207000, 320000, 360000}},
    {{174000, 185000, 195000, 280000, 360000}, {178000, 188000, 198000, 285000, 360000}},
};

TargetDisplayRecord TargetDisplay;

void GradeRaceTime(int course, int direction, int timeMs) {
  if (course < 0 || course > 13 || direction < 0 || direction > 1) return;
  const int* t = TargetTimeTable[course][direction];
  for (int i = 0; i < TargetTimeCount; ++i) TargetDisplay.times[i] = t[i];
  TargetDisplay.grade = timeMs < 0 ? 5 : timeMs < t[2] ? 2 : timeMs < t[3] ? 3 : 4;
}

void LoadBustUp(int, int) {}
void DrawBustUp(int, int, int, double) {}
void SetVsModeKind(int, int, int, int) {}
void LoadVsModeLogo() {}
void ResetVsHeader() {}
void DrawVsHeader(int, int) {}
void LoadResultCourseLogos() {}
void ResetResultCourseLogo() {}
void DrawResultCourseLogo(int, int, int, int, double, int) {}
void TickResultCourseLogo() {}
