// PLACEHOLDER for the driving lines: goes when the real code lands. Clears
// the lines and counts points; loads no line file.
#include <cstring>

#include "race/driving_line.h"

DrivingLine OpponentLine;
DrivingLine CourseLine;
DrivingLine RollingStartLine;

bool IsNoDataPoint(const DrivingLine& line, int index) {
  const Vec3f p = line.pointPosition[index];
  return p.x == DrivingLineNoData && p.y == DrivingLineNoData && p.z == DrivingLineNoData;
}

void ClearDrivingLine() {
  for (int p = 0; p < DrivingLinePointCount; ++p) {
    OpponentLine.pointPosition[p] = OpponentLine.pointFacing[p] = {5, 5, 5};
    OpponentLine.pointSpeed[p] = OpponentLine.pointSteerLeft[p] = OpponentLine.pointSteerRight[p] = 5;
    OpponentLine.pointRpm[p] = 5;
    OpponentLine.pointBrake[p] = OpponentLine.pointDriftLeft[p] = OpponentLine.pointDriftRight[p] = 5;
  }
  OpponentLine.lineCounter = 0;
  std::memset(static_cast<void*>(&CourseLine), 0, sizeof CourseLine);
}

void LoadComLine(int, int, int) {}

void LoadRollingStartLine(int, int) {}

void RecordLineFrame(Vec3f, Vec3f, double, int, int, int, double, double, double) {}

void AdvanceLineCounter() {
  const int n = OpponentLine.lineCounter;
  if (n >= DrivingLinePointCount) return;
  const Vec3f p = OpponentLine.pointPosition[n];
  if (p.x == 0 && p.y == 0 && p.z == 0 && OpponentLine.pointSpeed[n] == 0) return;
  OpponentLine.lineCounter = n + 1;
}
