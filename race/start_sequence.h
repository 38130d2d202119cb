// The start sequence: the intro camera shots and the 600-frame countdown
// with GO after frame 240, held in step with a network peer. Its startState
// tells every race step whether the cars may move. The logic runs in the
// frame order whether or not anything is drawn.
#pragma once

#include "platform/math3d.h"

// startState values.
enum StartStateValue : int {
  StartIntroFirst = -2,  // -2..2 intro shots
  StartIntroOver = 3,
  StartCountdown = 4,
  StartGo = 5,
  StartRacing = 6,
};

constexpr int CountdownFrameMax = 600;
constexpr int CountdownGoFrame = 240;  // GO once countdownFrames is above this

struct StartSequenceRecord {
  int cutSceneType;                 // 0 none; 1..8 a cut-scene camera drives the intro
  const float* cutScenePositions;   // three floats per point
  const float* cutSceneHeadings;
  int countdownFrames;              // 0..600, counted since the intro ended
  int introVariant;
  int startState;                   // StartStateValue
  int startPhase;                   // 0 after PrepareRace, 4 once reset for the round
  float eyeOffset[3];
  float eyeLift;
  float targetOffset[3];
  float eyeDrift[3];
  float targetDrift[3];
  float easeStep;
  Vec3f target;
  Vec3f eye;
  Vec3f up;
  int countdownSoundRequest;
  int goSoundRequest;
};

extern StartSequenceRecord StartSequence;

// For the round (called by ResetRaceCamera): startState -2, startPhase 4, ...
void ResetStartSequence(int course, double front, double radius, int timeAttack);
// One intro step (while startPhase is 4 and startState is at most 2).
void UpdateStartSequence(int timeAttack, Vec3f anchor, Vec3f side, Vec3f heading, int course,
                         int direction, double front, double rear, double radius);
// One countdown step (every frame): with the network flag and the peer's
// start-sync counter (0 without network).
void UpdateCountdown(int network, int peerCounter);
// The intro's camera: SetCameraAndListener with `eye`, `target` and a zero up
// vector (the race camera calls it instead of placing itself while the intro
// runs).
void SetStartCamera();
