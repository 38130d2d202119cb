#include "game/race_session.h"

#include <cstring>

#include "foundation/car_paint.h"
#include "foundation/car_params.h"
#include "foundation/digit_fonts.h"
#include "foundation/driver_card.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/number_plate.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/rival_catalogue.h"
#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "frontend/next_stage.h"
#include "game/story_scene.h"
#include "garage/tuning_shop.h"
#include "platform/kit.h"
#include "race/car_goal.h"
#include "race/car_walls.h"
#include "race/chara_action.h"
#include "race/course_env.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rev_meter.h"
#include "race/start_sequence.h"
#include "race_view/hud.h"
#include "race_view/loading_screen.h"
#include "race_view/meters.h"
#include "race_view/race_graphics.h"
#include "race_view/race_lights.h"
#include "race_view/race_scene.h"
#include "race_view/race_sounds.h"
#include "race_view/result_pages.h"

namespace {

// What PumpMessages last answered: the window is closing. Once it is, every
// loop of the drivers ends at its next pass and the releases still run (the
// kit's answer stays until the kit starts again, so a run that closed the
// window leaves nothing here for the next one).
bool g_closing = false;

bool WindowClosing() {
  g_closing = PumpMessages() != 0;
  return g_closing;
}

void DeleteModelSlot(int* slot) {
  DeleteModel(*slot);
  *slot = -1;
}

void DeleteShaderSlot(int* slot) {
  DeleteShader(*slot);
  *slot = -1;
}

// The plates of both cars, from the replay headers in a playback.
void SetUpPlates() {
  if (!RaceSettings.playback) {
    SetUpRacePlates();
    return;
  }
  int types[2];
  NumberPlate plates[2];
  for (int i = 0; i < 2; ++i) {
    const ReplayHeader& h = ReplayData.records[i].header;
    types[i] = h.plateType;
    CopyPlateText(plates[i].placeName, h.plate[0]);
    CopyPlateText(plates[i].classNumber, h.plate[1]);
    CopyPlateText(plates[i].hiragana, h.plate[2]);
    CopyPlateText(plates[i].serial, h.plate[3]);
  }
  SetUpRacePlates(types, plates);
}

// A badge is loaded at every round: the previous round's picture goes first.
void LoadBadge(RankBadge* badge, int rank) {
  ReleaseImage(&badge->image);
  badge->image = -1;
  LoadRankBadge(badge, rank);
}

constexpr int kDriPointsMax = 999999999;

void WriteBack() {
  const RaceSettingsRecord& s = RaceSettings;
  Profile.driPoints = s.driPointsAfter > kDriPointsMax ? kDriPointsMax : s.driPointsAfter;
  if (s.carId < 0 || s.carId >= GarageCarCount) return;
  GarageCar& car = Profile.garage[s.carId];
  car.rankGauge = s.rankGaugeAfter;
  car.driverRank = s.driverRank;
  SetGarageCar(s.carId, s, PlayerCar.transmission, s.powerLevel, s.steerLevel, s.bodyLevel, s.specialTune,
               s.handlingSetting);
}

// The challenge part of the bookkeeping after a won race. Only a boss race
// the challenge screen decided (bossRace) moves the rank: a street win fills
// a gauge below 100 and leaves a full one as it is. The result cue is judged
// on the position and rank before the win is counted.
void StoreChallengeWin() {
  const RaceSettingsRecord& s = RaceSettings;
  if (s.carId < 0 || s.carId >= GarageCarCount) return;
  CarChallengeRecord& rec = Profile.challengeRecords[s.carId];
  if (rec.wins < 99999) ++rec.wins;
  CountCourseWin(s.course, s.direction);
  const bool bossStage = Challenge.bossStage == 1;
  const bool bossRace = Challenge.bossRace == 1;
  if (!bossStage) {
    if (rec.gauge < 100) {
      AddChallengeGauge(s.carId);
    } else if (bossRace) {
      if (rec.driverRank <= 23) ++rec.driverRank;
      AddChallengeGauge(s.carId);
      Challenge.resultCue = 1;
    }
  } else if (bossRace) {
    const int topRank = rec.topRankCount;
    const int rank = rec.driverRank;
    AddTopRankWin(s.carId);
    if (topRank >= 21) Challenge.resultCue = rank == 24 ? 2 : 3;
  }
}

void StoreArcadeClear() {
  const RaceSettingsRecord& s = RaceSettings;
  if (s.carId < 0 || s.carId >= GarageCarCount) return;
  CarArcadeRecord& rec = Profile.arcadeRecords[s.carId];
  const int route = ArcadeMenu.route;
  if (route >= 0 && route < 30 && rec.rivalRouteWins[route] < 999) ++rec.rivalRouteWins[route];
  const int progress = UnlockProgressOfRoute(route);
  if (Profile.progress < progress) Profile.progress = progress;
  if (ArcadeMenu.extraRoute) {
    ++rec.extraRouteRuns;
    PickBeatenRival();
  }
  if (rec.lastPickedRoute != -1) PickBeatenRival();
  if (ArcadeMenu.extraRouteIndex == -1) ArcadeMenu.congratulate = 0;
}

}  // namespace

