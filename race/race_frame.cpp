/*
 * Runs a race frame's simulation and view-side logic, counts the frame-based race clock and its
 * section times, decides finish, retire and capture, fades the scene and hands control back, and
 * fingerprints trajectories. The shared words RacePhase, RaceResult, RaceTimers and
 * AfterRaceAction tie these steps together. StepRaceSimulation advances the car, opponent and
 * timers, with UpdateRaceTimers applying the retire. StepRaceViewLogic then ends with the
 * result-pages gate, which reads the counters just advanced. framesSinceResult and
 * framesSinceRetire time the result pages, the arcade booking and the playback end.
 */
#include "race/race_frame.h"

#include <cstring>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "platform/kit.h"
#include "race/car_engine.h"
#include "race/chara_action.h"
#include "race/driving_line.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_datagram.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rev_meter.h"
#include "race/start_sequence.h"
#include "race/wrong_way.h"

int RacePhase = 0;
int RaceResult = 0;
RaceTimersRecord RaceTimers;
int AfterRaceAction = 0;
int ExtraRace = 0;

namespace {

// The rival whose approach darkens the scene and who captures the car.
constexpr int kCapturingRival = 22;

// The race clock: whole frames at 60 per second, so a recorded race and its
// playback keep the same times.
int RaceClockMs() { return static_cast<int>(static_cast<long long>(RaceTimers.raceFrameCount) * 1000 / 60); }

}  // namespace

void StepRaceSimulation() {
  const RaceSettingsRecord& s = RaceSettings;
  // Once the result pages have begun, no input or line frame is recorded and the line counter
  // stops.
  if (RaceTimers.resultPagesShown == 0) {
    if (!s.playback) RecordInputFrame();
    // A line recording stores the full car state; otherwise the counter advances only in an
    // undecided opponent race, or in a rolling start before the start.
    if (s.recordLine == 1) {
      RecordLineFrame(PlayerCar.position, PlayerCar.facing, PlayerCar.shownSpeed, CurrentDriveInputs().brake,
                      PlayerCar.driftLeft, PlayerCar.driftRight, PlayerCar.steerLeft, PlayerCar.steerRight,
                      RevMeter.shownAngle);
    } else if ((RaceResult == RaceUndecided && s.timeAttack == 0) ||
               (PlayerCar.rollingStart == 1 && RacePhase == RacePhaseBeforeStart)) {
      AdvanceLineCounter();
    }
  }
  UpdatePlayerCar();
  StepWrongWay();
  if (!s.timeAttack) UpdateOpponent(RacePhase);
  UpdateRaceTimers();
  // Send first, then receive, then count silence on this pass's result. Once linkTimeout is set,
  // this step no longer calls the counter, so it does not clear the time-out.
  if (s.network) {
    NetSendRaceRecord();
    NetReceiveNewest();
    if (!NetLink.linkTimeout) CountLinkSilence();
    if (NetLink.linkTimeout) RaceSettings.retireOption = Profile.retireEnabled;
  }
}

void StepRaceViewLogic() {
  const RaceSettingsRecord& s = RaceSettings;
  StartSequenceRecord& start = StartSequence;
  if (start.startPhase == 4 && start.startState <= 2) {
    Vec3f anchor = PlayerCar.position;
    // With swapped start sides, the anchor moves 160 units against travelSideB.
    if (s.startSideSwap == 1) anchor = SubtractVectors(anchor, ScaleVector(PlayerCar.travelSideB, 160.0f));
    UpdateStartSequence(s.timeAttack, anchor, PlayerCar.travelSideA, PlayerCar.travelDir, s.course, s.direction,
                        PlayerCar.carSpec.capsuleFront, PlayerCar.carSpec.capsuleRear, PlayerCar.carSpec.capsuleRadius);
  }
  if (!s.timeAttack) {
    UpdateRivalVisibility(RacePhase);
    if (start.startState >= StartIntroOver) StepCharaAction();
    StepRivalLineSound();
  }
  StepCaptureDrain();
  // A network race hands the countdown the peer's start-sync counter; offline it gets 0.
  UpdateCountdown(s.network, s.network ? NetReceiveRecord.startSync : 0);
  StepRevMeterZone();
  StepResultPagesGate();
}

bool ResultFlowRuns() {
  const RaceSettingsRecord& s = RaceSettings;
  // False in a playback, and in story episode 3's extra race once closingState reaches 2.
  return !s.playback && !(s.storyEpisode == 3 && PlayerCar.closingState >= 2 && s.extraRace == 1);
}

