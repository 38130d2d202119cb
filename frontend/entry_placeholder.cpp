// PLACEHOLDER for the first-start screen: goes when the real screen lands.
// It ends at once without registering a player.
#include "foundation/resource_pack.h"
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
  PlaceholderMenuFrame();
  Entry.newPlayerStep = 9;
}
