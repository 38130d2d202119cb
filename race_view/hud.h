// The race HUD: meters, time panel, mini-map, VS panel, banners, and the
// result pages after the goal.
#pragma once

#include "foundation/record_book.h"

// The HUD's state that the result pages share.
struct RaceHudStateRecord {
  TimeRecord overallBest;  // the best record of the course and direction over the ranked cars
  int compareToggle;       // 0 compare with overallBest, 1 with this car's record; 0 every round
};

extern RaceHudStateRecord RaceHudState;

// The in-race HUD pictures (race or time-attack set), the mini-map and the
// banners.
void RaceHudLoad(int course, int timeAttack);
// Resets the HUD for a round (among this ResultInit and MeterInit).
void RaceHudInit();
// In time attack at round start: the best record of the course and
// direction over the ranked cars into the time panel.
void FindOverallBestTime();
// Releases the HUD's persistent pictures.
void RaceHudRelease();
// Draws the HUD once per race frame and runs the result pages.
void DrawRaceHud();
