// The computer driving lines of a course: a drive along a racing path over the
// road with a speed profile limited by curvature, by the steering the cars
// have at each speed, by the gear table's top speeds and acceleration slots,
// and by braking; tuned so that the drive takes the course's target time.
// Also the rolling-start lines of course 13 and the special-action trigger
// points.
#pragma once

#include <string>
#include <vector>

#include "tools/datagen/course_geometry.h"

// One frame of a drive, with the values a line point holds.
struct LinePoint {
  double x, y, z;       // car position
  double fx, fy, fz;    // facing
  double kmh;           // shown speed
  int brake, driftLeft, driftRight;
  double steerLeft, steerRight;
  double rpm;           // eased needle angle, radians
  double roadS;         // s of the road centre beside the point (direction-0 parameter)
};

struct CourseLine {
  std::vector<LinePoint> points;  // kept points (at most 14,399)
  int finishPoint = 0;            // first point past the third goal pass
  double driveFrames = 0;         // frames from the start to the finish
  double fastestFrames = 0;       // the same drive with no curvature limit but the steering
  double lateral = 0;             // the lateral grip the drive was tuned to
};

constexpr int kLinePoints = 14400;

// The drive of one direction, tuned to `targetFrames` frames to the finish.
bool BuildCourseLine(const CourseGeometry& g, int direction, double targetFrames, CourseLine* out, std::string* error);

// The fastest the drive of a direction can finish, in frames (steering and
// gearbox limits only).
double FastestCourseFrames(const CourseGeometry& g, int direction);

// The rolling start of course 13: the player's car from its start point,
// slow through the intro shots and then steady at 100-140 km/h.
bool BuildRollingLine(const CourseGeometry& g, int direction, CourseLine* out, std::string* error);

// Text of a line file: 14,400 points of 13 lines (12 without the rpm), CR LF.
std::string LineFileText(const CourseLine& line, bool withRpm);

// Text of a trigger file: five point indices at 15, 30, 50, 70 and 85 % of
// the usable points (`points`).
std::string TriggerFileText(int points);
