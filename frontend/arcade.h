// The arcade mode: the 20 routes, the running arcade run, the route select
// screen and its route panel (also drawn by the next-stage screen).
//
// Order of calls: ArcadeInit, then ArcadeFrame every frame until it reports
// ScreenBack (back to the main menu) or ScreenRaceRequested (start the run),
// then ArcadeEnd. The outer loop then calls BeginArcadeRun and the stage loop
// (RunArcadeStages, game/race_session.h), which for each stage calls
// ApplyArcadeStage and runs the next-stage screen (frontend/next_stage.h)
// before the race, and books each stage with AddArcadeStageResult.
//
// Lifetime: ArcadeMenu and ArcadeRun live for the whole program. ArcadeRun's
// four stages are rewritten whenever the route select shows a route; its
// counters are reset by BeginArcadeRun at every race start of every mode.
#pragma once

#include <type_traits>

#include "foundation/bar_menu.h"
#include "foundation/screen_outcome.h"

constexpr int ArcadeRouteCount = 20;      // routes 0..19
constexpr int ArcadeStageCount = 4;       // stages 0..3
constexpr int ArcadeRandomRoute = 19;     // the random route
constexpr int ArcadeRouteColumns = 39;
constexpr int ArcadeRivalCount = 26;      // ArcadeRivalId 0..25
constexpr int ArcadeDifficultyCount = 5;  // difficulty 0..4

// The constant route table: 20 rows of 39 columns. Column 0 the route index,
// 1 badge (0..7), 2 base computer level, 3..6 the rivals of stages 0..3,
// 7..10 their variant flags, 11..22 course / direction / time of day of
// stages 0..3 in turn, 23..26, 27..30, 31..34 the tracks of albums 0, 1, 2,
// 35..38 the theme tracks (album 3; 0 none). Route 19's columns past the
// base level are placeholders nothing reads.
extern const int ArcadeRouteTable[ArcadeRouteCount][ArcadeRouteColumns];
// The first column of each group of the route table.
enum ArcadeRouteColumn : int {
  ArcadeColumnBadge = 1,
  ArcadeColumnBase = 2,
  ArcadeColumnRival = 3,
  ArcadeColumnVariant = 7,
  ArcadeColumnStage = 11,  // course, direction, time of day per stage
  ArcadeColumnTrack = 23,  // four per album 0..2
  ArcadeColumnTheme = 35,
};

// The name of rival 0..25 that its pictures are found by ("Zovu"), and its
// variant picture name (null when it has none).
const char* ArcadeRivalName(int rival);
const char* ArcadeRivalVariantName(int rival);

// The arcade screen's state. One global record; the outer loop zeroes
// arcadeFlag and phase before every mode starts.
struct ArcadeMenuState {
  int arcadeFlag;       // 1 from ArcadeInit on; BeginArcadeRun copies it
  int extraRoute;       // 1: the highlighted route is the extra route or route 19
  int extraRouteIndex;  // the route shown as the extra route, -1 none
  int phase;            // 0 route list, 1 decided (setting screen), 2 start the run, -1 back
  int route;            // the highlighted route 0..19
  int routeClears[ArcadeRouteCount];  // the current car's clears per route
  int routeCount;       // 20
  int settingAllowed;   // 1: the handling setting is offered (car tuned 3/3/3 or more)
  int settingOpen;      // 1 while SettingInit has run without its SettingEnd
  int difficulty;       // 0..4
  int difficultyLimit;  // 4 once the car levelled up in the challenge, else 3
  int congratulate;     // 1 asks for the congratulation overlay
  // Animation.
  BarMenuAnim anim;     // slide (-700 up to 0), scroll, tint, glows, arrows, bar zoom and lift
  int headerSlide;      // -700 up to 0
  int panelRise;        // 280 down to 0
  int badgeAlpha;       // 0..240
  int badgeOffset;      // 50 down to 0
  int difficultyAlpha;  // the difficulty picture's fade-in after a change
  int overlayState;     // 0 none, 1..181 the congratulation overlay
  int overlayOffset;    // -100 up to 0
  int overlayAlpha[2];
  double overlayZoom[2];  // 5.0 down to 1.0
  int width, height;
  // Pictures and the font (-1 none).
  int bars[ArcadeRouteCount];
  BarMenuPictures shared;  // lightning, menu back, typebox, arrows
  int base;
  int overlayBack;
  int badges[9];        // 0..7 and 8 Random
  int difficultyPictures[ArcadeDifficultyCount];
  int routeNumber;
  int congratulations[2];  // the challenge's and the arcade's picture
  int font;
};

extern ArcadeMenuState ArcadeMenu;

