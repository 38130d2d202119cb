// The race HUD: meters, time panel, mini-map, VS panel, banners, and the
// result pages after the goal.
#pragma once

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
