// Steering dynamics of the player's car and the order of the simulation steps.
//
// The steering amounts (steerLeft, steerRight) build up at steerRate towards
// the input's target (input / 800), limited by a speed-dependent steerLimit
// (driftSteerLimit x driftSteerScale while drifting); each frame the travel
// direction turns by amount x pi / divisor, the divisor being the car's
// steering base plus an offset by drift state. The body's facing is the
// travel direction turned further by the slip.
//
// UpdateCarDynamics then runs the other steps in this fixed order: ground
// follow, gutter (courses 8 and 9), slip, stop, paint shade (daytime, every
// third frame phase), story gates (every fourth), line progress, rival
// collision and capture, walls, attitude, pitch, move, goal line, mileage
// and wear.
#pragma once

// One frame (called by UpdatePlayerCar in every race phase).
void UpdateCarDynamics();

// The steering limit at shown speed v (km/h) and the drift limit base b:
// v < 60: 1.5 and 1.5 + 0.1f; 60..80: (1.8 - v / 100) x 1.25; 80..100:
// 100 / v; 100..200: (200 - v) / 200 + 0.5; above 200: 0.5 and 0.6f; from
// 60 on b = limit + 0.1f (the single-precision constants widened).
void SteerLimitForSpeed(double v, double* steerLimit, double* driftBase);

// The frame phase (0..59) the periodic steps key on: the frame pacer's frame
// index, or in a playback the recorded one, so a replay runs them on the
// same frames.
int CarFramePhase();

// Test hook: when set, called with the name of each step UpdateCarDynamics
// runs, in order ("FollowGround", "CheckGutter", ...). Null in the game.
extern void (*CarStepTrace)(const char* step);
