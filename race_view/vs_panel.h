// The panels of the start presentation, while the start camera shows the
// cars on the grid: against an opponent the VS panel (mode band, course and
// route logo, both driver cards sliding in, the rival's bust-up, the "VS"
// emblem that shrinks into place with four light streaks, then a fade-out);
// in time attack the target-time panel (the time to beat, taken from the
// target-time table by the grade of the car's record, with the course logo
// and the player's card).
//
// VsHudLoad once per race preparation (from the HUD load), VsHudInit at
// every round start (from the HUD set-up); the HUD draws DrawVsPanel or
// TargetTimeRank in every frame of the start presentation and stops when the
// countdown begins, whatever the phase reached.
#pragma once

#include <type_traits>

#include "foundation/driver_card.h"

struct VsStreak {
  int state;   // 1 extending, 2 retracting, 3 done
  int length;  // pixels
  int alpha;
};

// Per round. In time attack the same record serves the target panel: its
// phase holds the logo phase (0 waiting, 1 fading in, 2 fading out, 3 done)
// and alpha the logo's alpha.
struct VsPanelStateRecord {
  int cardOffset;      // 600 at the round start: the cards sit this much further out
  int phase;           // 0..4
  int frameCount;      // +1 per drawn frame, up to 100000
  int timer;           // 500 in a VS race, 700 in time attack
  int emblemBlue, emblemBlueFalling;  // 0..250
  float emblemScale;   // 5.0 in a VS race, 2.0 in time attack
  int alpha;           // cards, bust-up and emblem
  int glowAlpha, glowFalling;
  int ringAlpha;
  int flashAlpha;
  double flashScale;
  int logoAlpha;       // the course and route logo
  VsStreak streaks[4];
  int targetSlide;     // 400 at the round start, -25 per frame to 0
  int fadeOut;         // 0 until phase 4, then +10 per frame to 255 (taken off every alpha)
  int targetCap;       // the highest target index shown: 4 in time attack, 0 in a VS race
};

static_assert(std::is_trivially_copyable_v<VsPanelStateRecord>);

extern VsPanelStateRecord VsPanelState;

// The two driver cards: without the start-side swap the right card shows the
// player and the left card the opponent, with it the other way round.
extern DriverCard RightDriverCard;
extern DriverCard LeftDriverCard;

// The panel's pictures (-1 none).
struct VsPanelPictures {
  int targetBase = -1;
  int emblem[5] = {-1, -1, -1, -1, -1};  // "VS_01".."VS_05"
  int line = -1, line2 = -1;
};

extern VsPanelPictures VsPictures;

// The target index the target-time panel shows for a grade: min(cap, grade -
// 1), so grade 5 (no record) shows t4, 4 shows t3, 3 t2 and 2 t1.
int TargetIndexForGrade(int grade, int cap);

// Once per race preparation: the mode band, the course logos, both driver
// cards (the opponent's and the rival's bust-up only against an opponent),
// then the target-time base (time attack) or the emblem and streak pictures.
void VsHudLoad(int timeAttack);
// At every round start: the panel's words, the course-logo and mode-band
// animations, and both cards filled again (their slide-in restarts).
void VsHudInit(int timeAttack);
// One frame of the VS panel at the centre (cx, cy); `plain` is 1 for a
// network peer or a street rival without a character.
void DrawVsPanel(int course, int direction, int plain, int cx, int cy);
// The four light streaks across the screen about (x, y).
void DrawVsLines(int x, int y);
// One frame of the time-attack panel.
void TargetTimeRank(int course, int direction, int cx, int cy);
