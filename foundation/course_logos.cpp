/*
 * Loads, animates and draws the course logo widget and the two course-map widgets. Animation state
 * lives in CourseLogoState and CourseMapPlacement, and picture slots in CourseLogoImages. The logo
 * runs LoadCourseLogos, then ResetCourseLogo(0), then each frame DrawCourseLogo followed by
 * TickCourseLogo with the same stage. For the maps, a Place call sets the placement and restarts
 * the alpha; each Draw call both draws and advances the fade, plus the spin and zoom on the course
 * select.
 */
#include "foundation/course_logos.h"

#include <cstdio>

#include "foundation/course_names.h"
#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

CourseLogoStateRecord CourseLogoState;
CourseMapPlacementRecord CourseMapPlacement;
// Every slot starts at -1, meaning no picture.
CourseLogoPictures CourseLogoImages = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1},
    -1,
    -1,
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};

namespace {

// These are the logo indices of Random and of the Unknown course and route pictures.
constexpr int kRandomCourse = 14;
constexpr int kUnknownCourse = 15;
constexpr int kUnknownRoute = 6;

// Indexed by route logo. Entries 0/1 belong to route kind 0, 2/3 to kind 1 and 4/5 to kind 2,
// which gives direction + 2 x kind.
constexpr const char* kRouteWords[7] = {"NormalRoute", "BackRoute", "DownHill", "HillClimb",
                                        "OutBound",    "InBound",   "Unknown"};

struct LoadPlacement {
  int dx, y;
  double scale, angle;
};
// Per course. dx is measured from the right screen edge; for example, course 0 on a 640-wide
// screen is drawn at x 400, y 210.
constexpr LoadPlacement kLoadPlacements[14] = {
    {240, 210, 1.0, -0.5}, {270, 180, 1.0, -0.6}, {220, 200, 0.8, -0.8}, {340, 220, 0.8, 0.3},
    {220, 230, 0.6, -0.2}, {310, 230, 0.65, 0.2}, {250, 210, 0.6, -0.4}, {250, 210, 0.6, -0.4},
    {230, 220, 0.5, 0.4},  {290, 200, 0.65, 1.2}, {250, 220, 0.6, -0.3}, {300, 200, 0.6, 1.4},
    {250, 210, 0.6, -0.4}, {350, 200, 0.65, 0.2},
};

struct SelectPlacement {
  int x, y;
  double scale, angle;
};
// Per course. x and y are offsets from the point the caller passes to DrawCourseMapIndexed.
constexpr SelectPlacement kSelectPlacements[14] = {
    {20, -65, 0.78, 0.7},   {40, -40, 0.85, -0.5}, {40, -30, 0.68, -0.2}, {0, -40, 0.6, 0.3},
    {20, -50, 0.55, 0.5},   {-30, -20, 0.55, 0.0}, {20, -25, 0.47, -0.2}, {10, 10, 0.45, -0.9},
    {30, 0, 0.4, 0.55},     {-20, -35, 0.6, 1.35}, {20, -95, 0.45, -0.95}, {0, -20, 0.55, 1.52},
    {10, -5, 0.45, -1.8},   {-40, -30, 0.55, 0.4},
};

bool ValidCourse(int course) { return course >= 0 && course < 14; }

// "grows by n up to m" / "falls by n down to m".
void Up(double& a, double n, double m) { a = a < m ? a + n : m; }
void Up(int& a, int n, int m) { a = a < m ? a + n : m; }
void Down(double& a, double n, double m) { a = a > m ? a - n : m; }
void Down(int& a, int n, int m) { a = a > m ? a - n : m; }

// The zoom-in: -0.4 while above 0.6, never below it.
void Shrink(double& scale) {
  // Unlike Up, this never overshoots. 3.0 becomes 2.6, 2.2, 1.8, 1.4, 1.0 and then 0.6, which
  // takes six ticks.
  if (scale > 0.6) scale = scale - 0.4 < 0.6 ? 0.6 : scale - 0.4;
}

// The glow breathes: brighter and larger to 0.65, then dimmer and smaller to
// 0.6 (102 ticks each way).
void Breathe(LogoGlow& g) {
  // Brightness moves in steps of 15, so it crosses 0..255 in 17 ticks, while the scale keeps
  // moving for 100 ticks. The direction flips only on the scale.
  if (g.direction == 0) {
    Up(g.brightness, 15, 255);
    if (g.scale < 0.65) {
      g.scale += 0.0005;
    } else {
      g.scale = 0.65;
      g.direction = 1;
    }
  } else {
    Down(g.brightness, 15, 0);
    if (g.scale > 0.6) {
      g.scale -= 0.0005;
    } else {
      g.scale = 0.6;
      g.direction = 0;
    }
  }
}

// Field order: direction 0, scale 0.6, alpha 0, brightness 0.
void ResetGlow(LogoGlow& g) { g = LogoGlow{0, 0.6, 0, 0}; }

// One half: the glow, the logo, and the glow again at the logo's scale.
void DrawHalf(int x, int y, double s, int logo, int glowPicture, double logoScale, double logoAlpha,
              const LogoGlow& g) {
  const int b = g.brightness;
  SetDrawBlend(BlendAdd, g.alpha);
  // The first glow is tinted with full red, a quarter green and no blue, drawn at its own
  // breathing scale.
  SetDrawBrightness(b, b / 4, 0);
  DrawImageRotated(x, y, g.scale * s, 0.0, glowPicture, 1, 0);
  // Brightness is reset to white after each tinted draw, so the logo and anything drawn later are
  // untinted.
  SetDrawBrightness(255, 255, 255);
  SetDrawBlend(BlendAlpha, static_cast<int>(logoAlpha));
  DrawImageRotated(x, y, logoScale * s, 0.0, logo, 1, 0);
  // The second glow is red only, at half alpha and at the logo's zooming scale, so it stays sized
  // with the logo.
  SetDrawBrightness(b, 0, 0);
  SetDrawBlend(BlendAdd, g.alpha / 2);
  DrawImageRotated(x, y, logoScale * s, 0.0, glowPicture, 1, 0);
  SetDrawBrightness(255, 255, 255);
}

}  // namespace

