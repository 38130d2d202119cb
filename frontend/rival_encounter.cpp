/*
 * Chooses the course, direction and time of day of one rival race and writes them into
 * ChallengeEncounter. Each listed rival has a CourseDraw: one number 0..n is drawn, and CourseOf
 * walks the bands in order to turn it into a course, either a fixed one or the number itself.
 * Rival 22 and rivals without a list bypass the table, and rivals 20 and 21 override the time of
 * day after the draw.
 */
#include "frontend/rival_encounter.h"

#include "platform/kit.h"

ChallengeEncounterRecord ChallengeEncounter = {};

namespace {

// One band of the course draw: draws up to `last` (inclusive, counted from
// the previous band's end) give `course`; kDrawn gives the draw itself.
struct CourseBand {
  // Bands must rise in last, and the final listed band must end at n.
  int last;
  int course;
};
// Makes the course equal to the drawn number, so such a band's last must not exceed 13.
constexpr int kDrawn = -1;
constexpr int kMaxBands = 8;

// The course draw of one rival: GetRandomUpTo(n), then the bands in order.
// n 0 means the rival has no course list.
struct CourseDraw {
  int n;
  CourseBand bands[kMaxBands];
};

constexpr int kListedRivals = 25;  // rivals 0..24; 15 and 25 have no list
// Unused bands are zero-filled and never reached, because the last listed band ends at n. Example:
// when rival 1 draws 4, the walk passes {2, 3} and stops at {5, 7}, giving course 7.
const CourseDraw kCourseDraws[kListedRivals] = {
    {12, {{2, 9}, {12, kDrawn}}},                                                       // 0
    {10, {{2, 3}, {5, 7}, {10, 8}}},                                                    // 1
    {2, {{2, kDrawn}}},                                                                 // 2
    {10, {{4, 5}, {7, 6}, {10, 9}}},                                                    // 3
    {10, {{4, 6}, {7, 7}, {10, 10}}},                                                   // 4
    {13, {{4, 11}, {7, 10}, {10, 9}, {13, 12}}},                                        // 5
    {99, {{98, 8}, {99, 6}}},                                                           // 6
    {22, {{1, 8}, {4, 4}, {7, 6}, {10, 7}, {13, 9}, {16, 10}, {19, 11}, {22, 12}}},     // 7
    {2, {{0, 1}, {1, 6}, {2, 11}}},                                                     // 8
    {2, {{0, 2}, {1, 4}, {2, 8}}},                                                      // 9
    {2, {{0, 2}, {1, 4}, {2, 7}}},                                                      // 10
    {19, {{4, 4}, {7, 5}, {10, 11}, {13, 10}, {16, 9}, {19, 12}}},                      // 11
    {12, {{4, 2}, {8, 7}, {12, 10}}},                                                   // 12
    {19, {{4, 10}, {7, 6}, {10, 11}, {13, 4}, {16, 7}, {19, 9}}},                       // 13
    {12, {{2, 10}, {12, kDrawn}}},                                                      // 14
    {0, {}},                                                                            // 15
    {10, {{4, 5}, {7, 6}, {10, 9}}},                                                    // 16
    {12, {{4, 8}, {8, 7}, {12, 12}}},                                                   // 17
    {19, {{4, 10}, {7, 11}, {10, 4}, {13, 9}, {16, 8}, {19, 12}}},                      // 18
    {22, {{4, 12}, {7, 11}, {10, 10}, {13, 9}, {16, 8}, {19, 7}, {22, 5}}},             // 19
    {12, {{2, 8}, {12, kDrawn}}},                                                       // 20
    {26, {{5, 8}, {8, 4}, {11, 6}, {14, 7}, {17, 9}, {20, 10}, {23, 11}, {26, 12}}},    // 21
    {0, {}},                                                                            // 22: fixed below
    {12, {{2, 9}, {12, kDrawn}}},                                                       // 23 (as 0)
    {2, {{0, 2}, {1, 4}, {2, 8}}},                                                      // 24 (as 9)
};

constexpr int kNightOnlyA = 20, kNightOnlyB = 21, kFixedRival = 22;

// Returns at the first band whose last is at least d. Example: rival 0 gets course 9 for a draw of
// 2 and course 7 for a draw of 7.
int CourseOf(const CourseDraw& draw, int d) {
  for (const CourseBand& band : draw.bands) {
    if (d <= band.last) return band.course == kDrawn ? d : band.course;
  }
  return draw.bands[0].course == kDrawn ? d : draw.bands[0].course;  // not reached: the last band ends at n
}

}  // namespace

void PickRivalEncounter(int rival) {
  ChallengeEncounterRecord& e = ChallengeEncounter;
  // Both draws happen before any early return, so every call uses up two random numbers, even for
  // rivals that take no course draw.
  e.direction = GetRandomUpTo(1);
  e.timeOfDay = GetRandomUpTo(1);
  if (rival == kFixedRival) {
    e.course = 13;
    e.direction = 0;
    e.timeOfDay = 1;
    return;
  }
  if (rival < 0 || rival >= kListedRivals || kCourseDraws[rival].n == 0) return;
  const CourseDraw& draw = kCourseDraws[rival];
  e.course = CourseOf(draw, GetRandomUpTo(draw.n));
  // Overwritten after the course draw, so these rivals use up the same draws as any other rival.
  if (rival == kNightOnlyA || rival == kNightOnlyB) e.timeOfDay = 1;
}
