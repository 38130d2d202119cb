// The result pages after the goal or a retire, up to the after-race menu
// that hands control back with the AfterRaceAction.
//
// Once a race has a result the HUD calls RunResultPages (or, after a retire,
// RunRetireResultPages) every race frame: first the goal banners and jingle
// requests on their frame timings, then the pages over the running scene:
// page 1 (the race time), the points page (DriPoints paid out), a one-frame
// pass, the record page (play-record gauges and mileage; leaving it asks the
// race session driver for StoreResultRecords, which writes the Profile and
// the race's driPointsAfter and rankGaugeAfter in memory after the frame's
// drawing), and the after-race menu (race_view/after_race_menu.h). In the
// first frame the menu page is dispatched, RaceSettings.endState becomes 1, so the race frame
// runs the end-of-race records (SaveRaceRecords) once; nothing here writes a
// file: the after-race menu's retry and the shops' purchases ask the race
// session driver for their saves.
//
// Nothing here blocks; every function draws and steps one frame. A picture
// missing from the pack leaves -1 and draws nothing. Character ids, partners,
// routes and profile indices are checked before use; comment files are read
// with bounded lines and every text is drawn through "%s" with its bound.
//
// Lifetime: ResultPageState is reset by ResultInit at every round start (the
// HUD set-up); the pictures live from ResultLoad (the frame the pages begin)
// to ResultEnd (after every round). This header also holds the pieces the VS
// screen before a race shares with the pages: the race-time grading, the
// bust-up, the skill cut-in, the course logos and the mode band.
#pragma once

#include <type_traits>

#include "foundation/partner_comments.h"
#include "foundation/target_times.h"

// ---- page state ----------------------------------------------------------------------

// pageState values.
enum ResultPage : int {
  ResultPageRacing = 0,       // no page yet (goal effects, then the load frame)
  ResultPageRun = 1,          // page 1: the race time
  ResultPagePoints = 2,
  ResultPagePass = 3,         // lasts one frame
  ResultPageRecord = 4,
  ResultPageMenu = 5,
  ResultPageTuningStart = 6,
  ResultPageTuning = 7,
  ResultPageMaintenanceStart = 8,
  ResultPageMaintenance = 9,
  ResultPageSetting = 10,     // the handling setting screen of a retry
  ResultPageRetry = 11,       // one frame before AfterRaceAction 1
};

// modeIndex values (the Profile's per-mode play records are 0..5).
enum ResultMode : int {
  ResultModeStory = -1,
  ResultModeArcade = 0,
  ResultModeChallenge = 1,
  ResultModeTimeAttack = 2,
  ResultModeConnect = 3,
};

// Per round (ResultInit), except driPointsGlow, which keeps its last value.
struct ResultPageStateRecord {
  int pageState;  // ResultPage; begins as the race says (RaceTimers.resultPagesShown); read by the scene and sounds
  int screenWidth, screenHeight;
  int headerSlide;  // 300, -25 per frame while above 0
  int headerPhase;
  int headerAlpha;
  float headerScale;
  int pageSlide;  // 300 when a page begins; TickResultBlink lowers it by 25 to 0
  int blinkFalling;
  int blinkAlpha;
  int countdown;  // frames before a page takes input (the points page counts up from -59)
  int grade;      // 0 R .. 4 C, 5 none
  int modeIndex;  // ResultMode
  int winJingleRequest, loseJingleRequest;  // 0 none, 1 requested, 2 played
  int shownDriPoints, shownRankGauge;
  // Points page.
  int basePoints;
  int winPoints;
  int specialRaw[3];     // boostMeter, topShownSpeed, shiftScoreShown (0 when negative)
  int specialPoints[3];  // specialRaw x pointMultiplier, truncated
  int totalPoints;       // points still to count over
  int penaltyShown;      // 1: the arcade cap against a level-0 rival applied ("Pena")
  double pointMultiplier;  // 1 + maintenanceLevel / 100, at most 2
  int lightState, lightAlpha;
  double lightScale;
  int lightWidth;
  int driPointsGlow;
  // Record page.
  int recordStep;  // 0 not started, 1 filling, 2 filled
  int recordAmount;
  int recordAmountStart;
  // Time-attack page.
  int fasterBlink;  // the blue of a faster time's tint
  int fasterBlinkFalling;
  int sweepState;
  int sweepAlpha, sweepWidth;
  int rowWidth[4], rowAlpha[4];
  // 1 from the frame the record page was left until the race session driver
  // has booked the records (StoreResultRecords), after the frame's drawing.
  int recordsDue;
  // 1 from a frame of the after-race menu that saves the Profile (a retry,
  // the handling setting confirmed) until the race session driver saved it,
  // after the frame's drawing.
  int profileSaveDue;
  // 1 from the frame a time-attack grade raised the partner's affinity (to
  // `raisedAffinity`, of TaRankState.rankPartner) until the race session
  // driver wrote it into the Profile (StorePartnerAffinity), after the
  // frame's drawing.
  int affinityDue;
  int raisedAffinity;
  // 1 from the frame the handling setting was confirmed (into
  // RaceSettings.handlingSetting) until the race session driver wrote it into
  // the selected garage car, after the frame's drawing and before the save.
  int handlingSettingDue;
};

