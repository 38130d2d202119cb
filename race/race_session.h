// The race drivers: the outer loop hands a requested race to them, they load
// it once per session behind the loading screen (PrepareRace), run it round
// by round (StartRound, then RaceFrame until the after-race menu hands back
// an AfterRaceAction) and release every race resource in a fixed order.
//
// Every pass of every inner loop first asks PumpMessages; when the window is
// closing the loop ends at once and the driver still runs its releases
// before it returns.
#pragma once

#include "foundation/driver_card.h"

// Hands control back from a race: 0 racing, 1 retry or next round, 2 back to
// the mode's select screen (arcade: next stage after a win, the same stage
// after a loss), 3 back to the main menu (arcade: end of the run).
extern int AfterRaceAction;
// 0 none, 1 extra round after arcade route 16, 2 hidden-opponent race.
extern int ExtraRace;

// The rank badges of the round: the player's, and the opponent's (the peer's
// rank in a network race, else the player's).
extern RankBadge PlayerRankBadge;
extern RankBadge OpponentRankBadge;

// Route index (0-based) whose last stage won runs the extra round.
constexpr int ExtraRoundRoute = 16;

// One race session from the race request (also a replay playback).
void RunRaceSession();
// The stages of the ArcadeRun.
void RunArcadeStages();
// The extra round after the last arcade stage; nothing unless ExtraRace is 1.
void RunExtraRound();
// Loads and sets up a race: once per session, arcade stage and hidden race.
void PrepareRace();
// The per-round set-up.
void StartRound();
// The story scene set up by StorySceneInit, one frame per pass until
// StorySceneDone is 1 (or the window closes); the caller ends it.
void RunStoryLoop();

// The round loop: rounds while AfterRaceAction is at most 1, with the
// network link wait when `linkWait` is set.
void RunRounds(bool linkWait);
// The session release: every race model, light, shader, sound and picture.
void ReleaseRaceSession();
