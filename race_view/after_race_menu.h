// The after-race menu: the last result page, a row of bars (Next, Retry, a
// select screen, Mode select, Tuning, Maintenance) chosen by the mode and
// the outcome, with a description line for the highlighted bar. Its decision
// becomes the AfterRaceAction that hands control back from the race, or
// opens the garage's tuning or maintenance flow inside the race frames
// (when a flow reports that it was left, the result pages offer the menu
// again, undecided, with the cursor at 0).
// A retry with a fully tuned car outside the arcade first passes through the
// handling setting screen, and a retry has the Profile saved (the race
// session driver saves it after the frame's drawing).
//
// Keys are the race's own (RaceKeyHold); sounds go through the race's sound
// requests, each only while it is not pending. Set up and loaded once per
// result (by ResultLoad), released by ResultEnd.
#pragma once

#include <type_traits>

// ResultMenuLayout values (2, 4 and 5 are never chosen).
enum ResultMenuLayoutValue : int {
  ResultMenuTimeAttack = 0,    // Retry, Course select, Mode select, Tuning, Maintenance
  ResultMenuNext = 1,          // Next, Tuning, Maintenance
  ResultMenuStory = 3,         // Retry, Story select, Mode select, Tuning, Maintenance
  ResultMenuArcadeWon = 6,     // Next, Mode select, Tuning, Maintenance
  ResultMenuArcadeLast = 7,    // Mode select, Tuning, Maintenance
  ResultMenuArcadeLost = 8,    // Retry, Mode select, Tuning, Maintenance
  ResultMenuRival22Lost = 9,   // Retry, Mode select (Story select in a story race outside the arcade)
};

// Action codes of ResultMenuAction: 0 tuning (cursor 3) or maintenance
// (cursor 4) inside the race; 1 retry or next round; 2 back to the mode's
// select screen; 3 back to the main menu.
constexpr int ResultMenuCursorTuning = 3;
constexpr int ResultMenuCursorMaintenance = 4;
constexpr int ResultMenuBars = 5;

// One record, set up by ResultMenuSetLayout.
struct ResultMenuStateRecord {
  int layout;
  int lastIndex;
  int cursor;    // 0..lastIndex; after a tuning or maintenance decision 3 or 4
  int action;
  int decided;   // 0 or 1
  int arcade;    // the race's arcade word, for the descriptions
  int storyChapter;
  int slide;     // x offset: -700 at set-up and after a decision, +50 per frame while below 0
  int scroll;    // moves towards -200 x cursor by 40 per frame
  float zoom[ResultMenuBars];
  int lift[ResultMenuBars];
  int pulse;     // the selection frame's red pulse 0..250
  int pulseFalling;
  int descriptionAlpha;
  int logoGlowAlpha, logoGlowFalling;
  int frameGlowAlpha;
  double frameGlowScale;
  int frameGlowPhase, frameGlowCounter;
  int arrowGlowAlpha;
  double arrowGlowScale;
  int arrowGlowPhase;
  int arrowOffset, arrowTimer, arrowPhase;
};

static_assert(std::is_trivially_copyable_v<ResultMenuStateRecord>);

extern ResultMenuStateRecord ResultMenu;

// The menu's pictures and font (-1 when not loaded).
struct ResultMenuPicturesRecord {
  int bars[ResultMenuBars] = {-1, -1, -1, -1, -1};
  int lightning3 = -1, menuLogo = -1, typeBox = -1, arrows = -1, menuBack = -1;
  int font = -1;
};

extern ResultMenuPicturesRecord ResultMenuPictures;

// The layout of the situation (outcome 1 won, 2 lost or retired; reads the
// race's timeAttack, storyChapter and retireState and ExtraRace) and the
// menu's reset: cursor, action and decided 0, slide -700.
void ResultMenuSetLayout(int outcome, int arcade, int arcadeStage, int opponentCharacter);
// The layout's bar pictures ("Tuning_SP" when the selected car's three tuning
// levels are all 5), the common pictures and the font.
void ResultMenuLoad(int outcome, int arcade, int arcadeStage, int opponentCharacter);
// Draws the menu with its bars at height y and handles the keys for a frame.
void ResultMenuFrame(int y);
// The cursor's action for the layout (idempotent); tuning and maintenance
// bars give action 0 with the cursor at 3 or 4.
void ResultMenuAction();
// The description line of the layout and `cursor`.
void DrawResultMenuDescription(int y, int cursor);
// The description text (CP932) of a layout, cursor and arcade word; the
// second line of layout 6's leave bar, or null.
const char* ResultMenuDescription(int layout, int cursor, int arcade, int storyChapter, const char** second);
void TickResultMenu();
void ResultMenuRelease();

// One frame of the after-race menu page (page states 5, 10, 11 and above).
void AfterRaceMenuPage();
// The menu offered again once a tuning or maintenance flow it opened has
// reported ScreenBack: page state 5, undecided, the cursor on the first bar.
void ReopenAfterRaceMenu();
