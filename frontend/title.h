// The opening of the game: the caution screen and the title screen with its
// menu (main mode, options, exit).
#pragma once

#include "foundation/menu_sound.h"
#include "foundation/screen_outcome.h"

struct CautionState {
  int phase;  // 0 not started, 1 first page, 2 first page fading, 3 second page, 4 second fading, 5 done
  int picture;
  int text1;
  int text2;
  int pictureAlpha;  // may leave 0..255 for a frame; the blend factor is clamped
  int textAlpha;
  int page1Start;
  int page1Elapsed;
  int page2Start;
  int page2Elapsed;
  int width;
  int height;
};

// TitleState.phase values.
enum TitlePhase : int {
  TitlePressEnter = 0,
  TitleMenuOpen = 1,
  TitleDecided = 2,
};
// TitleState.cursor values: the title menu's entries, the choice once decided.
enum TitleChoice : int {
  TitleChoiceMainMode = 0,
  TitleChoiceOptions = 1,
  TitleChoiceExit = 2,
};

struct TitleState {
  int phase;   // TitlePhase
  int cursor;  // TitleChoice under the cursor
  int idle;    // set: the title ends and a demo race runs
  int idleFrames;  // title frames since the last input; TitleIdleFrames of them set idle
  int boxOpening;        // 30 at init and after cancel, -5 per menu frame to 0
  int promptBrightness;  // 0..255, one pulse for the prompt and the selector
  int promptFalling;
  int selectorOffset;    // follows cursor x 160 - 160
  int font;
  int selector;
  int prompt;
  int width;
  int height;
};

struct TitleLogoState {
  int logo;
  int glow;
  int back;
  int phase;  // 0 glow rising, 1 glow falling over the logo, 2 logo only
  int glowAlpha;
};

// The title idles into its demo race after 30 seconds without input.
constexpr int TitleIdleFrames = 1800;

extern CautionState Caution;
extern TitleState Title;
extern TitleLogoState TitleLogo;

// Runs the caution screen and the title in their own frame loops; returns
// ScreenDone when the title menu has decided (Title.cursor holds the
// TitleChoice), ScreenRaceRequested when the idle flag asks for the demo race
// (which the outer loop runs), ScreenRunning when the window closes. Back
// from the demo race (the idle flag still set) it opens on the title at once.
ScreenOutcome RunTitleSequence();

void CautionInit();
void CautionFrame();

// Resets the title (phase 0, cursor 0, no demo asked for), deletes every
// sound (the menu music stops) and loads the title's pictures.
void TitleInit();
// One title frame. Any input restarts the idle count; the TitleIdleFrames-th
// frame without one sets the idle flag and asks the race for the demo: a
// playback of the saved replay file, or of a demo replay of the pack when
// there is none (RaceRequest demo 1, replay source 0; no network, no
// arcade stage).
void TitleFrame();
// Releases the title logo pictures.
void TitleEnd();
// The music of a title frame: none until the title menu has decided, then
// the menu track (the frame that decides starts it).
MenuMusic TitleMusic();

void LoadTitleLogo();
void DrawTitleLogo(int backX, int backY, int logoX, int logoY);
