#include "race/race_frame.h"
#include "race_view/loading_screen.h"

#include <cstdio>

#include "foundation/bgm_selector.h"
#include "foundation/course_logos.h"
#include "foundation/course_names.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/track_titles.h"
#include "platform/kit.h"
#include "race/course_env.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_datagram.h"
#include "race/race_settings.h"
#include "race_view/race_sounds.h"

RaceLoadStateRecord RaceLoadState;

namespace {

constexpr int kSlideStart = 400;
constexpr int kSlideStep = 25;
constexpr double kTyreTurnLimit = 180;
constexpr int kMikageCharacter = 22;
constexpr int kNoCourseBgm = 999;  // a Random course index no course has
constexpr int kUnknownCourseLogo = 15;
constexpr int kUnknownRouteLogo = 6;

const char* const kTimeOfDayWords[3] = {"DAY", "NIGHT", "REDNIGHT"};

struct Tint {
  int r, g, b;
};

// The mode logo by the first row that holds (null: none).
const char* ModeLogoPath() {
  const RaceSettingsRecord& s = RaceSettings;
  if (s.playback) return RaceRequest.titleDemo == 0 ? "GameData\\Graph\\Race\\ModeLogo\\Replaylogo.png" : nullptr;
  if (s.timeAttack && s.storyChapter >= 1) return "GameData\\Graph\\Race\\ModeLogo\\Storylogo.png";
  if (s.timeAttack) return "GameData\\Graph\\Race\\ModeLogo\\TimeAttacklogo.png";
  if (s.arcade >= 1) return "GameData\\Graph\\Race\\ModeLogo\\Arcadelogo.png";
  if (s.storyChapter >= 1) return "GameData\\Graph\\Race\\ModeLogo\\Storylogo.png";
  if (s.network >= 1) return "GameData\\Graph\\Race\\ModeLogo\\Connectlogo.png";
  return "GameData\\Graph\\Race\\ModeLogo\\Challengelogo.png";
}

// The bands' tint by the first row that holds (a playback plays no part).
Tint BandTint() {
  const RaceSettingsRecord& s = RaceSettings;
  if (!s.timeAttack) {
    if (s.arcade >= 1) return {255, 50, 255};
    if (s.storyChapter >= 1) return {50, 50, 255};
    if (s.network >= 1) return {255, 150, 50};
    return {255, 255, 50};
  }
  if (s.storyChapter >= 1) return {50, 50, 255};
  return {255, 50, 50};
}

bool RivalMikage() {
  return !RaceSettings.timeAttack && OpponentDriver.characterId == kMikageCharacter &&
         OpponentDriver.genericDriver == 0;
}

// The course picture at its time of day; false (no picture) for a course or
// time of day outside the word tables.
bool BackgroundPath(int course, int timeOfDay, char* out, size_t size) {
  if (RivalMikage()) {
    std::snprintf(out, size, "GameData\\Graph\\Load\\Thum\\NIGHT\\NIGHT_Hakone_Mikage.png");
    return true;
  }
  if (course < 0 || course >= CourseNameCount || timeOfDay < 0 || timeOfDay > 2) return false;
  const char* time = kTimeOfDayWords[timeOfDay];
  std::snprintf(out, size, "GameData\\Graph\\Load\\Thum\\%s\\%s_%s01.png", time, time, CourseName(course));
  return true;
}

int Pressed(int action) { return ActionHold(action) == 1; }

// What the race cannot run without: the course's collision, far and near
// models and both cars' bodies (the opponent's unless time attack).
bool RaceModelsLoaded() {
  auto loaded = [](int model) { return GetModelMeshCount(model) >= 0; };
  if (!loaded(CourseEnv.collisionModel) || !loaded(CourseEnv.farModel) || !loaded(CourseEnv.nearModel)) return false;
  if (!loaded(PlayerModels.bodyModel)) return false;
  return RaceSettings.timeAttack || loaded(OpponentDriver.bodyModel);
}

void StepFailure() {
  RaceLoadStateRecord& r = RaceLoadState;
  ++r.failurePasses;
  if (r.failurePasses >= LoadFailurePasses || Pressed(ActionAccel)) r.loadState = RaceLoadDone;
}

void DrawFailure() {
  const RaceLoadStateRecord& r = RaceLoadState;
  const int white = MakeScreenColor(255, 255, 255);
  DrawTextFormattedWithFont(r.screenWidth / 2 - 160, r.screenHeight / 2 + 20, white, r.font,
                            "コースまたは車のデータを読み込めませんでした");
  DrawTextFormattedWithFont(r.screenWidth / 2 - 160, r.screenHeight / 2 + 45, white, r.font,
                            "メニューに戻ります");
}

}  // namespace

