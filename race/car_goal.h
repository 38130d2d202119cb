// Goal line, story gates, mileage and car details of the player's car: the
// last steps of UpdateCarDynamics (race/car_steering.h) and two pieces the
// scene drawing calls.
//
// Gates are frames of the course collision model probed by a vertical
// segment from the car's position 100 units down: the goal pair 2 then 3 and
// the halfway pair 4 then 5 in driving order (direction 1 swaps each pair);
// story gates 8, 9, 10, 11 (direction 1: 11, 10, 9, 8). A pair counts when
// its first gate and then its second lie under the car; crossing a pair
// against the driving order counts a backward pass that the next forward
// crossing cancels. Gate frames must be wider than a frame's travel and
// meet without a gap.
#pragma once

#include "platform/math3d.h"

// The story gates' flag and count; the race drivers clear them before a
// story race.
struct StoryGateState {
  int flag;
  int count;
};

extern StoryGateState StoryGateRecord;

// Goal and halfway passes, the checkpoint banner and sound, and FinishRace
// once goalPasses reaches lapsToRun + 1 (every frame from then on), or once
// a network peer has finished.
void CheckGoalLine();
// The story gates of a story race (storyChapter above 0), every fourth frame.
void CheckStoryGates();
// The distance driven while racing: mileageRaw in units / 100, mileage the
// whole number of mileageRaw / 44 (on course 13 that number / 1.153).
void UpdateMileage();
// The driving-load value at shown speed `shownSpeed` (nothing else reads it).
void UpdateWearValue(double shownSpeed);
// Where a paint-shade pass looks from and at, and whether the simulation
// asked for one this frame (it only aims; the drawing renders it).
struct PaintShadeAim {
  int due = 0;
  Vec3f eye{0, 0, 0};
  Vec3f look{0, 0, 0};
};
extern PaintShadeAim PlayerPaintShade;

// The simulation's paint-shade step (daytime, every third frame): aims the
// pass 200 units above the car at the point 5 units ahead along travelDir,
// and stores that point as the race camera's target.
void AimPaintShade();
// Called by the drawing when the simulation aimed a pass this frame: lays the
// roadside shade (frame 3 of the near stage model) over the paint swatches
// into the course's paint-shade targets and puts them on the body as its
// paint textures. Leaves the draw target and camera as it set them.
void RenderPaintShade();
// Called by the scene drawing: the brake discs glow while braking (material
// 2 of each wheel model).
void UpdateBrakeDiscGlow();
// Called by the scene drawing: draws the shadow model where the head of the
// drawing placed it (PoseRaceCars, race_view/race_scene.h).
void DrawPlayerShadow();
