// The opening of the game: the caution screen and the title screen with its
// menu (main mode, options, exit).
#pragma once

struct TitleState {
  int phase;   // 0 press enter, 1 menu, 2 decided
  int cursor;  // 0 main mode, 1 options, 2 exit
  int idle;    // set: the title ends and a demo race runs
};

extern TitleState Title;

// Runs the caution screen and the title in their own frame loops; returns
// when the title menu has decided (Title.phase 2) or the window closes.
void RunTitleSequence();
// Resets the title (phase 0, cursor 0) and loads its pictures.
void TitleInit();
// Releases the title logo pictures.
void TitleEnd();
