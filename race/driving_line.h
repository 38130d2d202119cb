// Driving lines: recorded car paths of 14,400 points (about one per 10 world
// units of travel) in parallel arrays, and the computer-line files.
//
// Instances: OpponentLine (the computer opponent's line, also the recorder's
// target, with its point counter), CourseLine (the same course's line, read
// for progress), RollingStartLine (course 13's rolling start). A point whose
// position and facing are (5, 5, 5) and whose numbers are all 5 holds no data.
#pragma once

#include "platform/math3d.h"

constexpr int DrivingLinePointCount = 14400;
constexpr float DrivingLineNoData = 5.0f;

struct DrivingLine {
  Vec3f pointPosition[DrivingLinePointCount];
  Vec3f pointFacing[DrivingLinePointCount];
  double pointSpeed[DrivingLinePointCount];   // shown speed km/h
  int pointBrake[DrivingLinePointCount];
  int pointDriftLeft[DrivingLinePointCount];
  int pointDriftRight[DrivingLinePointCount];
  double pointSteerLeft[DrivingLinePointCount];
  double pointSteerRight[DrivingLinePointCount];
  double pointRpm[DrivingLinePointCount];
  int lineCounter;  // the point counter (OpponentLine), 0..14400
};

extern DrivingLine OpponentLine;
extern DrivingLine CourseLine;
extern DrivingLine RollingStartLine;

// True when point `index` of `line` has the no-data position (5, 5, 5).
bool IsNoDataPoint(const DrivingLine& line, int index);

// Marks every OpponentLine point no-data, counter 0; zeroes the CourseLine.
void ClearDrivingLine();
// The computer line of the course and direction into the CourseLine
// (toCourseLine 1) or the OpponentLine. A course outside 0..13 loads nothing.
void LoadComLine(int course, int direction, int toCourseLine);
// Course 13 only: the rolling-start line.
void LoadRollingStartLine(int course, int direction);
// One recorder frame into the OpponentLine.
void RecordLineFrame(Vec3f position, Vec3f facing, double shownSpeed, int brake, int driftLeft,
                     int driftRight, double steerLeft, double steerRight, double engineSpeed);
// The OpponentLine point counter + 1 (stops at 14,400 and at an end point).
void AdvanceLineCounter();
