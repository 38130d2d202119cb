// The arcade's next-stage screen, shown by the stage loop before every stage:
// a title sequence, the route's row of four stages with the current one
// marked and the next course's picture, then the VS presentation of the
// stage's rival (picture, car, name, battle number and one line of dialogue;
// the last stages of routes 16, 17 and 18 show a full-screen picture of the
// rival instead), then a closing sequence.
//
// The screen takes no input: the caller runs NextStageInit, then
// NextStageFrame once per pass until it reports ScreenDone (the phase has
// reached 4), then NextStageEnd. Every phase ends when its animations have run out, so a kind
// of stage always lasts the same number of frames. NextStageFrame presents
// its frame (PresentFrame keeps the 60 Hz pace).
//
// The title, the stage row and the course picture are laid out for
// 960 x 540 and sit centred on a larger screen (full-screen backgrounds fill
// it); the VS presentation uses the Profile's screen size. The stage and
// route are the ArcadeRun's; the dialogue is line `stage` of the route's
// "RouteNN.txt" (none when the file is missing or shorter).
#pragma once

#include <type_traits>

#include "foundation/screen_outcome.h"

constexpr int StageVsLineBytes = 100;  // the dialogue line: 99 bytes of CP932 text and the zero

struct NextStageScreen {
  int phase;  // 0 title, 1 stage row, 2 VS presentation, 3 closing, 4 finished
  int finalFlag;  // the special version: the last stage of routes 16, 17, 18 against their bosses
  int route, stage;
  int offsetX, offsetY;  // where the 960 x 540 layout sits on the screen
  int width, height;
  // Title.
  int fadeAlpha;
  int lineSlide;    // 0..960, then to 1920
  int secondSlide;  // 0..1920
  double titleOffset;
  // Stage row.
  int courseCounter;  // 0..91
  int markerSlide;    // 0..640
  int courseSlide;    // 0..800
  int courseAlpha;
  int cutAlpha;
  int blinkCount;     // 0..8
  int blinkAlpha;
  int soundStarted;
  // Closing and backgrounds.
  int closingState;  // 0..2
  int crossFade, crossFadeFalling;
  int bannerAlpha, bannerScroll;
  // Pictures and the sound (-1 none).
  int backA, backB, vsBack, lineAcross, lineDown, course, banner, finalBack, nextFont, nextBackLine,
      nextBackLine2, checking;
  int auraSound;
};

extern NextStageScreen NextStage;

// The VS presentation's record: filled from the ArcadeRun by ResetStageVs.
struct StageVsState {
  // Pictures and the font (-1 none).
  int backA, backB, vsBack, finalBack, special;
  int vs[5];
  int vsLine, vsLine2;
  int rivalPicture, carPicture, battleNumber, namePicture, fontBack;
  int font;
  int rival, variant, stage, route, routeClears;
  int lowFlag;        // rivals whose pictures sit lower
  int finalStage;     // the special version (final stages of routes 16..18)
  int rivalStep;      // 0 close-up, 1 settled
  int rivalSlide, rivalAlpha;
  int captionStep, captionSlide, captionAlpha;
  int cutAlpha;
  int sequenceStep;   // 0..3
  int vsAlpha[4];     // the logo's layers, the glow, the third and the glow zoom's layer
  double vsZoom, vsGlowZoom;
  int vsTint, vsTintFalling, vsGlowFalling;
  int vsTimer;        // 0..180
  int lineState[4];   // 0 growing, 1 shrinking, 2 done
  int lineLength[4], lineAlpha[4];
  int linesStarted;
  int specialAlpha, specialFade, specialTimer, dialogueAlpha;
  int mikage;         // route 18 with rival 22: no dialogue on the final picture
  int done;
  char line[StageVsLineBytes];
  int width, height;
};

extern StageVsState StageVs;

void NextStageInit(int course, int timeOfDay);
ScreenOutcome NextStageFrame(int stage);
void NextStageEnd();

// The VS presentation: load (reset included), reset, the two kinds of
// drawing, release.
void LoadStageVs();
void ResetStageVs();
void DrawStageVs();
void DrawFinalStageVs();
void ReleaseStageVs();

// Reads line `stage` (counted from 0) of `file` into `out`: a missing file or
// one with fewer lines leaves "" (a line longer than 99 bytes counts as
// several lines, cut between characters).
void ReadStageDialogue(const char* path, int stage, char (&out)[StageVsLineBytes]);