void RunStoryLoop() {
  while (!WindowClosing() && StorySceneDone != 1) {
    UpdateInput();
    WaitNextFrame();
    UpdateStoryText();
    UpdateStorySound();
    DrawStoryScene();
    PresentFrame();
  }
}

void RaceFrame() {
  WaitNextFrame();
  UpdateInput();
  HandArcadeRunToResultPages();
  StepRaceSimulation();
  StepRaceViewLogic();
  DrawRaceFrame();
  BookResultRecords();
  BookAfterRaceSaves();
  BookArcadeRace(ArcadeBookingDue());
  StepRaceClosing();
  StepMeterNeedles();
  UpdateRaceSounds();
  if (RaceTimers.resultPagesShown == 0 && ReplayCursor.replayFrame < ReplayFrameCount) ++ReplayCursor.replayFrame;
  if (RaceSettings.playback == 0 && RaceSettings.endState == RaceEndMenuReached && RaceSettings.extraRace != 1) {
    SaveRaceRecords();
  }
  PresentFrame();
}

void BookArcadeRace(int booking) {
  PlayerCarRecord& c = PlayerCar;
  int* counters[4] = {&c.mileage, &c.boostMeter, &c.topShownSpeed, &c.shiftScoreShown};
  if (booking == ArcadeBookRetire) {
    for (int i = 0; i < 4; ++i) *counters[i] += ArcadeRun.runTotals[i];
  } else if (booking == ArcadeBookStage) {
    AddArcadeStageResult(*counters[0], *counters[1], *counters[2], *counters[3], RaceTimers.totalMs);
    if (RaceResult != RaceWin || RaceSettings.arcadeStage == 3) {
      for (int i = 0; i < 4; ++i) *counters[i] = ArcadeRun.runTotals[i];
    }
  }
}

static_assert(sizeof(ResultArcadeFigures::stageTimes) == sizeof(ArcadeRunState::stageTimes));

void HandArcadeRunToResultPages() {
  ResultArcadeFigures& f = ResultArcade;
  f.route = ArcadeRun.route;
  f.stage = ArcadeRun.stage;
  f.stagesBooked = ArcadeRun.stagesBooked;
  std::memcpy(f.stageTimes, ArcadeRun.stageTimes, sizeof f.stageTimes);
  f.stageTimeSum = ArcadeRun.stageTimeSum;
}

void BookResultRecords() {
  StorePartnerAffinity();
  if (ResultPageState.recordsDue == 0) return;
  ResultPageState.recordsDue = 0;
  StoreResultRecords();
  for (int& t : ArcadeRun.runTotals) t = 0;
  ArcadeRun.stagesBooked = 0;
}

