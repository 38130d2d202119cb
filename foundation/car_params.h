// Car parameter table: the constant block of every car model and the tuning
// adjustments that turn the handling setting, gear type and tuning levels into
// steering bases, per-gear top speeds and an acceleration trim.
#pragma once

#include <cstdint>

// Number of car models; car ids are 0..CarModelCount-1.
constexpr int CarModelCount = 69;

// One car's constants. In memory only (no file or datagram holds it).
struct CarParams {
  double frontAxle;     // car position to front wheel centres along the facing
  double rearAxle;      // same for the rear wheel centres (negative: behind)
  double halfTrack;     // sideways distance of the wheel centres
  double wheelScale;    // uniform scale of the wheel models
  double rideHeight;    // the car position is rideHeight + 6 above the ground
  double shadowHeight;  // shadow model height above the car position
  double shadowScaleX;
  double shadowScaleY;
  int extraPaintCount;  // 0..2; the number plate is texture 2 + this
  int partsKind;        // handed to the part-visibility code
  int specialTuneKind;  // the kind the block was filled for
  int afterfire;        // 1: the car shows turbo fire
  int engineSoundKind;  // 0..3
  int driveType;        // 0 FF, 1 4WD, 2 FR, 3 MR
  int gearType;         // 0: 5 gears, 1: 6, 2: 4, 3: 7, 4: 3 (read as int16)
  int meterFaceKind;    // rev-meter face 0..12
  double capsuleFront;  // collision capsule ends along the facing, and radius
  double capsuleRear;
  double capsuleRadius;
  double steerBaseAccel;   // turn divisor with the accelerator
  double steerBaseLift;    // turn divisor without it
  double steerRateBase;    // steering added per frame
  double accelOffset;      // subtracted from every acceleration slot
  double brakeOffset;      // subtracted from the brake deceleration
  double reservedA;        // 3.0 for every car; not read by the race
  double driftSteerExtra;  // added to the drift steering limit (always 0)
  double boostTrim;        // drift boost gain and wall-hit boost loss trim
  double weight;           // kg
  double length;           // mm
  double width;            // mm
  double height;           // mm
  int16_t reservedB;       // not read by the race
  int16_t cameraHeightType;  // race camera height type 0..3
};

// The leading part of CarParams (frontAxle through meterFaceKind), as
// CopyCarParams hands it out.
struct CarParamsHead {
  double frontAxle, rearAxle, halfTrack, wheelScale, rideHeight, shadowHeight,
      shadowScaleX, shadowScaleY;
  int extraPaintCount, partsKind, specialTuneKind, afterfire, engineSoundKind,
      driveType, gearType, meterFaceKind;
};

// The one block in memory. Holds car 0 as bought from program start, so no
// reader ever sees an all-zero block (the steering bases are divisors).
extern CarParams ActiveCarParams;

// Fills ActiveCarParams with the block of `carId` in the variant that the
// complete-aero part, aero-set part and special-tune kind select. Every valid
// call writes the whole block. An id outside 0..68 only stores the kind and
// sets cameraHeightType 0, leaving the rest as it was.
void SetCarParams(int carId, int completeAero, int aeroSet, int specialTune);

// Copies frontAxle..meterFaceKind of ActiveCarParams into `buf`; returns it.
CarParamsHead* CopyCarParams(CarParamsHead* buf);

// Applies, in order: the handling setting's steering shift (0..14, 7 neutral)
// to both steering bases; the top-speed table of the gear type and course
// (km/h, gear 1 first) into gearTopBase; the setting's increments to all
// seven gearTopBase entries and its trim into *accelTrim; the tuning levels
// (each 0..5). A setting outside 0..14 skips the setting steps. A course
// other than 13 uses the normal table and an unknown gear type the 5-gear
// table, so the top speeds never carry over from an earlier call.
void ApplyTuning(int setting, int16_t gearType, int course, double* steerAccel,
                 double* steerLift, double gearTopBase[7], double* accelTrim,
                 int body, int steer, int power);

// The picture of handling setting 0..14,
// "GameData\Graph\Race\Meter\Setting\<name>.png" with the names Aggressive3,
// Aggressive2, Aggressive1, Wild3, Wild2, Wild1, Balance1, Balance0,
// Balance-1, Quick1, Quick2, Quick3, Dynamic1, Dynamic2, Dynamic3; null for
// another value. The race's meter and the setting screen show it.
const char* HandlingSettingPicture(int value);
