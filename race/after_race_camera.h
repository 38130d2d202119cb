// The after-race camera: after a won race (in time attack after any result,
// never after a retire) a placement per course and direction that frames the
// car crossing the goal, most with a slight roll about the finish direction,
// some from a fixed roadside point that slides along with the car.
//
// Order: ResetAfterRaceCamera at every ResetRaceCamera; then, in every frame
// the race camera hands over, BeginAfterRaceCamera (which latches the finish
// direction D, the fixed point P, the car's position F0 and shown speed V in
// the first such frame only) and UpdateAfterRaceCamera. A course outside
// 0..13 reads no table row: it gets the fallback placement.
//
// Lifetime: per round. Pure logic; the race camera sets the kit camera.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/math3d.h"

struct AfterRaceCameraRecord {
  Vec3f eye, target, up;  // the camera of this frame
  Vec3f finishDirection;  // D, from the FinishCameraTable (not always of unit length)
  Vec3f leftOfFinish;     // L: D turned by -pi/2 about the vertical axis
  Vec3f rightOfFinish;    // Rt: D turned by +pi/2
  Mat4f turnLeft;         // MakeRotationMatrixY(-pi/2)
  Mat4f turnRight;        // MakeRotationMatrixY(+pi/2)
  Vec3f baseUp;           // (0, 1, 0)
  Vec3f fixedPoint;       // P, from the FinishCameraTable
  Vec3f finishPoint;      // F0: the car's position in the first after-race frame
  double chaseOffset;     // d: the race camera's chase offset (negative: behind the car)
  double finishSpeed;     // V: the shown speed (km/h) in the first after-race frame
  int course;             // 0..13
  int direction;          // 0 or 1
  uint8_t basisFixed;     // 1 once the first after-race frame has been handled
};

static_assert(std::is_trivially_copyable_v<AfterRaceCameraRecord>);

extern AfterRaceCameraRecord AfterRaceCamera;

// One row of the FinishCameraTable: the finish direction and the fixed
// camera point (zero where the placement uses none).
struct FinishCameraRow {
  Vec3f direction;
  Vec3f fixedPoint;
};

constexpr int FinishCameraRowCount = 28;  // row = course x 2 + direction
extern const FinishCameraRow FinishCameraTable[FinishCameraRowCount];

// Per round (from ResetRaceCamera): clears the record, stores course,
// direction and the chase offset d, makes the two turns.
void ResetAfterRaceCamera(int course, int direction, double chaseOffset);
// The first after-race frame fixes D, P, L, Rt, F0 and V (later calls do
// nothing): the car's position and shown speed.
void BeginAfterRaceCamera(Vec3f carPosition, double shownSpeed);
// Writes eye, target and up for this frame and sets basisFixed.
void UpdateAfterRaceCamera(Vec3f carPosition, double shownSpeed);
