/*
 * Runs the arcade's next-stage screen as a phase machine kept in the NextStage record.
 * NextStageInit resets its counters and loads the screen's pictures, the aura sound, the VS
 * presentation (through LoadStageVs) and the route panel's pictures. Each NextStageFrame then
 * clears the back buffer, draws the current phase and steps that phase's counters once. Phases 0,
 * 1 and 3 draw a 960 x 540 layout shifted by offsetX/offsetY, while phase 2 hands over to the
 * StageVs record until StageVs.done is set. NextStageEnd releases what both records and the route
 * panel hold.
 */
#include "frontend/next_stage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/course_names.h"
#include "foundation/image_registry.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/arcade.h"
#include "platform/kit.h"

// Every picture and sound slot starts at -1 (none), so the -1 checks before DeleteHandle hold on
// the first Init as on later ones; every other field is zero from the value-initialisation.
NextStageScreen NextStage = [] {
  NextStageScreen s{};
  for (int* slot : {&s.backA, &s.backB, &s.vsBack, &s.lineAcross, &s.lineDown, &s.course, &s.banner, &s.finalBack,
                    &s.nextFont, &s.nextBackLine, &s.nextBackLine2, &s.checking, &s.auraSound})
    *slot = -1;
  return s;
}();

// The same for the VS record; the logo's five layer slots are an array, so the loop below sets
// them.
StageVsState StageVs = [] {
  StageVsState s{};
  for (int* slot : {&s.backA, &s.backB, &s.vsBack, &s.finalBack, &s.special, &s.vsLine, &s.vsLine2, &s.rivalPicture,
                    &s.carPicture, &s.battleNumber, &s.namePicture, &s.fontBack, &s.font})
    *slot = -1;
  for (int& v : s.vs) v = -1;
  return s;
}();

