// Course logos and maps: the widget that shows a course's name logo beside
// its route logo on a back plate (zooming in, fading in, then glowing), and
// the course map widget (one map on the race loading screen).
#pragma once

// The 16 course logos, the 7 route logos, their glow pictures and the back
// plate; the animation starts from nothing.
void LoadCourseLogos();
// Part 0 restarts the whole widget, part 1 only the route half.
void ResetCourseLogo(int part);
// Stage 0 shows nothing, 1 the back plate and the course half, 2 also the
// route half; course logo 0..15 (15 unknown), route logo 0..6 (6 unknown).
void DrawCourseLogo(int stage, int courseLogo, int routeLogo, int x, int y, double scale);
// One animation step of the stage's halves.
void TickCourseLogo(int stage);
// Releases every picture of the logo widget.
void ReleaseCourseLogos();

// The loading screen's map of course 0..13 (another value loads nothing).
void LoadCourseMap(int course);
// Its placement for the course and screen width, fade restarted.
void PlaceCourseMap(int course, int screenWidth);
// Draws it at its placement and fade, then raises the fade.
void DrawCourseMap();
// Releases the single map and the course select's maps.
void ReleaseCourseMaps();