// Latches: once resultPagesShown is 1, the early return keeps it set for the round.
void StepResultPagesGate() {
  RaceTimersRecord& t = RaceTimers;
  if (t.resultPagesShown || !ResultFlowRuns()) return;
  const RaceSettingsRecord& s = RaceSettings;
  bool due = false;
  // A retire outranks a result; in the extra race a retire never opens the pages.
  // framesSinceRetire is 1 in the retire's first frame, so the pages come when it reaches 301.
  if (PlayerCar.retireState >= 1) {
    due = s.extraRace != 1 && t.framesSinceRetire > ResultPagesAfterRetire;
  } else if (RaceResult == RaceWin || RaceResult == RaceLose) {
    // A time-attack loss waits the win delay; only a loss to an opponent waits 660 frames.
    const bool lossToOpponent = RaceResult == RaceLose && !s.timeAttack;
    due = t.framesSinceResult > (lossToOpponent ? ResultPagesAfterLoss : ResultPagesAfterWin);
  }
  t.resultPagesShown = due ? 1 : 0;
}

void UpdateRaceTimers() {
  RaceTimersRecord& t = RaceTimers;
  // Read before this frame's increment, so the first frame's clock is 0; 90 frames give 1500 ms.
  const int now = RaceClockMs();
  // goMs follows the clock until racing begins, so elapsed counts from the last pre-start frame.
  if (RacePhase == RacePhaseBeforeStart) t.goMs = now;
  t.framesSinceResult = RaceResult == RaceUndecided ? 0 : t.framesSinceResult + 1;
  if (PlayerCar.retireState >= 1) ApplyRetire();
  t.framesSinceRetire = PlayerCar.retireState == RetireNone ? 0 : t.framesSinceRetire + 1;
  if (RacePhase == RacePhaseRacing) {
    // Each section follows elapsed while its lap and half match, then freezes; later ones subtract
    // the earlier. Example: halfway at 40000 ms freezes sectionMs[0] at 40000, and 85000 ms shows
    // sectionMs[1] as 45000.
    const int passes = PlayerCar.goalPasses;
    const int half = PlayerCar.halfwayPassed;
    const int elapsed = now - t.goMs;
    if (passes <= 1 && half == 0) t.sectionMs[0] = elapsed;
    if (passes <= 1 && half == 1) t.sectionMs[1] = elapsed - t.sectionMs[0];
    if (passes <= 2 && half == 0) t.sectionMs[2] = elapsed - t.sectionMs[0] - t.sectionMs[1];
    if (passes <= 2 && half == 1) t.sectionMs[3] = elapsed - t.sectionMs[0] - t.sectionMs[1] - t.sectionMs[2];
    // With lapsToRun 2, totalMs freezes once goalPasses reaches 3.
    if (passes < PlayerCar.lapsToRun + 1) t.totalMs = elapsed;
  }
  ++t.raceFrameCount;
}

void FinishRace() {
  const RaceSettingsRecord& s = RaceSettings;
  // Only the first call while racing decides; later calls run just the playback end and the speed
  // decay.
  if (RacePhase == RacePhaseRacing) {
    RacePhase = RacePhaseFinished;
    // A captured car gets no result here; StepCaptureDrain sets the loss before calling.
    if (!PlayerCar.capturedByRival) {
      if (s.timeAttack == 0) {
        // An opponent that has not finished means a win; a result already set is kept, but the
        // finish view is set anyway.
        if (OpponentDriver.opponentFinished == 0) {
          if (RaceResult == RaceUndecided) RaceResult = RaceWin;
          RaceCamera.finishView = 1;
        } else if (RaceResult == RaceUndecided) {
          RaceResult = RaceLose;
        }
      } else if (RaceResult == RaceUndecided) {
        // A time-attack win needs a stored record and a strictly lower total; no record or a tie
        // loses.
        const TimeRecord* record = FindTimeRecord(s.course, s.direction, s.carId);
        RaceResult = record != nullptr && RaceTimers.totalMs < record->total ? RaceWin : RaceLose;
        RaceCamera.finishView = 1;
      }
    }
  }
  if (s.playback && RaceTimers.framesSinceResult >= PlaybackEndFrames) {
    AfterRaceAction = AfterRaceToMainMenu;
  }
  // shownSpeed is this frame's start speed: the car step sets it first.
  double speed = PlayerCar.speed - 0.5;
  if (PlayerCar.shownSpeed >= 200) speed -= 0.5;
  if (speed < 0) speed = 0;
  if ((s.course == 7 || s.course == 8) && s.direction == 1 && PlayerCar.shownSpeed >= 120) speed -= 0.5;
  PlayerCar.speed = speed < 0 ? 0 : speed;
}

// Every frame while retiring, speed falls 0.5 toward 0 and the velocity is zeroed; only the first
// call sets RetireDone and the loss.
void ApplyRetire() {
  PlayerCar.speed = PlayerCar.speed - 0.5 < 0 ? 0 : PlayerCar.speed - 0.5;
  RacePhase = RacePhaseFinished;
  PlayerCar.velocity = Vec3f{0, 0, 0};
  if (PlayerCar.retireState < RetireDone) {
    PlayerCar.retireState = RetireDone;
    RaceResult = RaceLose;
  }
}

