// The course logo and course map widgets: the zoom-in and fade of both
// halves, the breathing glow's timing, the Unknown logos for indices outside
// the tables, the route half of stage 1, and the maps' placements with the
// course select's spin and zoom.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/course_logos.h"
#include "tests/foundation/menu_fixtures.h"

namespace {

// Registers a picture for every course and route logo and its glow, the backing strip and each
// loading map, then loads the logos; TearDown releases logos and maps so each test starts with
// none loaded.
class CourseLogoTest : public MenuTestBase {
 protected:
  void SetUp() override {
    MenuTestBase::SetUp();
    for (const char* w : {"tensenkyo", "syayogaku", "ohtarumi", "usui", "akagi", "shigasaka", "sadamine", "misaka",
                          "haruna", "matsuhime", "tsubaki", "nagao", "yabitsu", "hakone", "random", "Unknown",
                          "NormalRoute", "BackRoute", "DownHill", "HillClimb", "OutBound", "InBound"}) {
      AddPicture(std::string("GameData\\Graph\\Race\\Course\\Logo_") + w + ".png", 40, 12);
      AddPicture(std::string("GameData\\Graph\\Race\\Course\\Effect\\LogoEffect_") + w + ".png", 40, 12);
    }
    AddPicture("GameData\\Graph\\Race\\Course\\CourseFontBack.png", 1200, 170);
    for (const char* m : {"Tensenkyo", "Syayogaku", "Ohtarumi", "Usui", "Akagi", "Shigasaka", "Sadamine", "Misaka",
                          "Haruna", "Matsuhime", "Tsubaki", "Nagao", "Yabitsu", "Hakone", "shigasaka", "sadamine",
                          "nagao", "yabitsu"}) {
      AddPicture(std::string("GameData\\Graph\\Load\\map\\Map_") + m + ".png", 16, 16);
    }
    OpenPacks();
    LoadCourseLogos();
  }
  void TearDown() override {
    ReleaseCourseLogos();
    ReleaseCourseMaps();
    MenuTestBase::TearDown();
  }
};

TEST_F(CourseLogoTest, BothLogosZoomFrom3To06InSixTicksAndFadeInOverEleven) {
  ResetCourseLogo(0);
  // The scale starts at 3.0 and drops 0.4 a tick, 3.0 - 0.4 = 2.6 after the first, reaching 0.6
  // after the sixth and never going lower.
  const double scales[6] = {2.6, 2.2, 1.8, 1.4, 1.0, 0.6};
  for (int t = 0; t < 6; ++t) {
    // Stage 2 animates both halves; the stage 1 test shows the route half staying put.
    TickCourseLogo(2);
    EXPECT_NEAR(CourseLogoState.courseScale, scales[t], 1e-9) << t;
    EXPECT_NEAR(CourseLogoState.routeScale, scales[t], 1e-9) << t;
  }
  for (int t = 6; t < 20; ++t) {
    TickCourseLogo(2);
    EXPECT_GE(CourseLogoState.courseScale, 0.6);
  }
  EXPECT_EQ(CourseLogoState.courseScale, 0.6);
  ResetCourseLogo(0);
  int ticks = 0;
  while (CourseLogoState.courseAlpha < 255 && ticks < 20) {
    TickCourseLogo(2);
    ++ticks;
  }
  // Eleven stage 2 ticks bring courseAlpha to 255.
  EXPECT_EQ(ticks, 11);
  EXPECT_GE(CourseLogoState.routeAlpha, 255);  // one step past, the kit clamps
  EXPECT_EQ(CourseLogoState.backScale, 0.6);
}

TEST_F(CourseLogoTest, EachHalfBreathTakes102Ticks) {
  ResetCourseLogo(0);
  int ticks = 0;
  // Direction 0 is the growing half of the breath: after 102 ticks it turns to 1 at scale 0.65 and
  // brightness 255, then takes 102 more ticks to shrink back to 0.6.
  while (CourseLogoState.glows[0].direction == 0 && ticks < 500) {
    TickCourseLogo(1);
    ++ticks;
  }
  EXPECT_EQ(ticks, 102);
  EXPECT_EQ(CourseLogoState.glows[0].scale, 0.65);
  EXPECT_EQ(CourseLogoState.glows[0].brightness, 255);
  ticks = 0;
  while (CourseLogoState.glows[0].direction == 1 && ticks < 500) {
    TickCourseLogo(1);
    ++ticks;
  }
  EXPECT_EQ(ticks, 102);
  EXPECT_EQ(CourseLogoState.glows[0].scale, 0.6);
}

TEST_F(CourseLogoTest, StageOneLeavesTheRouteHalfAndResetPartOneRestartsIt) {
  ResetCourseLogo(0);
  // Clearing the log makes DrawnImages hold only the draws that follow.
  KitDrawLogCurrent().clear();
  for (int t = 0; t < 10; ++t) {
    DrawCourseLogo(1, 4, 2, 480, 200, 1.0);
    TickCourseLogo(1);
  }
  // Ten stage 1 ticks leave the route half at scale 3.0 and alpha 0, and none of its logo or glow
  // images is drawn.
  EXPECT_EQ(CourseLogoState.routeScale, 3.0);
  EXPECT_EQ(CourseLogoState.routeAlpha, 0);
  for (const DrawRecord& r : DrawnImages()) {
    EXPECT_NE(r.handle, CourseLogoImages.routeLogos[2]);
    EXPECT_NE(r.handle, CourseLogoImages.routeGlows[2]);
  }
  for (int t = 0; t < 10; ++t) TickCourseLogo(2);
  // Resetting part 1 restarts the route half but leaves the course half at its finished scale of
  // 0.6.
  ResetCourseLogo(1);
  EXPECT_EQ(CourseLogoState.routeScale, 3.0);
  EXPECT_EQ(CourseLogoState.courseScale, 0.6) << "part 1 leaves the course half";
  ResetCourseLogo(7);
  EXPECT_EQ(CourseLogoState.routeScale, 3.0);
}

TEST_F(CourseLogoTest, IndicesOutsideTheTablesShowTheUnknownLogos) {
  ResetCourseLogo(0);
  // Courses 15, 20 and -3 and routes 6, -1 and 9 all fall back to courseLogos[15] and
  // routeLogos[6].
  for (auto [c, r] : {std::pair{15, 6}, {20, -1}, {-3, 9}}) {
    KitDrawLogCurrent().clear();
    DrawCourseLogo(2, c, r, 480, 200, 1.0);
    bool course = false, route = false;
    for (const DrawRecord& d : DrawnImages()) {
      course = course || d.handle == CourseLogoImages.courseLogos[15];
      route = route || d.handle == CourseLogoImages.routeLogos[6];
    }
    EXPECT_TRUE(course) << c;
    EXPECT_TRUE(route) << r;
  }
  EXPECT_EQ(CourseLogoState.gap, 0);
  DrawCourseLogo(2, 1, 0, 480, 200, 0.5);
  EXPECT_EQ(CourseLogoState.gap, 20) << "courses 0, 1 and 2 stand further apart";
}

TEST_F(CourseLogoTest, TheLoadingScreensMapPlacement) {
  LoadCourseMap(11);
  ASSERT_NE(CourseLogoImages.loadMap, -1);
  // For course 11 and a width of 960 the map lands at x 660 and y 200, turned 1.4.
  PlaceCourseMap(11, 960);
  EXPECT_EQ(CourseMapPlacement.x, 960 - 300);
  EXPECT_EQ(CourseMapPlacement.y, 200);
  EXPECT_EQ(CourseMapPlacement.angle, 1.4);
  for (int i = 0; i < 12; ++i) DrawCourseMap();
  // Twelve draws bring the map's alpha up to 100.
  EXPECT_EQ(CourseMapPlacement.alpha, 100);
  // Course 14 is past the map table: the call zeroes alpha but keeps the earlier x, and loading it
  // afterwards loads nothing.
  PlaceCourseMap(14, 1920);
  EXPECT_EQ(CourseMapPlacement.alpha, 0);
  EXPECT_EQ(CourseMapPlacement.x, 960 - 300) << "another course keeps the placement";
  LoadCourseMap(14);  // loads nothing
}

TEST_F(CourseLogoTest, TheCourseSelectsMapSpinsAndZoomsIntoPlace) {
  LoadCourseMaps();
  // One select map for each course from 0 to 13.
  for (int c = 0; c < 14; ++c) EXPECT_NE(CourseLogoImages.selectMaps[c], -1) << c;
  PlaceCourseMapIndexed(7);
  // Twenty-one draws finish the spin and zoom. The next draw shows the map at rest, 10 right of
  // and below the given point, at scale 0.45 and turned -0.9 radians, with zoom and spin both at
  // 0.
  for (int i = 0; i < 21; ++i) DrawCourseMapIndexed(400, 300, 7, 0);
  KitDrawLogCurrent().clear();
  DrawCourseMapIndexed(400, 300, 7, 0);
  const auto drawn = DrawnImages();
  ASSERT_EQ(drawn.size(), 1u);
  const DrawnCell cell = CellOf(drawn[0]);
  EXPECT_EQ(cell.x, 410);
  EXPECT_EQ(cell.y, 310);
  EXPECT_NEAR(cell.scale, 0.45, 1e-6);
  // The angle is read from the first edge of the drawn quad.
  EXPECT_NEAR(std::atan2(drawn[0].y[1] - drawn[0].y[0], drawn[0].x[1] - drawn[0].x[0]), -0.9, 1e-6);
  EXPECT_EQ(CourseMapPlacement.zoom, 0);
  EXPECT_EQ(CourseMapPlacement.spin, 0);
  for (int i = 0; i < 10; ++i) DrawCourseMapIndexed(400, 300, 7, 0);
  // Ten more draws bring alpha up to 150.
  EXPECT_EQ(CourseMapPlacement.alpha, 150);
  // Hidden: nothing drawn or advanced; a course outside the table draws no map.
  PlaceCourseMapIndexed(-1);
  KitDrawLogCurrent().clear();
  DrawCourseMapIndexed(400, 300, 3, 1);
  EXPECT_TRUE(DrawnImages().empty());
  EXPECT_EQ(CourseMapPlacement.zoom, 1.0);
  DrawCourseMapIndexed(400, 300, 20, 0);
  EXPECT_TRUE(DrawnImages().empty());
}

}  // namespace

namespace {

TEST(RouteKind, ByCourseAndSixOutsideTheCourses) {
  // Courses 0 to 2 give kind 0, courses 5 and 6 give kind 2, and every other course in 0..13 gives
  // kind 1.
  const int kinds[14] = {0, 0, 0, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1};
  for (int course = 0; course < 14; ++course) EXPECT_EQ(GetRouteKind(course), kinds[course]) << course;
  for (int course : {-1, 14, 99}) EXPECT_EQ(GetRouteKind(course), 6) << course;
}

}  // namespace
