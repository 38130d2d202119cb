// PLACEHOLDER for the race BGM selector: goes when the real code lands.
// Keeps the choice; loads and draws nothing.
#include "foundation/bgm_selector.h"

#include "foundation/track_titles.h"

BgmSelectionRecord BgmSelection;

void InitBgmSelector(int course, int randomCourse, int, int soundtrackChoice) {
  BgmSelectionRecord& b = BgmSelection;
  b.album = 0;
  b.track = 1;
  b.trackCount = AlbumTrackCount(0);
  b.randomIndex = b.trackCount + 1;
  b.followCourse = soundtrackChoice >= 0 && soundtrackChoice <= 2 ? 1 : 0;
  b.slideDirection = 1;
  LookUpTrackTitle(course, randomCourse, 0);
}

void LookUpTrackTitle(int course, int randomCourse, int keep) {
  BgmSelectionRecord& b = BgmSelection;
  if (!keep && b.followCourse == 1) b.track = course == randomCourse ? b.randomIndex : course + 1;
}

void DrawBgmPlate(int, int, int) {}