const char* CourseLogoWord(int logo) {
  // Relies on CourseNameCount being 14, so the next index is the Random logo.
  if (logo >= 0 && logo < CourseNameCount) return CourseName(logo, CourseSpelling::Small);
  return logo == kRandomCourse ? "random" : "Unknown";
}

void LoadCourseLogos() {
  CourseLogoPictures& p = CourseLogoImages;
  char path[96];
  // Indices 14 and 15 produce the "random" and "Unknown" file names through CourseLogoWord.
  for (int i = 0; i < 16; ++i) {
    std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\Course\\Logo_%s.png", CourseLogoWord(i));
    LoadPictureInto(&p.courseLogos[i], path);
    std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\Course\\Effect\\LogoEffect_%s.png", CourseLogoWord(i));
    LoadPictureInto(&p.courseGlows[i], path);
  }
  for (int i = 0; i < 7; ++i) {
    std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\Course\\Logo_%s.png", kRouteWords[i]);
    LoadPictureInto(&p.routeLogos[i], path);
    std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\Course\\Effect\\LogoEffect_%s.png", kRouteWords[i]);
    LoadPictureInto(&p.routeGlows[i], path);
  }
  LoadPictureInto(&p.back, "GameData\\Graph\\Race\\Course\\CourseFontBack.png");
  CourseLogoStateRecord& st = CourseLogoState;
  st.gap = 0;
  // The glow scales are not set here; ResetCourseLogo(0) sets them.
  for (LogoGlow& g : st.glows) g.direction = g.alpha = g.brightness = 0;
}

void ResetCourseLogo(int part) {
  CourseLogoStateRecord& st = CourseLogoState;
  if (part == 0) {
    st.backScale = st.backAlpha = 0;
    st.courseScale = st.routeScale = 3.0;
    st.courseAlpha = st.routeAlpha = 0;
    ResetGlow(st.glows[0]);
    ResetGlow(st.glows[1]);
  } else if (part == 1) {
    st.routeScale = 3.0;
    st.routeAlpha = 0;
    ResetGlow(st.glows[1]);
  }
}

void DrawCourseLogo(int stage, int courseLogo, int routeLogo, int x, int y, double s) {
  CourseLogoStateRecord& st = CourseLogoState;
  const CourseLogoPictures& p = CourseLogoImages;
  // Out-of-range indices draw the Unknown pictures instead of reading outside the arrays.
  const int c = courseLogo >= 0 && courseLogo <= 15 ? courseLogo : kUnknownCourse;
  const int r = routeLogo >= 0 && routeLogo <= 6 ? routeLogo : kUnknownRoute;
  st.gap = c <= 2 ? 20 : 0;
  // With s = 1, courses 0..2 put the halves at x - 140 and x + 140; other courses put them at x ±
  // 120.
  const double g = (st.gap + 120) * s;
  if (stage >= 1) {
    SetDrawBlend(BlendAlpha, static_cast<int>(st.backAlpha));
    // The plate's first scale is fixed at 0.6 × s, while the second grows with backScale from 0 to
    // 0.6.
    DrawImageRotatedAboutPointScaledXY(x, y, 600, 85, 0.6 * s, st.backScale * s, 0.0, p.back, 1, 0);
    DrawHalf(static_cast<int>(x - g), y, s, p.courseLogos[c], p.courseGlows[c], st.courseScale, st.courseAlpha,
             st.glows[0]);
  }
  if (stage >= 2) {
    DrawHalf(static_cast<int>(x + g), y, s, p.routeLogos[r], p.routeGlows[r], st.routeScale, st.routeAlpha,
             st.glows[1]);
  }
  // Leaves blending off for the draws that follow.
  SetDrawBlend(BlendNone, 255);
}

