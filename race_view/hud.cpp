/*
 * Loads, sets up and draws the race HUD around the shared RaceHud record. RaceHudLoad loads the
 * round's pictures and font, and RaceHudInit fills in screen sizes, names, the slide-in offset and
 * the target times from the profile and race settings. DrawRaceHud then runs each frame and picks
 * what to draw (racing display, start panel, result pages, banners and overlays) from the
 * settings, start state, race result and retire state. hudSlide starts at 300 and drops by 10 on
 * each drawn frame, so the panels slide in from the screen edges.
 */
#include "race_view/hud.h"

#include <cstdio>
#include <cstring>

#include "foundation/course_names.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"
#include "race/course_env.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_datagram.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rival_tuning.h"
#include "race/start_sequence.h"
#include "race_view/banners.h"
#include "race_view/credits.h"
#include "race_view/meters.h"
#include "race_view/mini_map.h"
#include "race_view/race_lights.h"
#include "race_view/result_pages.h"
#include "race_view/time_panel.h"
#include "race_view/vs_panel.h"

RaceHudStateRecord RaceHud;

RankBadge PlayerRankBadge;
RankBadge OpponentRankBadge;

namespace {

// The mirror shows in the chase view once its camera has come this far.
constexpr double kMirrorFollowOffset = 80.0;

// 13 bytes, always zero-ended (the opponent's name may come from the peer).
void CopyName(char (&out)[HudNameBytes], const char* name) {
  // The zero fill plus a copy of at most 12 bytes keeps the last byte 0. strnlen stops reading at
  // 12 even when the name has no terminator there, and a null name gives an empty string.
  std::memset(out, 0, sizeof out);
  if (name != nullptr) std::memcpy(out, name, strnlen(name, sizeof out - 1));
}

void DrawMirror() {
  const RaceHudStateRecord& h = RaceHud;
  const int image = CourseEnv.mirrorImage;
  // The span is 440 by 80 on screens wider than 800, else 296 by 73, centred on centreX and raised
  // by hudSlide while the HUD slides in.
  if (h.screenWidth > 800) {
    DrawImageStretched(h.centreX + 220, 10 - h.hudSlide, h.centreX - 220, 90 - h.hudSlide, image, 0);
  } else {
    DrawImageStretched(h.centreX + 148, 10 - h.hudSlide, h.centreX - 148, 83 - h.hudSlide, image, 0);
  }
}

// The elements shown from the countdown on until the result pages.
void DrawRacingDisplay() {
  RaceHudStateRecord& h = RaceHud;
  const RaceSettingsRecord& s = RaceSettings;
  const PlayerCarRecord& c = PlayerCar;
  const OpponentDriverRecord& o = OpponentDriver;
  // The mini map needs race info on, no extra round and no result yet (RaceResult below 1).
  if (s.raceInfo == 1 && s.extraRace != 1 && RaceResult < 1) {
    CourseMiniMap(s.timeAttack, s.course, c.position.x, c.position.z, static_cast<float>(c.yaw), o.position.x,
                  o.position.z);
  }
  // VersionPanel also cuts hudSlide, but only during playback, and this function runs only outside
  // it, so the slide drops once per frame.
  h.hudSlide = h.hudSlide > 0 ? h.hudSlide - 10 : 0;
  if (RaceResult == RaceUndecided) {
    // Adding hudSlide pushes the meter off the right edge at first, so it slides in the opposite
    // way to the left-side panels.
    MeterDraw(h.screenWidth + h.hudSlide, h.screenHeight, RaceLights[RaceLightPlayer].on);
    DrawTotalTimePanel(c.gear, c.transmission, static_cast<float>(c.shownSpeed), RaceTimers.totalMs,
                       s.settingAllowed);
  }
  if (s.extraRace != 1) {
    if (RaceResult == RaceUndecided) {
      RaceTimePanel(s.timeAttack, RacePhase, RaceTimers.sectionMs[0], RaceTimers.sectionMs[1],
                    RaceTimers.sectionMs[2], s.course, s.direction, RaceCamera.viewMode, c.goalPasses,
                    c.halfwayPassed, RivalTuning.gapBudget, RivalTuning.gapMax, c.lead);
    }
    if (RaceResult < 1) DrawRankBadges(s.timeAttack);
  }
  // The mirror needs the chase view (viewMode 0), a VS race outside the extra round with no result
  // yet, and a camera that has come at least kMirrorFollowOffset.
  if (RaceCamera.viewMode == 0 && RaceResult < 1 && s.timeAttack == 0 && s.extraRace != 1 &&
      RaceCamera.followOffset >= kMirrorFollowOffset) {
    DrawMirror();
  }
}

bool ResultPageShows() { return ResultPageState.pageState != 0; }

}  // namespace

