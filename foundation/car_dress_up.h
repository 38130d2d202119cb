// The dress-up words of a car: how it looks, apart from which car it is.
//
// The garage's working car, the dress-up shop's candidate and the race's
// settings are each a CarDressUp with their own words beside it, so taking
// a car's looks from one to another is one assignment. The records whose
// bytes go to a file or the wire (the GarageCar of the save, the replay
// header, the network lobby packet) keep their own layouts and convert with
// ToDressUp and FromDressUp beside their declarations.
#pragma once

#include <type_traits>

struct CarDressUp {
  int colorSlot;     // 0..9
  int paintType;     // 0..2
  int completeAero;  // 1: the complete aero kit replaces the body parts
  int aeroSet;
  int bonnet;
  int rearSpoiler;   // 0 removed
  int wheelBrand;    // 0 the standard wheel, 1..4 a brand
  int wheelNumber;   // 0..5
  int special1;
  int special2;
  int lights;
  int plateType;     // 0..4
  int aura;          // 0 none
  int meterDesign;   // 0..2
  int meterVariant;
};

static_assert(std::is_trivially_copyable_v<CarDressUp>);
