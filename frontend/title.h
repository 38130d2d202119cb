// The opening of the game: the caution screen and the title screen with its
// menu (main mode, options, exit).
#pragma once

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

struct TitleState {
  int phase;   // 0 press enter, 1 menu, 2 decided
  int cursor;  // 0 main mode, 1 options, 2 exit
  int idle;    // set: the title ends and a demo race runs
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

extern CautionState Caution;
extern TitleState Title;
extern TitleLogoState TitleLogo;

// Runs the caution screen and the title in their own frame loops; returns
// when the title menu has decided (Title.phase 2), the window closes, or
// the idle flag asks for the demo race (which the outer loop runs).
void RunTitleSequence();

void CautionInit();
void CautionFrame();

// Resets the title (phase 0, cursor 0), deletes every sound (the menu music
// stops) and loads the title's pictures.
void TitleInit();
void TitleFrame();
// Releases the title logo pictures.
void TitleEnd();

void LoadTitleLogo();
void DrawTitleLogo(int backX, int backY, int logoX, int logoY);
