// Ground follow, line progress, attitude, movement and wheels of the player's
// car: steps of UpdateCarDynamics (race/car_steering.h).
//
// Ground: a vertical probe at the front-right probe point finds the road
// (frame 0 of the course collision model); the travel direction is laid
// along the ground (normal x left side vector, normalised) and the car held
// at rideHeight + 6 above it. A car without ground sinks before the start
// and is put back to its last safe position after 120 frames.
//
// Line progress: the nearest CourseLine point in a window of 30 points
// around the last one (the window's first point only seeds the search; of
// equal distances the later point wins) and the lead in metres over the
// opponent.
#pragma once

#include "platform/math3d.h"

void FollowGround();
void UpdateLineProgress();
// Yaw (at most a quarter turn per frame), brake and shift pitch, roll,
// gutter tilt and bump, wheel turns (CarPoses[0]), front-wheel steer angle,
// wheel spin.
void UpdateAttitude();
// pitchA and pitchB from the facing before and after the bump, and the
// pitch factor of the acceleration table (1.0 nose down, else 0.8).
void UpdatePitchAngles();
// Moves the car by `velocity` (travelDir x speed), runs both cars' turbo
// fire, places the wheels and probe points and leaves the body's pose
// (CarPoses[0], race/car_pose.h).
void MoveCarAndWheels(Vec3f velocity);

// The nearest point of `positions` to `p` in the window [lineIndex - 15,
// lineIndex + 15) clipped to 0..count: the window's first point only seeds
// the comparison, ties go to the later point; `lineIndex` when the first
// point is the nearest.
int NearestLinePoint(const Vec3f* positions, int count, int lineIndex, Vec3f p);

// The lead in metres from the two line indices, or 0 when the line has no
// usable point.
double LeadMetres(int playerIndex, int opponentIndex, double lineStart, double lineCount, double courseLength);
