// The road of one course: its centre line in plan view (straights and
// circular bends through waypoints), its height profile, the cross-section
// stations the models are built on, and the gate strips of the collision
// model.
//
// Conventions: world units, y up; a heading angle th gives the direction
// (sin th, cos th) in (x, z) and turning right makes th grow (the game's yaw);
// the right-hand side of a heading is (cos th, -sin th). The parameter s runs
// along the road in direction 0; on a lap course s = 0 is the centre of the
// direction-0 start and the road closes at s = length.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/course_table.h"

struct CourseRng {
  uint64_t state;
  explicit CourseRng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint32_t Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return uint32_t((state * 0x2545F4914F6CDD1Dull) >> 32);
  }
  double Uniform() { return (Next() + 0.5) / 4294967296.0; }          // (0, 1)
  double Range(double a, double b) { return a + (b - a) * Uniform(); }
};

// One point of the road centre line.
struct RoadPoint {
  double s = 0;
  double x = 0, z = 0, y = 0;  // y: height of the collision road
  double th = 0;               // heading
  double k = 0;                // curvature (1 / radius, positive to the right)
  double grade = 0;            // dy / ds
};

// A strip of the collision model: along the road from s0 to s1, across it
// from lateral offset o0 to o1 (positive to the right of direction 0), lifted
// dy above the collision road.
struct RoadStrip {
  int frame;
  double s0, s1;
  double o0, o1;
  double dy;
};

// Section kinds of the plan, per dense sample.
enum RoadSection : uint8_t { kSectionSweep = 0, kSectionHairpin = 1, kSectionFast = 2, kSectionRunOff = 3 };

struct CourseGeometry {
  int course = 0;
  const CourseInfo* info = nullptr;
  bool closed = false;        // lap course
  double length = 0;          // road length (one lap on a lap course)
  double startS[2] = {0, 0};  // s of the road centre beside each start point
  double goalStrip = 110;     // length of one gate strip
  double finishS[2] = {0, 0}; // s where each direction's third goal pass counts
  std::vector<RoadPoint> dense;     // every ~10 units
  std::vector<uint8_t> section;     // RoadSection of each dense sample
  std::vector<int> stations;        // indices into dense: the cross-sections
  std::vector<RoadStrip> strips;    // frames 2..6 and 8..12 of the collision model
  std::vector<double> hairpinS;     // s of the hairpin apexes (sharp bends)
  double minRadius = 0;
  int attempts = 0;

  // The road point at s (wrapped on a lap course, clamped otherwise).
  RoadPoint At(double s) const;
  double Wrap(double s) const;
};

// Lays out the road of a course with a plan about `targetLength` units long
// between the two start points (one lap on a lap course). False with a
// message when no layout meets the rules.
bool BuildCourseGeometry(int course, double targetLength, CourseGeometry* out, std::string* error);

// Places the gate, no-boost, story and gutter strips once the road is laid
// out (the slowing strip of course 9 goes where both driving lines are fast:
// `fastS0`, the s where that strip starts).
void PlaceCourseStrips(CourseGeometry* g, double fastS0);

// World position of the point at lateral offset o (right of direction 0) of
// road point p, at height y.
inline void RoadOffset(const RoadPoint& p, double o, double* x, double* z) {
  *x = p.x + std::cos(p.th) * o;
  *z = p.z - std::sin(p.th) * o;
}
