/*
 * Runs one frame of a car's afterfire state machine: Idle, Armed, Fire, Burning, Fading, then Idle
 * again. It first clears the previous frame's sound request and copies the car pose that the flame
 * is drawn with.
 */
#include "race/afterfire.h"

AfterfireRecord Afterfires[2];

namespace {

constexpr double kAfterfireEngineSpeed = 2.6;
constexpr float kFlameStep = 3.0f;
constexpr float kFlameEndOffset = -10.0f;
constexpr int kBurnFrames = 5;

}  // namespace

void ResetAfterfire(AfterfireRecord* fire) { *fire = AfterfireRecord{}; }

void UpdateAfterfire(AfterfireRecord* fire, Vec3f position, Vec3f forward, double rotationX, double rotationY,
                     int accelHeld, double engineSpeed) {
  AfterfireRecord& f = *fire;
  // The last frame's sounds have played its request.
  f.soundRequest = 0;
  // 1.
  f.flamePosition = position;
  f.flameForward = forward;
  f.flameTurnX = static_cast<float>(rotationX);
  f.flameTurnY = static_cast<float>(rotationY);
  // 2, 3: armed while the accelerator is down at speed, fired on its release.
  const bool revving = engineSpeed >= kAfterfireEngineSpeed;
  if (accelHeld != 0 && revving && f.flameState != FlameBurning) f.flameState = FlameArmed;
  if (accelHeld == 0 && revving && f.flameState == FlameArmed && f.flameFrames == 0) f.flameState = FlameFire;
  // 4.
  if (f.flameState == FlameFire) {
    f.flameOffset = FlameRestOffset;
    f.flameState = FlameBurning;
    f.soundRequest = 1;
  }
  // 5.
  if (f.flameState == FlameBurning) {
    ++f.flameFrames;
    // Trace of a burst: in the fire frame the offset is 10, this step takes it to 7 and step 6 to
    // 4; later frames go 1, -2, -5, -8. In the fifth frame the state turns Fading, and in the
    // sixth step 6 reaches -11, which is at or below -10, so the flame is put back at rest.
    if (f.flameOffset >= FlameRestOffset) f.flameOffset -= kFlameStep;
    if (f.flameFrames >= kBurnFrames) {
      f.flameFrames = 0;
      f.flameState = FlameFading;
    }
  }
  // 6.
  if (f.flameOffset < FlameRestOffset) {
    f.flameOffset -= kFlameStep;
    if (f.flameOffset <= kFlameEndOffset) {
      f.flameOffset = FlameRestOffset;
      f.flameState = FlameIdle;
    }
  }
}
