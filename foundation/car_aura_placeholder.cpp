// PLACEHOLDER for the car aura: goes when the real code lands.
#include "foundation/car_aura.h"

void InitCarAura(CarAura* aura, int type, int mode) {
  aura->type = type;
  aura->mode = mode;
}

void DrawCarAura(CarAura*, Vec3f, Vec3f, Vec3f, double) {}
