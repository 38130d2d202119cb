// The player's car simulation: engine and gearbox, and the per-frame entry of
// the whole car step (UpdatePlayerCar runs the drift step, race/car_drift.h,
// and the dynamics step, race/car_steering.h).
//
// The engine is a table model. Every gear has a top shown speed (gearTop,
// km/h) and a few acceleration slots (gearAccel, speed units per frame); the
// slot in use depends on the steering band (straight, moderate, hard) and on
// recent wall contact. Every km/h threshold compares with shownSpeed as it was
// at the start of the frame.
//
// Gear types: 0..4 = 5, 6, 4, 7 or 3 gears (an unknown type counts as 5).
#pragma once

#include <cstdint>

// One frame of the player's car, in every race phase: takes the start at GO
// (StartSequence state 5 -> RacePhase 1, state 6), reads this frame's inputs
// from the replay log (CurrentDriveInputs; only the retire key is read live),
// and runs, in order: retire key, shift lock, gear step, drift speed loss,
// automatic creep, brakes, top-gear factor (all only while racing or on the
// rolling start), the drift step (racing, no rolling start), the dynamics
// step (always), then the lamps and the number plate of the body model.
void UpdatePlayerCar();

// At every round: the gearAccel slots of the car's gear type = their base
// (a float constant widened) less the CarSpec's accelOffset.
void ResetGearAccel();

// The acceleration table of the car's gear type from the tuning levels, the
// offsets, pitchFactor and topGearFactor (the last only for the top gear's
// slots, and only once it has been set above 0). The wall step runs it at its
// end, for the next frame.
void ComputeGearAccel();

// Number of gears of a gear type (5 for an unknown type).
int GearCountOfType(int gearType);

// The steering bands of the drive.
enum SteerBand : int {
  BandStraight = 0,
  BandModerate = 1,
  BandHard = 2,
  BandWall = 3,  // after wall contact
};
// How the drive uses a slot: the whole slot, half of it, the slot / 1.5, or
// nothing.
enum SlotScale : int {
  SlotNone = 0,
  SlotWhole = 1,
  SlotHalf = 2,
  SlotTwoThirds = 3,
};
struct AccelSlotUse {
  int slot;   // 0..12
  int scale;  // SlotScale
};
// The gearAccel slot the drive uses in gear 1..7 and band; `aboveRefSpeed`:
// shownSpeed is above courseRefSpeed (gears 5..7 add nothing in the hard band
// otherwise).
AccelSlotUse AccelSlotForGear(int gear, int band, bool aboveRefSpeed);
// The speed the drive adds with `use` from the table.
double SlotGain(const double gearAccel[13], AccelSlotUse use);

// The band of the steering amounts: wall contact first, then straight (both
// below half the limit), moderate (both below the limit) or hard.
int SteerBandOf(int wallContact, double steerLeft, double steerRight, double steerLimit);

// The top-gear factor for a car of `lengthMm` in gear `gear` of `gearType`
// with top speed `gearTop` of that gear: 16 - L - x when the car is in its
// top gear and x = gearTop - shownSpeed is at most 15 - L, else 1.0
// (L = (length - 4300) / 250 clamped to -5..5).
double TopGearFactorFor(int gearType, int gear, double gearTop, double shownSpeed, double lengthMm);
