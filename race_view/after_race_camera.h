// The after-race camera: after a won race (in time attack after any result)
// a per-course placement that frames the car crossing the goal.
#pragma once

#include "platform/math3d.h"

struct AfterRaceCameraRecord {
  Vec3f eye, target, up;  // the camera of this frame
};

extern AfterRaceCameraRecord AfterRaceCamera;

// Per round (from ResetRaceCamera): course, direction and the race camera's
// chase offset d (negative: behind the car).
void ResetAfterRaceCamera(int course, int direction, double chaseOffset);
// The first after-race frame fixes the placement's basis (later calls do
// nothing): the car's position and shown speed.
void BeginAfterRaceCamera(Vec3f carPosition, double shownSpeed);
// Writes eye, target and up for this frame.
void UpdateAfterRaceCamera(Vec3f carPosition, double shownSpeed);