void RaceLoadInit() {
  RaceLoadStateRecord& r = RaceLoadState;
  const RaceSettingsRecord& s = RaceSettings;
  r = RaceLoadStateRecord{};
  // 1.
  r.screenWidth = Profile.screenWidth;
  r.screenHeight = Profile.screenHeight;
  r.course = s.course;
  r.direction = s.direction;
  r.timeOfDay = s.timeOfDay;
  r.bgmAlbum = s.bgmAlbum;
  r.bgmTrack = s.bgmTrack;
  r.routeKind = GetRouteKind(r.course);
  // 2.
  r.loadState = RaceLoadPending;
  r.textAlpha = 255;
  r.textRising = 0;
  r.slideIn = kSlideStart;
  NetLink.silenceFrames = 0;
  NetLink.linkTimeout = 0;
  // 3..5.
  if (const char* logo = ModeLogoPath()) LoadPictureInto(&r.modeLogo, logo);
  LoadPictureInto(&r.band, "GameData\\Graph\\Race\\Lightning3.png");
  char background[96];
  if (BackgroundPath(r.course, r.timeOfDay, background, sizeof background)) LoadPictureInto(&r.background, background);
  LoadPictureInto(&r.loadText1, "GameData\\Graph\\Load\\NowLoadFont1.png");
  LoadPictureInto(&r.loadText2, "GameData\\Graph\\Load\\NowLoadFont2.png");
  LoadPictureInto(&r.tyre, "GameData\\Graph\\Load\\Load_Tire.png");
  LoadPictureInto(&r.redTyre, "GameData\\Graph\\Load\\Load_TireRed.png");
  r.font = CreateFontToHandle("MS ゴシック", -1, -1, 3);
  // 6. The logos start their zoom from the beginning.
  LoadCourseMap(r.course);
  PlaceCourseMap(r.course, r.screenWidth);
  LoadCourseLogos();
  ResetCourseLogo(0);
  // 7. The plate of the race music: the album's own track count and Random
  // Select index, so its last track is not taken for Random Select.
  InitBgmSelector(r.course, kNoCourseBgm, 0, r.bgmAlbum);
  BgmSelection.album = r.bgmAlbum;
  BgmSelection.trackCount = AlbumTrackCount(r.bgmAlbum);
  BgmSelection.randomIndex = BgmSelection.trackCount + 1;
  BgmSelection.track = r.bgmTrack;
  BgmSelection.followCourse = 0;
  LookUpTrackTitle(r.course, kNoCourseBgm, 0);
  // 8.
  const int character = OpponentDriver.characterId;
  if (!s.network && !s.playback && !s.timeAttack && OpponentDriver.genericDriver == 0 && character >= 0 &&
      character <= 25) {
    LoadSkillCutIn(&r.skillCutIn, character, OpponentDriver.variant);
  }
}

void RaceLoadFrame() {
  RaceLoadStateRecord& r = RaceLoadState;
  const int network = RaceSettings.network;
  // 1.
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  RaceLoadDraw();
  PresentFrame();
  // 2. (A failure found in this pass shows its message from the next one.)
  const bool failureShown = r.loadFailed == 1;
  if (GetPendingAsyncLoadCount() == 0) {
    if (r.loadState == RaceLoadPending) {
      r.closingStep = 1;
      r.loadState = RaceLoadClosing;
      if (!RaceModelsLoaded()) {
        // Nothing to race on: no round runs, the session hands back.
        r.loadFailed = 1;
        AfterRaceAction = AfterRaceToMainMenu;
      } else if (network) {
        ++NetSendRecord.startSync;
      }
    } else if (r.loadState == RaceLoadClosing && r.closingStep == 2 && !r.loadFailed) {
      r.loadState = RaceLoadDone;
    }
  }
  if (failureShown && r.loadState <= RaceLoadClosing) StepFailure();
  // 3. The peer may still wait in its matchmaking for this side's ready.
  if (network) {
    NetSendReadyPacket();
    CountLinkTimeout();
  }
}

