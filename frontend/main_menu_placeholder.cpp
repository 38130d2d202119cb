// PLACEHOLDER for the main menu: goes when the real screen lands.
// Left/Right move over the six modes, Accel chooses one, Brake goes back to
// the title.
#include "frontend/main_menu.h"
#include "frontend/placeholder_frame.h"

MainMenuState MainMenu = {0, 0, 0};

void MainMenuInit() {
  MainMenu.mode = 0;
  MainMenu.decision = 0;
  MainMenu.album = Profile.soundtrackAlbum;
}

void MainMenuFrame() {
  PlaceholderMenuFrame();
  if (MainMenu.decision != 0) return;
  if (PlaceholderPressed(ActionRight)) {
    MainMenu.mode = (MainMenu.mode + 1) % 6;
    SoundRequestFlags[SoundSelect] = 1;
  } else if (PlaceholderPressed(ActionLeft)) {
    MainMenu.mode = (MainMenu.mode + 5) % 6;
    SoundRequestFlags[SoundSelect] = 1;
  } else if (PlaceholderPressed(ActionAccel)) {
    MainMenu.decision = 1;
    SoundRequestFlags[SoundOk] = 1;
  } else if (PlaceholderPressed(ActionBrake)) {
    MainMenu.decision = -2;
    SoundRequestFlags[SoundCancel] = 1;
  }
}

void MainMenuEnd() {
  Profile.soundtrackAlbum = MainMenu.album;
  SaveProfile();
}
