// The first-start screen: registering a new player or taking over an old save.
#pragma once

struct EntryState {
  int newPlayerStep;    // 0..8 while the screen runs
  int takeOverStep;
  int font;             // -1 when none
  int takeOverPicture;  // "GameData\Graph\Menu\Entry\TakeOver.png", -1 when none
};

extern EntryState Entry;

void EntryInit();
// One frame; registers the player (Profile.registered = 1) when done.
void EntryFrame();
