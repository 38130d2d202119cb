// The race's own steps of a frame, the race clock, the finish and the retire.
//
// RaceFrame (game/race_session.h) runs a frame in this order: pace and
// input; StepRaceSimulation (the frame's inputs into the replay log and the
// opponent line counter, the player's car, the opponent, the race timers, the
// datagram exchange of a network race); StepRaceViewLogic (start sequence,
// countdown, rival visibility, character actions, capture, rev meter, the
// result pages' start); the
// drawing and the sounds; the replay frame; the end-of-race records once;
// present.
//
// Time: the race clock counts race frames (1000/60 ms each), never the wall
// clock, so a recorded race and its playback keep the same times; the total
// is always the sum of the four sections.
#pragma once

#include <type_traits>

// RacePhase values.
enum RacePhaseValue : int {
  RacePhaseBeforeStart = 0,
  RacePhaseRacing = 1,
  RacePhaseFinished = 2,  // goal, retire or capture
};
// RaceResult values.
enum RaceResultValue : int {
  RaceUndecided = 0,
  RaceWin = 1,
  RaceLose = 2,
};
// PlayerCar.retireState values.
enum RetireStateValue : int {
  RetireNone = 0,
  RetireAsked = 2,
  RetireDone = 3,
};

extern int RacePhase;   // RacePhaseValue; 0 at ResetRaceState
extern int RaceResult;  // RaceResultValue; 0 at InitRaceSettings and ResetRaceState

// The race clock. Per round, except raceFrameCount (per race: 0 at
// InitRaceSettings, not reset by a retried round).
struct RaceTimersRecord {
  int goMs;               // the clock at the start: follows the clock while RacePhase is 0
  int totalMs;            // race time; frozen once the car is past the goal
  int sectionMs[4];       // lap 1 to halfway, lap 1 from halfway, lap 2 to halfway, lap 2 from halfway
  int framesSinceResult;  // 0 while RaceResult is 0, then +1 per frame
  int framesSinceRetire;  // 0 while retireState is 0, then +1 per frame
  int raceFrameCount;     // +1 per race frame
  // 0 while racing; 1 from the frame the result pages begin, as the race
  // decides it (StepResultPagesGate): from then on the race records no
  // input, steers no front wheel and lights no shift light, and the result
  // pages run.
  int resultPagesShown;
};

static_assert(std::is_trivially_copyable_v<RaceTimersRecord>);

extern RaceTimersRecord RaceTimers;

// AfterRaceAction values: how a race hands control back.
enum AfterRaceActionValue : int {
  AfterRaceRacing = 0,
  AfterRaceAnotherRound = 1,  // retry or next round on the data already loaded
  AfterRaceToSelect = 2,      // the mode's select screen (arcade: next stage after a win, the same after a loss)
  AfterRaceToMainMenu = 3,    // the main menu (arcade: the end of the run)
};
// AfterRaceActionValue; 0 at InitRaceSettings and ResetRaceState.
extern int AfterRaceAction;
// 0 none, 1 extra round after arcade route 16, 2 hidden-opponent race.
extern int ExtraRace;

// Route index (0-based) whose last stage won runs the extra round.
constexpr int ExtraRoundRoute = 16;

// Frames a playback runs on after its result before it ends itself.
constexpr int PlaybackEndFrames = 180;

// The simulation part of a frame (steps 2 to 5 and the network exchange),
// without pacing, input, drawing or sound: what a headless run or a
// benchmark steps.
void StepRaceSimulation();
// The logic that the scene, the HUD and the sounds advance but the
// simulation reads, in the frame's order; runs whether or not anything is
// drawn.
void StepRaceViewLogic();

// The race clock, per frame.
void UpdateRaceTimers();
// The goal: every call once the car is past the goal (and on a capture loss).
void FinishRace();
// The retire, every frame while retireState is at least 1.
void ApplyRetire();

// Frames after the result (or the retire) before the result pages begin:
// a won race and time attack, a lost race against an opponent, a retire.
constexpr int ResultPagesAfterWin = 480;
constexpr int ResultPagesAfterLoss = 660;
constexpr int ResultPagesAfterRetire = 300;

// Whether the result flow (banners, jingles, pages) runs in this frame's
// HUD: not in a playback, nor once story episode 3's extra round has closed.
bool ResultFlowRuns();
// Sets RaceTimers.resultPagesShown in the frame past the result's (or the
// retire's) wait; it stays set for the round. The last step of
// StepRaceViewLogic: the frame's drawing begins the pages.
void StepResultPagesGate();

// The arcade stage's booking, as the race decides it: in frame
// ArcadeBookingFrame after the result of an arcade stage the stage is
// booked; in that frame after a retire the run's sums are shown. Only while
// the result flow runs (ResultFlowRuns).
constexpr int ArcadeBookingFrame = 470;
enum ArcadeBookingValue : int {
  ArcadeBookNone = 0,
  ArcadeBookRetire = 1,  // the run's sums are added to the race's counters
  ArcadeBookStage = 2,   // the stage is booked into the run
};
// The booking this frame asks for (ArcadeBookingValue).
int ArcadeBookingDue();

// The frame's closing steps, after the drawing and before the sounds: the
// scene brightness of the next frame (NextSceneBrightness); the extra
// round's ending theme, asked for in its first frame (endingThemeRequest)
// and heard for EndingThemeFrames; a playback's close once its race is
// decided or any input is held from race frame PlaybackFadeFrames on; the
// hand-back (AfterRaceAction 3) once the scene has faded out.
void StepRaceClosing();

// Frames of the ending theme: 0 until SetEndingThemeLength (once after the
// sounds load; a missing theme counts 0 frames).
extern int EndingThemeFrames;
void SetEndingThemeLength(int lengthMs);

// A key ends a playback from this race frame on.
constexpr int PlaybackFadeFrames = 180;

// The scene brightness of the next frame from this frame's (the capture
// drain itself is StepCaptureDrain's): rival 22's approach by the lead, then
// the fade in (+10, +2 in the extra round) and, once the closing state is 2,
// the fade out (-3, -1).
int NextSceneBrightness(int brightness, bool caught, bool rival22, int headlights, int raceResult, double lead,
                        int extraRace, int closingState);

// Rival 22's capture: while capturedByRival is set the scene brightness falls
// by 5 per frame, and at 0 the race is lost (RaceResult 2, FinishRace).
void StepCaptureDrain();

// A simple hash of both cars' positions and headings (and the race words),
// folded frame by frame: the trajectory fingerprint of a race.
unsigned long long TrajectoryHashStep(unsigned long long hash);
