// The course mini-map of the race HUD: a round, heading-up map in the lower
// left corner - a window of 120 x 120 map pixels (180 on course 2) cut out of
// the course's map picture around the player, turned so that the car's
// heading points up, the player's marker at its centre and, against an
// opponent, the opponent's marker while it lies inside the window.
//
// Each course has its own linear transform from world x and z (truncated to
// whole units) to map pixels: px = A - (Kx - x) / Sx, py = B - (z + Kz) / Sz
// (world +x right, +z up), in doubles, on course 6 in integer division
// truncating toward zero. The opponent's marker uses the difference of the
// two transforms, with constants of their own on courses 2, 6, 7, 8 and 12.
// The window may reach beyond the picture: the kit shows the texels outside
// it as transparent and never reads outside the picture. The window and the
// markers are clipped to the round frame's circle (radius 72 about the
// centre), so the turned square never pokes out of the frame.
#pragma once

struct MapPixel {
  double x, y;
};

// The player's map pixel on course 0..13; false for another course.
bool CourseMapPixel(int course, float worldX, float worldZ, MapPixel* out);
// The opponent's marker offset (player px - opponent px, player py -
// opponent py), truncated to ints; false for a course outside 0..13.
bool CourseMapOffset(int course, float playerX, float playerZ, float opponentX, float opponentZ, int* dx,
                     int* dy);
// The window's side in map pixels (180 on course 2, else 120) and the scale
// it is drawn at (0.85 on course 2, else 1.2).
int CourseMapWindow(int course);
double CourseMapScale(int course);

// One frame of the mini-map (centre (130 - hudSlide, screen height - 140)),
// turned by -heading; no opponent marker in time attack, for an opponent
// whose opacity is below 0.9, or one more than 60 marker pixels away.
void CourseMiniMap(int timeAttack, int course, float playerX, float playerZ, float heading, float opponentX,
                   float opponentZ);