void RaceLoadDraw() {
  RaceLoadStateRecord& r = RaceLoadState;
  const int w = r.screenWidth, h = r.screenHeight;
  // 1, 2.
  DrawImageStretched(0, 0, w, h, r.background, 0);
  DrawCourseMap();
  // 3.
  RaceLoadDrawBands();
  // 4. The now-loading text and its glow.
  DrawImageRotated(w / 2, h / 2 + 100, 0.6, 0.0, r.loadText2, 1);
  SetDrawBlend(BlendAdd, r.textAlpha);
  DrawImageRotatedAboutPointScaledXY(w / 2, h / 2 + 100, 300, 60, 0.63, 0.7, 0.0, r.loadText2, 1, 0);
  SetDrawBlend(BlendNone, 255);
  SetDrawBrightness(r.textAlpha, r.textAlpha, r.textAlpha);
  DrawImageRotated(w / 2, h / 2 + 100, 0.6, 0.0, r.loadText1, 1);
  SetDrawBrightness(255, 255, 255);
  // 5. The tyre and its red glow.
  SetDrawBlend(BlendAlpha, r.redTireAlpha);
  DrawImageRotated(w / 2 - 115, h / 2 + 100, 0.08, 0.0, r.redTyre, 1);
  SetDrawBlend(BlendNone, 255);
  DrawImageRotated(w / 2 - 115, h / 2 + 100, 0.08, r.tireAngle, r.tyre, 1);
  // 6. An index outside the tables shows the unknown logos.
  const bool knownCourse = r.course >= 0 && r.course < RaceCourseCount;
  const int courseLogo = knownCourse ? r.course : kUnknownCourseLogo;
  const int routeLogo = r.direction == 0 || r.direction == 1 ? r.direction + 2 * r.routeKind : kUnknownRouteLogo;
  DrawCourseLogo(2, courseLogo, routeLogo, w / 2, h / 2 - 100, 1.0);
  TickCourseLogo(2);
  // 7.
  if (!RaceSettings.playback && !RaceSettings.timeAttack && r.skillCutIn.image != -1) {
    SetDrawBlend(BlendAlpha, 255);
    DrawImageRotated(w / 2, h / 2, 1.0, 0.0, r.skillCutIn.image, 1);
    SetDrawBlend(BlendNone, 255);
  }
  // 8.
  DrawBgmPlate(30, r.slideIn > 0 ? r.slideIn : r.closingSlide, 1);
  // 9.
  if (r.loadState == RaceLoadClosing && RaceSettings.network == 1 && !r.loadFailed) {
    DrawTextFormattedWithFont(w / 2 - 50, h / 2 + 50, MakeScreenColor(255, 255, 255), r.font, "通信待機中");
  }
  if (r.loadFailed) DrawFailure();
}

