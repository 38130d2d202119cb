// PLACEHOLDER for the arcade route select: goes when the real screen lands.
// It reports "back" at once.
#include "frontend/arcade.h"
#include "frontend/placeholder_frame.h"

ArcadeMenuState ArcadeMenu = {};
ArcadeRunState ArcadeRun = {};

void ArcadeInit() {
  ArcadeMenu.arcadeFlag = 1;
  ArcadeMenu.phase = 0;
}

void ArcadeFrame() {
  PlaceholderMenuFrame();
  ArcadeMenu.phase = -1;
}

void ArcadeEnd() {}

void ApplyArcadeStage(int stage) {
  if (stage < 0 || stage > 3) stage = 0;
  (void)stage;
}

void BeginArcadeRun() {
  ArcadeRun.runFlag = ArcadeMenu.arcadeFlag;
  ArcadeRun.stage = 0;
}
