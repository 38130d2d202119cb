// The race drivers the outer loop hands a requested race to.
#pragma once

// Hands control back from a race: 0 racing, 1 retry or next round, 2 back to
// the mode's select screen, 3 back to the main menu.
extern int AfterRaceAction;
// 1 when an extra race follows the last arcade stage.
extern int ExtraRace;

// Where the race's driving inputs come from: 0 the player, otherwise a
// recorded replay (the title's demo race). The title resets it to 0.
extern int ReplaySource;

// One race session from the race request.
void RunRaceSession();
// The stages of the ArcadeRun.
void RunArcadeStages();