void RaceLoadDrawBands() {
  RaceLoadStateRecord& r = RaceLoadState;
  const int w = r.screenWidth, h = r.screenHeight;
  // a..c.
  const Tint tint = BandTint();
  SetDrawBrightness(tint.r, tint.g, tint.b);
  DrawImageRotatedAboutPointScaledXY(80 - r.slideIn, 50, 480, 100, 0.8, -0.7, 0.0, r.band, 1, 0);
  DrawImageRotatedAboutPointScaledXY(w - 80 + r.slideIn, h - 50, 480, 100, 0.8, 0.7, 0.0, r.band, 1, 1);
  // d.
  SetDrawBrightness(255, 255, 255);
  DrawImageRotated(w - r.slideIn - 200, h - 50 + r.slideIn, 0.9, 0.0, r.modeLogo, 1);
  // e.
  if (r.slideIn > 0) r.slideIn -= kSlideStep;
  // f. The now-loading pulse.
  if (r.textRising == 0) {
    if (r.textAlpha > 0) {
      r.textAlpha -= 2;
    } else {
      r.textAlpha = 0;
      r.textRising = 1;
    }
  } else if (r.textAlpha < 255) {
    r.textAlpha += 2;
  } else {
    r.textAlpha = 255;
    r.textRising = 0;
  }
  // g. The tyre turns twice as fast while Accel is held.
  if (r.tireAngle < kTyreTurnLimit) {
    r.tireAngle += 0.2;
    if (ActionHold(ActionAccel) >= 1) r.tireAngle += 0.2;
  } else {
    r.tireAngle = 0;
  }
  // h. Brake fades the red tyre in.
  if (ActionHold(ActionBrake) >= 1) {
    if (r.redTireAlpha < 255) {
      r.redTireAlpha += 5;
    } else {
      r.redTireAlpha = 255;
    }
  } else if (r.redTireAlpha > 0) {
    r.redTireAlpha -= 3;
  } else {
    r.redTireAlpha = 0;
  }
  // i.
  if (r.closingStep == 1) {
    if (r.closingSlide < kSlideStart) {
      r.closingSlide += kSlideStep;
    } else {
      r.closingStep = 2;
    }
  }
}

void RaceLoadEnd() {
  RaceLoadStateRecord& r = RaceLoadState;
  ReleaseImageSlot(&r.background);
  ReleaseImageSlot(&r.loadText1);
  ReleaseImageSlot(&r.loadText2);
  ReleaseImageSlot(&r.tyre);
  ReleaseImageSlot(&r.redTyre);
  ReleaseImageSlot(&r.band);
  DeleteHandle(r.font);
  r.font = -1;
  ReleaseImageSlot(&r.modeLogo);
  ReleaseCourseMaps();
  ReleaseCourseLogos();
  // The plate's pictures and fonts that InitBgmSelector made.
  BgmSelectionRecord& b = BgmSelection;
  for (int& slot : b.plates) ReleaseImageSlot(&slot);
  for (int& slot : b.backs) ReleaseImageSlot(&slot);
  ReleaseImageSlot(&b.playerIcon);
  DeleteHandle(b.smallFont);
  DeleteHandle(b.largeFont);
  b.smallFont = b.largeFont = -1;
  ReleaseImageSlot(&r.skillCutIn.image);
}

void LinkWaitFrame() {
  RaceLoadStateRecord& r = RaceLoadState;
  // 1.
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  DrawTextFormatted(r.screenWidth / 2 - 50, r.screenHeight / 2 + 50, MakeScreenColor(255, 255, 255), "通信待機中");
  PresentFrame();
  // 2. A record of the peer's previous round (its result decided) does not
  // count: only a peer in an undecided round is at the start with us.
  if (NetLink.linkTimeout) {
    r.loadState = RaceLoadLinked;
    ++NetSendRecord.startSync;
  } else if (r.loadState == RaceLoadDone && NetReceiveRecord.startSync >= 1 && NetReceiveRecord.raceResult == 0) {
    r.loadState = RaceLoadLinked;
  }
  // 3..5. The newest datagram the peer sent, and only the peer's (the ready
  // packet goes on until the peer's race is heard).
  NetSendReadyPacket();
  NetSendRaceRecord();
  NetReceiveNewest();
  CountLinkTimeout();
}

void CountLinkTimeout() {
  // Only a datagram accepted from the peer counts as hearing it: a failed
  // poll or socket is silence, so the wait ends in the time-out.
  if (CountLinkSilence() && GetPendingAsyncLoadCount() == 0) RaceLoadState.loadState = RaceLoadLinked;
}

void BeginStartLinkRound() {
  RaceLoadStateRecord& r = RaceLoadState;
  if (r.roundsStarted++ == 0) return;  // the first round keeps the loading screen's handshake
  NetSendRecord.startSync = 1;
  NetReceiveRecord.startSync = 0;
  NetLink.lastPollResult = 0;
  NetLink.silenceFrames = 0;
  NetLink.linkTimeout = 0;
  r.loadState = RaceLoadDone;
}
