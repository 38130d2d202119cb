// Drift start, boost gauge and effective top speeds of the player's car.
//
// Drift states (driftLeft, driftRight): 0 none, 1 drift, 2 switch (a drift
// started towards one side while the other side's drift ran), 3 deepened (a
// second start in the same direction during state 1). A drift is asked for by
// steering, tapping the brake without the accelerator, and pressing the
// accelerator (brake released) within the next 14 frames, once the race time
// is past 600 ms. How the steering behaves in each state, and how a drift
// ends, is the dynamics step (race/car_steering.h).
//
// The drift boost (boostGauge) and the catch-up boost against the opponent
// (catchUp) are both 0..0.01; the larger raises every gear's top speed by up
// to 20 km/h.
#pragma once

// One frame, only while racing without a rolling start (called by
// UpdatePlayerCar after the engine, before the dynamics step): ground kind,
// drift windows and starts, counters, latch, boost gain and wall drain,
// catch-up, effective top speeds, top shown speed, rev-zone score.
void UpdateDriftAndBoost();

// The gauge after one drift frame's gain (before the wall drain and clamp),
// the terms added one after another: early window (drift frames 20..60, or
// switch frames 20..60 in state 2) or main window by drive type and slip
// angle, divided by E = 6 - bodyLevel and P = driftPeak (taken as at least
// 1); nothing after 180 frames, nothing for a slip angle of exactly 0.45.
double GainDriftBoost(double gauge, bool earlyWindow, int driftFrames, int driveType, double slipAngle,
                      double height, double boostTrim, int bodyLevel, int driftPeak);

// The catch-up boost: with N = max(-20 - B2, -10), B2 = boostTrim x 100 / 1.5,
// -(0.01 / (120 - B2) x lead) (x 1.5 against level 1) while racing and lead
// < N, else 0, clamped to 0..0.01; 0.01 whatever the lead against level 0.
double CatchUpBoost(int racePhase, double lead, double boostTrim, int opponentLevel);

// What the boosts add to every gear's top speed (km/h): the larger boost x
// 3000 on courses 0..2 and x 2000 on the others, clamped to 0..20.
double BoostSpeedBonus(double boostGauge, double catchUp, int course);
// What the weight adds (km/h): (weight - 1000) / 100000 x 2000, divided by
// 2.9 when positive (1560 kg: +3.86; 700 kg: -6).
double WeightSpeedBonus(double weight);
