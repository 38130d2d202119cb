// What the course select draws around its bar lists: the zooming thumbnail
// with the course map and length, the course name line, the difficulty badge,
// the record panel (time attack: best times, medals and the cars that hold
// them; challenge and network battle: the car's win counts) and the
// challenge's rival-check cut-in.
//
// The operations are called every frame by the course select's steps, read
// CourseSelect, RaceRequest (course, direction, time of day) and
// CourseSelectTimes, and keep their animation in CourseSelectFades. Their
// pictures are loaded by CourseSelectInit (CourseSelectPanelsLoad) and released
// by CourseSelectEnd (CourseSelectPanelsRelease).
#pragma once

struct CourseSelectFadesRecord {
  int badgeAlpha;      // +20 per frame up to 240
  int lengthSlide;     // -5 per frame down to 0
  int badgeSlide;      // -5 per frame down to 0
  int panelAlpha;      // +20 per frame, then 220
  int panelSlideIn;    // -5 per frame down to 0
  int thumbOffset;     // -30 per frame down to 0 once thumbScale is below 1.0
  double thumbScale;   // 4.0 down to 0.5: -0.2 a frame from 1.0 up, else -0.1
  int thumbAlpha;      // +10 per frame up to 255
  int nameLineState;   // 0 hidden, 1 line growing, 2 line and name
  int nameLineAlpha, nameLineLength;
  int spellAlpha, spellOffset;
  int cutInCounter;    // 0 idle, 1..4 the cut-in's phases, then up to 40; kept across Inits
  int cutInBaseAlpha, cutInGlowAlpha, cutInOffset;
  double cutInScale[2];  // base, glow
  int winColour[2][3];   // per row, the colour of a count of 1,000 or more
  int winPhase[2];       // 0 not cycling, 1..3 the channel rising
};

extern CourseSelectFadesRecord CourseSelectFades;

// The pictures of the panels (-1 none). Slot 13 of the per-course lists holds
// Hakone's pictures in time attack and the Random pictures otherwise.
struct CourseSelectPanelPictures {
  int thumbs[14][3];   // Day, Night, RedNight; the Random thumbnail only in [13][0]
  int lengths[14];
  int spells[14];
  int line, line1, nameLine;  // (the lightning strip is the bar menu's)
  int badges[11];      // DifficultyBadge 0..10 (10 is "Not.png")
  int labels[4];       // TopTime_Base1-1, 1-3, 1-2, 1-4
  int medals[6];       // Base_R, S, A, B, C, Normal
  int winNum, rivalCheck;
};

extern CourseSelectPanelPictures CourseSelectPictures;

// The start values of a fresh screen (the cut-in counter is kept).
void ResetCourseSelectFades();
// A course or time-of-day change: the thumbnail zooms in again.
void RestartThumbnailZoom();

// Loads the pictures for time attack (`timeAttack` 1: Hakone in slot 13) or
// for the other modes (the Random pictures, WinNum and RivalCheck).
void CourseSelectPanelsLoad(int timeAttack);
void CourseSelectPanelsRelease();

void DrawCoursePreview();
void RenderCourseThumbnail();
void DrawCourseNameLine();
void DrawCourseDifficultyBadge();
// flag 0: both directions' best times (course and direction steps); 1: the
// chosen direction's best and the car's own time. X = W - xOffset.
void DrawCourseRecordPanel(int chosenDirection, int xOffset);
// The colour (r, g, b) of a win count on row 0 or 1; a count of 1,000 or
// more cycles per row, a lower one resets the row's cycle.
void PickWinCountColour(int count, int line, int rgb[3]);
void DrawRivalCheckCutIn();
