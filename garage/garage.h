// The Garage mode's shell: the two-bar top menu (Garage, Gallery) over the
// showroom floor, from which the garage mode select and the gallery run
// inside GarageFrame; and the garage screens' fonts and loading notice.
//
// The outer loop calls GarageInit, then GarageFrame and WaitNextFrame every
// frame until it reports ScreenBack (`Garage.state` -1), then GarageEnd.
// GarageFrame runs the chosen screen's Init (state 2, then 3) and its frame
// every frame after; when that frame reports ScreenBack (the screen has
// ended itself), the shell comes back by GarageInit (the top menu slides in
// afresh with Garage selected). GarageEnd releases the shell and, when a
// screen of the garage still runs (the window closed), that screen too:
// every handle slot is -1 once released, so a second End does nothing.
#pragma once

#include "foundation/bar_menu.h"
#include "foundation/screen_outcome.h"

struct GarageState {
  int state = 0;      // 0 top menu; 1 decided (2 in the same frame); 2 enter the chosen
                      // screen; 3 run it; -1 back to the main menu
  int topChoice = 0;  // 0 Garage (the mode select), 1 Gallery
  int lastBar = 1;
  int width = 0, height = 0;
  int font16 = -1;
  int font50 = -1;    // created and deleted, never drawn with
  int bars[2] = {-1, -1};  // Main_GarageBar, Main_GalleryBar
  int menuLogo = -1;
  BarMenuPictures pictures{-1, -1, -1, -1};
  BarMenuAnim anim{};
};

extern GarageState Garage;

void GarageInit();
ScreenOutcome GarageFrame();
void GarageEnd();
// The top menu's update and drawing (state 0 or 1).
void GarageTopMenuFrame();

// The garage screens' fonts: "MS ゴシック" of `size`, default thickness,
// edged and antialiased, into `slot` (what it held is deleted first); and the
// delete that leaves the slot -1 (the ticker forgets a font it drew with).
void CreateGarageFont(int* slot, int size);
void DeleteGarageFont(int* slot);

// "Now Loading..." in yellow at the screen centre with `font`, then
// PresentFrame: the garage screens show it while they load.
void DrawGarageNowLoading(int width, int height, int font);
