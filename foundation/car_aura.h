// Car aura: twenty glow particles around a car.
#pragma once

#include "platform/math3d.h"

struct CarAura {
  int image = -1;  // "GameData\Graph\Race\Graph_Effect_Aura2.png"
  int type = 0;
  int mode = 0;
};

// Every particle idle; stores type and mode and sets the colours.
void InitCarAura(CarAura* aura, int type, int mode);
// Draws the twenty particles about `position` (spread along axis A, and along
// axis B scaled by `scale`), advances them and starts one.
void DrawCarAura(CarAura* aura, Vec3f position, Vec3f axisA, Vec3f axisB, double scale);
