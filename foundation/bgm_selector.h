// The race BGM selector: the BgmSelection (soundtrack album and track: 0 "NO
// BGM", 1..count a track of the album, count + 1 "Random Select") with the
// plate widget in two forms - the selector with its player icon and Shift
// key (the course select, while choosing) and the bare plate (the course
// select's confirmation, the race loading screen) - and the input handling
// with the tracks' intro previews.
//
// The track count and the Random Select index always follow the album in
// force, also one a mode sets after InitBgmSelector; a track outside 0..count
// + 1 (a peer's, a stale one) is taken as NO BGM, so the plate shows what the
// race will play. Titles come from foundation/track_titles.h.
//
// Lifetime: the record is static. InitBgmSelector loads the ten plate
// pictures and creates the two fonts (releasing what it still holds first);
// ReleaseBgmSelector releases them (the race's wholesale deletion after a
// session does too).
#pragma once

constexpr int BgmLineBytes = 40;
constexpr int BgmArtistBytes = 30;

struct BgmSelectionRecord {
  int textColor[3] = {255, 255, 255};  // red, green, blue of the plate's texts
  int plateTheme = 0;      // 0..6 (5 Random Select, 6 NO BGM, 0 an album outside 0..3)
  int plateAlpha = 0;      // 0..255
  int slideOffset = 0;     // -40..40
  int slideDirection = 0;  // 0 none, 1 next, 2 previous
  double iconOffset = 0;   // 0..40
  double iconAngle = 0;    // radians, 0..2 pi
  int titleTimer = 0;      // 0..390
  int titleFade = 255;     // the cross-fade of a title in two versions
  int screenWidth = 0, screenHeight = 0;
  int plates[7] = {-1, -1, -1, -1, -1, -1, -1};  // "BGMBase.png", then the theme plates 1..6
  int backs[2] = {-1, -1};                       // "BGMBase0_2.png", "BGMBase0_1.png"
  int playerIcon = -1;                           // "BGMPlayer.png"
  int smallFont = -1, largeFont = -1;            // 16 and 24, antialiased
  int album = 0;           // 0..3
  int track = 1;           // 0 NO BGM, 1..trackCount, randomIndex = Random Select
  int trackCount = 16;     // of the album
  int randomIndex = 17;    // trackCount + 1
  int followCourse = 0;    // 1: the track follows the course (course + 1)
  int twoLine = 0;         // 1: title 1 and title 2 are one title on two lines (albums 0..2)
  char title1[BgmLineBytes] = {};
  char title2[BgmLineBytes] = {};
  char artist[BgmArtistBytes] = {};
};

extern BgmSelectionRecord BgmSelection;

// Screen size from the Profile; album 0, track 1, the follow-course flag 1
// for a soundtrack choice of 0..2; the titles looked up; the fonts and
// pictures; with `preview` 1 the album's intro previews (asynchronously).
void InitBgmSelector(int course, int randomCourseIndex, int preview, int soundtrackChoice);
// The titles, theme and colour of the current track (the track first follows
// the course unless `keep` is set), and the plate's slide-in restarts.
void LookUpTrackTitle(int course, int randomCourseIndex, int keep);
// Once per frame while choosing: ShiftUp and ShiftDown step the track (0,
// 1..count, Random Select, round again) with the music up/down sound and the
// track's intro preview.
void HandleBgmSelectorInput(int course, int randomCourseIndex);
// The selector at (x - slide, y); `active` turns the player icon.
void DrawBgmSelector(int x, int y, int slide, int active);
// The bare plate at (190 - slide, y); with `single` only the first version of
// a two-version title.
void DrawBgmPlate(int y, int slide, int single);
// Releases the ten pictures and the two fonts (slots back to -1).
void ReleaseBgmSelector();

