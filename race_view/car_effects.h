// Car effects (turbo fire, tyre smoke, skid marks) of both cars and the lamp
// glow post effects of the main view and the mirror.
#pragma once

#include <cstdint>

#include "platform/math3d.h"

struct CarEffectsRecord {
  int flameModel = -1;  // -1 when the car has none
  int flameFrames = 0;
  int16_t flameState = 0;
  Vec3f flamePosition{};
  float flameOffset = 10;  // 10 = at rest
  int afterfireSoundRequest = 0;
  int smokeImage = -1;
  int skidImage = -1;
};

// 0 the player's car, 1 the opponent's.
extern CarEffectsRecord CarEffects[2];

// Deletes the previous flame model, loads the car's flame model (or -1) and
// the smoke and skid pictures.
void LoadTurboFire(CarEffectsRecord* effects, int carId, int completeAero);
// The effect state for a round.
void ResetCarEffects(CarEffectsRecord* effects);

// Tyre smoke and skid marks of one car, once per race frame at 3D level 2:
// the car's drift states, gutter side word, the race camera's eye, its four
// wheel centres (front-left, front-right, rear-left, rear-right), its
// steering amounts and limit and its shown speed in km/h.
void UpdateCarTrails(CarEffectsRecord* effects, int driftLeft, int driftRight, int gutterSide, Vec3f eye,
                     const Vec3f wheels[4], double steerLeft, double steerRight, double steerLimit,
                     double shownSpeed);
// The car's skid marks and tyre smoke as seen from `eye` (3D level 2).
void DrawSkidMarks(CarEffectsRecord* effects, Vec3f eye);
void DrawCarSmoke(CarEffectsRecord* effects, Vec3f eye);

struct PostEffectRecord {
  int width = 0, height = 0;
  int glowTarget = -1, glowSmall = -1, glowBlur = -1;
};

// 0 the main view, 1 the mirror.
extern PostEffectRecord PostEffects[2];

// The three render targets at quality 2 (the previous ones are deleted
// first); -1 otherwise.
void CreatePostEffectScreens(PostEffectRecord* effect, float width, float height, int quality);
// Deletes the three render targets (-1 after).
void ReleasePostEffectScreens(PostEffectRecord* effect);
// The lamp glow of one view: the lit lamp meshes of the cars drawn with this
// camera (the opponent's unless `leaveOutOpponent`), shrunk, blurred and added
// twice onto `returnTarget`, which is the draw target afterwards. Nothing is
// drawn without the effect's render targets.
void DrawLampGlow(PostEffectRecord* effect, Vec3f eye, Vec3f at, Vec3f up, float nearClip, float farClip,
                  float fov, int leaveOutOpponent, int returnTarget);
