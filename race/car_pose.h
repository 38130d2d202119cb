// The cars' poses as the race leaves them for the drawing.
//
// The car steps write these words where they turn and move a car: the
// body's position and turn, each wheel's turn and centre. They touch no
// model: the drawing poses the body and wheel models from them at the head
// of its frame (PoseRaceCars, race_view/race_scene.h). The rival's collision
// hull is a model of the race's own, placed by the race (PlaceRivalHull,
// race/car_walls.h). Nothing of the simulation reads these words.
//
// Lifetime: per race, not reset between rounds (a model keeps its pose until
// the car steps pose it again).
#pragma once

#include <type_traits>

#include "platform/math3d.h"

struct CarPoseRecord {
  Vec3f bodyPosition;
  // The body's rotation about x (pitch), z (roll) and y (heading), in the
  // order the body matrix takes them.
  float bodyPitch, bodyRoll, bodyHeading;
  Vec3f wheelTurn[4];    // spin about x, heading about y; front-left, front-right, rear-left, rear-right
  Vec3f wheelCentre[4];  // the same order
};

static_assert(std::is_trivially_copyable_v<CarPoseRecord>);

// 0 the player's car, 1 the opponent's.
extern CarPoseRecord CarPoses[2];

// The body's world matrix: S x RotX(pitch) x RotZ(roll) x RotY(heading) x
// T(position), with the body model's scale.
Mat4f CarBodyMatrix(Vec3f scale, const CarPoseRecord& pose);
