// Car aura: twenty alpha-blended billboard particles laid along a line across
// a car, each rising and fading over seven advances, one new particle per
// frame, tinted by the aura type.
//
// The race keeps two per car, the showroom two for the shown car. The user
// loads the picture "GameData\Graph\Race\Graph_Effect_Aura2.png" into
// `image`, calls InitCarAura whenever the car or its aura changes and
// DrawCarAura once per frame while the car is shown. The type may come from a
// peer: any value is safe (unknown types draw black).
#pragma once

#include <type_traits>

#include "platform/math3d.h"

constexpr int CarAuraParticleCount = 20;

struct CarAura {
  int image = -1;                         // "GameData\Graph\Race\Graph_Effect_Aura2.png"
  int state[CarAuraParticleCount] = {};   // 0 idle, 1 fading in, 2 fading out, 3 faded (still rising)
  int alpha[CarAuraParticleCount] = {};   // blend factor (the kit clamps it to 0..255)
  int rise[CarAuraParticleCount] = {};    // world units before scaling
  int type = 0;
  int mode = 0;                           // 1: the glow turns to the bright colour while a particle is bright
  float current[3] = {};                  // red, green, blue 0..255: the colour drawn, shared by all particles
  float base[3] = {};
  float bright[3] = {};
};

static_assert(std::is_trivially_copyable_v<CarAura>);

// Every particle idle (alpha 0, rise 0); stores type and mode; base and
// bright colours by type (1 (120, 120, 150), 2 (250, 0, 0), 3 (0, 200, 0),
// 4 (0, 0, 150), 5 (110, 110, 255), 6 (150, 0, 200), 8 (150, 150, 0),
// 9 (150, 0, 0) bright (0, 0, 0), any other black); the current colour is the
// base colour. The image slot is kept.
void InitCarAura(CarAura* aura, int type, int mode);
// Draws the twenty particles about `position`: particle i at
// position + axisA x (10i - 100) + axisB x scale x (6i - 60), raised by its
// rise x scale, a billboard scale x 100 units wide, alpha blended with its
// alpha; advances them; then starts one idle particle picked with
// GetRandomUpTo(19) (after 32 busy picks the first idle one, or none).
void DrawCarAura(CarAura* aura, Vec3f position, Vec3f axisA, Vec3f axisB, double scale);
