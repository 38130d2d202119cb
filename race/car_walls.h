// Wall, rival and gutter collision of the player's car: steps of
// UpdateCarDynamics (race/car_steering.h).
//
// The car's capsule runs from position + facing x capsuleRear to position +
// facing x capsuleFront with radius capsuleRadius. Walls are frame 1 of the
// course collision model, with unit normals pointing towards the road; every
// triangle the capsule touches is one hit, handled in the kit's order
// (ascending triangle number): each costs speed by the angle between its
// normal and the travel direction (acos of a clamped cosine, so rounding
// never gives NaN) and pushes the car out by its own share, less what the
// frame's earlier hits already pushed it along that normal (so the triangles
// of one flat wall push once between them; a single hit pushes in full).
//
// The hit sound gates wallHitNow ("the sound is not playing"): the
// simulation counts the sound's playing time in frames itself
// (hitSoundFrames, from HitSoundLengthFrames taken once at load), so the
// word is the same whether or not a mixer plays, and the same in a playback.
// A hit that starts the sound sets PlayerCar.hitSoundRequest for the race
// sounds to play; the simulation itself plays nothing.
#pragma once

// Capsule against the walls: push-out, speed loss by impact angle (unless the
// penalty test spares the car), wall-contact timer, and the acceleration
// table for the next frame.
void CollideWithWalls();
// Capsule against frame 22 of the opponent's body model (refreshed after
// each query): the slower car is pushed out, unless the car touched a wall in
// the previous frame.
void CollideWithRival();
// The opponent's body and hull posed where a round placed it and the hull's
// frame 22 refreshed,
// so the first rival query of a round never sees where the last round ended.
// Called once the opponent is on the grid.
void PlaceRivalHull();
// Courses 8 and 9: the front wheels in the gutter (course 8) or on the strip
// (course 9, which brakes a slow car).
void CheckGutter();

// Once per frame, at the start of the car step: one frame of the hit sound's
// playing time passes, and last frame's request is done.
void StepHitSoundClock();

// The hit sound's length in whole frames (rounded up), 0 when it has none.
extern int HitSoundLengthFrames;
// Takes the hit sound's length once the race's sounds are loaded.
void SetHitSoundLength(int lengthMs);

// True while rival 20's special action runs (the player then drives through
// it).
bool RivalActionRunning();

// The impact angle in degrees between a unit normal and a direction: acos of
// their dot product clamped to -1..1.
double ImpactAngleDegrees(double dot);
