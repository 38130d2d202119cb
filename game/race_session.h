// The race drivers: the outer loop hands a requested race to them, they load
// it once per session behind the loading screen (PrepareRace), run it round
// by round (StartRound, then RaceFrame until the after-race menu hands back
// an AfterRaceAction) and release every race resource in a fixed order.
//
// Every pass of every inner loop first asks PumpMessages; when the window is
// closing the loop ends at once and the driver still runs its releases
// before it returns.
#pragma once

#include "race/race_frame.h"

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

// One race frame (called by the round loop while AfterRaceAction is 0): pace
// and input, the arcade run's figures handed to the result pages,
// StepRaceSimulation, StepRaceViewLogic, the drawing, the records and saves
// the result pages asked for, the arcade booking the race asks for, StepRaceClosing, the needles and the sounds,
// the replay frame, the end-of-race records once, present.
void RaceFrame();
// The arcade booking the race asks for this frame (ArcadeBookingDue, after
// the drawing): the stage's counters booked into the run, and the run's sums
// shown in the race's counters after a lost or the last stage; after a
// retire the run's sums added to them.
void BookArcadeRace(int booking);
// The arcade run's figures the result pages show (ResultArcade), copied from
// the run: at the round start and before every race frame.
void HandArcadeRunToResultPages();
// The result pages' write-backs, after the drawing: the partner's affinity a
// time-attack grade raised in the frame the pages began (StorePartnerAffinity);
// in the frame the record page was left (its `recordsDue`),
// StoreResultRecords, and the run's summed counters and booked stages
// cleared. Nothing when the pages asked for none.
void BookResultRecords();
// The Profile writes and saves the after-race pages asked for in this frame,
// after the drawing: a tuning or maintenance purchase, paid, written and
// saved (BookTuningPurchase); then a confirmed handling setting written into
// the selected garage car (handlingSettingDue) and the after-race menu's save
// (profileSaveDue). Each SaveProfile once; nothing when none is due.
void BookAfterRaceSaves();
// The end-of-race bookkeeping, once per round that reaches the after-race
// menu: records, progress, the car words; the profile and the record book
// are written through their atomic saves. Ends with endState 2.
void SaveRaceRecords();

// The round loop: rounds while AfterRaceAction is at most 1, with the
// network link wait when `linkWait` is set.
void RunRounds(bool linkWait);
// The session release: every race model, light, shader, sound and picture.
void ReleaseRaceSession();
