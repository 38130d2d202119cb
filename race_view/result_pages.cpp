// The result flow: goal effects, the frame the pages begin (load), the page
// dispatch, the header and the page title.
#include "race_view/result_pages.h"

#include <cstdio>

#include "foundation/button_guide.h"
#include "foundation/image_registry.h"
#include "foundation/mileage_widget.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/record_gauges.h"
#include "foundation/resource_pack.h"
#include "garage/tuning_shop.h"
#include "platform/kit.h"
#include "race/opponent.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/after_race_menu.h"
#include "race_view/banners.h"
#include "race_view/hud.h"
#include "race_view/time_panel.h"

// Runs the result screens after a goal or a retire, one frame per call. RunResultPages and
// RunRetireResultPages draw the banners and raise jingle requests on frame timings. They store the
// arcade and time-attack words in file globals, and once RaceTimers.resultPagesShown is set they
// call RunPages. In the first such frame, with pageState still Racing, BeginPages grades the time,
// loads the pictures and picks the first page; after that, DispatchPage runs whichever page
// pageState names. ResultInit resets the state each round, while ResultLoad and ResultEnd bracket
// the pictures.
ResultPageStateRecord ResultPageState;
ResultArcadeFigures ResultArcade;
ResultPicturesRecord ResultPictures;

namespace {

// Which column of the dispatch a race takes.
enum class Flow { Race, TimeAttack, Retire };

// The arcade words of the running flow (the HUD passes arcade 1 for a won
// stage before the last).
int g_arcade = 0;
// Both entry functions rewrite these every frame before RunPages, so BeginPages, DispatchPage and
// ResultLoad see the current race's values.
int g_arcadeStage = 0;
int g_timeAttack = 0;

// Banner style of a beaten record: 0 below the best of all cars, 1 below this
// car's record, -1 none.
int TimeUpdateStyle() {
  const RaceSettingsRecord& s = RaceSettings;
  const int total = RaceTimers.totalMs;
  // A 95000 ms total against an overall best of 96000 gives 0. Against a best of 94000 and this
  // car's record of 97000 it gives 1; with no record for the car it gives -1.
  if (total < RaceHud.overallBest.total) return 0;
  const TimeRecord* record = FindTimeRecord(s.course, s.direction, s.carId);
  return record != nullptr && total < record->total ? 1 : -1;
}

void SetUpRank(int grade) {
  // The affinity is read at the mapped partner, but the raw partner is passed on;
  // SetUpTimeAttackRank maps it again for rankPartner.
  const int partner = MapPartner(Profile.partner);
  SetUpTimeAttackRank(grade, Profile.partner, Profile.partnerAffinity[partner]);
}

// The frame the pages begin. False when page 1 starts only in the next frame.
bool BeginPages(Flow flow, int result) {
  ResultPageStateRecord& r = ResultPageState;
  const RaceSettingsRecord& s = RaceSettings;
  ComputeResultSplits();
  switch (flow) {
    case Flow::Race:
      // A loss loads and sets page 1 but returns false, so dispatch starts one frame later. A win
      // dispatches at once, and a won arcade stage other than stage 3 jumps straight to the
      // after-race menu.
      ResultLoad(result == RaceWin ? 1 : 2);
      if (result != RaceWin) {
        r.pageState = ResultPageRun;
        return false;
      }
      r.pageState = g_arcade && g_arcadeStage != 3 ? ResultPageMenu : ResultPageRun;
      return true;
    case Flow::TimeAttack:
      // GradeRaceTime must come first, because SetUpRank reads the r.grade it writes.
      GradeRaceTime(s.course, s.direction, RaceTimers.totalMs);
      SetUpRank(r.grade);
      ResultLoad(result);
      r.pageState = ResultPageRun;
      if (result == RaceWin) r.winJingleRequest = r.loseJingleRequest = 0;
      return true;
    case Flow::Retire:
      // r.grade is set to 5 explicitly, whatever GradeRaceTime wrote, and the rank is set up only
      // for a time-attack race.
      GradeRaceTime(s.course, s.direction, -1);
      r.grade = 5;
      if (g_timeAttack) SetUpRank(5);
      ResultLoad(2);
      r.pageState = ResultPageRun;
      return true;
  }
  return true;
}

void DispatchPage(Flow flow, int result) {
  ResultPageStateRecord& r = ResultPageState;
  const int ta = g_timeAttack;
  switch (r.pageState) {
    // Each flow maps a page to its own kind word. Page 1 takes 1 for won, 0 for lost and 2 for
    // retired; the record page takes the race result, 2 for time attack or 3 for a retire.
    case ResultPageRun:
      if (flow == Flow::Race) DrawRunResultPage(result == RaceWin ? 1 : 0);
      if (flow == Flow::TimeAttack) DrawTimeAttackResultPage(result == RaceWin ? 1 : 0);
      if (flow == Flow::Retire) ta ? DrawTimeAttackResultPage(2) : DrawRunResultPage(2);
      break;
    case ResultPagePoints:
      if (flow == Flow::Race) RunPointsPage(0, result);
      if (flow == Flow::TimeAttack) RunPointsPage(1, result);
      // A retire pays points with the time-attack word as the kind and 0 as the result.
      if (flow == Flow::Retire) RunPointsPage(ta, 0);
      break;
    case ResultPagePass:
      SkipToRecordPage();
      break;
    case ResultPageRecord:
      if (flow == Flow::Race) RunRecordPage(result == RaceWin ? 1 : 0);
      if (flow == Flow::TimeAttack) RunRecordPage(2);
      if (flow == Flow::Retire) RunRecordPage(3);
      break;
    case ResultPageMenu:
      // endState changes from Racing to MenuReached only in the first menu frame.
      if (RaceSettings.endState == RaceEndRacing) RaceSettings.endState = RaceEndMenuReached;
      AfterRaceMenuPage();
      break;
    case ResultPageTuningStart:
      // A Start state initialises the shop once and switches to its stepping state in the same
      // frame; a ScreenBack from the step reopens the after-race menu.
      TuningShopInit(0);
      r.pageState = ResultPageTuning;
      break;
    case ResultPageTuning:
      if (StepTuningFlow(r.screenWidth, r.screenHeight, 0) == ScreenBack) ReopenAfterRaceMenu();
      break;
    case ResultPageMaintenanceStart:
      TuningShopInit(1);
      r.pageState = ResultPageMaintenance;
      break;
    case ResultPageMaintenance:
      if (StepMaintenanceFlow(r.screenWidth, r.screenHeight, 0) == ScreenBack) ReopenAfterRaceMenu();
      break;
    default:
      // Setting, Retry and any other state fall through to the menu page.
      AfterRaceMenuPage();
      break;
  }
}

void RunPages(Flow flow, int result) {
  // The Racing state means no page has begun yet. BeginPages runs once, and a false return skips
  // dispatch for this frame.
  if (ResultPageState.pageState == ResultPageRacing && !BeginPages(flow, result)) return;
  DispatchPage(flow, result);
}

}  // namespace

