// PLACEHOLDER for the first-start screen: goes when the real screen lands.
// A new player buys a first car in the car select (caller: the first start);
// once the car is registered the player is registered and saved.
#include "foundation/resource_pack.h"
#include "frontend/car_select.h"
#include "frontend/entry.h"
#include "frontend/placeholder_frame.h"

EntryState Entry = {0, 0, -1, -1};

void EntryInit() {
  Entry.newPlayerStep = 0;
  Entry.takeOverStep = 0;
  Entry.font = CreateFontToHandle("MS ゴシック", 16, -1, 3);
  Entry.takeOverPicture =
      LoadPackImage("GameData\\Graph\\Menu\\Entry\\TakeOver.png", &Entry.takeOverPicture, 0);
}

void EntryFrame() {
  // The car select opens in the first frame, so a registered player (whose
  // frames never run) loads nothing.
  if (Entry.newPlayerStep == 0) {
    CarSelectInit(CarSelectFirstStart);
    LoadCarSelectImages();
    Entry.newPlayerStep = 1;
  }
  PlaceholderCarSelectFrame();
  if (CarSelectState.selectState == CarSelectDone) {
    Profile.registered = 1;
    SaveProfile();
    Entry.newPlayerStep = 9;
  }
}
