// PLACEHOLDER for the car effects: goes when the real code lands. Loads the
// two effect pictures and makes the glow render targets (without deleting the
// previous ones), so the per-round releases have something to release.
#include "foundation/resource_pack.h"
#include "platform/kit.h"
#include "race_view/car_effects.h"

CarEffectsRecord CarEffects[2];
PostEffectRecord PostEffects[2];

void LoadTurboFire(CarEffectsRecord* effects, int, int) {
  DeleteModel(effects->flameModel);
  effects->flameModel = -1;
  effects->smokeImage = LoadPackImage("GameData\\Graph\\Race\\Graph_Effect_Aura2.png", &effects->smokeImage);
  effects->skidImage = LoadPackImage("GameData\\Graph\\Race\\Graph_Effect_Squeal.png", &effects->skidImage);
}

void ResetCarEffects(CarEffectsRecord* effects) {
  effects->flameFrames = 0;
  effects->flameState = 0;
  effects->flameOffset = 10;
  effects->afterfireSoundRequest = 0;
}

void CreatePostEffectScreens(PostEffectRecord* effect, float width, float height, int quality) {
  effect->width = static_cast<int>(width);
  effect->height = static_cast<int>(height);
  if (quality != 2) {
    effect->glowTarget = effect->glowSmall = effect->glowBlur = -1;
    return;
  }
  effect->glowTarget = CreateRenderTargetImage(effect->width, effect->height, 0);
  effect->glowSmall = CreateRenderTargetImage(effect->width / 8, effect->height / 8, 0);
  effect->glowBlur = CreateRenderTargetImage(effect->width / 8, effect->height / 8, 0);
}

void ReleasePostEffectScreens(PostEffectRecord* effect) {
  for (int* target : {&effect->glowTarget, &effect->glowSmall, &effect->glowBlur}) {
    if (*target != -1) DeleteHandle(*target);
    *target = -1;
  }
}