namespace {

// NextStageInit centres this layout on the screen: on 1280 x 720, offsetX = (1280 - 960) / 2 = 160
// and offsetY = 90; on a smaller screen both offsets clamp to 0.
constexpr int kLayoutW = 960, kLayoutH = 540;

// The VS pictures of rivals 0..25: the character, the car of variant 0 and 1
// and the name lettering (the variant's character picture where it has one).
struct VsPictures {
  const char* rival[2];
  const char* car[2];
  const char* name[2];
};
// Indexed by rival number, then by variant (0 or 1, as set in ResetStageVs). LoadStageVs reads a
// row only for a rival inside 0..ArcadeRivalCount-1, and puts the name entry after "CharaFont_" to
// form the lettering's file name.
const VsPictures kVsPictures[ArcadeRivalCount] = {
    {{"Zovu.png", "Zovu.png"}, {"Evo7-1.png", "Evo7.png"}, {"Zovu.png", "Zovu.png"}},
    {{"Yui.png", "Yui.png"}, {"S13.png", "S13.png"}, {"Yui.png", "Yui.png"}},
    {{"Kouji.png", "Kouji.png"}, {"RPS13.png", "RPS13.png"}, {"Kouji.png", "Kouji.png"}},
    {{"Naoto.png", "Naoto.png"}, {"EF6-1.png", "EF6.png"}, {"Naoto.png", "Naoto.png"}},
    {{"Rie.png", "Rie2.png"}, {"FD3S-1.png", "FD3S.png"}, {"Rie.png", "Rie.png"}},
    {{"Takuya.png", "Takuya.png"}, {"R34-1.png", "R34.png"}, {"Takuya.png", "Takuya.png"}},
    {{"Miyu.png", "Miyu.png"}, {"AE86.png", "AE92.png"}, {"Miyu.png", "Miyu.png"}},
    {{"Nozomi.png", "Nozomi.png"}, {"S15-1.png", "S15-1.png"}, {"Nozomi.png", "Nozomi.png"}},
    {{"Yuduki.png", "Yuduki.png"}, {"ZF1.png", "ZF1.png"}, {"Yuduki.png", "Yuduki.png"}},
    {{"Sougo.png", "Sougo.png"}, {"GRB.png", "GRB.png"}, {"Sougo.png", "Sougo.png"}},
    {{"Kei.png", "Kei.png"}, {"86.png", "86.png"}, {"Kei.png", "Kei.png"}},
    {{"Takaomi.png", "Takaomi.png"}, {"R35.png", "R35.png"}, {"Takaomi.png", "Takaomi.png"}},
    {{"Koharu.png", "Koharu2.png"}, {"SE3P.png", "SE3P.png"}, {"Koharu.png", "Koharu.png"}},
    {{"Akina.png", "Akina.png"}, {"TSS11.png", "TSS11.png"}, {"Akina.png", "Akina.png"}},
    {{"Syouma.png", "Syouma.png"}, {"GDBF-1.png", "GDBF.png"}, {"Syouma.png", "Syouma.png"}},
    {{"Ryo.png", "Ryo_Dark.png"}, {"FC3S-1.png", "FC3S.png"}, {"Ryo.png", "Ryo_Dark.png"}},
    {{"Mio.png", "Mio.png"}, {"EP91.png", "EP91.png"}, {"Mio.png", "Mio.png"}},
    {{"Kagekuni.png", "Kagekuni.png"}, {"NA6CE.png", "NA6CE.png"}, {"Kagekuni.png", "Kagekuni.png"}},
    {{"Jesta.png", "Jesta.png"}, {"JZA80.png", "JZA80.png"}, {"Jesta.png", "Jesta.png"}},
    {{"Gouma.png", "Gouma.png"}, {"R32.png", "R32.png"}, {"Gouma.png", "Gouma.png"}},
    {{"Haruko.png", "Haruko.png"}, {"FD3S-haruko.png", "FD3S-haruko.png"}, {"Haruko.png", "Haruko.png"}},
    {{"Nozomi_Dark.png", "Nozomi_Dark.png"}, {"S15.png", "S15.png"}, {"Nozomi_Dark.png", "Nozomi_Dark.png"}},
    {{"Mikage.png", "Mikage.png"}, {"00.png", "00.png"}, {"Mikage.png", "Mikage.png"}},
    {{"Zovu.png", "Zovu.png"}, {"Acty.png", "Acty.png"}, {"Zovu.png", "Zovu.png"}},
    {{"Sougo.png", "Sougo.png"}, {"SE3P.png", "SE3P.png"}, {"Sougo.png", "Sougo.png"}},
    {{"Nozomi2.png", "Nozomi2.png"}, {"S15-1.png", "S15-1.png"}, {"Nozomi.png", "Nozomi.png"}},
};

// The final stages: route, boss and the special picture.
struct FinalStage {
  int route, rival;
  const char* special;
};
// FinalStageOf searches these rows only on stage 3; a route-and-rival pair that matches no row
// gets the normal presentation.
const FinalStage kFinalStages[3] = {{16, 21, "Special_Nozomi_Dark.png"},
                                    {17, 20, "Special_Haruko.png"},
                                    {18, 22, "Special_Mikage.png"}};
// On this route the last stage's course picture is one fixed night file, and the special picture
// shows no dialogue.
constexpr int kMikageRoute = 18;

// Steps v toward limit by `by` without passing it, and leaves v unchanged once it is at or past
// the limit: UpTo(250, 10, 255) gives 255, while UpTo(300, 10, 255) stays 300. DownTo is the same,
// going down.
int UpTo(int v, int by, int limit) { return v < limit ? std::min(v + by, limit) : v; }
int DownTo(int v, int by, int limit) { return v > limit ? std::max(v - by, limit) : v; }

// The slot is released before loading, so a later Init or LoadStageVs replaces the picture the
// slot held; the new handle is returned.
int Load(int* slot, const char* path) {
  ReleaseImageSlot(slot);
  LoadPictureInto(slot, path);
  return *slot;
}

int LoadIn(int* slot, const char* folder, const char* name) {
  // A joined path longer than 159 bytes is cut short by snprintf.
  char path[160];
  std::snprintf(path, sizeof path, "%s%s", folder, name);
  return Load(slot, path);
}

// ---- The 960 x 540 layout, placed on the screen ----

void Centred(int x, int y, double scale, int image) {
  // Centres the image on layout point (x, y), moved onto the screen by the layout offsets, at
  // `scale` and with no rotation.
  const NextStageScreen& n = NextStage;
  DrawImageRotated(n.offsetX + x, n.offsetY + y, scale, 0.0, image, 1, 0);
}

void Stretched(int x1, int y1, int x2, int y2, int image) {
  const NextStageScreen& n = NextStage;
  DrawImageStretched(n.offsetX + x1, n.offsetY + y1, n.offsetX + x2, n.offsetY + y2, image, 1);
}

// Ignores the layout offsets and fills the whole screen.
void FullScreen(int image) { DrawImageStretched(0, 0, NextStage.width, NextStage.height, image, 1); }

// The clamp is needed because callers pass differences such as bannerAlpha - crossFade - cutAlpha,
// which go below 0, or 2 * captionAlpha, which goes above 255.
void Alpha(int alpha) { SetDrawBlend(BlendAlpha, std::clamp(alpha, 0, 255)); }
void NoBlend() { SetDrawBlend(BlendNone, 255); }

// ---- Phase 0: the title ----

void DrawTitlePictures() {
  NextStageScreen& n = NextStage;
  FullScreen(n.finalBack);
  Alpha(n.fadeAlpha);
  // titleOffset is a double so the intro's 0.5-per-frame creep adds up; it is truncated for
  // drawing.
  Centred(550 + static_cast<int>(n.titleOffset), 270, 1.0, n.nextFont);
  NoBlend();
  // lineSlide moves this line diagonally: at 0 it sits at (1440, 1230), outside the layout; at 960
  // it sits at (480, 270), the layout's centre; at 1920, reached in the closing, it sits at (-480,
  // -690).
  Centred(1440 - n.lineSlide, 1230 - n.lineSlide, 1.0, n.nextBackLine);
}

void DrawNextStageIntro() {
  NextStageScreen& n = NextStage;
  DrawTitlePictures();
  Centred(n.secondSlide - 960, 270, 2.0, n.nextBackLine2);
  // The line first slides in by 50 a frame (20 frames to 960). After that the title fades in by 50
  // a frame and its offset gets extra steps of 3 up to 10. Meanwhile the offset creeps by 0.5 a
  // frame up to 60, then the second line slides by 100 a frame to 1920 (x from -960 to 960), and
  // that ends phase 0.
  if (n.lineSlide < 960) {
    n.lineSlide = UpTo(n.lineSlide, 50, 960);
  } else {
    if (n.titleOffset < 10) n.titleOffset += 3;
    n.fadeAlpha = UpTo(n.fadeAlpha, 50, 255);
  }
  if (n.titleOffset < 60) {
    n.titleOffset += 0.5;
  } else {
    n.secondSlide = UpTo(n.secondSlide, 100, 1920);
    if (n.secondSlide >= 1920) n.phase = 1;
  }
}

// ---- Phase 1: the stage row and the course ----

void DrawNextStageBack() {
  NextStageScreen& n = NextStage;
  // backA is drawn at 255 - crossFade and backB at crossFade, so the two cross-fade; vsBack is
  // drawn over both with no blend.
  Alpha(255 - n.crossFade);
  FullScreen(n.backA);
  Alpha(n.crossFade);
  FullScreen(n.backB);
  NoBlend();
  FullScreen(n.vsBack);
  // crossFade climbs by 1 to 255 and falls back to 0, a 510-frame cycle. It keeps going through
  // phases 1 to 3, because every caller steps it again.
  if (n.crossFadeFalling == 0) {
    n.crossFade = UpTo(n.crossFade, 1, 255);
    if (n.crossFade >= 255) n.crossFadeFalling = 1;
  } else {
    n.crossFade = DownTo(n.crossFade, 1, 0);
    if (n.crossFade <= 0) n.crossFadeFalling = 0;
  }
}

void DrawNextStageBanner() {
  NextStageScreen& n = NextStage;
  const int p = n.bannerScroll;
  // The banner shows only while bannerAlpha exceeds crossFade + cutAlpha; below that, Alpha clamps
  // to 0.
  Alpha(n.bannerAlpha - n.crossFade - n.cutAlpha);
  // Each row has two copies 2200 apart, moving in opposite directions. When bannerScroll wraps
  // from 2200 to 0, the second copy stands where the first started (2680 - 2200 = 480), so the
  // wrap is seamless.
  Centred(480 - p, 360, 2.3, n.banner);
  Centred(2680 - p, 360, 2.3, n.banner);
  Centred(480 + p, 480, 2.3, n.banner);
  Centred(p - 1720, 480, 2.3, n.banner);
  NoBlend();
  n.bannerAlpha = UpTo(n.bannerAlpha, 5, 255);
  n.bannerScroll = n.bannerScroll + 2 > 2200 ? 0 : n.bannerScroll + 2;
}

void DrawNextStageCourse() {
  NextStageScreen& n = NextStage;
  const int l = n.courseSlide;
  Alpha(n.courseAlpha - n.cutAlpha);
  // The course picture and its vertical line move right together with courseSlide.
  Stretched(l + 210, 0, l + 760, 285, n.course);
  Stretched(l + 200, 0, l + 220, 283, n.lineDown);
  Alpha(255 - n.cutAlpha);
  Stretched(0, 275, 960, 295, n.lineAcross);
  NoBlend();
  // Waits 90 frames and then holds at 90 while the course slides to 200 and fades in.
  // DrawNextStageMarkers moves the counter to 91 after the blinking. From then on the course
  // slides on to 800 while cutAlpha fades the row out, and cutAlpha reaching 255 starts phase 2.
  if (n.courseCounter < 90) {
    ++n.courseCounter;
  } else if (n.courseCounter == 90) {
    n.courseSlide = UpTo(n.courseSlide, 10, 200);
    n.courseAlpha = UpTo(n.courseAlpha, 10, 255);
  } else {
    n.courseSlide = UpTo(n.courseSlide, 15, 800);
    n.cutAlpha = UpTo(n.cutAlpha, 10, 255);
    if (n.cutAlpha >= 255) n.phase = 2;
  }
  // soundStarted keeps the aura sound to a single start once the counter reaches 90.
  if (n.courseCounter >= 90 && !n.soundStarted) {
    StartSound(n.auraSound, SoundPlayOnce, 1);
    n.soundStarted = 1;
  }
}

// The route's four stages from x, spaced as the route panel, with the
// cleared mark over the first `count`.
void DrawStageMarkers(int x, int count, int cut) {
  RoutePanelState& p = RoutePanel;
  // The spacing widens toward 150 only while no async loads are pending, so the thumbnails open
  // out after LoadRouteRivalPictures has finished.
  const int s = p.spacing;
  Alpha(p.alpha - cut);
  for (int i = 0; i < ArcadeStageCount; ++i) {
    Centred(x + i * s, 410, 0.7, p.thumbnails[i]);
    // The cleared mark is drawn over the first `count` thumbnails, which are the stages before the
    // current one.
    if (i < count) Centred(x + i * s, 410, 0.7, p.cleared);
  }
  // The three route marks sit half a spacing after the first three thumbnails; the boss mark sits
  // above and to the right of the fourth.
  for (int i = 0; i < 3; ++i) Centred(x + i * s + s / 2, 410, 0.4, p.route);
  Centred(x + 3 * s + 17, 310, 0.4, p.boss);
  NoBlend();
  if (GetPendingAsyncLoadCount() == 0) {
    p.spacing = UpTo(p.spacing, 10, 150);
    if (p.spacing >= 150) p.logoState = 2;
    p.alpha = UpTo(p.alpha, 10, 255);
  }
}

void DrawNextStageMarkers(int stage) {
  NextStageScreen& n = NextStage;
  DrawNextStageBack();
  DrawNextStageBanner();
  DrawNextStageCourse();
  // Once markerSlide is 640 and the spacing is 150, the current stage lands at 1120 - 150 * stage
  // + 150 * stage - 640 = 480, the layout's centre. The checking mark at 1120 - markerSlide ends
  // up there too.
  DrawStageMarkers(1120 - 150 * stage - n.markerSlide, stage, n.cutAlpha);
  Alpha(n.blinkAlpha - n.cutAlpha);
  Centred(1120 - n.markerSlide, 410, 0.7, n.checking);
  // The intro's second line, still at x 960, fades out here by 10 a frame.
  Alpha(n.fadeAlpha);
  Centred(n.secondSlide - 960, 270, 2.0, n.nextBackLine2);
  NoBlend();
  n.fadeAlpha = DownTo(n.fadeAlpha, 10, 0);
  // The markers slide in by 10 a frame for 64 frames, then the checking mark blinks four times (8
  // half-cycles of 20 a frame). Only then does courseCounter move from 90 to 91; if it has not yet
  // reached 90, this branch waits.
  if (n.markerSlide < 640) {
    n.markerSlide = UpTo(n.markerSlide, 10, 640);
  } else if (n.blinkCount < 8) {
    // Even half-cycles rise, odd ones fall.
    if (n.blinkCount % 2 == 0) {
      n.blinkAlpha = UpTo(n.blinkAlpha, 20, 255);
      if (n.blinkAlpha >= 255) ++n.blinkCount;
    } else {
      n.blinkAlpha = DownTo(n.blinkAlpha, 20, 0);
      if (n.blinkAlpha <= 0) ++n.blinkCount;
    }
  } else if (n.courseCounter == 90) {
    n.courseCounter = 91;
  }
}

// ---- Phase 3: closing ----

void DrawNextStageOutro() {
  NextStageScreen& n = NextStage;
  // In state 0 the previous background stays (the final background for the special version) while
  // the second line fades in. State 1 slides that line back from 1920 to 0 by 100 a frame. State 2
  // draws the title pictures, sends the diagonal line off to 1920 and fades out; at 0 the phase
  // becomes 4.
  if (n.closingState == 0) {
    if (n.finalFlag) {
      FullScreen(n.finalBack);
    } else {
      DrawNextStageBack();
    }
  } else {
    DrawTitlePictures();
  }
  Alpha(n.fadeAlpha);
  Centred(n.secondSlide - 960, 270, 2.0, n.nextBackLine2);
  NoBlend();
  if (n.closingState == 0) {
    n.fadeAlpha = UpTo(n.fadeAlpha, 10, 255);
    if (n.fadeAlpha >= 255) n.closingState = 1;
  } else if (n.closingState == 1) {
    n.secondSlide = DownTo(n.secondSlide, 100, 0);
    if (n.secondSlide <= 0) n.closingState = 2;
  } else {
    n.lineSlide = UpTo(n.lineSlide, 50, 1920);
    if (n.titleOffset < 80) n.titleOffset += 3;
    n.fadeAlpha = DownTo(n.fadeAlpha, 10, 0);
    if (n.fadeAlpha <= 0) n.phase = 4;
  }
}

// ---- The VS presentation ----

void DrawVsRival() {
  StageVsState& v = StageVs;
  const int w = v.width, h = v.height;
  SetDrawFilter(1);
  Alpha(v.rivalAlpha - v.cutAlpha);
  if (v.rivalStep == 0) {
    // lowFlag rivals start 100 px lower.
    DrawImageRotated(w - 200, h / 2 + (v.lowFlag ? 700 : 600) - v.rivalSlide, 1.0, 0.0, v.rivalPicture, 1, 0);
    // During the first 300 of the slide, the close-up fades in only as far as 150.
    if (v.rivalSlide < 300 && v.rivalAlpha < 150) v.rivalAlpha = UpTo(v.rivalAlpha, 10, 150);
    // The close-up rises by 20 a frame to 400, creeps by 1 for 100 frames to 500, then speeds up
    // again while fading out. Past 699 and fully faded, it switches to the settled view and starts
    // the logo through sequenceStep.
    if (v.rivalSlide < 400) {
      v.rivalSlide += 20;
    } else if (v.rivalSlide < 500) {
      v.rivalSlide += 1;
    } else {
      v.rivalSlide += 20;
      v.rivalAlpha = DownTo(v.rivalAlpha, 10, 0);
    }
    if (v.rivalAlpha <= 0 && v.rivalSlide > 699) {
      v.rivalStep = 1;
      v.sequenceStep += 1;
    }
  } else {
    // Settled view: the rival and the car, at half size, start about 700 apart and come together
    // as rivalSlide falls, by 30 a frame while above 50 and then by 5 to 0.
    DrawImageRotated(w - v.rivalSlide - 150, h / 2 + (v.lowFlag ? 50 : 0), 0.5, 0.0, v.rivalPicture, 1, 0);
    DrawImageRotated(w + v.rivalSlide - 300, h / 2 + 120, 0.5, 0.0, v.carPicture, 1, 0);
    v.rivalAlpha = UpTo(v.rivalAlpha, 10, 255);
    v.rivalSlide = v.rivalSlide > 50 ? v.rivalSlide - 30 : DownTo(v.rivalSlide, 5, 0);
  }
  NoBlend();
  SetDrawFilter(0);
}

void DrawDialogue(int alpha) {
  StageVsState& v = StageVs;
  // An empty line draws nothing, including when there was no dialogue file or line.
  if (v.line[0] == '\0') return;
  const int width = MeasureTextWidth(v.line, static_cast<int>(std::strlen(v.line)), v.font);
  Alpha(alpha);
  // x = width/2 - textWidth + 30, so the text's right end is 30 px right of the screen's centre.
  DrawTextFormattedWithFont(v.width / 2 - width + 30, v.height / 2 - 20, MakeScreenColor(255, 255, 255), v.font, "%s",
                            v.line);
  NoBlend();
}

void DrawVsCaption() {
  StageVsState& v = StageVs;
  const int w = v.width, h = v.height;
  int& r = v.captionSlide;
  // In step 0 the battle number and the name start 500 px off and slide toward centre, by 25 a
  // frame to 100 and then by 1 a frame to 0. Past 0 they move on by 25 a frame while fading, and
  // at -200 they stop. Steps 1 to 30 are a pause. After that the name slides back from -200 to 0
  // while both fade in again.
  if (v.captionStep == 0) {
    Alpha(v.captionAlpha - v.cutAlpha);
    DrawImageRotated(w / 2 + r - 150, h / 2 - 100, 0.8, 0.0, v.battleNumber, 1, 0);
    DrawImageRotated(w / 2 - r + 50, h / 2 + 100, 0.8, 0.0, v.namePicture, 1, 0);
    // The dialogue box and line are left out on the random route's first three stages.
    if (!(v.route == ArcadeRandomRoute && v.stage < 3)) {
      // At twice captionAlpha, the box reaches full opacity when the caption is only at about
      // half.
      Alpha(2 * v.captionAlpha - v.cutAlpha);
      DrawImageRotated(w / 2, h / 2, 0.8, 0.0, v.fontBack, 1, 0);
      DrawDialogue(v.captionAlpha - v.cutAlpha);
    }
    NoBlend();
    if (r > 0 && v.captionAlpha < 150) v.captionAlpha = UpTo(v.captionAlpha, 10, 150);
    if (r > 100) {
      r = DownTo(r, 25, 100);
    } else if (r > 0) {
      r -= 1;
    } else {
      r -= 25;
      v.captionAlpha = DownTo(v.captionAlpha, 10, 0);
    }
    if (r <= -200) {
      r = -200;
      v.captionAlpha = 0;
      v.captionStep = 1;
    }
  } else if (v.captionStep <= 30) {
    ++v.captionStep;
  } else {
    Alpha(v.captionAlpha - v.cutAlpha);
    DrawImageRotated(w / 2 + r + 170, h / 2 + 10, 1.0, 0.0, v.namePicture, 1, 0);
    DrawImageRotated(w / 2 - 200, h / 2 - 70, 0.5, 0.0, v.battleNumber, 1, 0);
    NoBlend();
    v.captionAlpha = UpTo(v.captionAlpha, 10, 255);
    r = UpTo(r, 25, 0);
  }
}

// Four add-blended streaks through (x, y): 0 and 1 horizontal, 2 and 3 vertical. Their ends are 2x
// and 2y, so with the logo at (w/2 - 200, h/2) a horizontal streak reaches w - 400. Each grows by
// 60 a frame to its end, then shrinks by 60 from the other side, fading once under 150; in state 2
// it is no longer drawn.
void DrawVsLines(int x, int y) {
  StageVsState& v = StageVs;
  const int right = 2 * x, bottom = 2 * y;
  for (int i = 0; i < 4; ++i) {
    if (v.lineState[i] == 2) continue;
    const int end = i < 2 ? right : bottom;
    const int L = v.lineLength[i];
    const int picture = i < 2 ? v.vsLine : v.vsLine2;
    SetDrawBlend(BlendAdd, std::clamp(v.lineAlpha[i], 0, 255));
    if (v.lineState[i] == 0) {
      switch (i) {
        case 0: DrawImageStretched(0, y - 30, L, y - 40, picture, 1); break;
        case 1: DrawImageStretched(right - L, y + 40, right, y + 50, picture, 1); break;
        case 2: DrawImageStretched(x - 100, 0, x - 110, L, picture, 1); break;
        default: DrawImageStretched(x + 100, bottom, x + 110, bottom - L, picture, 1); break;
      }
      v.lineLength[i] = std::min(L + 60, end);
      v.lineAlpha[i] = UpTo(v.lineAlpha[i], 100, 255);
      if (v.lineLength[i] >= end) v.lineState[i] = 1;
    } else {
      switch (i) {
        case 0: DrawImageStretched(right - L, y + 30, right, y - 40, picture, 1); break;
        case 1: DrawImageStretched(0, y - 40, L, y + 50, picture, 1); break;
        case 2: DrawImageStretched(x - 100, L, x - 150, bottom, picture, 1); break;
        default: DrawImageStretched(x + 100, 0, x + 150, L, picture, 1); break;
      }
      v.lineLength[i] = std::max(L - 60, 0);
      if (v.lineLength[i] < 150) v.lineAlpha[i] = DownTo(v.lineAlpha[i], 100, 0);
      if (v.lineLength[i] <= 0) v.lineState[i] = 2;
    }
  }
  NoBlend();
}

void DrawVsLogo(int x, int y) {
  StageVsState& v = StageVs;
  // The logo waits for sequenceStep 1, which the rival close-up sets when it finishes; for the
  // special version LoadStageVs sets it.
  if (v.sequenceStep == 0) return;
  // The streaks start only once the zoom has fallen from 2.0 to 0.5, by 0.1 a frame (15 frames).
  if (v.vsZoom <= 0.5) DrawVsLines(x, y);
  const double z = v.vsZoom;
  const int cut = v.cutAlpha;
  Alpha(v.vsAlpha[0] - cut);
  DrawImageRotated(x, y, z, 0.0, v.vs[1], 1, 0);
  SetDrawBlend(BlendAdd, std::clamp(v.vsAlpha[1] - cut, 0, 255));
  DrawImageRotated(x, y, z, 0.0, v.vs[2], 1, 0);
  Alpha(v.vsAlpha[0] - cut);
  // The pulsing tint goes on the blue channel only, from 0 to 250 and back.
  SetDrawBrightness(255, 255, std::clamp(v.vsTint, 0, 255));
  DrawImageRotated(x, y, z, 0.0, v.vs[0], 1, 0);
  SetDrawBrightness(255, 255, 255);
  Alpha(v.vsAlpha[2] - cut);
  DrawImageRotated(x, y, z, 0.0, v.vs[3], 1, 0);
  SetDrawBlend(BlendAdd, std::clamp(v.vsAlpha[3] - cut, 0, 255));
  DrawImageRotated(x, y, z + v.vsGlowZoom, 0.0, v.vs[4], 1, 0);
  NoBlend();
  // Step 1 lasts 180 frames of vsTimer. Step 2 raises cutAlpha by 10 a frame to 255 (26 frames),
  // fading out the rival, the caption and the logo, which all subtract it. At step 3 DrawStageVs
  // sets done, while DrawFinalStageVs starts its special picture.
  if (v.sequenceStep == 1) {
    v.vsAlpha[0] = UpTo(v.vsAlpha[0], 10, 255);
    v.vsZoom = std::max(v.vsZoom - 0.1, 0.5);
    if (v.vsTintFalling == 0) {
      v.vsTint = UpTo(v.vsTint, 10, 250);
      if (v.vsTint >= 250) v.vsTintFalling = 1;
    } else {
      v.vsTint = DownTo(v.vsTint, 10, 0);
      if (v.vsTint <= 0) v.vsTintFalling = 0;
    }
    if (v.vsGlowFalling == 0) {
      v.vsAlpha[1] = UpTo(v.vsAlpha[1], 5, 250);
      if (v.vsAlpha[1] >= 250) v.vsGlowFalling = 1;
    } else {
      v.vsAlpha[1] = DownTo(v.vsAlpha[1], 5, 0);
      if (v.vsAlpha[1] <= 0) v.vsGlowFalling = 0;
    }
    if (v.vsAlpha[2] < 255) {
      v.vsAlpha[2] = UpTo(v.vsAlpha[2], 10, 255);
    } else {
      v.vsGlowZoom += 0.05;
      // Once the third layer is full, the glow layer grows by 0.05 a frame. It fades in until the
      // glow zoom reaches 0.5 (10 frames), then fades out by 5 a frame.
      v.vsAlpha[3] = v.vsGlowZoom < 0.5 ? UpTo(v.vsAlpha[3], 10, 255) : DownTo(v.vsAlpha[3], 5, 0);
    }
    v.vsTimer = UpTo(v.vsTimer, 1, 180);
    if (v.vsTimer >= 180) v.sequenceStep = 2;
  } else if (v.sequenceStep == 2) {
    v.cutAlpha = UpTo(v.cutAlpha, 10, 255);
    if (v.cutAlpha >= 255) v.sequenceStep = 3;
  }
}

const FinalStage* FinalStageOf(int route, int rival) {
  for (const FinalStage& f : kFinalStages)
    if (f.route == route && f.rival == rival) return &f;
  return nullptr;
}

}  // namespace

