// The main menu: the wheel of six mode bars, the soundtrack album plate, the
// return-to-title dialog and the login-bonus panel.
#pragma once

#include "foundation/bar_menu.h"
#include "foundation/screen_outcome.h"

constexpr int MainMenuModeCount = 6;

// MainMenuState.decision values.
enum MainMenuDecision : int {
  MainMenuBrowsing = 0,
  MainMenuDialogOpen = -1,  // the return-to-title dialog
  MainMenuModeChosen = 1,   // `mode` holds the ModeId
  MainMenuToTitle = -2,
};

struct MainMenuState {
  int mode;          // ModeId 0..5 under the cursor
  int lastIndex;     // 5
  int decision;      // MainMenuDecision
  int dialogCursor;  // 0 yes, 1 no; kept while the menu lives
  int album;         // soundtrack album chosen on the menu, stored by MainMenuEnd
  int ownedAlbums;   // extra albums owned, 0..3
  BarMenuAnim anim;
  int plateOffset;   // 0..20
  int plateAlpha;    // 0..255
  int loginState;    // 0 idle, 1 award now, 2 sliding in, 3..302 holding, 303 sliding out
  int loginOffset;   // 400 = out of sight
  int width;
  int height;
  int font;
  int initialised;   // MainMenuInit ran since the last MainMenuEnd
  // Pictures.
  int bars[MainMenuModeCount];
  int typebox;
  int arrows;
  int menuBack;
  int lightning;
  int menuLogo;
  int yes;
  int no;
  int plateBase;
  int plates[4];
  int amountLabel;
};

extern MainMenuState MainMenu;

// The DriPoints of the login bonus for the count after the award, and its text.
int LoginBonusAmount(int count);
const char* LoginBonusText(int count);

void MainMenuInit();
// Starts decoding MainMenuInit's pictures in the background (PrefetchPackImage).
void MainMenuPrefetch();
// One frame: ScreenDone once a mode is chosen (`mode` holds it), ScreenBack
// once the return to the title is confirmed, else ScreenRunning.
ScreenOutcome MainMenuFrame();
// Deletes the font and the pictures, stores the album into the Profile's
// soundtrack album and saves the Profile. Without a MainMenuInit since the
// last End (the title's exit entry) only the saving runs, and the album the
// Profile holds is kept.
void MainMenuEnd();

void BrowseMainMenu();
void UpdateReturnToTitleDialog();
void UpdateLoginBonus();
void TickMainMenuEffects();
void DrawAlbumPlate(int x);
