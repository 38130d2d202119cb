// PLACEHOLDER for the garage screens: goes when the real screens land. The
// garage is the car change: the car select (caller: the garage) runs until
// the player leaves it or switches or registers a car. The tuning and
// maintenance flows run by the after-race menu hand back to it at once (page
// 5, the menu undecided with its cursor on the first bar), as the real flows
// do when the player leaves.
#include "frontend/car_select.h"
#include "frontend/placeholder_frame.h"
#include "garage/garage.h"
#include "platform/kit.h"
#include "race_view/after_race_menu.h"
#include "race_view/result_pages.h"

GarageState Garage = {0};

void GarageInit() {
  Garage.state = 0;
  CarSelectInit(CarSelectGarage);
  LoadCarSelectImages();
}

void GarageFrame() {
  PlaceholderCarSelectFrame();
  const int s = CarSelectState.selectState;
  if (s == CarSelectDone || s == CarSelectLeft) Garage.state = -1;
}

// The car select has released everything when it ends; a window closed
// while it runs leaves it to this.
void GarageEnd() { CarSelectEnd(); }

namespace {

void BackToTheMenu() {
  ResultPageState.pageState = ResultPageMenu;
  ResultMenu.decided = 0;
  ResultMenu.cursor = 0;
}

}  // namespace

void TuningShopInit(int) {}
void StepTuningFlow(int, int, int) { BackToTheMenu(); }
void StepMaintenanceFlow(int, int, int) { BackToTheMenu(); }
