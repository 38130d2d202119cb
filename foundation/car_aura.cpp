/*
 * Gives a car twenty glow particles that rise and fade, with a colour taken from the aura type.
 * InitCarAura sets every particle idle and derives three colours: base, bright and the current
 * drawing colour. Each DrawCarAura call draws every particle with its alpha and rise from before
 * this frame. It then advances each particle's state and finally starts one idle particle. The
 * current colour is a single value shared by all twenty particles, so a change made while handling
 * one particle carries over to the particles drawn after it. InitCarAura must run before the first
 * draw.
 */
#include "foundation/car_aura.h"

#include "platform/kit.h"

namespace {

// Random picks before the spawn falls back to a scan: at most seven of the
// twenty particles are ever busy, so the scan is reached only by a broken
// state (or a random source that keeps naming busy particles).
constexpr int kSpawnPicks = 32;

void SetColour(float out[3], float r, float g, float b) {
  out[0] = r;
  out[1] = g;
  out[2] = b;
}

void CopyColour(float out[3], const float in[3]) { SetColour(out, in[0], in[1], in[2]); }

}  // namespace

void InitCarAura(CarAura* aura, int type, int mode) {
  for (int i = 0; i < CarAuraParticleCount; ++i) {
    aura->state[i] = 0;
    aura->alpha[i] = 0;
    aura->rise[i] = 0;
  }
  aura->type = type;
  aura->mode = mode;
  float r = 0, g = 0, b = 0;
  // Channels on a 0..255 brightness scale; types 0, 7 and any other unlisted type give black (0,
  // 0, 0).
  switch (type) {
    case 1: r = 120, g = 120, b = 150; break;
    case 2: r = 250; break;
    case 3: g = 200; break;
    case 4: b = 150; break;
    case 5: r = 110, g = 110, b = 255; break;
    case 6: r = 150, b = 200; break;
    case 8: r = 150, g = 150; break;
    case 9: r = 150; break;
    default: break;
  }
  SetColour(aura->base, r, g, b);
  // Type 9 has a black bright colour, so in mode 1 its glowing particles turn dark; every other
  // type keeps bright equal to base.
  if (type == 9) {
    SetColour(aura->bright, 0, 0, 0);
  } else {
    CopyColour(aura->bright, aura->base);
  }
  CopyColour(aura->current, aura->base);
}

void DrawCarAura(CarAura* aura, Vec3f position, Vec3f axisA, Vec3f axisB, double scale) {
  const float s = static_cast<float>(scale);
  for (int i = 0; i < CarAuraParticleCount; ++i) {
    // Particle i sits at -100 + 10i along axis A (unscaled) and at (6i - 60) times scale along
    // axis B; for example i = 0 gives -100 and -60·s, and i = 19 gives 90 and 54·s.
    const float along = static_cast<float>(10 * i - 100);
    const float across = s * static_cast<float>(6 * i - 60);
    Vec3f q = AddVectors(AddVectors(position, ScaleVector(axisA, along)), ScaleVector(axisB, across));
    q.y += static_cast<float>(aura->rise[i]) * s;
    SetDrawBrightness(static_cast<int>(aura->current[0]), static_cast<int>(aura->current[1]),
                      static_cast<int>(aura->current[2]));
    SetDrawBlend(BlendAlpha, aura->alpha[i]);
    DrawImageBillboard(q, 0.5f, 0.5f, static_cast<float>(scale * 100), 0.0f, aura->image, 1, 0);
    SetDrawBlend(BlendNone, 255);
    SetDrawBrightness(255, 255, 255);

    // An idle particle also resets the shared colour to base, which ends a bright stretch begun by
    // an earlier particle.
    if (aura->state[i] <= 0) {
      aura->alpha[i] = 0;
      aura->rise[i] = 0;
      CopyColour(aura->current, aura->base);
      continue;
    }
    // Alpha climbs 0, 100, 200, 300; the next frame clamps it to 255 and moves to state 2, which
    // in the same call drops it to 205, then 155, 105 and so on.
    if (aura->state[i] == 1) {
      if (aura->alpha[i] < 255) {
        aura->alpha[i] += 100;
      } else {
        aura->alpha[i] = 255;
        aura->state[i] = 2;
      }
    }
    if (aura->state[i] == 2) {
      if (aura->alpha[i] > 0) {
        aura->alpha[i] -= 50;
      } else {
        aura->alpha[i] = 0;
        aura->state[i] = 3;
      }
    }
    // Rise grows by 10 per frame, so a spawned particle goes idle on its seventh frame, when rise
    // has reached 60.
    if (aura->rise[i] < 60) {
      aura->rise[i] += 10;
    } else {
      aura->state[i] = 0;
    }
    // In mode 1, a particle brighter than 100 switches the shared colour to bright for the
    // particles drawn after it.
    if (aura->mode == 1 && aura->alpha[i] > 100) CopyColour(aura->current, aura->bright);
  }
  for (int pick = 0; pick < kSpawnPicks; ++pick) {
    // The range check keeps any pick outside 0..19 from indexing the arrays.
    const int i = GetRandomUpTo(CarAuraParticleCount - 1);
    if (i >= 0 && i < CarAuraParticleCount && aura->state[i] == 0) {
      aura->state[i] = 1;
      return;
    }
  }
  for (int i = 0; i < CarAuraParticleCount; ++i) {
    if (aura->state[i] == 0) {
      aura->state[i] = 1;
      return;
    }
  }
}
