// The fixed facts of the 14 courses that the course builder works from: the
// start table, the opponent's start directions, the mini-map transforms, the
// target times, the fixed finish and intro camera points, and the look of
// each course. The file names are the manifest's (the game spells them from
// foundation/course_names.h).
#pragma once

#include <cstdint>

struct CourseVec3 {
  double x = 0, y = 0, z = 0;
};

// How a course looks and how its road winds (our own choices per course).
struct CourseStyle {
  uint32_t seed;
  // Plan view. Point-to-point courses are laid out as a sequence of sections
  // along the line from start to goal: 'S' sweeping curves, 'H' a cluster of
  // hairpins, 'T' a fast stretch. Lap courses use `loopFingers` hairpin
  // fingers on a loop.
  const char* sections;
  int hairpinLegs;          // legs per 'H' section
  double hairpinRadius;     // world units
  double sweepRadiusMin, sweepRadiusMax;
  double sweepSpacing;      // world units between sweeper bends along the way
  int loopFingers;          // lap courses
  // Terrain.
  double relief;            // height of the mountains around, world units
  double treeSpacing;       // mean distance between roadside trees (0: none)
  double forestShare;       // 0..1, share of the far terrain under forest
  // Colours, RRGGBB.
  uint32_t grass, forest, rock, asphalt, verge;
  int yellowCentreLine;     // 1 yellow, 0 white
  int autumn;               // 1: the trees wear autumn colours
  double snowLine;          // world height above which the far terrain is snow (0: none)
};

struct CourseInfo {
  int index;
  bool lap;                   // courses 0..2 run two laps
  CourseVec3 start[2];        // start position of each direction
  CourseVec3 heading[2];      // start heading (as listed, not normalised)
  double mapA, mapKx, mapSx, mapB, mapKz, mapSz;
  int mapWindow;              // mini-map window, pixels
  bool mapInteger;            // the transform divides in integers (course 6)
  int targetMs[2];            // the second target time of each direction
  CourseVec3 finishCamera[2]; // fixed after-race camera point (0,0,0: none)
  int opponentMaxKmh;
  int courseRefKmh;
  CourseStyle style;
};

constexpr int kCourseCount = 14;

const CourseInfo& GetCourseInfo(int course);

// The mini-map pixel of a world position, as the race HUD computes it.
void CourseMapPixel(const CourseInfo& info, double x, double z, double* px, double* py);

// The fixed camera points of the course-13 intro shots (both directions),
// which must stay above the ground: four points.
int CourseIntroCameraPoints(int course, CourseVec3 out[4]);
