// A small race fixture: course 0 as a closed loop road with its walls, goal
// and halfway gates and driving lines in both directions, and car 0's models
// (nearly empty), in the three packs of a test's working folder.
//
// The loop is a stadium in world units: a right straight at x = 12930 from
// z = -1800 to 1800, a left straight at x = 11130, joined by half circles of
// radius 900; the road is 500 wide at y = -70. Both grid starts of course 0
// lie on the right straight before the goal pair. Direction 0 drives +z on
// the right straight (turning left at the top).
//
// Collision model frames (the stage model is stored at 1/30 of world size):
//   0 road (normals up), 1 walls (normals towards the road), 2/3 goal pair at
//   z -1060..-905 and -905..-750, 4/5 halfway pair on the left straight at
//   z 905..1060 and 750..905, 6 a no-boost patch, 7 empty, 8..11 story gates,
//   12 a gutter strip along the inner edge of the top half circle.
#pragma once

#include <string>
#include <vector>

#include "platform/math3d.h"
#include "tests/support/pack_builder.h"

constexpr float RaceFixtureRoadY = -70.0f;
constexpr float RaceFixtureLineY = -47.0f;  // the car's height over the road on the driving line
constexpr double RaceFixtureLineSpeed = 120.0;  // km/h of every line point

// The loop's centre line in driving order for `direction` as a recorded drive
// at the line's speed: one point per frame of it (30 world units at
// 120 km/h), from beside the grid start, over the race's two laps and 1500
// units on.
std::vector<Vec3f> RaceFixtureCentreLine(int direction);

// The text of a computer-line file of the centre line (14,400 points of 13
// lines, the rest no-data).
std::string RaceFixtureLineFile(int direction);

// An 8-bit mono RIFF WAV of `ms` milliseconds of a quiet tone at 8000 Hz (the
// kit tells the format by its bytes, so it stands under an ".ogg" name).
std::string ToneWav(int ms, int hz);

// The three packs' files.
PackFiles RaceFixtureImageFiles();  // 0001.mvkr: the driving lines, the aura and skid pictures
PackFiles RaceFixtureModelFiles();  // 0002.mvkr: stage, sky, car 0, wheels, flame, shadow
PackFiles RaceFixtureSoundFiles();  // 0003.mvkr: the race sounds as quiet tones (no wall hit)

// Writes "0001.mvkr", "0002.mvkr" and "0003.mvkr" into `dir` (built once per
// test program and copied).
void WriteRaceFixturePacks(const std::string& dir);
