// One course, built once: the road, its strips, both driving lines (and the
// rolling starts of course 13), the land, the cross-section of every station
// and the things that stand beside the road. The stage models, line files,
// trigger files and map pictures are all written from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/datagen/course_geometry.h"
#include "tools/datagen/course_lines.h"
#include "tools/datagen/course_terrain.h"

// One side of a cross-section station.
struct StationSide {
  double extent = 420;  // how far out the embankment reaches (lateral offset)
  int wall = 0;         // 0 guard rail, 1 concrete wall
};

struct RoadProp {
  int kind;            // 0 tree, 1 pole, 2 bend sign, 3 shade decal, 4 house, 5 lamp, 6 tree card
  double x, y, z;      // base
  double size, height; // radius or width, height
  double angle;        // yaw
  double s = 0, o = 0; // road position (decals)
  double length = 0;   // decals: along the road
};

struct CourseBuild {
  int course = 0;
  CourseGeometry geometry;
  CourseLine lines[2];
  CourseLine rolling[2];  // course 13 only
  std::unique_ptr<TerrainField> terrain;
  std::vector<StationSide> sides[2];  // [0] left (negative offsets), [1] right
  std::vector<RoadProp> props;
  std::vector<CourseVec3> cameraPoints;  // fixed camera points props keep clear of
};

bool BuildCourse(int course, CourseBuild* out, std::string* error);

// The build of a course, made on first use (thread-safe); null with a message
// when it cannot be built.
const CourseBuild* GetCourseBuild(int course, std::string* error);

// Model texts.
std::string CollisionModelText(const CourseBuild& b);
std::string NearModelText(const CourseBuild& b);
std::string FarModelText(const CourseBuild& b);
