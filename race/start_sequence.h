// The start sequence: the intro camera shots of every round and the 600-frame
// countdown with GO after frame 240, held in step with a network peer. Its
// startState tells every race step whether the cars may move.
//
// Frame order (see StepRaceViewLogic): the car step turns GO (5) into racing
// (6); then, while startPhase is 4 and startState at most 2, UpdateStartSequence
// runs one intro step and places the intro camera; then UpdateCountdown. All
// of it is logic: it runs the same whether or not anything is drawn, and
// reads no input (the player cannot skip the intro or the countdown). The
// race camera calls SetStartCamera while the intro runs.
//
// Intros: the normal start (introVariant 0, or 1 for the second
// choreography), the time-attack start, course 13's two shots per direction,
// or a cut-scene camera (race/intro_camera.h) along a driving line when
// ChooseCutSceneIntro has handed it the round. Nothing in the game selects
// introVariant 1 or a cut-scene intro; both stand ready for a caller.
//
// Sounds: the countdown requests its sound once, in the frame in which its
// counter reaches 59 (never while a network hold keeps it at 1), and the GO
// sound once at GO; the race sounds play and clear the requests.
//
// Lifetime: StartSequence is per round (ResetStartSequence at every
// ResetRaceCamera); introVariant outlives the rounds.
#pragma once

#include <type_traits>

#include "platform/math3d.h"
#include "race/driving_line.h"

// startState values.
enum StartStateValue : int {
  StartIntroFirst = -2,  // -2..2 intro shots
  StartIntroOver = 3,
  StartCountdown = 4,
  StartGo = 5,
  StartRacing = 6,
};

constexpr int CountdownFrameMax = 600;
constexpr int CountdownGoFrame = 240;    // GO once countdownFrames is above this
constexpr int CountdownSoundFrame = 59;  // the countdown sound starts here

struct StartSequenceRecord {
  int cutSceneType;                // 0 none; 1..8 a cut-scene camera drives the intro
  const DrivingLine* cutScenePath; // the line the cut-scene camera follows
  int cutScenePoint;               // its base point on that line
  int countdownFrames;             // 0..600, counted since the intro ended
  int introVariant;                // 0, or 1 the second choreography of the normal start
  int startState;                  // StartStateValue
  int startPhase;                  // 0 after PrepareRace, 4 once reset for the round
  float eyeOffset[3];              // side, forward, height of the intro camera point
  float eyeLift;                   // the normal start's camera height
  float targetOffset[3];           // side, forward, height of the look-at point
  float eyeDrift[3];
  float targetDrift[3];            // the first also rolls course 13's downhill chase
  float easeStep;
  Vec3f target;                    // the stored look-at point
  Vec3f eye;                       // the stored camera point
  Vec3f up;                        // the intro camera's up vector; zero for a plain look-at
  int countdownSoundRequest;       // 1 in the frame the race sounds start the countdown sound
  int goSoundRequest;              // 1 in the frame the race sounds start the GO sound
};

static_assert(std::is_trivially_copyable_v<StartSequenceRecord>);

extern StartSequenceRecord StartSequence;

// For the round (called by ResetRaceCamera): the shots' start values by
// course, time attack, the car's front extent F and capsule radius W;
// startState -2, startPhase 4, no cut-scene intro.
void ResetStartSequence(int course, double front, double radius, int timeAttack);
// Hands this round's intro to cut-scene camera `type` along `path` from
// `point` (after the round's reset). 0; -1 for a type outside 1..8, a null
// path or a point off the line (the normal intro stays).
int ChooseCutSceneIntro(int type, const DrivingLine* path, int point);
// One intro step and the intro camera of the frame (while startPhase is 4 and
// startState at most 2): anchor a, side vector s (to the car's left), heading
// h, the course and direction, F, the rear extent R (negative) and W.
void UpdateStartSequence(int timeAttack, Vec3f anchor, Vec3f side, Vec3f heading, int course,
                         int direction, double front, double rear, double radius);
// One countdown step (every frame), with the network flag and the peer's
// start-sync counter (0 without network). A network hold at countdown frame
// 1 ends when the peer's counter is at least 2, or when the link has timed
// out.
void UpdateCountdown(int network, int peerCounter);
// The intro's camera for the race camera: the stored eye, target and up
// (plain look-at when up is zero), with the sound listener at the eye.
void SetStartCamera();
