#include "race/race_frame.h"

#include <cstring>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "platform/kit.h"
#include "race/car_engine.h"
#include "race/chara_action.h"
#include "race/driving_line.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_datagram.h"
#include "race/race_session.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rev_meter.h"
#include "race/start_sequence.h"
#include "race/wrong_way.h"
#include "race_view/loading_screen.h"
#include "race_view/race_scene.h"
#include "race_view/race_sounds.h"
#include "race_view/result_pages.h"

int RacePhase = 0;
int RaceResult = 0;
RaceTimersRecord RaceTimers;

namespace {

// The shown speed at the start of the frame, for the goal braking.
double g_frameStartShownSpeed = 0;

constexpr int kDriPointsMax = 999999999;

// The race clock: whole frames at 60 per second, so a recorded race and its
// playback keep the same times.
int RaceClockMs() { return static_cast<int>(static_cast<long long>(RaceTimers.raceFrameCount) * 1000 / 60); }

void WriteBack() {
  const RaceSettingsRecord& s = RaceSettings;
  Profile.driPoints = s.driPointsAfter > kDriPointsMax ? kDriPointsMax : s.driPointsAfter;
  if (s.carId < 0 || s.carId >= GarageCarCount) return;
  GarageCar& car = Profile.garage[s.carId];
  car.rankGauge = s.rankGaugeAfter;
  car.driverRank = s.driverRank;
  SetGarageCar(s.carId, s.powerLevel, s.steerLevel, s.bodyLevel, s.aeroSet, s.bonnet, s.rearSpoiler,
               s.wheelNumber, s.special1, s.special2, s.lights, s.aura, PlayerCar.transmission, s.colorSlot,
               s.plateType, 0, s.handlingSetting, s.meterVariant, s.specialTune, s.paintType, s.completeAero,
               s.wheelBrand, s.meterDesign);
}

void StoreChallengeWin() {
  const RaceSettingsRecord& s = RaceSettings;
  if (s.carId < 0 || s.carId >= GarageCarCount) return;
  CarChallengeRecord& rec = Profile.challengeRecords[s.carId];
  if (rec.wins < 99999) ++rec.wins;
  CountCourseWin(s.course, s.direction);
  const bool boss = Challenge.bossFlag == 1;
  const bool fromChallenge = Challenge.raceFlag == 1;
  if (!boss) {
    if (rec.gauge < 100) {
      AddChallengeGauge(s.carId);
    } else if (fromChallenge) {
      if (rec.driverRank <= 23) ++rec.driverRank;
      AddChallengeGauge(s.carId);
      Challenge.rankUpNotice = 1;
    }
  } else if (fromChallenge) {
    const int topRank = rec.topRankCount;
    const int rank = rec.driverRank;
    AddTopRankWin(s.carId);
    if (topRank >= 21) Challenge.rankUpNotice = rank == 24 ? 2 : 3;
  }
}

void StoreArcadeClear() {
  const RaceSettingsRecord& s = RaceSettings;
  if (s.carId < 0 || s.carId >= GarageCarCount) return;
  CarArcadeRecord& rec = Profile.arcadeRecords[s.carId];
  const int route = ArcadeMenu.route;
  if (route >= 0 && route < 30 && rec.rivalRouteWins[route] < 999) ++rec.rivalRouteWins[route];
  int progress = 0;
  if (route == 10) progress = 1;
  if (route == 11) progress = 2;
  if (route == 14) progress = 3;
  if (route == 18) progress = 4;
  if (Profile.progress < progress) Profile.progress = progress;
  if (ArcadeMenu.extraRoute) {
    ++rec.extraRouteRuns;
    PickBeatenRival();
  }
  if (rec.lastPickedRoute != -1) PickBeatenRival();
  if (ArcadeMenu.rivalChoice == -1) ArcadeMenu.pickWord = 0;
}

}  // namespace

