// The race lights (night light, the player's and the opponent's headlights)
// and the cube maps of the body reflections.
#pragma once

#include <cstdint>

constexpr int RaceLightNight = 0;
constexpr int RaceLightPlayer = 1;
constexpr int RaceLightOpponent = 2;

struct RaceLightRecord {
  int handle = -1;  // the kit's light handle
  uint8_t on = 0;   // 1 = the light is in use
};

extern RaceLightRecord RaceLights[3];
