// The race BGM selector: the choice of race music (NO BGM, a track of a
// soundtrack album, or Random Select) and the plate widget that shows it.
#pragma once

struct BgmSelectionRecord {
  int textColor[3];  // red, green, blue of the plate's texts
  int plateTheme;    // 0..6
  int plateAlpha;    // 0..255
  int slideOffset;   // -40..40
  int slideDirection;  // 0 none, 1 next, 2 previous
  double iconOffset, iconAngle;
  int titleTimer, titleFade;
  int screenWidth, screenHeight;
  int plates[7] = {-1, -1, -1, -1, -1, -1, -1};  // "BGMBase.png", then the theme plates 1..6
  int backs[2] = {-1, -1};                       // "BGMBase0_2.png", "BGMBase0_1.png"
  int playerIcon = -1;                           // "BGMPlayer.png"
  int smallFont = -1, largeFont = -1;
  int album;        // 0..3
  int track;        // 0 NO BGM, 1..trackCount, randomIndex = Random Select
  int trackCount;
  int randomIndex;  // trackCount + 1
  int followCourse; // 1: the track follows the course
  int twoLine;
  char title1[40], title2[40], artist[30];
};

extern BgmSelectionRecord BgmSelection;

// Album 0, track 1, its count and Random index, follow-course by the
// soundtrack choice (0..2), the titles looked up; creates the fonts and
// loads the plate pictures (and, with `preview`, the intro previews). A
// caller with preview 0 releases the pictures and fonts itself.
void InitBgmSelector(int course, int randomCourse, int preview, int soundtrackChoice);
// Unless `keep`, a following track becomes course + 1 (Random Select on the
// Random course); then the plate's titles, artist and theme for the album
// and track.
void LookUpTrackTitle(int course, int randomCourse, int keep);
// The plate without controls at height y, every x moved left by `slide`;
// with `singleTitle` a two-line title shows its first line only.
void DrawBgmPlate(int y, int slide, int singleTitle);
