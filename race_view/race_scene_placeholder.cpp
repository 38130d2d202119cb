// PLACEHOLDER for the race scene: goes when the real code lands. Clears the
// screen and runs the HUD.
#include "platform/kit.h"
#include "race_view/hud.h"
#include "race_view/race_scene.h"

void DrawRaceFrame() {
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  DrawRaceHud();
}