void TickCourseLogo(int stage) {
  CourseLogoStateRecord& st = CourseLogoState;
  if (stage >= 1) {
    Up(st.backScale, 0.1, 0.6);
    Up(st.backAlpha, 25, 255);
    Shrink(st.courseScale);
    Up(st.courseAlpha, 25, 255);
    Up(st.glows[0].alpha, 10, 255);
  }
  if (stage >= 2) {
    Shrink(st.routeScale);
    Up(st.routeAlpha, 25, 255);
    Up(st.glows[1].alpha, 10, 255);
  }
  // Both glows breathe on every tick, even at stage 0. A glow's alpha grows only once its half is
  // shown.
  Breathe(st.glows[0]);
  Breathe(st.glows[1]);
}

int GetRouteKind(int course) {
  if (course < 0 || course > 13) return 6;
  if (course <= 2) return 0;
  if (course == 5 || course == 6) return 2;
  return 1;
}

void ReleaseCourseLogos() {
  CourseLogoPictures& p = CourseLogoImages;
  for (int i = 0; i < 16; ++i) {
    ReleaseImageSlot(&p.courseLogos[i]);
    ReleaseImageSlot(&p.courseGlows[i]);
  }
  for (int i = 0; i < 7; ++i) {
    ReleaseImageSlot(&p.routeLogos[i]);
    ReleaseImageSlot(&p.routeGlows[i]);
  }
  ReleaseImageSlot(&p.back);
}

void LoadCourseMap(int course) {
  if (!ValidCourse(course)) return;
  char path[96];
  std::snprintf(path, sizeof path, "GameData\\Graph\\Load\\map\\Map_%s.png", CourseName(course));
  LoadPictureInto(&CourseLogoImages.loadMap, path);
}

void PlaceCourseMap(int course, int screenWidth) {
  CourseMapPlacementRecord& m = CourseMapPlacement;
  // The alpha is reset before the course check, so an invalid course still restarts the fade.
  m.alpha = 0;
  if (!ValidCourse(course)) return;
  const LoadPlacement& l = kLoadPlacements[course];
  m.x = screenWidth - l.dx;
  m.y = l.y;
  m.scale = l.scale;
  m.angle = l.angle;
}

void DrawCourseMap() {
  CourseMapPlacementRecord& m = CourseMapPlacement;
  // The first draw after placement uses alpha 0, because the fade advances only after drawing.
  SetDrawBlend(BlendAlpha, m.alpha);
  DrawImageRotated(m.x, m.y, m.scale, m.angle, CourseLogoImages.loadMap, 1, 0);
  SetDrawBlend(BlendNone, 255);
  Up(m.alpha, 10, 100);
}

void LoadCourseMaps() {
  char path[96];
  for (int i = 0; i < 14; ++i) {
    std::snprintf(path, sizeof path, "GameData\\Graph\\Load\\map\\Map_%s.png",
                  CourseName(i, CourseSpelling::SelectMap));
    LoadPictureInto(&CourseLogoImages.selectMaps[i], path);
  }
}

void PlaceCourseMapIndexed(int course) {
  CourseMapPlacementRecord& m = CourseMapPlacement;
  m.alpha = 0;
  m.zoom = 1.0;
  // 4.0 of spin falls by 0.2 per draw, so it runs out in 20 draws.
  m.spin = 4.0;
  if (!ValidCourse(course)) return;
  const SelectPlacement& p = kSelectPlacements[course];
  m.x = p.x;
  m.y = p.y;
  m.scale = p.scale;
  m.angle = p.angle;
}

void DrawCourseMapIndexed(int x, int y, int course, int hide) {
  CourseMapPlacementRecord& m = CourseMapPlacement;
  if (hide) return;
  // The map grows from nothing once the zoom falls below its scale. For course 0 (scale 0.78),
  // this happens on the fifth draw, when the zoom is 0.75.
  const double scale = m.scale - m.zoom > 0 ? m.scale - m.zoom : 0.0;
  // An invalid course draws nothing but still advances the alpha, spin and zoom.
  if (ValidCourse(course)) {
    SetDrawBlend(BlendAlpha, m.alpha);
    DrawImageRotated(x + m.x, y + m.y, scale, m.angle + m.spin, CourseLogoImages.selectMaps[course], 1, 0);
    SetDrawBlend(BlendNone, 255);
  }
  Up(m.alpha, 5, 150);
  Down(m.spin, 0.2, 0.0);
  Down(m.zoom, 0.05, 0.0);
}

void ReleaseCourseMaps() {
  ReleaseImageSlot(&CourseLogoImages.loadMap);
  for (int& m : CourseLogoImages.selectMaps) ReleaseImageSlot(&m);
}
