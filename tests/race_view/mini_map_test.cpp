// The course mini-map: the world-to-map transforms (double, and integer on
// course 6 with negative numerators), the opponent's offset with the courses'
// own constants, and what a frame draws for every course and direction with
// both cars on the grid: the window around the player, the markers turned
// with the map, and none for the opponent when it is far, fading or absent.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "race/opponent.h"
#include "race/race_settings.h"
#include "race_view/hud.h"
#include "race_view/mini_map.h"
#include "tests/race_view/hud_test_env.h"

namespace {

TEST(CourseMapTransform, GoldenPixels) {
  // Computed apart from this code; course 6 divides whole numbers, truncating
  // toward zero ((-105) / 104 is -1).
  const struct {
    int course, x, z;
    double px, py;
  } cases[] = {
      {0, 13000, -1000, 622.64002987303957, 500.77499253954045},
      {0, 0, 0, 525.55265123226286, 493.31453297523126},
      {2, 5840, -7695, 580.87277353689569, 604.19108280254773},
      {6, 25000, -3000, 961, 730},
      {6, 19970, -1750, 914, 718},
      {6, -100, 20000, 723, 509},
      {6, 19866, -1855, 914, 719},
      {9, -11241, -54045, 440.88752770971882, 815.68230625583567},
      {13, -215207, -171493, 69.489383215369116, 843.47173398596306},
  };
  for (const auto& c : cases) {
    MapPixel p;
    ASSERT_TRUE(CourseMapPixel(c.course, static_cast<float>(c.x), static_cast<float>(c.z), &p));
    EXPECT_EQ(p.x, c.px) << c.course << " " << c.x;
    EXPECT_EQ(p.y, c.py) << c.course << " " << c.z;
  }
  // World positions are taken as whole units, truncated toward zero.
  MapPixel a, b;
  CourseMapPixel(6, 19866.9f, -1855.9f, &a);
  CourseMapPixel(6, 19866.0f, -1855.0f, &b);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  MapPixel none;
  EXPECT_FALSE(CourseMapPixel(14, 0, 0, &none));
  EXPECT_FALSE(CourseMapPixel(-1, 0, 0, &none));
}

TEST(CourseMapTransform, OpponentOffsets) {
  const struct {
    int course, x, z, ox, oz, dx, dy;
  } cases[] = {
      {0, 13000, -1000, 13500, -300, -3, 5},      {2, 5840, -7695, 6500, -7000, -5, 5},
      {6, 25000, -3000, 19000, -100, 56, 27},     {7, 20293, -35559, 21000, -35000, -9, 7},
      {8, -34614, -39510, -34000, -39000, -6, 5}, {12, -9933, 50642, -9000, 50000, -7, -5},
      {13, -215207, -171493, -200000, -170000, -30, 3},
  };
  for (const auto& c : cases) {
    int dx = 0, dy = 0;
    ASSERT_TRUE(CourseMapOffset(c.course, c.x, c.z, c.ox, c.oz, &dx, &dy));
    EXPECT_EQ(dx, c.dx) << "course " << c.course;
    EXPECT_EQ(dy, c.dy) << "course " << c.course;
  }
  int dx, dy;
  EXPECT_FALSE(CourseMapOffset(20, 0, 0, 0, 0, &dx, &dy));
}

class MiniMapFrame : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    RaceHud = RaceHudStateRecord{};
    RaceHud.screenWidth = 960;
    RaceHud.screenHeight = 540;
    RaceHudPictures& p = RaceHud.pictures;
    p.courseMap = LoadPackImage("GameData\\Graph\\Race\\Map\\RaceMap_Tensenkyo.png", &p.courseMap);
    p.mapFrame = LoadPackImage("GameData\\Graph\\Race\\MapScreen.png", &p.mapFrame);
    p.playerDot = LoadPackImage("GameData\\Graph\\Race\\PlaPos.png", &p.playerDot);
    p.opponentDot = LoadPackImage("GameData\\Graph\\Race\\ComPos.png", &p.opponentDot);
    OpponentDriver.opponentOpacity = 1.0f;
  }
  // The record of the window (a sub-image of the map picture).
  static const DrawRecord* Window() {
    for (const DrawRecord& r : KitDrawLogCurrent())
      if (r.parent == RaceHud.pictures.courseMap && r.parent != -1) return &r;
    return nullptr;
  }
  // Where pixel (px, py) of a drawn picture landed.
  static void PixelAt(const DrawRecord& r, double px, double py, double* x, double* y) {
    const double u = px / r.srcW, v = py / r.srcH;
    *x = r.x[0] + (r.x[1] - r.x[0]) * u + (r.x[3] - r.x[0]) * v;
    *y = r.y[0] + (r.y[1] - r.y[0]) * u + (r.y[3] - r.y[0]) * v;
  }
};