void ReadStageDialogue(const char* path, int stage, char (&out)[StageVsLineBytes]) {
  // Every early return leaves the empty string.
  out[0] = '\0';
  if (stage < 0) return;
  const int file = OpenPackFile(path);
  if (file == 0 || file == -1) return;
  char buffer[StageVsLineBytes] = {};
  bool whole = true;
  // stage + 1 reads leave line `stage` in the buffer; if any read fails, the output stays empty.
  for (int i = 0; i <= stage && whole; ++i) whole = ReadTextLine(buffer, sizeof buffer, file) >= 0;
  DeleteHandle(file);
  if (!whole) return;
  // The whole buffer is copied and the last byte forced to zero.
  std::memcpy(out, buffer, sizeof out);
  out[StageVsLineBytes - 1] = '\0';
}

void ResetStageVs() {
  StageVsState& v = StageVs;
  const ArcadeRunState& run = ArcadeRun;
  // Clamped so the run's per-stage arrays and the battle-number table are indexed within the stage
  // range.
  v.stage = std::clamp(run.stage, 0, ArcadeStageCount - 1);
  v.route = run.route;
  v.routeClears = run.routeClears;
  v.rival = run.stageRivalShown[v.stage];
  // Any variant other than 1 counts as 0, keeping the kVsPictures index at 0 or 1.
  v.variant = run.stageVariant[v.stage] == 1 ? 1 : 0;
  v.lowFlag = v.rival == 3 || (v.rival == 4 && v.variant == 1) ? 1 : 0;
  v.finalStage = 0;
  v.rivalStep = 0;
  v.rivalSlide = 0;
  v.rivalAlpha = 0;
  v.captionStep = 0;
  // The caption starts 500 px off centre, the distance DrawVsCaption slides it in from.
  v.captionSlide = 500;
  v.captionAlpha = 0;
  v.cutAlpha = 0;
  v.sequenceStep = 0;
  for (int& a : v.vsAlpha) a = 0;
  // The logo starts at twice size and shrinks to 0.5.
  v.vsZoom = 2.0;
  v.vsGlowZoom = 0.0;
  v.vsTint = 0;
  v.vsTintFalling = 0;
  v.vsGlowFalling = 0;
  v.vsTimer = 0;
  for (int i = 0; i < 4; ++i) {
    v.lineState[i] = 0;
    v.lineLength[i] = 0;
    v.lineAlpha[i] = 0;
  }
  v.specialAlpha = v.specialFade = v.specialTimer = v.dialogueAlpha = 0;
  v.mikage = 0;
  v.done = 0;
  v.line[0] = '\0';
  v.width = Profile.screenWidth;
  v.height = Profile.screenHeight;
}