void StepRaceSimulation() {
  const RaceSettingsRecord& s = RaceSettings;
  g_frameStartShownSpeed = PlayerCar.shownSpeed;
  if (ResultPageState.pageState == 0) {
    if (!s.playback) RecordInputFrame();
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
  if (s.network) {
    NetSendRaceRecord();
    NetReceiveNewest();
    if (!NetLink.linkTimeout) CountLinkTimeout();
    if (NetLink.linkTimeout) RaceSettings.retireOption = Profile.retireEnabled;
  }
}

void StepRaceViewLogic() {
  const RaceSettingsRecord& s = RaceSettings;
  StartSequenceRecord& start = StartSequence;
  if (start.startPhase == 4 && start.startState <= 2) {
    Vec3f anchor = PlayerCar.position;
    if (s.startSideSwap == 1) anchor = SubtractVectors(anchor, ScaleVector(PlayerCar.travelSideB, 160.0f));
    UpdateStartSequence(s.timeAttack, anchor, PlayerCar.travelSideA, PlayerCar.travelDir, s.course, s.direction,
                        PlayerCar.carSpec.capsuleFront, PlayerCar.carSpec.capsuleRear, PlayerCar.carSpec.capsuleRadius);
  }
  if (!s.timeAttack) {
    UpdateRivalVisibility(RacePhase);
    if (start.startState >= StartIntroOver) StepCharaAction();
  }
  StepCaptureDrain();
  UpdateCountdown(s.network, s.network ? NetReceiveRecord.startSync : 0);
  StepRevMeterZone();
}

void RaceFrame() {
  WaitNextFrame();
  UpdateInput();
  StepRaceSimulation();
  StepRaceViewLogic();
  DrawRaceFrame();
  StepMeterNeedles();
  UpdateRaceSounds();
  if (ResultPageState.pageState == 0 && ReplayCursor.replayFrame < ReplayFrameCount) ++ReplayCursor.replayFrame;
  if (RaceSettings.playback == 0 && RaceSettings.endState == RaceEndMenuReached && RaceSettings.extraRace != 1) {
    SaveRaceRecords();
  }
  PresentFrame();
}

void UpdateRaceTimers() {
  RaceTimersRecord& t = RaceTimers;
  const int now = RaceClockMs();
  if (RacePhase == RacePhaseBeforeStart) t.goMs = now;
  t.framesSinceResult = RaceResult == RaceUndecided ? 0 : t.framesSinceResult + 1;
  if (PlayerCar.retireState >= 1) ApplyRetire();
  t.framesSinceRetire = PlayerCar.retireState == RetireNone ? 0 : t.framesSinceRetire + 1;
  if (RacePhase == RacePhaseRacing) {
    const int passes = PlayerCar.goalPasses;
    const int half = PlayerCar.halfwayPassed;
    const int elapsed = now - t.goMs;
    if (passes <= 1 && half == 0) t.sectionMs[0] = elapsed;
    if (passes <= 1 && half == 1) t.sectionMs[1] = elapsed - t.sectionMs[0];
    if (passes <= 2 && half == 0) t.sectionMs[2] = elapsed - t.sectionMs[0] - t.sectionMs[1];
    if (passes <= 2 && half == 1) t.sectionMs[3] = elapsed - t.sectionMs[0] - t.sectionMs[1] - t.sectionMs[2];
    if (passes < PlayerCar.lapsToRun + 1) t.totalMs = elapsed;
  }
  ++t.raceFrameCount;
}

void FinishRace() {
  const RaceSettingsRecord& s = RaceSettings;
  if (RacePhase == RacePhaseRacing) {
    RacePhase = RacePhaseFinished;
    if (!PlayerCar.capturedByRival) {
      if (s.timeAttack == 0) {
        if (OpponentDriver.opponentFinished == 0) {
          if (RaceResult == RaceUndecided) RaceResult = RaceWin;
          RaceCamera.finishView = 1;
        } else if (RaceResult == RaceUndecided) {
          RaceResult = RaceLose;
        }
      } else if (RaceResult == RaceUndecided) {
        const TimeRecord* record = FindTimeRecord(s.course, s.direction, s.carId);
        RaceResult = record != nullptr && RaceTimers.totalMs < record->total ? RaceWin : RaceLose;
        RaceCamera.finishView = 1;
      }
    }
  }
  if (s.playback && RaceTimers.framesSinceResult >= PlaybackEndFrames) AfterRaceAction = 3;
  double speed = PlayerCar.speed - 0.5;
  if (g_frameStartShownSpeed >= 200) speed -= 0.5;
  if (speed < 0) speed = 0;
  if ((s.course == 7 || s.course == 8) && s.direction == 1 && g_frameStartShownSpeed >= 120) speed -= 0.5;
  PlayerCar.speed = speed < 0 ? 0 : speed;
}

void ApplyRetire() {
  PlayerCar.speed = PlayerCar.speed - 0.5 < 0 ? 0 : PlayerCar.speed - 0.5;
  RacePhase = RacePhaseFinished;
  PlayerCar.velocity = Vec3f{0, 0, 0};
  if (PlayerCar.retireState < RetireDone) {
    PlayerCar.retireState = RetireDone;
    RaceResult = RaceLose;
  }
}

void SaveRaceRecords() {
  const RaceSettingsRecord& s = RaceSettings;
  if (!s.arcade) {
    if (s.timeAttack && RaceResult == RaceWin) {
      const int times[5] = {RaceTimers.totalMs, RaceTimers.sectionMs[0], RaceTimers.sectionMs[1],
                            RaceTimers.sectionMs[2], RaceTimers.sectionMs[3]};
      StoreTimeRecord(s.course, s.direction, s.carId, times);
      const int entry = RecordEntryIndex(s.course, s.direction);
      if (entry >= 0 && s.carId >= 0 && s.carId < RecordCarCount) {
        GetLocalDateTime(&RecordBook.cars[s.carId].dates[entry]);
      }
    }
    if (!s.timeAttack && s.storyChapter == 0 && !s.network && RaceResult == RaceWin) StoreChallengeWin();
    if (s.network) CountConnectResult(s.course, s.direction, RaceResult);
    WriteBack();
    SaveProfileAndSystemRecord();  // as a pair; a failure is logged and shown by the save
  } else if (s.arcadeStage >= 3 || RaceResult == RaceLose) {
    WriteBack();
    if (s.arcadeStage >= 3 && RaceResult == RaceWin) StoreArcadeClear();
    SaveProfileAndSystemRecord();
  }
  RaceSettings.endState = RaceEndSaved;
}

void StepCaptureDrain() {
  if (!PlayerCar.capturedByRival) return;
  PlayerCar.sceneBrightness -= 5;
  // Rival 22 can still catch a car that has already won past the goal: the
  // scene goes dark all the same, but a decided race keeps its result.
  if (PlayerCar.sceneBrightness <= 0 && RaceResult == RaceUndecided) {
    RaceResult = RaceLose;
    FinishRace();
  }
}

unsigned long long TrajectoryHashStep(unsigned long long hash) {
  auto mix = [&hash](const void* data, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      hash ^= p[i];
      hash *= 1099511628211ull;
    }
  };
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
