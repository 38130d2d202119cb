// The option screen: the twelve settings of the Profile (headlights, retire,
// drawing level, body effect, race information, FPS display, the stick's dead
// zone, menu and garage music, effect and music volume, full screen), one card
// at a time, and a thirteenth entry that opens the key configuration.
//
// Call OptionInit, then OptionFrame once per frame until it reports
// ScreenBack (screenState -2).
// Left and Right change the item under the cursor, Up and Down move between
// the items (wrapping from 12 to 0 and back). Items 0..10 reach the Profile in
// the frame they change (volumes and menu music are heard at once); full
// screen only when the screen is left. Every way out (Accel on items 0..11,
// Brake, the end of the key configuration) writes every value and saves both
// files. On leaving OptionFrame calls OptionEnd itself; OptionEnd may run
// again afterwards (every slot is -1 after its release).
#pragma once

#include "foundation/bar_menu.h"
#include "foundation/screen_outcome.h"

constexpr int OptionItemCount = 13;     // items 0..11 and the key configuration
constexpr int OptionValueCount = 12;    // items with a value
constexpr int OptionPictureCount = 13;  // description pictures; index 13 = none
constexpr int OptionLineBytes = 80;     // a description line

struct OptionWorkingState {
  int screenState;  // 0 options, 1 key configuration, -1 leaving, -2 done
  int cursor;       // 0..12, the item on screen
  int values[OptionValueCount];  // working values, by item
  int pictureIndex;              // 0..12, 13 = none
  char line1[OptionLineBytes];
  char line2[OptionLineBytes];
  int valueColours[3];  // 0 for the current choice (drawn red), 255 for the others
  int slideIn;          // 200 -> 0 by 20; no key acts while above 0
  int cardSlide;        // 200 -> 0 by 20
  int cardAlpha;        // 0 -> 255 by 20
  int descSlide;        // 200 -> 0 by 20
  int descAlpha;        // 0 -> 255 by 20
  BarMenuAnim anim;     // logo glow, arrow glow and arrow swing, as the main menu's
  int width;
  int height;
  int font = -1;
  int pictures[OptionPictureCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int descBack = -1;   // "GameData\Graph\Menu\Option\00FontBack.png"
  int arrows = -1;     // "GameData\Graph\Menu\typebox2-2.png"
  int barBase = -1;    // "GameData\Graph\Menu\RankBarBase.png"
  int bar = -1;        // "GameData\Graph\Menu\RankBar.png"
  int lightning = -1;  // "GameData\Graph\Race\Lightning3.png"
  int menuLogo = -1;   // "GameData\Graph\Race\ResultLogo\MenuLogo.png"
  int menuBack = -1;   // "GameData\Graph\Menu\MenuBack.png"
};

extern OptionWorkingState OptionWorkingCopy;

void OptionInit();
// One frame; on leaving it calls OptionEnd itself, sets screenState -2 and
// reports ScreenBack (else ScreenRunning).
ScreenOutcome OptionFrame();
// Releases the pictures and the font. Safe to call again after the screen ended.
void OptionEnd();

void DrawOptionScreen();
void HandleOptionInput();
// The description picture and two lines of the item under the cursor and its value.
void WriteOptionDescription();
void SetOptionValueColours();
void DrawOptionDescription();
void TickOptionEffects();

// The caption of menu (kind 0) or garage (kind 1) track 1..3: "♪", its title,
// " / " and its artist; "" outside the table.
const char* OptionTrackCaption(int kind, int track);
