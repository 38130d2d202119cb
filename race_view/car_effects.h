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