// The running arcade run: all 32-bit ints. The race's pages read runTotals
// (the run's result totals) and stagesBooked (the stages counted so far).
struct ArcadeRunState {
  int runFlag;        // 1: the race that starts is an arcade run
  int extraRoute;     // 1: the run is on the extra route or route 19
  int route;          // 0..19
  int stage;          // 0..3 the stage to race; 4 after the last was won; 100 or more: ended
  int routeClears;    // the car's clears of this route at the run's start
  int computerLevel;  // 0..8
  int album;          // the player's soundtrack album 0..2
  int stageCourse[ArcadeStageCount];
  int stageDirection[ArcadeStageCount];
  int stageTimeOfDay[ArcadeStageCount];
  int stageRival[ArcadeStageCount];
  int stageTrack[ArcadeStageCount];
  int stageRivalShown[ArcadeStageCount];
  int stageVariant[ArcadeStageCount];
  int stageAlbum[ArcadeStageCount];  // 0..3
  int unused;
  int runTotals[4];   // distance and three point counters summed over the stages booked
  int stageTimes[5];  // ms per stage; entry 4 is the extra round
  int stageTimeSum;   // the sum of the five stage times
  int stagesBooked;   // stages booked in this run (a stage raced again counts again)
};

static_assert(sizeof(ArcadeRunState) == 204);
static_assert(std::is_trivially_copyable_v<ArcadeRunState>);

extern ArcadeRunState ArcadeRun;

// The route panel: the four stages' rival thumbnails and name pictures, the
// connectors, the boss marker and the course logos. Shared by the route
// select and the next-stage screen.
struct RoutePanelState {
  int thumbnails[ArcadeStageCount];
  int names[ArcadeStageCount];
  int route;    // "GameData\Graph\Arcade\CharaThum\Route.png"
  int boss;     // "...\Boss.png"
  int cleared;  // "...\CharaThum_Cleared.png"
  int spacing;  // 0..150 pixels
  int alpha;    // 0..255
  int logoState;  // the course logos' stage (0 hidden, 2 whole)
};

extern RoutePanelState RoutePanel;

// Fills the ArcadeRun's four stages for `route` (the random route 19 draws
// its rivals and their courses; extraRoute 1 redraws the courses of the
// other routes). The album is the Profile's soundtrack album, 3 counted as 0.
void BuildRouteRivals(int route, int extraRoute);
// Copies the arcade choice into the ArcadeRun, resets its counters and stage
// and sets its computer level from the arcade difficulty. Called by the outer
// loop before every race of every mode.
void BeginArcadeRun();
// The computer level of a difficulty 0..4 (another value counts as 2) on a
// route of `baseLevel` (7 on the extra route), within 0..8.
int ArcadeComputerLevel(int difficulty, int baseLevel, int extraRoute);
// The badge shown for a route's `badge` at a difficulty 0..4 (another value
// leaves the badge as it is).
int AdjustedRouteBadge(int badge, int difficulty);
// Writes stage 0..3 of the ArcadeRun (another value counts as 0) into the
// race request after resetting it whole, fills the RivalRecord from the
// rival's data file and the OpponentCar at the run's computer level.
void ApplyArcadeStage(int stage);
// Books a stage's result (called once per stage by the race HUD): adds the
// distance and three point counters to runTotals, stores the time at the
// run's current stage (0..4; another stage stores no time), counts the stage
// and returns the new sum of the five stage times.
int AddArcadeStageResult(int distance, int counterA, int counterB, int counterC, int stageTimeMs);

// The route select. ArcadeEnd releases everything ArcadeInit loaded, also
// when parts of it never loaded (a setting screen that never opened).
void ArcadeInit();
// One frame: ScreenBack once the phase is -1, ScreenRaceRequested once it is
// 2 (the run is chosen), else ScreenRunning.
ScreenOutcome ArcadeFrame();
void ArcadeEnd();

// Route panel pieces. LoadRouteRivalPictures loads the four thumbnails and
// name pictures: the boss (stage 3) shows "Unknown" until the route is
// cleared (route 19 excepted), route 19 hides the stages after `shownCount`
// before stage 3; the rivals are the ArcadeRun's (useRun) or the table's.
void LoadRouteRivalPictures(int route, int shownCount, bool cleared, bool useRun);
// Loads the Route, Boss and Cleared pictures into the panel.
void LoadRoutePanelMarks();
// The picture name of a stage of the panel ("Unknown" when hidden).
const char* RoutePanelPictureName(int route, int stage, int shownCount, bool cleared, bool useRun);
void DrawRoutePanel(int route, int x, int y, int extraRoute);
void ResetRoutePanel();
void ReleaseRoutePictures();