void ResultInit() {
  ResultPageStateRecord& r = ResultPageState;
  // driPointsGlow survives the value-initialising reset, which zeroes every other field.
  const int glow = r.driPointsGlow;
  r = ResultPageStateRecord{};
  r.driPointsGlow = glow;
  r.screenWidth = Profile.screenWidth;
  r.screenHeight = Profile.screenHeight;
  ResetBanners();
  r.shownDriPoints = RaceSettings.driPointsAfter;
  r.shownRankGauge = RaceSettings.rankGaugeAfter;
  r.pageState = ResultPageRacing;
  r.headerSlide = 300;
  r.headerScale = 1.0f;
  r.pageSlide = 300;
  r.countdown = 20;
  r.grade = 4;
  r.modeIndex = ResultModeChallenge;
  r.fasterBlink = 255;
  r.lightScale = 0.9;
  const int car = Profile.selectedCar;
  const int level = car >= 0 && car < GarageCarCount ? Profile.garage[car].maintenanceLevel : 0;
  // Maintenance level scales the points: level 50 gives 1.5, level 150 gives 2.5 clamped to 2, and
  // a negative level clamps to 1. A car index outside the garage counts as level 0.
  r.pointMultiplier = 1 + level / 100.0;
  if (r.pointMultiplier > 2) r.pointMultiplier = 2;
  if (r.pointMultiplier < 1) r.pointMultiplier = 1;
  RunLengthReset();
  ButtonGuideReset();
  CouponWidgetReset();
}

