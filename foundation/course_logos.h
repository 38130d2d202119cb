// Two widgets that show which road a race is on.
//
// The course logo: the course name logo and, beside it, the route logo
// (Normal or Back route, DownHill or HillClimb, OutBound or InBound) on a long
// back plate; both zoom in (3.0 to 0.6) and fade in, then breathe with a glow.
// Course logo index 0..13 the courses, 14 Random, 15 Unknown; route logo index
// 0..5 (direction + 2 x the course's route kind), 6 Unknown. An index outside
// its range draws the Unknown logo.
//
// The course map: one map at a time on the race loading screen, placed,
// scaled and turned per course; and the 14 maps of the course select, where
// the chosen map spins and zooms into place at alpha 150. A course outside
// 0..13 loads and draws no map.
//
// State lives in two static records; the pictures are loaded by the using
// screen's Init and released by its End (or with all pictures after a race).
// A step "grows by n up to m" adds n while the value is below m, which may
// carry it past m for one step, and sets m at the next step.
#pragma once

#include <type_traits>

struct LogoGlow {
  int direction;   // 0 brightening and growing, 1 dimming and shrinking
  double scale;    // 0.6..0.65
  int alpha;       // 0..255
  int brightness;  // 0..255
};

struct CourseLogoStateRecord {
  int gap;  // 20 for courses 0, 1 and 2, else 0
  double backScale, backAlpha;
  double courseScale, routeScale;
  double courseAlpha, routeAlpha;
  LogoGlow glows[2];  // 0 the course half, 1 the route half
};

static_assert(std::is_trivially_copyable_v<CourseLogoStateRecord>);

extern CourseLogoStateRecord CourseLogoState;

struct CourseMapPlacementRecord {
  int alpha;
  int x, y;           // loading screen: the centre; course select: offsets from the caller's point
  double scale, angle;
  double zoom, spin;  // still to run (course select)
};

static_assert(std::is_trivially_copyable_v<CourseMapPlacementRecord>);

extern CourseMapPlacementRecord CourseMapPlacement;

// The route kind of course 0..13, the pair of direction labels it uses:
// 0 Normal / Reverse (courses 0..2), 1 Downhill / Hillclimb (3, 4, 7..13),
// 2 Outbound / Inbound (5, 6). Any other index (Random, -1) gives 6, which
// makes the route logo direction + 2 x kind the Unknown logo.
int GetRouteKind(int course);

// The word of course logo `logo` in its file names ("Logo_" + word): the
// course's name in small letters for 0..13, "random" for 14, "Unknown" for
// any other index.
const char* CourseLogoWord(int logo);

// The widgets' pictures (-1 none).
struct CourseLogoPictures {
  int courseLogos[16], courseGlows[16];
  int routeLogos[7], routeGlows[7];
  int back;
  int loadMap;       // the loading screen's one map
  int selectMaps[14];
};

extern CourseLogoPictures CourseLogoImages;

// The 16 course logos, the 7 route logos, their 23 glow pictures and the back
// plate; gap 0, both glows' directions, alphas and brightnesses 0.
void LoadCourseLogos();
// Part 0 restarts the whole widget, part 1 only the route half; another part
// does nothing.
void ResetCourseLogo(int part);
// Stage 0 shows nothing, 1 the back plate and the course half, 2 also the
// route half, at (x, y) and `scale`.
void DrawCourseLogo(int stage, int courseLogo, int routeLogo, int x, int y, double scale);
// One animation step (after the draw, with the same stage).
void TickCourseLogo(int stage);
void ReleaseCourseLogos();

// The loading screen's map of course 0..13 ("GameData\Graph\Load\map\...").
void LoadCourseMap(int course);
// Its placement for the screen width (another course only restarts the
// alpha at 0).
void PlaceCourseMap(int course, int screenWidth);
// The map at its placement; the alpha then grows by 10 up to 100.
void DrawCourseMap();
// The course select's 14 maps.
void LoadCourseMaps();
// The placement of course 0..13 with zoom 1.0 and spin 4.0 still to run
// (another course, as Random's -1, sets only the alpha, zoom and spin).
void PlaceCourseMapIndexed(int course);
// Map `course` at (x, y) plus its offsets, at the placement's scale less the
// zoom still to run and turned by its angle plus the spin still to run; the
// alpha then grows by 5 up to 150, the spin falls by 0.2 and the zoom by 0.05
// down to 0. With `hide` set nothing is drawn or advanced.
void DrawCourseMapIndexed(int x, int y, int course, int hide);
// Releases the single map and the 14 maps.
void ReleaseCourseMaps();
