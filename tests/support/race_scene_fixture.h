// Packs for the race scene tests: the race fixture's course 0 and car 0
// (tests/support/race_fixture.h) with what the scene draws:
// - the race shaders of data/shaders (pack 1, by their bare names);
// - the seven skies, each a box seen from inside in one emissive colour,
//   its only object named after the file ("BeginnerSky1", ...);
// - a near model that is the course's road and walls (the collision model's
//   geometry, grey);
// - a far model with a magenta wall 2400 units behind the grid of direction
//   0 (frame 0) and two small frames 1 and 2 (course 13 has the same near
//   and far models);
// - car 0's body: 36 frames, the painted shell (material 1, red) in frame 23,
//   the hull boxes of frames 4 and 22 hidden.
#pragma once

#include <string>

#include "platform/math3d.h"
#include "tests/support/pack_builder.h"

// Emissive colours of the skies (0..1), by sky file bare name without ".mqo".
ColorF RaceSceneSkyColour(const std::string& sky);
// The paint colour of the body's shell (material 1).
constexpr ColorF RaceScenePaint{0.85f, 0.1f, 0.1f, 1.0f};
// The far model's wall behind the grid.
constexpr ColorF RaceSceneWall{1.0f, 0.0f, 1.0f, 1.0f};

PackFiles RaceSceneImageFiles();  // the race fixture's pictures and lines, and the shaders
PackFiles RaceSceneModelFiles();  // stage (with the near and far models above), skies, car 0

// Writes the three packs into `dir`.
void WriteRaceScenePacks(const std::string& dir);
