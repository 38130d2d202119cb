// Car aura: twenty glow particles around a car.
#pragma once

struct CarAura {
  int image = -1;  // "GameData\Graph\Race\Graph_Effect_Aura2.png"
  int type = 0;
  int mode = 0;
};

// Every particle idle; stores type and mode and sets the colours.
void InitCarAura(CarAura* aura, int type, int mode);
