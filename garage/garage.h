// The garage mode and the tuning and maintenance flows the after-race menu runs.
#pragma once

struct GarageState {
  int state;  // 0-1 top menu, 2 enter the chosen screen, 3 run it, -1 back
};

extern GarageState Garage;

// Loads its own mode name logo.
void GarageInit();
void GarageFrame();
void GarageEnd();

// kind 0 tuning, 1 maintenance.
void TuningShopInit(int kind);
void StepTuningFlow(int screenWidth, int screenHeight, int unused);
void StepMaintenanceFlow(int screenWidth, int screenHeight, int unused);
