// The race scene: everything a race frame puts on the screen before and
// around the HUD.
//
// DrawRaceFrame draws the rear-view mirror into the mirror image (with its
// lamp glow and rival 22's red box), the 3D scene into the scene image (cube
// map reflections, race shaders, camera, sky, far and near course, rival
// 14's red line, both cars with their paint passes, flames, skid marks,
// shadows, smoke, auras, headlights) with its lamp glow, then composes the
// back buffer: the scene image with the brightness fade and rival 22's tint
// (sepia in the extra round), the red and black overlays, the HUD and the
// credits. The race steps the scene brightness after it (StepRaceClosing,
// race/race_frame.h).
//
// The logic the simulation reads (start sequence, rival visibility,
// character actions, rival 22's capture drain, the scene brightness) runs in the race frame's own
// steps (race/race_frame.h); the scene only draws. While a result page shows,
// the scene image is not redrawn and keeps the last race picture.
//
// State owned here: the paint mesh lists of both cars.
#pragma once

#include <cstdint>
#include <type_traits>

// The meshes a car's paint pass drew (with the reflection shader), which its
// next rest pass hides. They belong to one body model: a list recorded for
// another model handle counts as empty.
struct PaintMeshSlotsRecord {
  static constexpr int Capacity = 256;
  int model = -1;  // the body model the list belongs to
  int count = 0;
  int mesh[Capacity] = {};
};

static_assert(std::is_trivially_copyable_v<PaintMeshSlotsRecord>);

// 0 the player's body, 1 the opponent's. Per race (by their model).
extern PaintMeshSlotsRecord PaintMeshSlots[2];

// Paint materials of a car body: 1 always, 3 with one or two extra paints,
// 4 with two.
constexpr int PaintMaterial1 = 1;
constexpr int PaintMaterial2 = 3;
constexpr int PaintMaterial3 = 4;

// Draws one race frame; the HUD inside it runs the result pages.
void DrawRaceFrame();
// The head of the frame's drawing: both cars' body and wheel models posed
// from the poses the car steps left (race/car_pose.h), the flame of each car
// with turbo fire from its afterfire (race/afterfire.h), and each shadow
// under its car. Nothing else poses these models during a race.
void PoseRaceCars();
// The rear-view mirror into the mirror image. True when it was drawn this
// frame (not after the result; at 3D level 0 only on even pacer frames).
bool DrawMirrorView();
// The 3D scene into the scene image (while no result page shows).
void DrawRaceScene();
// The body passes around the reflection shader: restOnly 0 draws the paint
// meshes (materials 1, 3 and 4 by the extra paint count) and records them;
// restOnly 1 draws the whole body with the recorded meshes hidden.
void DrawPlayerBody(int restOnly);
void DrawOpponentBody(int restOnly);
// Rival 14's red line as the race's action step left it (CharaActionState,
// race/chara_action.h): nothing unless the step showed it this frame; else
// 150 quads along the rival's line from its point on, 10 units below the
// line and 10 units wide, red with the step's alpha, drawn semi-transparent
// with the depth test and depth writes on (both off again after it).
void DrawCharaActionRedLine();
// At night with real headlights: user shaders on, pair A while racing
// (start state 3 or more, no finish view, not a playback), else pair B.
// Nothing by day or without the option.
void SelectRaceShaders();
