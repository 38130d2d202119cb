// The afterfire (turbo fire) of both cars: when a burst fires and where its
// flame sits, as the race decides it.
//
// The player's car step runs one frame of each car's state machine
// (UpdateAfterfire, from MoveCarAndWheels); the drawing poses and draws the
// flame model from what it left (PoseTurboFire, DrawTurboFire in
// race_view/car_effects.h) and the race sounds play the burst's sound in the
// frame it fires (soundRequest). Nothing of the simulation reads these
// records. Per round: ResetAfterfire.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/math3d.h"

enum FlameState : int16_t {
  FlameIdle = 0,
  FlameArmed = 1,
  FlameFire = 2,
  FlameBurning = 3,
  FlameFading = 4,
};

// A flameOffset of this value is the flame at rest (not drawn).
constexpr float FlameRestOffset = 10.0f;

struct AfterfireRecord {
  int flameFrames = 0;  // frames of the current burst
  int16_t flameState = FlameIdle;
  Vec3f flamePosition{};                // the car position of the last step
  Vec3f flameForward{};                 // the car's forward vector of the last step
  float flameOffset = FlameRestOffset;  // along the forward vector
  float flameTurnX = 0, flameTurnY = 0;  // the flame's rotation about x and y
  int soundRequest = 0;  // 1 in the frame a burst fires (the race sounds play it)
};

static_assert(std::is_trivially_copyable_v<AfterfireRecord>);

// 0 the player's car, 1 the opponent's.
extern AfterfireRecord Afterfires[2];

// The state for a round: flame at rest, no burst, no request.
void ResetAfterfire(AfterfireRecord* fire);
// One frame of the state machine: the car position and forward vector, the
// flame's rotation about x and y (the body's pitch and yaw + pi), whether the
// accelerator is held and the engine speed (the eased rev-needle angle in
// radians). Armed while the accelerator is down at an engine speed of 2.6 or
// more, fired on its release; a burst sits at offsets 4, 1, -2, -5, -8 and
// rests in the sixth frame. A request of the last frame ends here.
void UpdateAfterfire(AfterfireRecord* fire, Vec3f position, Vec3f forward, double rotationX, double rotationY,
                     int accelHeld, double engineSpeed);
