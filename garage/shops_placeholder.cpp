// PLACEHOLDER for the garage shops: each goes when its real shop lands. A
// shop hands back at once, as the real one does when the player leaves it:
// the garage mode select's modeStep 0 with the working car reloaded.
#include "garage/garage.h"
#include "garage/garage_car.h"
#include "garage/garage_mode.h"

namespace {

void BackToTheModeSelect() {
  GarageMode.modeStep = 0;
  LoadGarageCar(-1);
}

}  // namespace

void ItemShopInit() {}
void ItemShopFrame() { BackToTheModeSelect(); }
