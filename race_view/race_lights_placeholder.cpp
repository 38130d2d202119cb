// PLACEHOLDER for the race lights: goes when the real code lands.
#include "race_view/race_lights.h"

RaceLightRecord RaceLights[3];