void RaceHudLoad(int course, int timeAttack) {
  RaceHudStateRecord& h = RaceHud;
  RaceHudPictures& p = h.pictures;
  // The reset first means pictures of the mode not loaded, and the course map for a course outside
  // the name table, keep their default values.
  p = RaceHudPictures{};
  LoadPictureInto(&p.totalTime, "GameData\\Graph\\Race\\totaltime.png");
  LoadPictureInto(&p.playerPlate, "GameData\\Graph\\Race\\Start_Driver.png");
  if (timeAttack == 0) {
    LoadPictureInto(&p.opponentPlate, "GameData\\Graph\\Race\\Start_Driver2.png");
    LoadPictureInto(&p.lead, "GameData\\Graph\\Race\\Advantage.png");
    LoadPictureInto(&p.leadBehind, "GameData\\Graph\\Race\\Advantage2.png");
    LoadPictureInto(&p.gauge, "GameData\\Graph\\Race\\VS\\Gage.png");
    LoadPictureInto(&p.gaugeCover, "GameData\\Graph\\Race\\VS\\GageCover.png");
  } else {
    LoadPictureInto(&p.compareBest, "GameData\\Graph\\Race\\difference.png");
    LoadPictureInto(&p.compareRecord, "GameData\\Graph\\Race\\difference2.png");
    LoadPictureInto(&p.flashLine, "GameData\\Graph\\Race\\ResultTA\\TimeUpdateLine.png");
    LoadPictureInto(&p.flashLight, "GameData\\Graph\\Race\\ResultTA\\TimeUpdateLight2.png");
  }
  if (course >= 0 && course < CourseNameCount) {
    char path[96];
    std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\Map\\RaceMap_%s.png",
                  CourseName(course, CourseSpelling::RaceMap));
    LoadPictureInto(&p.courseMap, path);
  }
  LoadPictureInto(&p.mapFrame, "GameData\\Graph\\Race\\MapScreen.png");
  LoadPictureInto(&p.playerDot, "GameData\\Graph\\Race\\PlaPos.png");
  LoadPictureInto(&p.opponentDot, "GameData\\Graph\\Race\\ComPos.png");
  LoadPictureInto(&p.mirrorFrame, "GameData\\Graph\\Race\\mirrorbase.png");
  LoadPictureInto(&p.wrongWay, "GameData\\Graph\\Race\\REVERSE.png");
  LoadPictureInto(&p.demoLogo, "GameData\\Graph\\Menu\\MVK_Rlogo.png");
  LoadPictureInto(&p.pressEnter, "GameData\\Graph\\Menu\\PRESSENTER.png");
  h.hudFont = CreateFontToHandle("MS ゴシック", -1, -1, FontTypeEdge | FontTypeAntialias);
  VsHudLoad(timeAttack);
  CountLogoLoad();
}

void RaceHudInit() {
  RaceHudStateRecord& h = RaceHud;
  const RaceSettingsRecord& s = RaceSettings;
  // 1, 2.
  h.screenWidth = Profile.screenWidth;
  h.screenHeight = Profile.screenHeight;
  h.centreX = h.screenWidth / 2;
  h.centreY = h.screenHeight / 2;
  CopyName(h.playerName, Profile.playerName);
  if (s.timeAttack == 0) CopyName(h.opponentName, OpponentName());
  // 3.
  h.hudSlide = 300;
  h.compareToggle = 0;
  h.currentSum = h.recordSum = 0;
  h.fasterFlag = 0;
  // 4. The target times the VS panel and the result pages read.
  if (s.timeAttack == 0 && s.course >= 0 && s.course < 14 && s.direction >= 0 && s.direction < 2) {
    const int* row = TargetTimeTable[s.course][s.direction];
    for (int i = 0; i < TargetTimeCount; ++i) TargetDisplay.times[i] = row[i];
    TargetDisplay.thresholdIndex = row[2] > 0 ? 2 : (row[3] > 0 ? 3 : 4);
  }
  // 5.
  VsHudInit(s.timeAttack);
  // The pulse starts at full brightness and falling, so the prompt first fades out.
  h.hudPulse = 250;
  h.hudPulseFalling = 1;
  MeterInit();
  ResultInit();
}

void RaceHudRelease() {}

// Always 1 in a network race. Otherwise it is 1 only in a VS race outside story and arcade whose
// opponent has a negative characterId.
int PlainOpponentFlag() {
  const RaceSettingsRecord& s = RaceSettings;
  if (s.network) return 1;
  return !s.timeAttack && !s.storyChapter && !s.arcade && OpponentDriver.characterId < 0 ? 1 : 0;
}