void RunResultPages(int timeAttack, int raceResult, int framesSinceResult, int arcade, int arcadeStage) {
  ResultPageStateRecord& r = ResultPageState;
  const int w = r.screenWidth, h = r.screenHeight, f = framesSinceResult;
  // Results other than win and lose return before the globals or the banners are touched.
  if (raceResult != RaceWin && raceResult != RaceLose) return;
  g_arcade = arcade;
  g_arcadeStage = arcadeStage;
  g_timeAttack = timeAttack;
  if (!timeAttack) {
    if (raceResult == RaceWin) {
      // A won race shows the finish banner for frames 0..239 and the win banner for 240..419; a
      // lost race shows only the lose banner, for 240..419.
      if (f < 240) {
        FinishBanner(w, h);
      } else if (f < 420) {
        WinBanner(w, h, 0);
        // Requests are raised only from 0, so a jingle already requested (1) or played (2) is not
        // asked for again.
        if (r.winJingleRequest == 0) r.winJingleRequest = 1;
      }
    } else {
      if (f >= 240 && f <= 419) {
        LoseBanner(w, h, 0);
        if (r.loseJingleRequest == 0) r.loseJingleRequest = 1;
      }
    }
  } else {
    // Time attack shows the finish banner for the first 360 frames and requests the win jingle
    // whether the race was won or lost. The record banner appears only on a win whose time beat a
    // record.
    if (f < 360) {
      FinishBanner(w, h);
      if (r.winJingleRequest == 0) r.winJingleRequest = 1;
      if (raceResult == RaceWin) {
        const int style = TimeUpdateStyle();
        if (style >= 0) TimeUpdateBanner(w, h, style);
      }
    }
  }
  // The race decides the frame the pages begin.
  if (RaceTimers.resultPagesShown) RunPages(timeAttack ? Flow::TimeAttack : Flow::Race, raceResult);
}

void RunRetireResultPages(int retireState, int framesSinceRetire, int timeAttack) {
  ResultPageStateRecord& r = ResultPageState;
  if (retireState == 0) return;
  const int g = framesSinceRetire;
  // The retire banner and the lose jingle request need retireState 3 or above and last 300 frames.
  if (retireState >= 3 && g < 300) {
    RetireBanner(r.screenWidth, r.screenHeight);
    if (r.loseJingleRequest == 0) r.loseJingleRequest = 1;
  }
  if (!RaceTimers.resultPagesShown) return;
  // Unlike RunResultPages, this takes the arcade words from RaceSettings, and the flow always runs
  // as a loss.
  g_arcade = RaceSettings.arcade;
  g_arcadeStage = RaceSettings.arcadeStage;
  g_timeAttack = timeAttack;
  RunPages(Flow::Retire, RaceLose);
}

