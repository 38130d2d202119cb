// The garage's working car: one working copy of a GarageCar that the garage
// screens and the car select read, preview and write back. Its dress-up
// words are the CarDressUp it is built on.
//
// LoadGarageCar fills the record from the Profile and leaves ActiveCarParams
// describing the car and FormatCarText's texts (carNameText, carSpecText)
// naming it. Nothing is written to the Profile; a screen that changes the
// working copy writes it back itself with SetGarageCar.
#pragma once

#include <type_traits>

#include "foundation/car_dress_up.h"

struct GarageWorkingCarRecord : CarDressUp {
  int carId;
  int auraMode;            // never filled: the showroom's second aura word stays 0
  int maintLevel;
  int totalLength;         // the car's total distance
  int reserved[4];
  int transmission;        // 0 automatic, 1 manual
  int powerLevel;
  int steerLevel;
  int bodyLevel;
  int specialTune;
  int tunedBodyFlag;       // 1 when bodyLevel >= 3
  int showroomTimeOfDay;   // 0 day
};

static_assert(std::is_trivially_copyable_v<GarageWorkingCarRecord>);

// The one working copy (per garage visit; reloaded whenever a screen returns).
extern GarageWorkingCarRecord GarageWorkingCar;

// Fills GarageWorkingCar from the GarageCar of `carId` (-1: the Profile's
// selectedCar); then SetCarParams(carId, completeAero, aeroSet, specialTune),
// the day time of day, the tuned-body flag, and FormatCarText with the gear
// and drive types of ActiveCarParams, the special tune, complete aero and
// maintenance level, level not shown. The rank gauge, driver rank, handling
// setting, aura2, owned flag and maintenance distance are not copied. An id
// outside 0..99 (after -1 is resolved) leaves everything unchanged.
void LoadGarageCar(int carId);

// Stores the whole GarageWorkingCar into its GarageCar through SetGarageCar:
// the car becomes owned and selected; the handling setting, gauges,
// maintenance, distances and plate texts it already holds are kept. A car id
// outside 0..99 changes nothing.
void StoreGarageWorkingCar();