void DrawRaceVsPanel() {
  const RaceSettingsRecord& s = RaceSettings;
  DrawVsPanel(s.course, s.direction, PlainOpponentFlag(), RaceHud.centreX, RaceHud.centreY);
}

void DrawRankBadges(int timeAttack) {
  const RaceHudStateRecord& h = RaceHud;
  const int y = h.centreY - 90;
  if (timeAttack == 0) {
    // The opponent's badge sits on the left and the player's on the right, and each slides in from
    // its own edge. Any timeAttack value other than 0 or 1 draws no badge.
    if (PlainOpponentFlag()) DrawImageRotated(47 - h.hudSlide, y, 0.24, 0.0, OpponentRankBadge.image, 1, 0);
    DrawImageRotated(h.screenWidth - 47 + h.hudSlide, y, 0.24, 0.0, PlayerRankBadge.image, 1, 0);
  } else if (timeAttack == 1) {
    DrawImageRotated(h.screenWidth - 47 + h.hudSlide, y, 0.24, 0.0, PlayerRankBadge.image, 1, 0);
  }
}

void DrawWrongWayWarning() {
  // The red tint is reset to white straight away so later draws are not tinted.
  SetDrawBrightness(255, 0, 0);
  DrawImageRotated(RaceHud.centreX, RaceHud.centreY, 1.0, 0.0, RaceHud.pictures.wrongWay, 1, 0);
  SetDrawBrightness(255, 255, 255);
}

void DrawRaceHud() {
  RaceHudStateRecord& h = RaceHud;
  const RaceSettingsRecord& s = RaceSettings;
  PlayerCarRecord& c = PlayerCar;
  const StartSequenceRecord& start = StartSequence;
  // 1. After the extra round's closing jingle of story episode 3: nothing.
  if (s.storyEpisode == 3 && c.closingState >= 2 && s.extraRace == 1) return;
  SetDrawFilter(1);
  if (!s.playback) {
    // 2.1.
    if (start.startState >= StartIntroOver && !ResultPageShows() && c.capturedByRival < 1) DrawRacingDisplay();
    // 2.2. The start presentation's panel.
    if (s.extraRace != 1 && start.startPhase >= 4 && start.startState <= 2) {
      if (s.timeAttack == 0) {
        DrawRaceVsPanel();
      } else if (s.timeAttack == 1) {
        TargetTimeRank(s.course, s.direction, h.centreX, h.centreY);
      }
    }
    // 2.3. The retire's result pages.
    if (s.extraRace != 1) {
      RunRetireResultPages(c.retireState, RaceTimers.framesSinceRetire, s.timeAttack);
    }
    // 2.4. The result pages, the racing banners.
    if (c.retireState < 1) {
      RunResultPages(s.timeAttack, RaceResult, RaceTimers.framesSinceResult, s.arcade, s.arcadeStage);
      if (RacePhase == RacePhaseRacing) {
        // labelStyle is 0 for courses 0 to 2 and 1 for every other course.
        const int labelStyle = s.course >= 0 && s.course <= 2 ? 0 : 1;
        CheckPointBanner(h.screenWidth, h.screenHeight, c.checkpointBanner);
        SectionBanner(h.screenWidth, h.screenHeight, c.goalPasses, c.halfwayPassed, labelStyle);
        if (s.timeAttack) TimeUpdateFlash(c.checkpointBanner);
      }
      if (c.wrongWay == 1 && RaceResult == RaceUndecided) DrawWrongWayWarning();
    }
    // 2.5, 2.6.
    if (s.extraRace != 1 && !ResultPageShows() && s.fpsDisplay != 0) {
      FpsDisplay(static_cast<float>(FramePacer.averageFrameMs));
    }
    // A red 10 by 10 box in the top-left corner marks a full replay buffer, outside the extra
    // round.
    if (ReplayCursor.replayFull == 1 && s.extraRace == 0) DrawBoxArea(0, 0, 10, 10, MakeScreenColor(255, 0, 0), 1);
  }
  // 3. The demo overlay.
  if (s.playback && s.extraRace != 1) VersionPanel();
  // 4, 5. The countdown steps in the race frame's order (UpdateCountdown);
  // here only its banner.
  if (!s.playback) CountdownBanner(start.countdownFrames, h.screenWidth, h.screenHeight);
  // 6.
  if (s.network == 1 && NetLink.linkTimeout >= 1 && !ResultPageShows()) DisconnectMessage();
  SetDrawFilter(0);
}