// The result pages' own pictures (the mode logo by the race's mode), loaded
// or, with `prefetch`, only started decoding in the background.
void ResultPictureLoads(bool prefetch) {
  ResultPicturesRecord& p = ResultPictures;
  const RaceSettingsRecord& s = RaceSettings;
  // One list serves both the real load and the prefetch, so ResultPrefetch and ResultLoad name the
  // same files.
  auto load = [prefetch](const char* path, int* slot) {
    if (prefetch) PrefetchPackImage(path);
    else LoadPictureInto(slot, path);
  };
  const char* mode = "Challengelogo";
  // The order time attack, arcade, story, network, challenge is repeated in ResultLoad's modeIndex
  // and in DrawResultHeader's tint; changing one without the others makes the logo disagree with
  // the tint or the records.
  if (s.timeAttack) mode = s.storyChapter ? "Storylogo" : "TimeAttacklogo";
  else if (s.arcade) mode = "Arcadelogo";
  else if (s.storyChapter) mode = "Storylogo";
  else if (s.network) mode = "Connectlogo";
  char path[128];
  std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\ModeLogo\\%s.png", mode);
  load(path, &p.modeLogo);
  std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\ModeLogo\\%s_Effect.png", mode);
  load(path, &p.modeLogoEffect);
  // 2. Header, titles, labels.
  load("GameData\\Graph\\Race\\Lightning3.png", &p.lightning3);
  load("GameData\\Graph\\Race\\Lightning2.png", &p.lightning2);
  load("GameData\\Graph\\Race\\ModeLogo\\RESULT.png", &p.resultLogo);
  load("GameData\\Graph\\Race\\ModeLogo\\RESULT_Effect.png", &p.resultLogoEffect);
  load("GameData\\Graph\\Race\\ResultLogo\\RunResultLogo.png", &p.runResultTitle);
  load("GameData\\Graph\\Race\\ResultLogo\\HPointLogo.png", &p.pointsTitle);
  load("GameData\\Graph\\Race\\ResultLogo\\MileageLogo.png", &p.mileageTitle);
  load("GameData\\Graph\\Race\\ResultLogo\\MenuLogo.png", &p.menuTitle);
  load("GameData\\Graph\\Race\\ResultLogo\\TuningLogo.png", &p.tuningTitle);
  load("GameData\\Graph\\Race\\totaltime.png", &p.totalTime);
  load("GameData\\Graph\\Race\\ResultTA\\difference_Result1.png", &p.difference[0]);
  load("GameData\\Graph\\Race\\ResultTA\\difference_Result2.png", &p.difference[1]);
  load("GameData\\Graph\\Race\\ResultTA\\SectionTime1.png", &p.sectionTime[0]);
  load("GameData\\Graph\\Race\\ResultTA\\SectionTime2.png", &p.sectionTime[1]);
  load("GameData\\Graph\\Race\\ResultTA\\ArcadeTime.png", &p.arcadeTime);
  load("GameData\\Graph\\Race\\ResultDP\\DriPoints.png", &p.driPoints);
  // The points label differs between time attack, arcade and all other races.
  const char* normal = s.timeAttack ? "NormalPoint" : s.arcade ? "NormalPoint3" : "NormalPoint2";
  std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\ResultDP\\%s.png", normal);
  load(path, &p.normalPoint);
  load("GameData\\Graph\\Race\\ResultDP\\SpecialPoint.png", &p.specialPoint);
  load("GameData\\Graph\\Race\\ResultDP\\TotalPoint.png", &p.totalPoint);
  load("GameData\\Graph\\Race\\ResultDP\\DriPointsLight.png", &p.driPointsLight);
  load("GameData\\Graph\\Race\\ResultTA\\TimeUpdateLine.png", &p.timeUpdateLine);
  load("GameData\\Graph\\Race\\ResultDP\\Pena.png", &p.penalty);
}

// Time attack's record marks and sweep, loaded or prefetched.
void ResultRecordMarkLoads(bool prefetch) {
  ResultPicturesRecord& p = ResultPictures;
  auto load = [prefetch](const char* path, int* slot) {
    if (prefetch) PrefetchPackImage(path);
    else LoadPictureInto(slot, path);
  };
  load("GameData\\Graph\\Race\\TimeRank\\NewRecord.png", &p.newRecord[0]);
  load("GameData\\Graph\\Race\\TimeRank\\NewRecord2.png", &p.newRecord[1]);
  // timeUpdateLine2 loads the same file as timeUpdateLine, into its own slot.
  load("GameData\\Graph\\Race\\ResultTA\\TimeUpdateLine.png", &p.timeUpdateLine2);
  load("GameData\\Graph\\Race\\ResultTA\\TimeUpdateLight.png", &p.timeUpdateLight);
  load("GameData\\Graph\\Race\\ResultTA\\TimeUpdateLight2.png", &p.timeUpdateLight2);
}

