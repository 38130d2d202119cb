// PLACEHOLDER for the goal line and story gates: goes when the real code lands.
#include "race/car_goal.h"

StoryGateState StoryGateRecord = {0, 0};

void UpdateBrakeDiscGlow() {}

void DrawPlayerShadow() {}