// ResetStageVs runs first, so the stage, route and rival come from the ArcadeRun before any
// picture is picked.
void LoadStageVs() {
  ResetStageVs();
  StageVsState& v = StageVs;
  const char* const arcade = "GameData\\Graph\\Arcade\\";
  // The special version only applies on stage 3 with a pair from kFinalStages. It loads the final
  // background and the special picture instead of the three cross-fade backgrounds, and it sets
  // sequenceStep to 1 so the logo starts at once without the rival close-up.
  const FinalStage* f = v.stage == 3 ? FinalStageOf(v.route, v.rival) : nullptr;
  if (f) {
    LoadIn(&v.finalBack, arcade, "FinalBack.png");
    LoadIn(&v.special, "GameData\\Graph\\Arcade\\Special\\", f->special);
    v.finalStage = 1;
    v.sequenceStep = 1;
    v.mikage = v.route == kMikageRoute ? 1 : 0;
  } else {
    LoadIn(&v.backA, arcade, "MVKback.png");
    LoadIn(&v.backB, arcade, "MVKback2.png");
    LoadIn(&v.vsBack, arcade, "VSBack.png");
  }
  char name[32];
  for (int i = 0; i < 5; ++i) {
    // Fills vs[0..4] from VS_01.png .. VS_05.png.
    std::snprintf(name, sizeof name, "VS_0%d.png", i + 1);
    LoadIn(&v.vs[i], "GameData\\Graph\\VS\\", name);
  }
  LoadIn(&v.vsLine, "GameData\\Graph\\VS\\", "VSLine.png");
  LoadIn(&v.vsLine2, "GameData\\Graph\\VS\\", "VSLine2.png");
  if (v.rival >= 0 && v.rival < ArcadeRivalCount) {
    const VsPictures& p = kVsPictures[v.rival];
    LoadIn(&v.rivalPicture, "GameData\\Graph\\Chara\\", p.rival[v.variant]);
    LoadIn(&v.carPicture, "GameData\\Graph\\Arcade\\CarThum\\", p.car[v.variant]);
    std::snprintf(name, sizeof name, "CharaFont_%s", p.name[v.variant]);
    LoadIn(&v.namePicture, "GameData\\Graph\\Arcade\\CharaFont\\", name);
  }
  const char* const battle[4] = {"Battle1.png", "Battle2.png", "Battle3.png", "BattleFinal.png"};
  LoadIn(&v.battleNumber, "GameData\\Graph\\Arcade\\BattleNum\\", battle[v.stage]);
  char path[96];
  if (v.route >= 0 && v.route < ArcadeRouteCount) {
    // Routes count from 0 but files from 1: route 0 reads Route01.txt.
    std::snprintf(path, sizeof path, "GameData\\ParaData\\ArcadeSerif\\Route%02d.txt", v.route + 1);
    ReadStageDialogue(path, v.stage, v.line);
  }
  LoadIn(&v.fontBack, arcade, "FontBack.png");
  // Deletes the font from an earlier load before creating the new one.
  if (v.font != -1) DeleteHandle(v.font);
  v.font = CreateFontToHandle("MS ゴシック", 28, -1, 3, -1, -1, 0, -1);
}

