// The main menu: the bar of six modes and the return-to-title dialog.
#pragma once

struct MainMenuState {
  int mode;      // ModeId 0..5 under the cursor
  int decision;  // 0 browsing, -1 return-to-title dialog open, 1 mode chosen, -2 go to the title
  int album;     // soundtrack album chosen on the menu, stored by MainMenuEnd
};

extern MainMenuState MainMenu;

void MainMenuInit();
void MainMenuFrame();
// Stores the album into Profile.soundtrackAlbum and saves the Profile. Safe
// when the main menu was not initialised.
void MainMenuEnd();
