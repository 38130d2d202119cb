// PLACEHOLDER for the start sequence: goes when the real code lands. The
// intro is a fixed 60 frames; the countdown follows the real rules (GO once
// countdownFrames is above 240).
#include "platform/kit.h"
#include "race/race_datagram.h"
#include "race/start_sequence.h"

// Each round's intro ends after 60 calls to UpdateStartSequence, so an unchanged
// ResetStartSequence always gives the countdown a 60-step lead-in.
StartSequenceRecord StartSequence;

namespace {
constexpr int kStandInIntroFrames = 60;
int g_introFrames = 0;
}  // namespace

void ResetStartSequence(int, double, double, int) {
  StartSequence.target = StartSequence.eye = StartSequence.up = Vec3f{0, 0, 0};
  StartSequence.startState = StartIntroFirst;
  StartSequence.startPhase = 4;
  StartSequence.countdownSoundRequest = 0;
  StartSequence.goSoundRequest = 0;
  // Clearing the step count here makes every round's intro last the same 60 steps.
  g_introFrames = 0;
}

void UpdateStartSequence(int, Vec3f anchor, Vec3f, Vec3f, int, int, double, double, double) {
  StartSequence.eye = anchor;
  // Only the eye follows the anchor; target and up stay at the zero set by the reset. The 60th
  // call (g_introFrames 0 to 60) sets startState 3, and the caller stops calling once startState
  // is above 2.
  if (++g_introFrames >= kStandInIntroFrames) StartSequence.startState = StartIntroOver;
}

void UpdateCountdown(int network, int peerCounter) {
  // countdownFrames is held at 0 through the intro, so the countdown always starts counting from
  // zero.
  if (StartSequence.startState < StartIntroOver) {
    StartSequence.countdownFrames = 0;
    return;
  }
  if (StartSequence.countdownFrames < CountdownFrameMax) {
    // With network the first step (0 to 1) always happens; the counter then stays at 1 until
    // peerCounter is at least 2.
    if (!network || StartSequence.countdownFrames == 0 || peerCounter >= 2) ++StartSequence.countdownFrames;
    if (network && StartSequence.countdownFrames >= 1 && NetSendRecord.startSync == 1) NetSendRecord.startSync = 2;
  }
  if (StartSequence.startState == StartIntroOver) StartSequence.startState = StartCountdown;
  if (StartSequence.startState != StartCountdown) return;
  // This request is set on every countdown frame while countdownFrames is below 60.
  if (StartSequence.countdownFrames < 60) StartSequence.countdownSoundRequest = 1;
  // GO comes when countdownFrames reaches 241, which is 241 frames after the intro without
  // network.
  if (StartSequence.countdownFrames > CountdownGoFrame) {
    StartSequence.startState = StartGo;
    StartSequence.goSoundRequest = 1;
  }
}

void SetStartCamera() {
  SetCameraEyeLookAt(StartSequence.eye, StartSequence.target);
  SetSoundListener(StartSequence.eye, StartSequence.target, Vec3f{0, 0, 0});
}
