// The course select: the choice of course, direction, time of day and race
// music before a race, and the course vocabulary of the menus (difficulty
// badges). It serves three callers:
//
// - time attack (mode 1): the outer loop runs CourseSelectInit, then
//   CourseSelectFrame and WaitNextFrame every frame until it reports
//   ScreenBack (back to the main menu) or ScreenRaceRequested (start the
//   race), then CourseSelectEnd. The screen draws its whole frame itself
//   (backdrop, header, menu sounds, present).
// - challenge (mode 0) and network battle (mode -1): the caller's own Frame
//   clears the frame, draws the backdrop, calls CourseSelectFrame, then runs
//   the menu sounds and presents; the screen reports ScreenDone once the
//   choice is made (or ScreenBack). In these modes the course list ends in a
//   Random bar (index `randomBar`, 13); the network chooser cannot back out.
//
// The mode comes from MainMenu.mode when CourseSelectInit runs (ModeId 2 time
// attack, 3 network battle, anything else challenge).
//
// The words the race reads are RaceRequest itself: CourseSelectInit resets it
// whole and the screen keeps its course, direction and time of day there while
// the player chooses (`RaceRequest.course` is `randomBar` while the cursor
// stands on the Random bar). When the screen reaches step 6 the request also
// holds the mode, the network flag, the race music (BgmSelection album and
// track) and the handling setting (SettingState.value when the car's tuning
// allows a setting, else the neutral 7). A challenge caller adds its rival
// once the screen reports ScreenDone; a network caller copies course,
// direction, time of day, BgmSelection.track and `step` into its datagram
// after every frame, as the datagram carries them (each network frame sets
// RaceRequest.startSideSwap to 1).
//
// Step 3 in challenge mode waits for the rival-check cut-in (course select
// panels, cutInCounter) to run to 40; the other modes do not.
//
// CourseSelectEnd releases what Init loaded and does nothing when no Init ran
// since the last End (a caller that left before opening the screen).
#pragma once

#include "foundation/bar_menu.h"
#include "foundation/screen_outcome.h"

// The screen's own words (the race's live in RaceRequest).
struct CourseSelectState {
  int topCar[2];       // per direction, the car holding the best time of the course (FindTopTime)
  int step;            // 0 course, 1 direction, 2 time of day, 3 confirmation, 4 setting, 5 closing,
                       // 6 done, -1 back
  int lastCourse;      // last course bar: 13 in time attack, 12 otherwise; the Random draw's bound
  int lastTimeOfDay;   // 2
  int mode;            // 1 time attack, 0 challenge, -1 network battle
  int randomBar;       // lastCourse + 1 (14 in time attack, where no Random bar is shown)
  int settingAllowed;  // 1 when the car's Power, Steer and Body levels are all 3 or more
  unsigned char randomPicked;  // 1 once Random was drawn; cleared when the setting is cancelled
};

extern CourseSelectState CourseSelect;

// A time in ms and its split (minutes = t / 60000, seconds = t mod 60000 /
// 1000, milliseconds = t mod 1000, truncating).
struct CourseSelectTime {
  int total;
  int minutes, seconds, milliseconds;
};

// What FindTopTime leaves for the record panel. A time of 360,000 ms or more
// (or below 0, from an edited record book) counts as no record.
struct CourseSelectTimesRecord {
  CourseSelectTime best[2];  // per direction, the best over the ranked cars
  CourseSelectTime own;      // the selected car on the current course and direction
};

extern CourseSelectTimesRecord CourseSelectTimes;

// True when `ms` is a time the panel shows (0..359,999).
bool IsShownRecordTime(int ms);

// The screen resources: size, slides, fonts, the thumbnail target, the bars.
struct CourseSelectScreenRecord {
  int width, height;
  int panelSlide;    // -700 at Init, +50 per frame while negative
  int font16 = -1, font11 = -1;
  int thumbTarget = -1;  // 480 x 270 render target
  int courseBars[15] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // 13: Hakone or Random
  int directionBars[6] = {-1, -1, -1, -1, -1, -1};  // by route kind x 2 + direction
  int timeBars[3] = {-1, -1, -1};
  BarMenuPictures shared = {-1, -1, -1, -1};  // lightning, MenuBack, typebox, typebox2
  BarMenuAnim anim;
  int initialised;   // CourseSelectInit ran since the last End
};

extern CourseSelectScreenRecord CourseSelectScreen;

// The difficulty badge 0..10 of a course at a time of day: the course table
// (0 beginner .. 7 superextra), 9 for the Random bar (`course` equal to
// `randomBar`), one higher at RedNight (timeOfDay 2). A course outside 0..13
// that is not the Random bar gives -1 (no badge).
int DifficultyBadge(int course, int timeOfDay, int randomBar);

// Fills CourseSelect.topCar and CourseSelectTimes for RaceRequest's course and
// direction (car 0 and no records for a course outside 0..13).
void FindTopTime();

void CourseSelectInit();
// One frame: ScreenBack once `step` is -1; at step 6 (the choice is made)
// ScreenRaceRequested in time attack, whose request is then whole, and
// ScreenDone for a caller that adds to it; else ScreenRunning.
ScreenOutcome CourseSelectFrame();
void CourseSelectEnd();

// The three list steps (one frame each; CourseSelectFrame calls them by step).
void CourseStepFrame();
void DirectionStepFrame();
void TimeStepFrame();
