// PLACEHOLDER for the garage screens: goes when the real screens land. The
// garage reports "back" at once; the tuning and maintenance flows hand back
// to the after-race menu at once.
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "garage/garage.h"
#include "platform/kit.h"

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

void TuningShopInit(int) {}
void StepTuningFlow(int, int, int) {}
void StepMaintenanceFlow(int, int, int) {}
