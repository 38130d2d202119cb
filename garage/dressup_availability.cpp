/*
 * Decides what each car model may wear in the dress-up shop and copies the garage's working car
 * into a dress-up candidate. DressUpAvailability clears the offer, then fills it from one fixed
 * table row per car id, and the progress flag from DressUpProgressFlag decides whether the unnamed
 * maker's complete aero is offered. LoadDressUpCandidate reads GarageWorkingCar, so that car must
 * be loaded before the call.
 */
#include "garage/dressup_availability.h"

#include "foundation/garage_car.h"
#include "foundation/profile.h"

namespace {

// One row per car id: complete aero (0 none, 1 Racing Force, 4 the unnamed
// maker's, offered with the progress flag), aero mode, Frontier, spoiler
// removable, special parts 1 and 2 (0 none, else the brand), lights.
struct OfferRow {
  // Small codes per car. Each one is either copied into the DressUpOffer field of the same name or
  // turned into an Offered flag plus a Brand.
  signed char completeAero, aeroMode, frontier, spoilerRemovable, special1, special2, lights;
};

// Negative ids and ids at or above this count get the default offer. Any row missing from the
// table would be zero-filled, which means nothing is offered.
constexpr int kOfferCars = 69;

const OfferRow kOffers[kOfferCars] = {
    {1, 0, 1, 1, 0, 0, 2},  // 0
    {0, 0, 1, 0, 1, 0, 0},  // 1
    {0, 0, 1, 1, 0, 0, 0},  // 2
    {0, 0, 0, 0, 0, 0, 2},  // 3
    {0, 0, 1, 1, 1, 2, 0},  // 4
    {0, 0, 1, 1, 1, 2, 0},  // 5
    {0, 0, 1, 0, 2, 0, 0},  // 6
    {0, 0, 0, 1, 2, 0, 1},  // 7
    {0, 0, 1, 0, 2, 0, 0},  // 8
    {0, 0, 0, 0, 2, 2, 0},  // 9
    {0, 0, 1, 1, 2, 1, 0},  // 10
    {0, 0, 1, 1, 2, 0, 0},  // 11
    {0, 0, 1, 1, 1, 0, 1},  // 12
    {0, 0, 0, 1, 0, 0, 0},  // 13
    {4, 0, 1, 1, 0, 0, 1},  // 14
    {4, 0, 1, 1, 2, 1, 0},  // 15
    {0, 0, 0, 1, 1, 0, 0},  // 16
    {0, 0, 1, 0, 1, 2, 0},  // 17
    {0, 0, 0, 1, 1, 0, 0},  // 18
    {0, 0, 1, 1, 1, 0, 0},  // 19
    {0, 0, 1, 0, 2, 0, 0},  // 20
    {0, 0, 0, 1, 1, 1, 0},  // 21
    {0, 0, 0, 1, 2, 2, 2},  // 22
    {0, 0, 0, 0, 0, 0, 0},  // 23
    {0, 0, 0, 0, 2, 1, 0},  // 24
    {0, 0, 0, 0, 2, 1, 2},  // 25
    {0, 0, 0, 1, 2, 0, 0},  // 26
    {0, 1, 0, 0, 1, 1, 1},  // 27
    {0, 0, 0, 1, 2, 0, 0},  // 28
    {4, 0, 1, 1, 0, 0, 2},  // 29
    {0, 0, 0, 1, 1, 2, 0},  // 30
    {0, 2, 0, 0, 1, 2, 0},  // 31
    {0, 0, 1, 1, 0, 0, 0},  // 32
    {0, 0, 1, 0, 0, 0, 0},  // 33
    {0, 0, 0, 0, 2, 0, 0},  // 34
    {0, 0, 0, 1, 0, 0, 0},  // 35
    {0, 0, 0, 0, 2, 1, 0},  // 36
    {0, 0, 0, 1, 1, 0, 0},  // 37
    {0, 0, 0, 0, 0, 0, 2},  // 38
    {0, 0, 1, 0, 1, 2, 0},  // 39
    {0, 0, 0, 0, 1, 1, 0},  // 40
    {0, 1, 0, 1, 0, 0, 0},  // 41
    {0, 0, 1, 0, 1, 1, 0},  // 42
    {0, 0, 0, 0, 1, 2, 0},  // 43
    {0, 0, 1, 0, 2, 2, 0},  // 44
    {0, 0, 0, 1, 2, 0, 0},  // 45
    {0, 0, 1, 1, 1, 0, 0},  // 46
    {0, 0, 0, 1, 1, 0, 0},  // 47
    {0, 0, 0, 0, 0, 0, 0},  // 48
    {0, 1, 0, 0, 1, 1, 1},  // 49
    {0, 0, 1, 1, 0, 0, 2},  // 50
    {0, 0, 1, 1, 2, 0, 0},  // 51
    {0, 0, 0, 1, 0, 0, 0},  // 52
    {0, 0, 1, 1, 1, 2, 0},  // 53
    {0, 0, 1, 1, 1, 0, 2},  // 54
    {0, 0, 0, 0, 0, 0, 0},  // 55
    {0, 0, 0, 0, 0, 0, 0},  // 56
    {0, 0, 0, 0, 0, 0, 0},  // 57
    {0, 0, 0, 0, 1, 0, 0},  // 58
    {0, 0, 0, 0, 1, 0, 2},  // 59
    {0, 0, 1, 0, 1, 0, 0},  // 60
    {0, 0, 0, 0, 1, 1, 0},  // 61
    {0, 0, 0, 1, 1, 2, 0},  // 62
    {0, 0, 0, 1, 1, 0, 0},  // 63
    {1, 0, 1, 1, 1, 0, 0},  // 64
    {1, 0, 0, 1, 0, 0, 0},  // 65
    {0, 0, 0, 0, 1, 0, 2},  // 66
    {0, 0, 0, 0, 1, 1, 0},  // 67
    {0, 0, 0, 1, 0, 0, 0},  // 68
};

}  // namespace