int ArcadeBookingDue() {
  const RaceSettingsRecord& s = RaceSettings;
  if (s.arcade != 1 || !ResultFlowRuns()) return ArcadeBookNone;
  // Each counter equals 470 in exactly one frame, so a booking is asked for once; the retire is
  // checked first.
  if (s.extraRace != 1 && RaceTimers.framesSinceRetire == ArcadeBookingFrame) return ArcadeBookRetire;
  if (PlayerCar.retireState < 1 && RaceTimers.framesSinceResult == ArcadeBookingFrame) return ArcadeBookStage;
  return ArcadeBookNone;
}

int EndingThemeFrames = 0;

void SetEndingThemeLength(int lengthMs) { EndingThemeFrames = SoundLengthFrames(lengthMs); }

int NextSceneBrightness(int brightness, bool caught, bool rival22, int headlights, int raceResult, double lead,
                        int extraRace, int closingState) {
  // A captured car's brightness is left to StepCaptureDrain.
  if (caught) return brightness;
  int b = brightness;
  // The base is lead*2/10, floored at 190: a lead of 1500 gives 300, and 500 gives 100, raised to
  // 190; a negative lead keeps the current value, still floored.
  if (rival22 && headlights == 0 && raceResult == RaceUndecided) {
    if (lead >= 0) b = static_cast<int>(lead * 2 / 10);
    if (b < 190) b = 190;
  }
  const int up = extraRace == 1 ? 2 : 10;
  const int down = extraRace == 1 ? 1 : 3;
  // Fade in by one step, e.g. 200 becomes 210 (202 in the extra round).
  if (b < 255 && closingState <= 1) b += up;
  // The fade-out may go just below 0 (2 becomes -1); the closing step tests for <= 0.
  if (closingState >= 2 && b > 0) b -= down;
  return b;
}

void StepRaceClosing() {
  const RaceSettingsRecord& s = RaceSettings;
  PlayerCarRecord& c = PlayerCar;
  const bool rival22 = !s.timeAttack && OpponentDriver.characterId == kCapturingRival;
  c.sceneBrightness = NextSceneBrightness(c.sceneBrightness, c.capturedByRival >= 1, rival22, s.headlights,
                                          RaceResult, c.lead, s.extraRace, c.closingState);
  // The theme request lasts a single frame.
  c.endingThemeRequest = 0;
  // With EndingThemeFrames 0, the count reaches it in the second frame, so the fade-out starts at
  // once.
  if (s.extraRace == 1) {
    if (c.closingState == 0) {
      c.endingThemeRequest = 1;
      c.closingState = 1;
      c.closingFrames = 0;
    } else if (c.closingState == 1 && ++c.closingFrames >= EndingThemeFrames) {
      c.closingState = 2;
    }
  }
  // Fully faded in state 2, the round hands back to the main menu.
  if (c.sceneBrightness <= 0 && c.closingState == 2) c.closingState = 3;
  if (c.closingState == 3) AfterRaceAction = AfterRaceToMainMenu;
  // A viewer's key (any of them) closes the playback, as its decided race does.
  if (s.playback) {
    // A playback closes by entering the fade-out, on its result or on a key from frame 180.
    if (RaceResult != RaceUndecided || (AnyInputHeld() && RaceTimers.raceFrameCount >= PlaybackFadeFrames)) {
      c.closingState = 2;
    }
  }
}

void StepCaptureDrain() {
  // Starting from 255, the brightness reaches 0 after 51 captured frames.
  if (!PlayerCar.capturedByRival) return;
  PlayerCar.sceneBrightness -= 5;
  // Rival 22 can still catch a car that has already won past the goal: the
  // scene goes dark all the same, but a decided race keeps its result.
  if (PlayerCar.sceneBrightness <= 0 && RaceResult == RaceUndecided) {
    RaceResult = RaceLose;
    // The loss is set before FinishRace, which keeps it because the car is captured.
    FinishRace();
  }
}

// Each byte is XORed into the hash, which is then multiplied by the constant with 64-bit
// wraparound; passing the previous result chains the frames into one fingerprint.
unsigned long long TrajectoryHashStep(unsigned long long hash) {
  auto mix = [&hash](const void* data, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      hash ^= p[i];
      hash *= 1099511628211ull;
    }
  };
  // Raw bytes in a fixed order: equal values in equal memory layouts give equal hashes, and
  // changing the order changes every hash.
  mix(&PlayerCar.position, sizeof(Vec3f));
  mix(&PlayerCar.facing, sizeof(Vec3f));
  mix(&PlayerCar.yaw, sizeof(double));
  mix(&OpponentDriver.position, sizeof(Vec3f));
  mix(&OpponentDriver.facing, sizeof(Vec3f));
  mix(&OpponentDriver.yaw, sizeof(double));
  mix(&RacePhase, sizeof(int));
  mix(&RaceResult, sizeof(int));
  return hash;
}
