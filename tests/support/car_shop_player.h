// A player in the car select, for tests that pass through it: picks the car
// in `slot` of the opening tab, colour `colour` and gearbox `gearbox` (for an
// owned car, the gearbox of the switch step). Call once per frame in which a
// key may be pressed; returns the pad bits to press (0 while the screen
// slides or waits).
#pragma once

#include "foundation/input_pacing.h"
#include "frontend/car_select.h"

struct CarShopChoice {
  int slot = 1;
  int colour = 3;
  int gearbox = 1;
};

inline int CarShopKeys(const CarShopChoice& want) {
  const CarSelectStateRecord& s = CarSelectState;
  const int accel = 1 << ActiveKeyBindings[ActionAccel];
  const int right = 1 << ActiveKeyBindings[ActionRight];
  if (s.anim.slide < 0) return 0;
  switch (s.selectState) {
    case CarSelectBrowsing:
      if (s.decided) return 0;
      return s.carSlot != want.slot ? right : accel;
    case CarSelectColorStep:
      if (s.ownedFlag) return s.gearboxChoice != want.gearbox ? right : accel;
      return s.colorChoice != want.colour ? right : accel;
    case CarSelectGearboxStep:
      return s.gearboxChoice != want.gearbox ? right : accel;
    default:
      return 0;
  }
}
