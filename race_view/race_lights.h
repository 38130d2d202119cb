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
  float range = 0.0f;
  float attenuation[3] = {0.0f, 0.0f, 0.0f};  // constant, linear, quadratic
  float outerAngle = 0.0f, innerAngle = 0.0f; // spot cone, radians
};

extern RaceLightRecord RaceLights[3];

// The headlights' range (6000 at 3D level 0, 34000 at levels 1 and 2,
// doubled on course 13).
extern float HeadlightRange;

// The opponent headlight's own words, set with the light: the special rivals
// fade the light by moving its first attenuation value between its start
// value and 20 (the rival visibility step).
struct OpponentHeadlightWords {
  float rangeFactor = 10.0f;                  // range = factor x HeadlightRange while fading
  float attenuation[3] = {0.2f, 0.0f, 0.000006f};
  float attenuationStart = 0.2f;              // the first value as set up
};

extern OpponentHeadlightWords OpponentHeadlight;