void DrawStageVs() {
  StageVsState& v = StageVs;
  DrawVsRival();
  // The logo sits 200 px left of the screen's centre here; in the special version it is centred.
  DrawVsLogo(v.width / 2 - 200, v.height / 2);
  DrawVsCaption();
  // cutAlpha reaches 255 at the end of the logo's step 2, so the presentation finishes once
  // everything has faded out.
  if (v.cutAlpha >= 255) v.done = 1;
}

void DrawFinalStageVs() {
  StageVsState& v = StageVs;
  const int w = v.width, h = v.height;
  // The final background fades in with captionAlpha, which is raised only during the logo's step
  // 1.
  Alpha(v.captionAlpha);
  DrawImageStretched(0, 0, w, h, v.finalBack, 1);
  Alpha(v.specialAlpha - v.specialFade);
  DrawImageStretched(0, 0, w, h, v.special, 1);
  NoBlend();
  if (!v.mikage) DrawDialogue(v.dialogueAlpha);
  DrawVsLogo(w / 2, h / 2);
  if (v.sequenceStep == 1) v.captionAlpha = UpTo(v.captionAlpha, 10, 255);
  // After the logo's cut, the special picture fades in and holds for 240 frames, then fades out by
  // 10 a frame. Past 150 of that fade the dialogue fades in. When the dialogue is full the timer
  // jumps to 241 (a 120-frame hold) or to 361 for route 18 (no hold), and the dialogue then fades
  // out to finish.
  if (v.sequenceStep < 3) return;
  v.specialAlpha = UpTo(v.specialAlpha, 5, 255);
  if (v.specialTimer < 240) {
    ++v.specialTimer;
  } else if (v.specialTimer == 240) {
    v.specialFade = UpTo(v.specialFade, 10, 255);
    if (v.specialFade > 150) v.dialogueAlpha = UpTo(v.dialogueAlpha, 10, 255);
    if (v.dialogueAlpha >= 255) v.specialTimer = v.mikage ? 361 : 241;
  } else if (v.specialTimer < 361) {
    ++v.specialTimer;
  } else {
    v.dialogueAlpha = DownTo(v.dialogueAlpha, 10, 0);
    if (v.dialogueAlpha <= 0) v.done = 1;
  }
}