static_assert(std::is_trivially_copyable_v<ResultPageStateRecord>);

extern ResultPageStateRecord ResultPageState;

// What the pages show of an arcade run: the race session driver hands the
// run's figures in before every race frame (and at the round start); the
// pages read no other word of the run and write none.
struct ResultArcadeFigures {
  int route;          // 0..19
  int stage;          // the stage raced, 0..3 (4 the extra round)
  int stagesBooked;   // stages booked in the run so far
  int stageTimes[5];  // ms per stage
  int stageTimeSum;
};

static_assert(std::is_trivially_copyable_v<ResultArcadeFigures>);

extern ResultArcadeFigures ResultArcade;

// The pictures of ResultLoad (-1 when not loaded).
struct ResultPicturesRecord {
  int modeLogo = -1, modeLogoEffect = -1;
  int lightning3 = -1, lightning2 = -1;
  int resultLogo = -1, resultLogoEffect = -1;
  int runResultTitle = -1, pointsTitle = -1, mileageTitle = -1, menuTitle = -1, tuningTitle = -1;
  int totalTime = -1;
  int difference[2] = {-1, -1};   // "difference_Result1/2"
  int sectionTime[2] = {-1, -1};  // "SectionTime1/2"
  int arcadeTime = -1;
  int driPoints = -1, normalPoint = -1, specialPoint = -1, totalPoint = -1, driPointsLight = -1;
  int timeUpdateLine = -1;
  int penalty = -1;
  int newRecord[2] = {-1, -1};
  int timeUpdateLine2 = -1, timeUpdateLight = -1, timeUpdateLight2 = -1;
};

extern ResultPicturesRecord ResultPictures;

// The page state for a round (called by the HUD set-up).
void ResultInit();
// One frame of the result pages of a finished race (not retired): the race
// words, RaceResult and the frames since the result. For a won arcade stage
// before the last the HUD passes result 1 and arcade 1.
void RunResultPages(int timeAttack, int raceResult, int framesSinceResult, int arcade, int arcadeStage);
// One frame of the result pages of a retired race (nothing while retireState is 0).
void RunRetireResultPages(int retireState, int framesSinceRetire, int timeAttack);
// Loads what the pages need (kind 1 after a win, 2 otherwise), once, in the
// frame the pages begin; sets modeIndex.
void ResultLoad(int kind);
// Starts decoding the result pages' own pictures and the button guide's in
// the background (PrefetchPackImage), so that ResultLoad finds them decoded:
// at the round start, the race running meanwhile.
void ResultPrefetch();
// The record page's write-back, which the race session driver runs in the
// frame the page was left (`recordsDue`), after drawing: the play-record
// gauges and the car's mileage into the Profile, the counted DriPoints and
// rank gauge into the race's driPointsAfter and rankGaugeAfter.
void StoreResultRecords();
// Releases what the pages loaded (after every round) and gives the pad its
// dead zone from the options back.
void ResultEnd();
// The header every page draws first, tinted by the race's mode.
void DrawResultHeader();
// The page slide-in and the title's blink pulse, one frame.
void TickResultBlink();
// The title entry 0..6 of a page state: 0..4 themselves, the menu states (5,
// 10, 11 and any other) 5, the tuning and maintenance states 6.
int ResultTitleIndex(int pageState);
// The "Lightning2" band and the page's title picture (with its blink).
void DrawResultPageTitle();

// Helpers of the pages: a race sound request (set only while 0), a time as
// dashes from the symbol cells (large 24 pixels apart at scale 0.5, small 15
// apart at 0.3; the right-most cell at x + 8 pitches, as DrawTime places it).
void RequestResultSound(int* flag);
void DrawTimeDashes(int x, int y, int small);

// ---- race-time pages -------------------------------------------------------------------

// Page 1 against an opponent: kind 1 won, 0 lost, 2 retired (hands over to
// the arcade page in an arcade race).
void DrawRunResultPage(int kind);
void DrawArcadeResultPage(int kind);
// Page 1 of time attack: kind 1 record beaten, 0 not, 2 retired.
void DrawTimeAttackResultPage(int kind);
// The light sweep over the time rows, one step.
void TimeUpdateSweep();

// ---- points and record pages ----------------------------------------------------------

constexpr int ShownDriPointsMax = 999999999;

// kind 0 against an opponent, 1 time attack; result 1 won, 2 lost, 0 retired.
void RunPointsPage(int kind, int result);
void SkipToRecordPage();
// kind 0 lost, 1 won, 2 time attack, 3 retired.
void RunRecordPage(int kind);
// The light beside the DriPoints counter with `pointsLeft` still to count.
void DriPointsLightSweep(int pointsLeft);
// The award tables (0 for values outside them).
int LevelAward(int level);
int GradeAward(int grade);
int RecordAmountByLevel(int level);
int RecordAmountByGrade(int grade);

