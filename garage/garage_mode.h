// The garage mode select: the current car on the showroom stage with its
// name box, and five bars for the garage's modes (Tuning, Maintenance,
// DressUp, Item, CarChange). It loads the selected car into the
// GarageWorkingCar (foundation/garage_car.h) and runs one mode at a time through
// `modeStep`.
//
// GarageFrame calls GarageModeInit when the top menu's Garage is chosen and
// GarageModeFrame every frame after. A mode's frame reports ScreenBack when
// the mode has ended itself (it reloads the working car with
// LoadGarageCar(-1)); the select then sets `modeStep` to 0 and slides in
// again with the cursor on that mode. CarChange releases the select on entry
// and runs GarageModeInit again when the car select ends (cursor on Tuning).
// Brake: the select ends itself and reports ScreenBack, and the shell comes
// back (GarageInit). GarageModeEnd leaves every slot at -1.
#pragma once

#include "foundation/bar_menu.h"
#include "foundation/screen_outcome.h"

constexpr int GarageModeCount = 5;

enum GarageModeChoice : int {
  GarageModeTuning = 0,
  GarageModeMaintenance = 1,
  GarageModeDressUp = 2,
  GarageModeItem = 3,
  GarageModeCarChange = 4,
};

struct GarageModeState {
  int modeStep = 0;    // 0 select; 1 enter the chosen mode; 2 run it; -1 left to the top menu
  int modeChoice = 0;  // GarageModeChoice
  int lastBar = GarageModeCount - 1;
  int showroomView = 0;  // the showroom camera's view of the select and its modes; 0 the whole car
  int width = 0, height = 0;
  int font16 = -1, font25 = -1;
  int bars[GarageModeCount] = {-1, -1, -1, -1, -1};
  int menuLogo = -1;
  int carNameBase = -1;
  int gearAT = -1, gearMT = -1;
  BarMenuPictures pictures{-1, -1, -1, -1};
  BarMenuAnim anim{};
};

extern GarageModeState GarageMode;

void GarageModeInit();
// ScreenBack in the frame the select was left, else ScreenRunning.
ScreenOutcome GarageModeFrame();
void GarageModeEnd();
ScreenOutcome GarageModeSelectFrame();
// The car name box: the name and the gears and drive line of the working car (left by
// LoadGarageCar) and its gearbox picture, about (x, y).
void DrawGarageCarName(int x, int y);
// Ends the select or the mode that runs (the window closed inside the select).
void GarageModeCloseDown();

// The frames of the five modes (modeStep 1 and 2).
void GarageTuningFrame();
void GarageMaintenanceFrame();
void GarageDressUpFrame();
void GarageItemFrame();
void GarageCarChangeFrame();

// The picture of bar 0: "Tuning_SP.png" when all three tuning levels are 5.
const char* GarageTuningBarPicture(int powerLevel, int steerLevel, int bodyLevel);