// For every course and direction, the player on the grid and the opponent 400
// units along the grid heading: the window is cut around the player's map
// pixel (180 on course 2), the player's marker sits at the map centre, the
// opponent's where its map pixel lies relative to the player's, the map
// turned by the heading.
TEST_F(MiniMapFrame, BothCarsAtTheirPlacesOnEveryCourseAndDirection) {
  for (int course = 0; course < 14; ++course) {
    for (int direction = 0; direction < 2; ++direction) {
      SCOPED_TRACE(testing::Message() << "course " << course << " direction " << direction);
      GridStart g;
      ASSERT_TRUE(FindGridStart(course, direction, &g));
      const float len = std::sqrt(g.heading.x * g.heading.x + g.heading.z * g.heading.z);
      const float ox = g.position.x + 400 * g.heading.x / len, oz = g.position.z + 400 * g.heading.z / len;
      const float heading = std::atan2(g.heading.x, g.heading.z);
      KitDrawLogCurrent().clear();
      CourseMiniMap(0, course, g.position.x, g.position.z, heading, ox, oz);
      MapPixel p;
      ASSERT_TRUE(CourseMapPixel(course, g.position.x, g.position.z, &p));
      EXPECT_GT(p.x, 0);
      EXPECT_LT(p.x, 1024);
      EXPECT_GT(p.y, 0);
      EXPECT_LT(p.y, 1024);
      const DrawRecord* w = Window();
      ASSERT_NE(w, nullptr);
      const int side = course == 2 ? 180 : 120;
      EXPECT_EQ(w->srcW, side);
      EXPECT_EQ(w->srcX, static_cast<int>(p.x - side / 2));
      EXPECT_EQ(w->srcY, static_cast<int>(p.y - side / 2));
      // The window's centre on the map centre (130, 540 - 140) at its scale.
      double cx, cy;
      PixelAt(*w, side / 2.0, side / 2.0, &cx, &cy);
      EXPECT_NEAR(cx, 130, 0.01);
      EXPECT_NEAR(cy, 400, 0.01);
      const double scale = course == 2 ? 0.85 : 1.2;
      EXPECT_NEAR(std::hypot(w->x[1] - w->x[0], w->y[1] - w->y[0]), side * scale, 0.01);
      EXPECT_NEAR(std::remainder(std::atan2(w->y[1] - w->y[0], w->x[1] - w->x[0]) + heading, 2 * M_PI), 0, 1e-4);
      // The opponent's marker: where the opponent's map pixel shows in the window.
      const auto dots = DrawsOf(RaceHud.pictures.opponentDot);
      ASSERT_EQ(dots.size(), 1u);
      MapPixel o;
      CourseMapPixel(course, ox, oz, &o);
      double wantX, wantY, gotX, gotY;
      PixelAt(*w, side / 2.0 + (o.x - p.x), side / 2.0 + (o.y - p.y), &wantX, &wantY);
      PixelAt(dots[0], 60, 60, &gotX, &gotY);
      // Courses 7, 8 and 12 place the marker with their own constants, and
      // the offset is in whole marker pixels.
      const double tolerance = course == 2 ? 1.0 + 1.5 * 0.85 : (course == 7 || course == 8 || course == 12 ? 4.0 : 1.3);
      EXPECT_NEAR(gotX, wantX, tolerance);
      EXPECT_NEAR(gotY, wantY, tolerance);
      // The player's marker at the centre.
      const auto me = DrawsOf(RaceHud.pictures.playerDot);
      ASSERT_EQ(me.size(), 1u);
      PixelAt(me[0], 60, 60, &gotX, &gotY);
      EXPECT_NEAR(gotX, 130, 0.01);
      EXPECT_NEAR(gotY, 400, 0.01);
      const auto frame = DrawsOf(RaceHud.pictures.mapFrame);
      ASSERT_EQ(frame.size(), 1u);
      PixelAt(frame[0], 100, 100, &gotX, &gotY);
      EXPECT_NEAR(gotX, 130, 0.01);
    }
  }
}

