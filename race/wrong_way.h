// Wrong-way detection: whether the player's car is driving back along the
// course against its driving line.
//
// Every racing frame the car's move (from `prevPosition` to `movedPosition`)
// is compared with the direction of the course line at the car's nearest line
// point (`PlayerCar.lineIndex` to the next point, in x and z). A move of at
// least `WrongWayMinMove` against that direction counts a frame backwards and
// clears the frames counted forwards; one along it does the opposite; a
// smaller move (the car stands or crawls) counts nothing. After
// `WrongWayRaiseFrames` frames backwards `PlayerCar.wrongWay` is 1; after
// `WrongWayClearFrames` frames forwards it is 0 again. The move is compared,
// not the car's facing, so a car reversing the right way round is warned and
// a spun car sliding on forwards is not.
//
// Deterministic: it reads only the simulation's own words, so a recorded race
// and its playback raise and clear it on the same frames.
//
// Lifetime: WrongWay is per round (ResetWrongWay at the round reset).
#pragma once

#include <type_traits>

constexpr int WrongWayRaiseFrames = 120;  // two seconds at 60 frames per second
constexpr int WrongWayClearFrames = 30;
constexpr float WrongWayMinMove = 0.5f;   // world units a frame, about 4 km/h

struct WrongWayRecord {
  int backFrames;     // frames moved against the line since the last move along it
  int forwardFrames;  // frames moved along the line since the last move against it
};

static_assert(std::is_trivially_copyable_v<WrongWayRecord>);

extern WrongWayRecord WrongWay;

// Clears the detector and `PlayerCar.wrongWay` at the start of a round.
void ResetWrongWay();

// One frame of the detector, after the car has moved. Runs while the race is
// on (phase racing, result undecided); otherwise it leaves the flag as it is.
void StepWrongWay();
