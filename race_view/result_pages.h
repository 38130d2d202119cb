// The result pages after the goal or a retire, up to the after-race menu
// that hands control back with the AfterRaceAction.
#pragma once

struct ResultPageStateRecord {
  int pageState;  // 0 racing, 1..5 result pages, 6..9 tuning and maintenance, 10 setting, 11 retry
  int screenWidth, screenHeight;
  int winJingleRequest, loseJingleRequest;
  int shownDriPoints, shownRankGauge;
};

extern ResultPageStateRecord ResultPageState;

// The page state for a round (called by the HUD set-up).
void ResultInit();
// One frame of the result pages of a finished race.
void RunResultPages(int timeAttack, int raceResult, int framesSinceResult, int arcade, int arcadeStage);
// One frame of the result pages of a retired race.
void RunRetireResultPages(int retireState, int framesSinceRetire, int timeAttack);
// Releases what the pages loaded (after every round).
void ResultEnd();

// ---- Race-time grading -------------------------------------------------------

constexpr int TargetTimeCount = 5;

// Five ascending target times t0..t4 in ms per course 0..13 and direction 0..1.
extern const int TargetTimeTable[14][2][TargetTimeCount];

// The target display that the VS HUD and the result pages read: the five
// target times of the race's course and direction, the grade (0 R .. 4 C,
// 5 none) and the threshold index the HUD set-up stores with the times.
struct TargetDisplayRecord {
  int times[TargetTimeCount];
  int grade;
  int thresholdIndex;
};

extern TargetDisplayRecord TargetDisplay;

// Copies the row of (course, direction) into the target display and grades
// `timeMs` against it: 5 when negative, 2 below t2, 3 below t3, else 4.
void GradeRaceTime(int course, int direction, int timeMs);

// ---- Presentation pieces of the VS screen, shared with the result pages ------

// The rival's bust-up picture (character 0..25 and variant; other ids load
// nothing) and its four auras.
void LoadBustUp(int characterId, int variant);
// The auras and the bust-up centred on (x, y) at `alpha` 0..255 times its
// own fade-in, at `scale`.
void DrawBustUp(int x, int y, int alpha, double scale);

// The mode band: the kind by the race's mode, its logo, glow and band
// pictures, the restart of its slide-in, and one frame of it.
void SetVsModeKind(int timeAttack, int arcade, int storyChapter, int network);
void LoadVsModeLogo();
void ResetVsHeader();
void DrawVsHeader(int width, int height);

// The course and route logos of the race with their zoom-in and glow: load,
// restart, one frame at (x, y) with the route logo index (direction + 2 x the
// course's route kind), scale and alpha 0..255, then one animation step.
void LoadResultCourseLogos();
void ResetResultCourseLogo();
void DrawResultCourseLogo(int course, int routeLogo, int x, int y, double scale, int alpha);
void TickResultCourseLogo();