// The window and both markers are clipped to a circle about the map centre
// that lies inside the frame's round window and inside the square window's
// inscribed circle (so it is map all round); the frame itself is not clipped,
// and the clip ends with the map.
TEST_F(MiniMapFrame, WindowAndMarkersAreClippedToTheFramesCircle) {
  for (int course : {0, 2}) {
    for (int slide : {0, 150}) {
      SCOPED_TRACE(testing::Message() << "course " << course << " slide " << slide);
      RaceHud.hudSlide = slide;
      KitDrawLogCurrent().clear();
      MapPixel p;
      ASSERT_TRUE(CourseMapPixel(course, 13000, -1000, &p));
      CourseMiniMap(0, course, 13000, -1000, 0.7f, 13000, -900);
      const int cx = 130 - slide, cy = 400;
      const DrawRecord* w = Window();
      ASSERT_NE(w, nullptr);
      const auto frame = DrawsOf(RaceHud.pictures.mapFrame);
      const auto me = DrawsOf(RaceHud.pictures.playerDot);
      const auto dots = DrawsOf(RaceHud.pictures.opponentDot);
      ASSERT_EQ(frame.size(), 1u);
      ASSERT_EQ(me.size(), 1u);
      ASSERT_EQ(dots.size(), 1u);
      EXPECT_EQ(frame[0].clipRadius, 0) << "the frame shows whole";
      // The frame's round window: 92 of its pixels from its centre, at its scale.
      const double frameScale = std::hypot(frame[0].x[1] - frame[0].x[0], frame[0].y[1] - frame[0].y[0]) / frame[0].srcW;
      const double windowHalf = std::hypot(w->x[1] - w->x[0], w->y[1] - w->y[0]) / 2;
      for (const DrawRecord* r : {w, &me[0], &dots[0]}) {
        EXPECT_EQ(r->clipX, cx);
        EXPECT_EQ(r->clipY, cy);
        EXPECT_GT(r->clipRadius, 0);
        EXPECT_LE(r->clipRadius + 0.5, 92 * frameScale);
        EXPECT_LE(r->clipRadius, windowHalf + 0.01);
      }
      DrawBoxArea(0, 0, 4, 4, 0, 1);
      EXPECT_EQ(KitDrawLogCurrent().back().clipRadius, 0) << "what follows the map is not clipped";
    }
  }
}

TEST_F(MiniMapFrame, OpponentMarkerOnlyNearVisibleAndAgainstAnOpponent) {
  // Course 6 in whole map pixels: 105 world units per pixel across.
  auto marker = [&](int timeAttack, float ox, float oz) {
    KitDrawLogCurrent().clear();
    CourseMiniMap(timeAttack, 6, 19970, -1750, 0, ox, oz);
    const auto dots = DrawsOf(RaceHud.pictures.opponentDot);
    EXPECT_EQ(DrawsOf(RaceHud.pictures.playerDot).size(), 1u);
    return dots.size();
  };
  EXPECT_EQ(marker(0, 19970 - 60 * 105, -1750), 1u) << "dx + 60 at 120: inside";
  EXPECT_EQ(marker(0, 19970 - 61 * 105, -1750), 0u) << "beyond";
  EXPECT_EQ(marker(0, 19970 + 60 * 105, -1750), 1u) << "dx + 60 at 0: inside";
  EXPECT_EQ(marker(0, 19970 + 61 * 105, -1750), 0u);
  EXPECT_EQ(marker(0, 19970, -1750 + 60 * 104), 1u);
  EXPECT_EQ(marker(0, 19970, -1750 - 61 * 104), 0u);
  EXPECT_EQ(marker(1, 19970, -1750), 0u) << "time attack: no opponent";
  OpponentDriver.opponentOpacity = 0.89f;
  EXPECT_EQ(marker(0, 19970, -1750), 0u) << "a fading rival";
  OpponentDriver.opponentOpacity = 0.9f;
  EXPECT_EQ(marker(0, 19970, -1750), 1u);
}

TEST_F(MiniMapFrame, AWindowBeyondThePictureAndAnUnknownCourseAreSafe) {
  for (float x : {-1.0e6f, 1.0e6f, 17333.0f - 700 * 133.9f}) {
    KitDrawLogCurrent().clear();
    CourseMiniMap(0, 0, x, 5.0e5f, 1.0f, 0, 0);
    const DrawRecord* w = Window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->srcW, 120);
  }
  KitDrawLogCurrent().clear();
  CourseMiniMap(0, 14, 0, 0, 0, 0, 0);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(DrawsOf(RaceHud.pictures.opponentDot).size(), 0u);
  EXPECT_EQ(DrawsOf(RaceHud.pictures.playerDot).size(), 1u);
  // The window handle of every frame is deleted again.
  const int images = KitLiveHandleCount(HandleType::Image);
  for (int i = 0; i < 10; ++i) CourseMiniMap(0, 0, 13000, -1000, 0, 13000, -900);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), images);
}

}  // namespace
