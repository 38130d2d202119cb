// The car being dressed and what its model offers.
//
// DressUpCandidate is the dress-up copy of the garage's working car: its
// CarDressUp words with the car id, the plate cursor and the tuning words
// (the category screens use its fields as option cursors; the gallery reads
// it to list the car's parts). DressUpOffer says, from a fixed table over car ids
// 0..68, which parts the model can wear: the complete aero kit and its brand,
// whether it takes body parts or aero kits at all, the Frontier brand, a
// removable rear spoiler, the special parts and their brands, and the light
// options. A car id outside 0..68 gets the defaults (nothing offered).
#pragma once

#include <type_traits>

#include "foundation/car_dress_up.h"

struct DressUpCandidate : CarDressUp {
  int carId;
  int plateCursor;  // 0 or 1; every copy sets it to 0
  int powerLevel;
  int steerLevel;
  int bodyLevel;
  int specialTune;
  int maintLevel;
  int totalLength;
};

static_assert(std::is_trivially_copyable_v<DressUpCandidate>);

// Brands as the offer codes them (and the brand bar each one shows).
enum DressUpBrand : int {
  DressUpBrandRacingForce = 1,   // brand bar 2
  DressUpBrandBeautyQueen = 2,   // brand bar 3
  DressUpBrandUnnamedMaker = 4,  // brand bar 5
};

struct DressUpOffer {
  int completeAeroOffered = 0;
  int completeAeroBrand = DressUpBrandRacingForce;  // 1 or 4
  int aeroMode = 0;        // 0 all categories; 1 no body parts; 2 no aero kits
  int frontier = 0;        // 1: one more option for aero set, bonnet and rear spoiler
  int spoilerRemovable = 0;
  int special1Offered = 0;
  int special2Offered = 0;
  int special1Brand = DressUpBrandRacingForce;  // 1 or 2
  int special2Brand = DressUpBrandRacingForce;
  int lights = 0;          // 0 none; 1 standard and Racing Force; 2 also Beauty Queen
};

static_assert(std::is_trivially_copyable_v<DressUpOffer>);

// Copies the GarageWorkingCar into `candidate`; the plate cursor becomes 0.
void LoadDressUpCandidate(DressUpCandidate* candidate);

// Fills `offer` for `carId`: every field to its default, then the car's row.
// The unnamed maker's complete aero of cars 14, 15 and 29 is offered only
// with `progressFlag` set (the Profile's arcade progress is 4 or more). When
// `categoryCursor` is given, a model without body parts moves it to Wheel (4)
// and one without aero kits to Bonnet (2); otherwise it is left as it is.
void DressUpAvailability(int carId, int progressFlag, DressUpOffer* offer, int* categoryCursor);

// The progress flag of DressUpAvailability for the Profile as it stands.
int DressUpProgressFlag();
