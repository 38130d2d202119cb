#include "race/wrong_way.h"

#include "race/driving_line.h"
#include "race/player_car.h"
#include "race/race_frame.h"

WrongWayRecord WrongWay = {};

namespace {

// The course line's direction at point `i` (x and z), from the point to the
// next one, or from the one before where the next holds no data; false where
// the line has no usable pair there.
bool LineDirection(int i, float* dx, float* dz) {
  if (i < 0) i = 0;
  if (i > DrivingLinePointCount - 2) i = DrivingLinePointCount - 2;
  int a = i, b = i + 1;
  if (IsNoDataPoint(CourseLine, b)) {
    if (i == 0) return false;
    a = i - 1;
    b = i;
  }
  if (IsNoDataPoint(CourseLine, a) || IsNoDataPoint(CourseLine, b)) return false;
  *dx = CourseLine.pointPosition[b].x - CourseLine.pointPosition[a].x;
  *dz = CourseLine.pointPosition[b].z - CourseLine.pointPosition[a].z;
  return *dx != 0 || *dz != 0;
}

}  // namespace

void ResetWrongWay() {
  WrongWay = WrongWayRecord{};
  PlayerCar.wrongWay = 0;
}

void StepWrongWay() {
  if (RacePhase != RacePhaseRacing || RaceResult != RaceUndecided) return;
  const PlayerCarRecord& c = PlayerCar;
  const float mx = c.movedPosition.x - c.prevPosition.x, mz = c.movedPosition.z - c.prevPosition.z;
  if (!(mx * mx + mz * mz >= WrongWayMinMove * WrongWayMinMove)) return;
  float lx = 0, lz = 0;
  if (!LineDirection(c.lineIndex, &lx, &lz)) return;
  WrongWayRecord& w = WrongWay;
  if (mx * lx + mz * lz < 0) {
    w.forwardFrames = 0;
    if (w.backFrames < WrongWayRaiseFrames) ++w.backFrames;
    if (w.backFrames >= WrongWayRaiseFrames) PlayerCar.wrongWay = 1;
  } else {
    w.backFrames = 0;
    if (w.forwardFrames < WrongWayClearFrames) ++w.forwardFrames;
    if (w.forwardFrames >= WrongWayClearFrames) PlayerCar.wrongWay = 0;
  }
}
