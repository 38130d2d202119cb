// The first start: registering a new player before the main menu is first
// reached. A welcome, the player's name typed in the kit's text entry (at most
// 12 CP932 bytes), a greeting, the purchase of a first car in the car shop
// (caller mode 0, which cannot be left), and a closing word; the closing Accel
// stores the name and the first car, marks the Profile registered and saves
// both files as a pair.
//
// The outer loop calls EntryInit, then EntryFrame once per frame while the
// Profile is not registered and the frame reports ScreenRunning; afterwards
// it deletes `font` and releases `takeOverPicture`. A window closed before the closing
// Accel leaves the Profile unregistered, so the next start begins again.
//
// The take-over flow (an older save imported by ImportOldSave, then a new
// name) is kept off: nothing fills OldSave, so nothing sets takeOverStep to 1.
// Should it run and the import bring no car, the player goes through the car
// shop of the new-player flow.
#pragma once

#include "foundation/profile.h"
#include "foundation/screen_outcome.h"

struct EntryState {
  int newPlayerStep = 0;     // 0..8 (8 = done)
  int takeOverStep = 0;      // 0 not running, 1..5
  int boxCounter = 0;        // 280 (260 in the take-over) at each new box, -20 per frame to 0
  int headerCounter = 0;     // 280 at init and when the shop opens, -20 per frame to 0
  int takeOverAlpha = 0;     // 0..255
  int textInput = -1;        // the name entry's text input, -1 when none
  char name[PlayerNameBytes] = {};  // the typed name, zero-padded
  int font = -1;             // -1 when none
  int takeOverPicture = -1;  // "GameData\Graph\Menu\Entry\TakeOver.png", -1 when none
  int width = 0;
  int height = 0;
};

extern EntryState Entry;

void EntryInit();
// One frame; registers the player (Profile.registered = 1) at the closing
// Accel. ScreenDone once the player is registered or the new-player step has
// passed 8, else ScreenRunning.
ScreenOutcome EntryFrame();
void StepNewPlayerFlow();
void StepTakeOverFlow();

// The greeting of a name as the screen shows it ("ようこそ%12sさん！": a name
// shorter than 12 bytes is right-aligned), into `out`; its longest, with a
// 12-byte name, is 26 bytes and the zero.
constexpr int EntryGreetingBytes = 32;
void FormatEntryGreeting(char (&out)[EntryGreetingBytes], const char* name);