void ResultLoad(int kind) {
  ResultPageStateRecord& r = ResultPageState;
  const RaceSettingsRecord& s = RaceSettings;
  // What the prefetch did not decode yet decodes in the background: the
  // pages' first frame waits only for the pictures it draws.
  SetAsyncLoading(1);
  // 1. The mode index; 1, 2. the mode logo, header, titles, labels.
  if (s.timeAttack) r.modeIndex = s.storyChapter ? ResultModeStory : ResultModeTimeAttack;
  else if (s.arcade) r.modeIndex = ResultModeArcade;
  else if (s.storyChapter) r.modeIndex = ResultModeStory;
  else if (s.network) r.modeIndex = ResultModeConnect;
  else r.modeIndex = ResultModeChallenge;
  ResultPictureLoads(false);
  // 3. The play-record gauges and the mileage widget.
  KiokuPanelLoad(r.modeIndex, s.course);
  RunLengthLoad();
  // 4. Time attack: the record marks and the sweep; otherwise the VS comment.
  if (s.timeAttack) {
    ResultRecordMarkLoads(false);
  } else {
    // lastStage is 1 only for a won arcade race at stage 3 on any route other than 18; both
    // comment calls receive it.
    const int lastStage = s.arcade && kind == 1 && s.arcadeStage == 3 && ResultArcade.route != 18;
    SetUpVsComment(Profile.partner, OpponentDriver.characterId, OpponentDriver.variant, lastStage);
    ReadVsComment(lastStage);
  }
  // 5. The after-race menu, the button guide, the coupon widget.
  ResultMenuSetLayout(kind, g_arcade, g_arcadeStage, OpponentDriver.characterId);
  ResultMenuLoad(kind, g_arcade, g_arcadeStage, OpponentDriver.characterId);
  ButtonGuideLoad();
  CouponWidgetLoad();
  // Asynchronous loading is switched back off after the pages' last load.
  SetAsyncLoading(0);
  // 6. The pages are driven with a fixed dead zone.
  SetPadDeadZone(PadOne, 0.35);
}

void ResultPrefetch() {
  // Only the pictures and the button guide are prefetched; the gauges, menu and comments load in
  // ResultLoad.
  ResultPictureLoads(true);
  if (RaceSettings.timeAttack) ResultRecordMarkLoads(true);
  ButtonGuidePrefetch();
}

void ResultEnd() {
  ResultPicturesRecord& p = ResultPictures;
  // The list names all 29 slots of ResultPicturesRecord; a picture added to the record must be
  // added here too.
  for (int* slot : {&p.modeLogo, &p.modeLogoEffect, &p.lightning3, &p.lightning2, &p.resultLogo,
                    &p.resultLogoEffect, &p.runResultTitle, &p.pointsTitle, &p.mileageTitle, &p.menuTitle,
                    &p.tuningTitle, &p.totalTime, &p.difference[0], &p.difference[1], &p.sectionTime[0],
                    &p.sectionTime[1], &p.arcadeTime, &p.driPoints, &p.normalPoint, &p.specialPoint,
                    &p.totalPoint, &p.driPointsLight, &p.timeUpdateLine, &p.penalty, &p.newRecord[0],
                    &p.newRecord[1], &p.timeUpdateLine2, &p.timeUpdateLight, &p.timeUpdateLight2}) {
    ReleaseImageSlot(slot);
  }
  TuningShopCloseDown();  // a tuning or maintenance flow the window closed on
  ReleasePartnerComments();
  ButtonGuideRelease();
  KiokuPanelRelease();
  RunLengthRelease();
  ResultMenuRelease();
  CouponWidgetRelease();
  ReleaseVsComment();
  ReleaseSkillCutIn(&ResultSkillCutIn);
  // The pages fixed the dead zone; the menus after the race use the option's.
  SetPadDeadZone(PadOne, RaceSettings.deadZone);
}

