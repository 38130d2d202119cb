// The intro cut-scene cameras: eight scripted camera moves along a driving
// line (or at fixed places of one course) that can carry the start
// sequence's intro instead of its own shots, and that move its startState on
// to 3 when they end.
//
// Safety: a move reads the line's points relative to a base point (from 155
// points before it to 150 after); every index is clamped to the line's
// 0..14399, so no base point can read outside the arrays. A type outside 1..8
// changes nothing (the start sequence refuses such a type before it calls).
//
// Lifetime: CutSceneCamera is reset with the start sequence at every round;
// it holds the move's state between frames. Pure logic: nothing here draws.
#pragma once

#include <type_traits>

#include "platform/math3d.h"
#include "race/driving_line.h"

constexpr int CutSceneTypeCount = 8;  // types 1..8

struct CutSceneCameraRecord {
  Vec3f eye;
  Vec3f target;
  Vec3f up;
  Mat4f turnLeft;       // MakeRotationMatrixY(-pi/2)
  Mat4f turnRight;      // MakeRotationMatrixY(+pi/2)
  double shotParams[5]; // s1..s5, the values the type's shots animate
};

static_assert(std::is_trivially_copyable_v<CutSceneCameraRecord>);

extern CutSceneCameraRecord CutSceneCamera;

// Zeroes the record, up (0, 1, 0), makes the two turns and, for type 1..8,
// the type's starting shotParams (another type leaves them 0).
void ResetCutSceneCamera(int type);

// One step of the type's current shot, chosen by *startState (which it moves
// on, to 3 at the end), along `path` from point `basePoint`; then copies the
// record's eye, target and up to the outputs. A type outside 1..8 or a null
// path changes nothing but the copy.
void StepCutSceneCamera(int type, const DrivingLine* path, int basePoint, int* startState, Vec3f* eye,
                        Vec3f* target, Vec3f* up);