void ReleaseStageVs() {
  StageVsState& v = StageVs;
  // Frees every picture slot and the font; the other fields keep their values until the next
  // ResetStageVs.
  for (int* slot : {&v.backA, &v.backB, &v.vsBack, &v.finalBack, &v.special, &v.vsLine, &v.vsLine2, &v.rivalPicture,
                    &v.carPicture, &v.battleNumber, &v.namePicture, &v.fontBack})
    ReleaseImageSlot(slot);
  for (int& p : v.vs) ReleaseImageSlot(&p);
  if (v.font != -1) DeleteHandle(v.font);
  v.font = -1;
}

void NextStageInit(int course, int timeOfDay) {
  NextStageScreen& n = NextStage;
  const ArcadeRunState& run = ArcadeRun;
  // 1. Every value to its start.
  n.phase = 0;
  n.route = std::clamp(run.route, 0, ArcadeRouteCount - 1);
  n.stage = std::clamp(run.stage, 0, ArcadeStageCount - 1);
  n.width = Profile.screenWidth;
  n.height = Profile.screenHeight;
  // The offsets centre the 960 x 540 layout, as worked out beside kLayoutW.
  n.offsetX = std::max((n.width - kLayoutW) / 2, 0);
  n.offsetY = std::max((n.height - kLayoutH) / 2, 0);
  n.fadeAlpha = n.lineSlide = n.secondSlide = 0;
  n.titleOffset = 0.0;
  n.courseCounter = n.markerSlide = n.courseSlide = n.courseAlpha = n.cutAlpha = 0;
  n.blinkCount = n.blinkAlpha = n.soundStarted = 0;
  n.closingState = n.crossFade = n.crossFadeFalling = n.bannerAlpha = n.bannerScroll = 0;
  // 2. The screen's pictures and the aura sound.
  const char* const arcade = "GameData\\Graph\\Arcade\\";
  LoadIn(&n.backA, arcade, "MVKback.png");
  LoadIn(&n.backB, arcade, "MVKback2.png");
  LoadIn(&n.vsBack, arcade, "VSBack.png");
  Load(&n.lineAcross, "GameData\\Graph\\Menu\\CourseSelect\\CourseSelectLine.png");
  Load(&n.lineDown, "GameData\\Graph\\Menu\\CourseSelect\\CourseSelectLine1.png");
  Load(&n.banner, "GameData\\Graph\\Arcade\\NextStage\\NextStage.png");
  LoadIn(&n.finalBack, arcade, "FinalBack.png");
  Load(&n.nextFont, "GameData\\Graph\\Arcade\\NextStage\\NextFont.png");
  Load(&n.nextBackLine, "GameData\\Graph\\Arcade\\NextStage\\NextBackLine.png");
  Load(&n.nextBackLine2, "GameData\\Graph\\Arcade\\NextStage\\NextBackLine2.png");
  Load(&n.checking, "GameData\\Graph\\Arcade\\CharaThum\\CharaThum_Checking.png");
  // Deletes the sound handle from an earlier Init before loading it again.
  if (n.auraSound != -1) DeleteHandle(n.auraSound);
  n.auraSound = LoadPackSound("GameData\\Sound\\Menu\\Menu_StartAura.ogg");
  SetSoundLevel(n.auraSound, std::clamp(Profile.seVolume, 0, 255));
  // 3., 4. The VS presentation and the stage row's pictures.
  LoadStageVs();
  ReleaseRoutePictures();
  // The route pictures load asynchronously and the previous loading mode is restored afterwards.
  // DrawStageMarkers holds the row closed until GetPendingAsyncLoadCount reaches 0.
  const int async = GetAsyncLoading();
  SetAsyncLoading(1);
  LoadRouteRivalPictures(n.route, n.stage, run.routeClears > 0, true);
  LoadRoutePanelMarks();
  SetAsyncLoading(async);
  ResetRoutePanel();
  // 5. The course picture.
  ReleaseImageSlot(&n.course);
  // With a course outside the name table, the course slot stays released and that picture is not
  // drawn.
  if (course >= 0 && course < CourseNameCount) {
    char path[128];
    // Route 18's last stage uses one fixed night picture, whatever timeOfDay is.
    if (n.route == kMikageRoute && n.stage == 3) {
      std::snprintf(path, sizeof path, "GameData\\Graph\\Load\\Thum\\NIGHT\\NIGHT_Hakone_Mikage.png");
    } else if (timeOfDay == 0) {
      std::snprintf(path, sizeof path, "GameData\\Graph\\Load\\Thum\\DAY\\DAY_%s01.png", CourseName(course));
    } else {
      std::snprintf(path, sizeof path, "GameData\\Graph\\Load\\Thum\\NIGHT\\NIGHT_%s01.png", CourseName(course));
    }
    Load(&n.course, path);
  }
  // 6. The special version needs its own pictures and sequence, so the
  // screen follows the VS presentation's choice (the last stage of routes
  // 16, 17 and 18 against their bosses): a route 16..18 run whose last
  // rival is another shows the normal presentation and still ends.
  n.finalFlag = StageVs.finalStage;
}