void LoadDressUpCandidate(DressUpCandidate* candidate) {
  const GarageWorkingCarRecord& w = GarageWorkingCar;
  DressUpCandidate& c = *candidate;
  // This assignment copies only the CarDressUp base words. The car id and the tuning words are not
  // part of that base, so they are copied one by one below.
  static_cast<CarDressUp&>(c) = w;
  c.carId = w.carId;
  // The plate cursor is not a property of the car, so every load restarts it at 0.
  c.plateCursor = 0;
  c.powerLevel = w.powerLevel;
  c.steerLevel = w.steerLevel;
  c.bodyLevel = w.bodyLevel;
  c.specialTune = w.specialTune;
  c.maintLevel = w.maintLevel;
  c.totalLength = w.totalLength;
}

void DressUpAvailability(int carId, int progressFlag, DressUpOffer* offer, int* categoryCursor) {
  DressUpOffer& o = *offer;
  // Resetting first means an out-of-range id keeps the defaults. A field whose row code is 0 also
  // keeps its default brand: for example, special1Brand stays Racing Force when special1 is 0.
  o = DressUpOffer{};
  if (carId < 0 || carId >= kOfferCars) return;
  const OfferRow& r = kOffers[carId];
  // Code 4 is checked before the general case. With the flag clear, the brand is still set to 4
  // but completeAeroOffered stays 0; for example, car 14 before progress 4.
  if (r.completeAero == DressUpBrandUnnamedMaker) {
    o.completeAeroOffered = progressFlag ? 1 : 0;
    o.completeAeroBrand = DressUpBrandUnnamedMaker;
  } else if (r.completeAero != 0) {
    o.completeAeroOffered = 1;
    o.completeAeroBrand = r.completeAero;
  }
  o.aeroMode = r.aeroMode;
  o.frontier = r.frontier;
  o.spoilerRemovable = r.spoilerRemovable;
  // A brand is written only together with its offer, so the brand of an unoffered part keeps the
  // default.
  if (r.special1 != 0) {
    o.special1Offered = 1;
    o.special1Brand = r.special1;
  }
  if (r.special2 != 0) {
    o.special2Offered = 1;
    o.special2Brand = r.special2;
  }
  o.lights = r.lights;
  // A null cursor, as the gallery passes, skips this step. aeroMode 0 leaves the caller's cursor
  // unchanged.
  if (categoryCursor) {
    if (o.aeroMode == 1) *categoryCursor = 4;
    if (o.aeroMode == 2) *categoryCursor = 2;
  }
}

// For example, progress 3 gives 0 and progress 4 gives 1.
int DressUpProgressFlag() { return Profile.progress >= 4 ? 1 : 0; }
