// PLACEHOLDER for the garage screens: goes when the real screens land. The
// garage reports "back" at once; the tuning and maintenance flows run by the
// after-race menu hand back to it at once (page 5, the menu undecided with
// its cursor on the first bar), as the real flows do when the player leaves.
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "garage/garage.h"
#include "platform/kit.h"
#include "race_view/after_race_menu.h"
#include "race_view/result_pages.h"

GarageState Garage = {0};

void GarageInit() { Garage.state = 0; }

void GarageFrame() {
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  UpdateInput();
  DrawMenuBackdrop(Profile.screenWidth, Profile.screenHeight, 0, -1);
  MenuSoundPlayer();
  PresentFrame();
  Garage.state = -1;
}

void GarageEnd() {}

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
