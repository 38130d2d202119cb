// Goal line, story gates, mileage and car details of the player's car.
#pragma once

// The story gates' flag and count; the race drivers clear them before a
// story race.
struct StoryGateState {
  int flag;
  int count;
};

extern StoryGateState StoryGateRecord;
// Called by the scene drawing: the brake discs glow while braking (material
// 2 of each wheel model).
void UpdateBrakeDiscGlow();
// Called by the scene drawing: places and draws the shadow model.
void DrawPlayerShadow();