void DrawResultHeader() {
  ResultPageStateRecord& r = ResultPageState;
  const ResultPicturesRecord& p = ResultPictures;
  const RaceSettingsRecord& s = RaceSettings;
  const int w = r.screenWidth, h = r.screenHeight, t = r.headerSlide;
  if (s.timeAttack) {
    s.storyChapter ? SetDrawBrightness(50, 50, 255) : SetDrawBrightness(255, 50, 50);
  } else if (s.arcade) {
    SetDrawBrightness(255, 50, 255);
  } else if (s.storyChapter) {
    SetDrawBrightness(50, 50, 255);
  } else if (s.network) {
    SetDrawBrightness(255, 150, 50);
  } else {
    SetDrawBrightness(255, 255, 50);
  }
  // The two lightning bands are drawn mirrored and start outside the screen, moving in as
  // headerSlide falls.
  DrawImageRotatedAboutPointScaledXY(80, 50 - t, 480, 100, 0.8, -0.7, 0, p.lightning3, 1, 0);
  DrawImageRotatedAboutPointScaledXY(w - 80, h + t - 50, 480, 100, 0.8, 0.7, 0, p.lightning3, 1, 1);
  SetDrawBrightness(255, 255, 255);
  DrawImageRotated(150, 50 - t, 0.7, 0, p.resultLogo, 1);
  DrawImageRotated(w - t - 200, h + t - 50, 0.9, 0, p.modeLogo, 1);
  SetDrawBlend(BlendAdd, r.headerAlpha);
  DrawImageRotated(150, 50 - t, r.headerScale - 0.3, 0, p.resultLogoEffect, 1);
  SetDrawBlend(BlendAdd, r.headerAlpha / 2);
  DrawImageRotated(w - t - 200, h + t - 50, r.headerScale - 0.1, 0, p.modeLogoEffect, 1);
  SetDrawBlend(BlendNone, 255);

  // headerSlide falls from 300 to 0 in 12 frames.
  if (r.headerSlide > 0) r.headerSlide -= 25;
  // Glow pulse: phase 0 raises alpha by 2 until it passes 254 (128 frames). Phase 1 grows the
  // scale from 1.0 to 1.3 by 0.005 per frame (60 frames) while fading by 4, and the cycle restarts
  // once both are done.
  if (r.headerPhase == 0) {
    r.headerAlpha += 2;
    if (r.headerAlpha > 254) {
      r.headerAlpha = 255;
      r.headerPhase = 1;
    }
  } else {
    if (r.headerScale < 1.3f) r.headerScale += 0.005f;
    if (r.headerAlpha > 0) r.headerAlpha -= 4;
    if (r.headerScale >= 1.3f && r.headerAlpha < 1) {
      r.headerScale = 1.0f;
      r.headerAlpha = 0;
      r.headerPhase = 0;
    }
  }
}

void TickResultBlink() {
  ResultPageStateRecord& r = ResultPageState;
  // pageSlide moves the title down into place, from 300 to 0 in 12 frames.
  if (r.pageSlide > 0) {
    r.pageSlide -= 25;
    if (r.pageSlide < 1) r.pageSlide = 0;
  }
  // The blink alpha ramps from 0 to 255 and back by 4 per frame, about 64 frames each way.
  if (r.blinkFalling == 0) {
    r.blinkAlpha += 4;
    if (r.blinkAlpha >= 255) {
      r.blinkAlpha = 255;
      r.blinkFalling = 1;
    }
  } else {
    r.blinkAlpha -= 4;
    if (r.blinkAlpha <= 0) {
      r.blinkAlpha = 0;
      r.blinkFalling = 0;
    }
  }
}

int ResultTitleIndex(int pageState) {
  // Points (2) gives 2, Maintenance (9) gives 6, and Setting (10) gives 5.
  if (pageState >= 0 && pageState <= 4) return pageState;
  if (pageState >= ResultPageTuningStart && pageState <= ResultPageMaintenance) return 6;
  return 5;
}

void DrawResultPageTitle() {
  const ResultPageStateRecord& r = ResultPageState;
  const ResultPicturesRecord& p = ResultPictures;
  // Entry 3, the one-frame pass page, has no picture; entry 0, the Racing state, shows the mode
  // logo.
  const int titles[7] = {p.modeLogo, p.runResultTitle, p.pointsTitle, -1, p.mileageTitle, p.menuTitle, p.tuningTitle};
  const int title = titles[ResultTitleIndex(r.pageState)];
  const int cx = r.screenWidth / 2, cy = r.screenHeight / 2 - r.pageSlide;
  DrawImageRotatedAboutPoint(cx, cy - 180, 480, 100, 0.4, 0, p.lightning2, 1);
  DrawImageRotated(cx, cy - 170, 0.7, 0, title, 1);
  // The title is drawn a second time, additively at blinkAlpha, which makes it pulse.
  SetDrawBlend(BlendAdd, r.blinkAlpha);
  DrawImageRotated(cx, cy - 170, 0.7, 0, title, 1);
  SetDrawBlend(BlendNone, 255);
}