// ---- race-time grading -------------------------------------------------------------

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
// `timeMs` against it into the display and ResultPageState.grade: 5 when
// negative, 2 below t2, 3 below t3, else 4 (grades 0 and 1 are never given).
// A course or direction out of range copies nothing and grades 5.
void GradeRaceTime(int course, int direction, int timeMs);

// ---- time-attack rank and partner comments ---------------------------------------------
// (the records and the comment readers are in foundation/partner_comments.h)

// The affinity a result adds: 0 for grade 5; else 1 for no or a random
// partner (0, 22..24), 3 for a chosen one.
int AffinityGain(int grade, int partner);

// The rank and partner comment of a time-attack result: the rank pictures,
// the new affinity for the mapped partner (asked for with `affinityDue`), the
// comment file, the standing picture and the comment font.
void SetUpTimeAttackRank(int grade, int partner, int affinity);
// The new affinity SetUpTimeAttackRank asked for, stored under the mapped
// partner in the Profile; nothing when none is due. The race session driver
// calls it after the frame's drawing.
void StorePartnerAffinity();
// The comment box with the two lines of the record of the grade.
void DrawPartnerComment(int x, int y);
// The rank logo and letter with their animation (held while `hold`).
void DrawTimeAttackRank(int x, int y, int hold);

// ---- characters, course logos, mode band and VS comment -------------------------------

constexpr int CharacterCount = 26;  // character ids 0..25

// The rival's bust-up picture (character 0..25 and variant; other ids load
// nothing and draw no auras) and its four auras.
void LoadBustUp(int characterId, int variant);
// The auras and the bust-up centred on (x, y) at `alpha` 0..255 times its
// own fade-in, at `scale`.
void DrawBustUp(int x, int y, int alpha, double scale);

// A character's skill cut-in picture.
struct SkillCutInRecord {
  int characterId = -1;
  int variant = 0;
  int image = -1;
};

// The result pages' cut-in (the after-race menu shows the rival's).
extern SkillCutInRecord ResultSkillCutIn;

// Stores id and variant and loads the picture (releasing the one held); an id
// outside 0..25 loads none.
void LoadSkillCutIn(SkillCutInRecord* cutIn, int characterId, int variant);
// The picture centred on (x, y) at `scale`, alpha blended (the kit clamps
// the factor to 0..255).
void DrawSkillCutIn(int x, int y, int alpha, const SkillCutInRecord* cutIn, double scale);
// Releases the picture (slot -1).
void ReleaseSkillCutIn(SkillCutInRecord* cutIn);

// The mode band: the kind by the race's mode (1 Arcade, 2 Story, 3 Challenge,
// 4 TimeAttack, 5 Connect), its logo, glow and band pictures, the restart of
// its slide-in, and one frame of it.
void SetVsModeKind(int timeAttack, int arcade, int storyChapter, int network);
void LoadVsModeLogo();
void ResetVsHeader();
void DrawVsHeader(int width, int height);

// The route logo index of a course and direction: direction + 2 x the route
// kind (0 for courses 0..2, 2 for 5 and 6, 1 for the others).
int RouteLogoIndex(int course, int direction);

// The course and route logos of the race with their zoom-in and glow: load,
// restart, one frame at (x, y) with the route logo index, scale and alpha
// 0..255, then one animation step. Course 0..15 (14 Random, 15 Unknown) and
// route logo 0..6 (6 Unknown); other values draw the Unknown logos.
void LoadResultCourseLogos();
void ResetResultCourseLogo();
void DrawResultCourseLogo(int course, int routeLogo, int x, int y, double scale, int alpha);
void TickResultCourseLogo();

constexpr int VsCommentLines = 4;
constexpr int VsCommentLineBytes = 100;

struct VsCommentRecord {
  int partner = 3;  // 1..21 after the mapping
  int opponentId = -1, opponentVariant = 0;
  int affinity = 0;  // the partner's affinity with the last-stage flag, else 0 (not written back)
  int bustUp = -1, base = -1, overlay = -1;
  int font = -1;
  int read = 0;  // 1 once a whole comment was read
  char lines[VsCommentLines][VsCommentLineBytes] = {};
};

extern VsCommentRecord VsComment;

// The comment's pictures: the rival's bust-up with the last-stage flag, else
// the partner's; the comment base and, against rival 22, its overlay.
void SetUpVsComment(int partner, int opponentId, int opponentVariant, int lastStage);
// The route's closing line (last stage) or the partner's record of the
// rival's comment file; 1 when a whole comment was read, else 0 (no text).
int ReadVsComment(int lastStage);
void DrawVsComment(int y, int lastStage, int alpha, int x, double scale);
// Releases the comment's pictures and font and clears its text.
void ReleaseVsComment();
