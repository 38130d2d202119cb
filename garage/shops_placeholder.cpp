// PLACEHOLDER for the garage shops: each goes when its real shop lands. A
// shop hands back at once, as the real one does when the player leaves it:
// the garage mode select's modeStep 0 with the working car reloaded, and for
// the tuning and maintenance flows also the after-race menu's page 5,
// undecided, with its cursor on the first bar.
#include "garage/garage.h"
#include "garage/garage_car.h"
#include "garage/garage_mode.h"
#include "race_view/after_race_menu.h"
#include "race_view/result_pages.h"

namespace {

void BackToTheModeSelect() {
  GarageMode.modeStep = 0;
  LoadGarageCar(-1);
}

void BackToTheMenus() {
  ResultPageState.pageState = ResultPageMenu;
  ResultMenu.decided = 0;
  BackToTheModeSelect();
  ResultMenu.cursor = 0;
}

}  // namespace

void TuningShopInit(int) {}
void StepTuningFlow(int, int, int) { BackToTheMenus(); }
void StepMaintenanceFlow(int, int, int) { BackToTheMenus(); }
void ItemShopInit() {}
void ItemShopFrame() { BackToTheModeSelect(); }