void BookAfterRaceSaves() {
  BookTuningPurchase();
  if (ResultPageState.handlingSettingDue != 0) {
    ResultPageState.handlingSettingDue = 0;
    const int car = Profile.selectedCar;
    if (car >= 0 && car < GarageCarCount) Profile.garage[car].handlingSetting = RaceSettings.handlingSetting;
  }
  if (ResultPageState.profileSaveDue == 0) return;
  ResultPageState.profileSaveDue = 0;
  SaveProfile();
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

void PrepareRace() {
  // 1, 2.
  if (ExtraRace != 2) ExtraRace = 0;
  InitRaceSettings();
  const RaceSettingsRecord& s = RaceSettings;
  // 3..9: the loads, asynchronous behind the loading screen; its own
  // pictures too (the course logos, the map), which its first frame waits
  // for as it draws them while the rest decode on.
  SetAsyncLoading(1);
  RaceLoadInit();
  LoadCourse();
  LoadPlayerCar();
  if (!s.timeAttack) LoadOpponentCar();
  RaceHudLoad(s.course, s.timeAttack);
  MeterPrefetch(s.meterVariant, ActiveCarParams.meterFaceKind, s.meterDesign, s.meterFlags);
  // The paint the set-up below puts on the cars.
  PrefetchColorSwatches(s.carId, s.colorSlot);
  if (!s.timeAttack) PrefetchColorSwatches(OpponentDriver.carId, OpponentDriver.colorSlot);
  DrawRaceMusicTrack();
  LoadRaceSounds();
  if (s.storyChapter >= 1 && ExtraRace == 0) StoryGateRecord = StoryGateState{0, 0};
  // 10.
  while (!WindowClosing() && RaceLoadState.loadState <= RaceLoadClosing) {
    RaceLoadFrame();
    UpdateInput();
    IntroPreviewCheckEnd();
  }
  // 11.
  SetAsyncLoading(0);
  RaceLoadEnd();
  MenuSoundRelease();
  IntroPreviewRelease();
  // 12.
  ResetRaceCamera();
  SetUpCourseEnvironment();
  SetUpPlayerCar();
  // The paint's pictures decode in the background (the models only name
  // them); the first race frame draws them.
  SetAsyncLoading(1);
  ApplyCarColour();
  SetAsyncLoading(0);
  SetUpPlates();
  if (!s.timeAttack) {
    SetUpOpponentCar();
    SetAsyncLoading(1);
    PaintOpponentCar();
    SetAsyncLoading(0);
  }
  SetRaceSoundVolumes();
  SetHitSoundLength(GetSoundLengthMs(RaceSounds.hitSound));
  SetEndingThemeLength(GetSoundLengthMs(RaceSounds.endingTheme));
  SetRivalLineSoundLength(GetSoundLengthMs(RaceSounds.rivalLine));
  // 13.
  StartSequence.startPhase = 0;
  StartSequence.startState = StartIntroFirst;
  StartSequence.countdownFrames = 0;
  StartSequence.countdownSoundRequest = 0;
  StartSequence.goSoundRequest = 0;
  // 14..16. The backdrop (the after-race shops' text box) decodes in the
  // background while the race starts.
  SetAsyncLoading(1);
  LoadMenuBackdrop(0);
  SetAsyncLoading(0);
  if (s.storyChapter >= 1 && ExtraRace != 2) StorySceneInit();
  ReleaseRoundModels();
}

void StartRound() {
  const RaceSettingsRecord& s = RaceSettings;
  SetUpPlayerCar();
  MeterLoad(s.meterVariant, s.carId, ActiveCarParams.meterFaceKind, s.meterDesign, s.meterFlags);
  HandArcadeRunToResultPages();
  ResultPrefetch();
  LoadBadge(&PlayerRankBadge, s.driverRank);
  if (!s.timeAttack) LoadBadge(&OpponentRankBadge, s.network ? OpponentCar.driverRank : s.driverRank);
  ReplayCursor.replayFrame = 0;
  PlaceCarsOnGrid();
  ResetRaceState();
  ResetRaceCamera();
  RaceHudInit();
  ResetRevMeter();
  if (s.network) BeginStartLinkRound();
  if (s.timeAttack) FindOverallBestTime();
}

void RunRounds(bool linkWait) {
  while (AfterRaceAction <= AfterRaceAnotherRound && !g_closing) {
    StartRound();
    if (linkWait && RaceSettings.network) {
      while (!WindowClosing() && RaceLoadState.loadState < RaceLoadLinked) LinkWaitFrame();
    }
    while (!WindowClosing() && AfterRaceAction == AfterRaceRacing) RaceFrame();
    ResultEnd();
    MeterRelease();
    ReleaseRoundModels();
  }
}

void ReleaseRaceSession() {
  DeleteModelSlot(&PlayerModels.bodyModel);
  DeleteModelSlot(&PlayerModels.shadowModel);
  ReleaseRoundModels();
  DeleteAllImages();
  ClearImageRegistry();
  DigitFontsLoad();
  if (RaceSettings.network) {
    DeleteHandle(RaceSettings.socket);
    RaceSettings.socket = -1;
  }
  ReleasePlateViews();
  DeleteModelSlot(&OpponentDriver.bodyModel);
  DeleteModelSlot(&OpponentDriver.hullModel);
  for (int& w : OpponentDriver.wheelModels) DeleteModelSlot(&w);
  DeleteModelSlot(&OpponentDriver.shadowModel);
  DeleteModelSlot(&CourseEnv.collisionModel);
  DeleteModelSlot(&CourseEnv.farModel);
  DeleteModelSlot(&CourseEnv.nearModel);
  DeleteModelSlot(&CourseEnv.skyModel);
  DeleteModelSlot(&CourseEnv.mirrorSkyModel);
  for (RaceLightRecord& light : RaceLights) {
    DeleteLight(light.handle);
    light.handle = -1;
  }
  DeleteShaderSlot(&CourseEnv.vertexShaderA);
  DeleteShaderSlot(&CourseEnv.pixelShaderA);
  DeleteShaderSlot(&CourseEnv.vertexShaderB);
  DeleteShaderSlot(&CourseEnv.pixelShaderB);
  DeleteShaderSlot(&CourseEnv.cubeVertexShader);
  DeleteShaderSlot(&CourseEnv.cubePixelShader);
  DeleteAllSounds();
  RaceHudRelease();
  ClearRaceGraphics();
  // Every picture is gone: no slot may keep a stale handle.
  PlayerRankBadge.image = OpponentRankBadge.image = -1;
  // What the race decoded and loaded goes back to the system, not to the
  // menu's weight (on a loader thread: the menu's loads go on meanwhile).
  ReturnFreeMemoryBehind();
}

void RunExtraRound() {
  if (ExtraRace != 1) return;
  InitRaceSettings();
  RunRounds(false);
}

void RunRaceSession() {
  g_closing = false;
  if (WindowClosing() || IsKeyboardKeyHeld(KeyCodeEscape)) return;
  PrepareRace();
  if (RaceSettings.storyChapter >= 1 && RaceSettings.playback == 0) RunStoryLoop();
  StorySceneEnd();
  RunRounds(true);
  if (RaceSettings.storyChapter >= 1 && RaceResult == RaceWin && RaceSettings.playback == 0) {
    StorySceneInit();
    RunStoryLoop();
  }
  if (RaceSettings.storyChapter != 0) StorySceneEnd();
  RunExtraRound();
  ReleaseRaceSession();
  if (ExtraRace == 2 && !g_closing) {
    PrepareRace();
    RunRounds(false);
    // The hidden-opponent race loads a whole session: it is released whole.
    ReleaseRaceSession();
    ExtraRace = 0;
  }
  if (AfterRaceAction == AfterRaceToSelect || AfterRaceAction == AfterRaceToMainMenu) {
    MenuSoundLoad();
    RaceResult = RaceUndecided;
    RaceSettings.extraRace = 0;
    RaceSettings.playback = 0;
    RaceSettings.storyChapter = 0;
  }
}

void RunArcadeStages() {
  g_closing = false;
  while (ArcadeRun.stage < 4) {
    if (WindowClosing() || IsKeyboardKeyHeld(KeyCodeEscape)) return;
    ApplyArcadeStage(ArcadeRun.stage);
    // The race learns of the run through its request alone.
    RaceRequest.arcade = ArcadeRun.runFlag;
    RaceRequest.arcadeStage = ArcadeRun.stage;
    NextStageInit(RaceRequest.course, RaceRequest.timeOfDay);
    ScreenOutcome nextStage = ScreenRunning;
    while (!WindowClosing() && nextStage == ScreenRunning) nextStage = NextStageFrame(ArcadeRun.stage);
    NextStageEnd();
    PrepareRace();
    RunRounds(false);
    const bool won = RaceResult == RaceWin;
    if (won && ArcadeRun.stage == 3 && ArcadeRun.route == ExtraRoundRoute) ExtraRace = 1;
    if (won && AfterRaceAction == AfterRaceToSelect) {
      ++ArcadeRun.stage;
    } else if (AfterRaceAction == AfterRaceToMainMenu) {
      ArcadeRun.stage += 100;
    }
    // The extra round runs as the stage after the last one.
    RaceRequest.arcadeStage = ArcadeRun.stage;
    RunExtraRound();
    ReleaseRaceSession();
  }
}
