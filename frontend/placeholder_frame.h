// PLACEHOLDER: shared by the stand-in screens of this folder; goes with the
// last of them.
#pragma once

#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "frontend/car_select.h"
#include "platform/kit.h"

// One plain menu frame: the backdrop, the menu sounds, present.
inline void PlaceholderMenuFrame() {
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  UpdateInput();
  DrawMenuBackdrop(Profile.screenWidth, Profile.screenHeight, 0, -1);
  MenuSoundPlayer();
  PresentFrame();
}

// True in the frame the action's input was pressed.
inline bool PlaceholderPressed(int action) { return ActionHold(action) == 1; }

// One frame of the car select on the plain menu backdrop.
inline void PlaceholderCarSelectFrame() {
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  UpdateInput();
  DrawMenuBackdrop(Profile.screenWidth, Profile.screenHeight, 0, -1);
  CarSelectStep();
  MenuSoundPlayer();
  PresentFrame();
}
