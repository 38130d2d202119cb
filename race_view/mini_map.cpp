#include "race_view/mini_map.h"

#include "platform/kit.h"
#include "race/opponent.h"
#include "race_view/hud.h"

namespace {

struct MapTransform {
  double a, kx, sx, b, kz, sz;
};

// By course 0..13 (course 6 divides in integers).
constexpr MapTransform kTransforms[14] = {
    {655, 17333, 133.9, 647, 20600, 134.04},   {727, 28610, 137.77, 604, 15240, 138.04},
    {731, 17640, 78.6, 644, 10820, 78.5},      {909, 77355, 193.1, 619, 21843, 191.6},
    {757, 37840, 122.6, 857, 41640, 122.8},    {843, 51760, 159.8, 593, 14315, 158.2},
    {914, 19970, 105, 718, 1750, 104},         {849, 29605, 84.2, 953, 37362, 84.3},
    {866, 38375, 107.3, 944, 46728, 107.1},    {657, 25805, 171.42, 912, 70550, 171.36},
    {829, 32382, 110.3, 845, 40556, 110.3},    {623, 24325, 143.7, 953, 62301, 144.3},
    {743, 26665, 141.9, 920, 52750, 141.1},    {951, 220700, 494.5, 846, 172743, 494.41},
};

bool ValidCourse(int course) { return course >= 0 && course < 14; }

int Whole(float v) { return static_cast<int>(v); }

// The radius on screen that the window and the markers are clipped to: the
// round frame's window (its inner rim lies 92 frame pixels from the centre,
// 73.6 at the frame's scale 0.8), no wider than the square map window's half
// side at scale 1.2, so that the circle is map all round at every turn.
constexpr int kMapClipRadius = 72;

}  // namespace

bool CourseMapPixel(int course, float worldX, float worldZ, MapPixel* out) {
  if (!ValidCourse(course)) return false;
  const int x = Whole(worldX), z = Whole(worldZ);
  if (course == 6) {
    out->x = 914 - (19970 - x) / 105;
    out->y = 718 - (z + 1750) / 104;
    return true;
  }
  const MapTransform& t = kTransforms[course];
  out->x = t.a - (t.kx - x) / t.sx;
  out->y = t.b - (z + t.kz) / t.sz;
  return true;
}

bool CourseMapOffset(int course, float playerX, float playerZ, float opponentX, float opponentZ, int* dx,
                     int* dy) {
  if (!ValidCourse(course)) return false;
  const int x = Whole(playerX), z = Whole(playerZ), ox = Whole(opponentX), oz = Whole(opponentZ);
  switch (course) {
    case 6:
      *dx = (19970 - ox) / 105 - (19970 - x) / 105;
      *dy = (oz + 1750) / 104 - (z + 1750) / 104;
      return true;
    case 7:
      *dx = static_cast<int>((849 - (26349 - x) / 76.6) - (849 - (26349 - ox) / 76.6));
      *dy = static_cast<int>((953 - (z + 33779) / 76.6) - (953 - (oz + 33779) / 76.6));
      return true;
    case 8:
      *dx = (35101 - ox) / 106 - (35101 - x) / 106;
      *dy = (oz + 42661) / 106 - (z + 42661) / 106;
      return true;
    case 12:
      *dx = (31463 - ox) / 128 - (31463 - x) / 128;
      *dy = (oz + 47429) / 129 - (z + 47429) / 129;
      return true;
    default:
      break;
  }
  MapPixel p, o;
  CourseMapPixel(course, playerX, playerZ, &p);
  CourseMapPixel(course, opponentX, opponentZ, &o);
  double ddx = p.x - o.x, ddy = p.y - o.y;
  if (course == 2) {
    ddx /= 1.5;
    ddy /= 1.5;
  }
  *dx = static_cast<int>(ddx);
  *dy = static_cast<int>(ddy);
  return true;
}

int CourseMapWindow(int course) { return course == 2 ? 180 : 120; }

double CourseMapScale(int course) { return course == 2 ? 0.85 : 1.2; }

void CourseMiniMap(int timeAttack, int course, float playerX, float playerZ, float heading, float opponentX,
                   float opponentZ) {
  const RaceHudStateRecord& h = RaceHud;
  const RaceHudPictures& p = h.pictures;
  const int cx = 130 - h.hudSlide, cy = h.screenHeight - 140;
  const double angle = -heading;
  // 1. The round frame.
  DrawImageRotatedAboutPoint(cx, cy, 100, 100, 0.8, angle, p.mapFrame, 1);
  // 2. The window around the player, cut out afresh every frame, and the
  // markers over it, inside the frame's circle.
  SetDrawClipCircle(cx, cy, kMapClipRadius);
  MapPixel at;
  if (CourseMapPixel(course, playerX, playerZ, &at)) {
    const int w = CourseMapWindow(course);
    const int sx = static_cast<int>(at.x - w / 2), sy = static_cast<int>(at.y - w / 2);
    const int window = CreateSubImage(sx, sy, w, w, p.courseMap);
    DrawImageRotatedAboutPoint(cx, cy, w / 2, w / 2, CourseMapScale(course), angle, window, 1);
    DeleteHandle(window);
  }
  // 3. The opponent's marker while it is near.
  int dx = 0, dy = 0;
  if (timeAttack == 0 && CourseMapOffset(course, playerX, playerZ, opponentX, opponentZ, &dx, &dy) &&
      OpponentDriver.opponentOpacity >= 0.9f && dx + 60 >= 0 && dx + 60 <= 120 && dy + 60 >= 0 && dy + 60 <= 120) {
    DrawImageRotatedAboutPoint(cx, cy, dx + 60, dy + 60, 1.2, angle, p.opponentDot, 1);
  }
  // 4. The player's marker.
  DrawImageRotatedAboutPoint(cx, cy, 60, 60, 1.2, angle, p.playerDot, 1);
  ClearDrawClip();
}