// Every frame clears the back buffer, draws one phase and presents. The stage is clamped only for
// the stage row, and phase 4 or above draws nothing but still presents.
ScreenOutcome NextStageFrame(int stage) {
  NextStageScreen& n = NextStage;
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  switch (n.phase) {
    case 0: DrawNextStageIntro(); break;
    case 1: DrawNextStageMarkers(std::clamp(stage, 0, ArcadeStageCount - 1)); break;
    case 2:
      // The cross-fade background also runs under both kinds of VS presentation.
      DrawNextStageBack();
      if (n.finalFlag) {
        DrawFinalStageVs();
      } else {
        DrawStageVs();
      }
      if (StageVs.done) n.phase = 3;
      break;
    case 3: DrawNextStageOutro(); break;
    default: break;
  }
  PresentFrame();
  return n.phase >= 4 ? ScreenDone : ScreenRunning;
}

// Releases the screen's slots, the sound, the route panel's pictures and the VS presentation;
// running NextStageInit again reloads all of them.
void NextStageEnd() {
  NextStageScreen& n = NextStage;
  for (int* slot : {&n.backA, &n.backB, &n.vsBack, &n.lineAcross, &n.lineDown, &n.course, &n.banner, &n.finalBack,
                    &n.nextFont, &n.nextBackLine, &n.nextBackLine2, &n.checking})
    ReleaseImageSlot(slot);
  if (n.auraSound != -1) DeleteHandle(n.auraSound);
  n.auraSound = -1;
  ReleaseRoutePictures();
  ReleaseStageVs();
}
