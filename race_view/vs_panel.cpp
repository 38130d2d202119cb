/*
 * Draws the versus panel. For an opponent race it shows both driver cards, a bust-up, the course
 * logo and a layered emblem with sweeping streaks; in time attack it shows the player's card, the
 * course logo and a target time. VsHudLoad loads pictures and cards, and VsHudInit resets
 * VsPanelState and refills the cards. After that, DrawVsPanel or TargetTimeRank is called once per
 * frame to draw and then step its own phases. All timing lives in VsPanelState as fixed per-frame
 * steps, and RaceSettings.startSideSwap decides which card is the player's.
 */
#include "race_view/vs_panel.h"

#include "foundation/course_logos.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "foundation/target_times.h"
#include "platform/kit.h"
#include "foundation/digit_fonts.h"
#include "race/opponent.h"
#include "race/race_settings.h"
#include "race_view/result_pages.h"

// Phase, timers, alphas and offsets of the animation, reset by VsHudInit.
VsPanelStateRecord VsPanelState;
// Cards drawn right and left of centre. PlayerCard and OpponentCard map them to the drivers by
// start side.
DriverCard RightDriverCard;
DriverCard LeftDriverCard;
VsPanelPictures VsPictures;

namespace {

// frameCount stops rising at this cap, so TargetTimeRank's checks at frames 60 and 270 can only
// match once.
constexpr int kFrameCountMax = 100000;

// "a + n up to m": adds while below m, otherwise sets m (one step may pass m).
void Up(int& a, int n, int m) { a = a < m ? a + n : m; }
// "a - n down to m".
void Down(int& a, int n, int m) { a = a > m ? a - n : m; }

// Driver ranks outside 0..26 fall back to 0 before they reach a card.
int ValidRank(int rank) { return rank >= 0 && rank <= 26 ? rank : 0; }

// The player's card and the opponent's, by the start sides.
DriverCard* PlayerCard() { return RaceSettings.startSideSwap == 1 ? &LeftDriverCard : &RightDriverCard; }
// Mirrors PlayerCard: with startSideSwap 1 the opponent takes the right card, otherwise the left.
DriverCard* OpponentCard() { return RaceSettings.startSideSwap == 1 ? &RightDriverCard : &LeftDriverCard; }

void StartCard(DriverCard* card) {
  card->slide = 200;
  card->opacity = 255.0;
  card->zoom = 1;
}

// Characters 20, 21 and 22 and character 15 in its special variant race no
// car of their own on the card.
bool OpponentWithoutCar(const OpponentDriverRecord& o) {
  return o.characterId == 20 || o.characterId == 21 || o.characterId == 22 || (o.characterId == 15 && o.variant == 1);
}

// Fills the player's card from the profile and settings; a car id outside the garage gets
// maintenance level 0. In time attack the opponent's card is left untouched.
void FillCards(int timeAttack) {
  const RaceSettingsRecord& s = RaceSettings;
  const int car = s.carId;
  const int level = car >= 0 && car < GarageCarCount ? Profile.garage[car].maintenanceLevel : 0;
  DriverCard* player = PlayerCard();
  SetDriverCard(player, Profile.playerName, car, ValidRank(s.driverRank), s.specialTune, s.completeAero, 1.0, level,
                timeAttack ? 0 : 1);
  StartCard(player);
  if (timeAttack) return;
  const OpponentDriverRecord& o = OpponentDriver;
  DriverCard* opponent = OpponentCard();
  if (OpponentWithoutCar(o)) {
    SetDriverCard(opponent, OpponentName(), 9999, 0, 0, 0, 1.0, -1, 2);
  } else {
    // Online the opponent's rank comes from OpponentCar, and offline it reuses the player's own
    // rank.
    const int rank = s.network ? OpponentCar.driverRank : s.driverRank;
    SetDriverCard(opponent, OpponentName(), o.carId, ValidRank(rank), o.specialTune, o.completeAero, 1.0, -1, 2);
  }
  StartCard(opponent);
}

// The course and route logo at (x, y).
void CourseLogo(int course, int direction, int x, int y, double scale, int alpha) {
  // The route logo index is direction plus twice the route kind, e.g. direction 1 on route kind 1
  // gives 3.
  const int routeLogo = direction + 2 * GetRouteKind(course);
  DrawResultCourseLogo(course, routeLogo, x, y, scale, alpha);
  TickResultCourseLogo();
}

// State 1 grows the length by 60 per frame up to full while alpha rises, and state 2 shrinks it
// back. For example, a full length of 1280 is passed at 1320 after 22 steps and then set to 1280.
// State 3 and beyond do nothing.
void StepStreak(VsStreak& s, int full) {
  if (s.state == 1) {
    Up(s.alpha, 100, 255);
    if (s.length < full) {
      s.length += 60;
    } else {
      s.length = full;
      s.state = 2;
    }
  } else if (s.state == 2) {
    // Alpha at or below 100 drops straight to 0 here.
    if (s.length < 150) s.alpha = s.alpha > 100 ? s.alpha - 100 : 0;
    if (s.length > 0) {
      s.length -= 60;
    } else {
      s.length = 0;
      s.state = 3;
    }
  }
}

// Phases 3 and 4: the emblem lands, glows and flashes; the cards come in.
void StepEmblem() {
  VsPanelStateRecord& v = VsPanelState;
  Up(v.alpha, 5, 255);
  // From 5.0 the scale reaches 0.5 in about 30 steps of 0.15. Only then does the logo fade back
  // in.
  if (v.emblemScale > 0.5f) {
    v.emblemScale -= 0.15f;
  } else {
    v.emblemScale = 0.5f;
    Up(v.logoAlpha, 10, 255);  // the logo comes back, small
  }
  // The blue tint and the glow each ping-pong between 0 and 250, blue by 10 and glow by 5 per
  // frame, with a flag holding each direction.
  if (v.emblemBlueFalling == 0) {
    if (v.emblemBlue < 250) {
      v.emblemBlue += 10;
    } else {
      v.emblemBlue = 250;
      v.emblemBlueFalling = 1;
    }
  } else if (v.emblemBlue > 0) {
    v.emblemBlue -= 10;
  } else {
    v.emblemBlue = 0;
    v.emblemBlueFalling = 0;
  }
  if (v.glowFalling == 0) {
    if (v.glowAlpha < 250) {
      v.glowAlpha += 5;
    } else {
      v.glowAlpha = 250;
      v.glowFalling = 1;
    }
  } else if (v.glowAlpha > 0) {
    v.glowAlpha -= 5;
  } else {
    v.glowAlpha = 0;
    v.glowFalling = 0;
  }
  // The flash grows only once the ring is fully opaque. Its scale rises by 0.05 per frame to 0.5
  // while its alpha rises; after that its alpha fades by 5 per frame.
  if (v.ringAlpha < 255) {
    v.ringAlpha += 10;
  } else {
    v.ringAlpha = 255;
    if (v.flashScale < 0.5) {
      v.flashScale += 0.05;
      Up(v.flashAlpha, 10, 255);
    } else {
      Down(v.flashAlpha, 5, 0);
    }
  }
  // Cards slide in by 20 per frame, reaching 0 from 600 after 30 frames.
  Down(v.cardOffset, 20, 0);
}

// A step "x while above (below) a bound" moves on to the next phase in the
// frame after the bound was reached; phases 0 -> 1 and 1 -> 2 run the next
// phase's step in the same frame.
void StepVsPhases() {
  VsPanelStateRecord& v = VsPanelState;
  if (v.phase == 0) {
    // Phase 0 counts the timer down to 300 in steps of 5, e.g. 40 frames from an initial 500.
    if (v.timer > 300) {
      v.timer -= 5;
    } else {
      v.phase = 1;
    }
  }
  if (v.phase == 1) {
    Up(v.logoAlpha, 10, 255);
    // Phase 1 fades the large logo in while the timer runs from 300 down to 0.
    if (v.timer > 0) {
      v.timer -= 5;
    } else {
      v.phase = 2;
      v.timer = 0;
    }
  }
  if (v.phase == 2) {
    // Phase 2 counts the timer up from 0 to 530. Past 100 the logo fades out, and once it is at 0
    // the logo animation is reset on every such frame.
    if (v.timer > 100) {
      if (v.logoAlpha > 0) {
        v.logoAlpha -= 10;
      } else {
        v.logoAlpha = 0;
        ResetResultCourseLogo();
      }
    }
    if (v.timer < 530) {
      v.timer += 5;
    } else {
      v.phase = 3;
      v.timer = 0;
    }
  } else if (v.phase == 3 || v.phase == 4) {
    StepEmblem();
    // Phase 3 lasts 240 timer frames. Phase 4 then raises fadeOut, which every layer subtracts
    // from its alpha.
    if (v.phase == 3) {
      if (v.timer < 240) {
        ++v.timer;
      } else {
        v.phase = 4;
      }
    } else {
      Up(v.fadeOut, 10, 255);
    }
  }
  if (v.frameCount < kFrameCountMax) ++v.frameCount;
}

}  // namespace

// The target index is the grade minus 1, capped at cap: grade 3 with cap 4 gives 2, and grade 6
// gives 4. Grade 0 gives -1, which TargetTimeRank shows as a target of 0.
int TargetIndexForGrade(int grade, int cap) { return cap < grade - 1 ? cap : grade - 1; }

// Loads the mode logo, course logos and cards. The emblem layers and streak lines are loaded only
// for a versus race, and the target-time base only for time attack.
void VsHudLoad(int timeAttack) {
  const RaceSettingsRecord& s = RaceSettings;
  SetVsModeKind(timeAttack, s.arcade, s.storyChapter, s.network);
  LoadVsModeLogo();
  LoadResultCourseLogos();
  FillCards(timeAttack);
  LoadDriverCard(PlayerCard());
  if (!timeAttack) {
    LoadDriverCard(OpponentCard());
    LoadBustUp(OpponentDriver.characterId, OpponentDriver.variant);
  }
  VsPanelPictures& p = VsPictures;
  if (timeAttack) {
    LoadPictureInto(&p.targetBase, "GameData\\Graph\\Race\\TargetTimeBase.png");
  } else {
    static constexpr const char* kEmblem[5] = {"GameData\\Graph\\VS\\VS_01.png", "GameData\\Graph\\VS\\VS_02.png",
                                               "GameData\\Graph\\VS\\VS_03.png", "GameData\\Graph\\VS\\VS_04.png",
                                               "GameData\\Graph\\VS\\VS_05.png"};
    for (int i = 0; i < 5; ++i) LoadPictureInto(&p.emblem[i], kEmblem[i]);
    LoadPictureInto(&p.line, "GameData\\Graph\\VS\\VSLine.png");
    LoadPictureInto(&p.line2, "GameData\\Graph\\VS\\VSLine2.png");
  }
}

// Resets every animation field to its default, then sets the starting values. Cards start 600 out,
// the emblem starts at 5.0 for versus and 2.0 for time attack, every streak starts in state 1, and
// the target panel starts slid 400 to the left.
void VsHudInit(int timeAttack) {
  VsPanelStateRecord& v = VsPanelState;
  v = VsPanelStateRecord{};
  v.cardOffset = 600;
  v.timer = timeAttack ? 700 : 500;
  v.emblemBlue = 255;
  v.emblemScale = timeAttack ? 2.0f : 5.0f;
  for (VsStreak& s : v.streaks) s = VsStreak{1, 0, 0};
  v.targetSlide = 400;
  v.targetCap = timeAttack ? 4 : 0;
  ResetResultCourseLogo();
  ResetVsHeader();
  FillCards(timeAttack);
}

// Draws every layer from VsPanelState's current values and steps the phases only afterwards, so
// each frame shows the result of the previous step.
void DrawVsPanel(int course, int direction, int plain, int cx, int cy) {
  VsPanelStateRecord& v = VsPanelState;
  const VsPanelPictures& p = VsPictures;
  const int fade = v.fadeOut;
  // 1..3. The band, the cards and the bust-up.
  DrawVsHeader(2 * cx, 2 * cy);
  DrawDriverCard(&RightDriverCard, cx + 255 + v.cardOffset, cy + 130, 1, v.alpha - fade);
  DrawDriverCard(&LeftDriverCard, cx - 255 - v.cardOffset, cy + 130, plain ? 1 : 0, v.alpha - fade);
  if (!plain) DrawBustUp(cx - 390 - v.cardOffset, cy + 92, v.alpha - fade, 0.25);
  // 4. The course and route logo, large and then small.
  if (v.phase >= 1) {
    SetDrawBlend(BlendAlpha, v.alpha);
    // Phases 1 and 2 draw the logo full size near the centre; later phases draw it half size 50
    // higher.
    if (v.phase <= 2) {
      CourseLogo(course, direction, cx, cy - 10, 1.0, v.logoAlpha - fade);
    } else {
      CourseLogo(course, direction, cx, cy - 60, 0.5, v.logoAlpha - fade);
    }
    SetDrawBlend(BlendNone, 255);
  }
  // 5. The streaks once the emblem has landed.
  if (v.emblemScale <= 0.5f) DrawVsLines(cx, cy - 10);
  // 6. The emblem.
  if (v.phase >= 2) {
    const int x = cx, y = cy - 10;
    const double scale = v.emblemScale;
    SetDrawBlend(BlendAlpha, v.alpha - fade);
    // Emblem pictures 1, 2, 0, 3 and 4 are drawn in that order at one scale. Picture 2 is additive
    // at glowAlpha, 0 has its blue channel set by emblemBlue, 3 uses ringAlpha, and 4 is additive
    // and enlarged by flashScale.
    DrawImageRotated(x, y, scale, 0.0, p.emblem[1], 1, 0);
    SetDrawBlend(BlendAdd, v.glowAlpha - fade);
    DrawImageRotated(x, y, scale, 0.0, p.emblem[2], 1, 0);
    SetDrawBlend(BlendAlpha, v.alpha - fade);
    SetDrawBrightness(255, 255, v.emblemBlue);
    DrawImageRotated(x, y, scale, 0.0, p.emblem[0], 1, 0);
    SetDrawBrightness(255, 255, 255);
    SetDrawBlend(BlendAlpha, v.ringAlpha - fade);
    DrawImageRotated(x, y, scale, 0.0, p.emblem[3], 1, 0);
    SetDrawBlend(BlendAdd, v.flashAlpha - fade);
    DrawImageRotated(x, y, scale + v.flashScale, 0.0, p.emblem[4], 1, 0);
    SetDrawBlend(BlendNone, 255);
  }
  // 7.
  StepVsPhases();
}

// Draws and then steps the four streaks, so they move only while DrawVsPanel calls this once the
// emblem scale is at 0.5. Streaks 0 and 1 run horizontally and streaks 2 and 3 vertically, each
// picked by index.
void DrawVsLines(int x, int y) {
  VsPanelStateRecord& v = VsPanelState;
  const VsPanelPictures& p = VsPictures;
  for (int i = 0; i < 4; ++i) {
    const VsStreak& s = v.streaks[i];
    const int n = s.length;
    SetDrawBlend(BlendAdd, s.alpha);
    if (s.state == 1) {
      if (i == 0) DrawImageStretched(0, y - 30, n, y - 40, p.line, 1);
      if (i == 1) DrawImageStretched(2 * x - n, y + 40, 2 * x, y + 50, p.line, 1);
      if (i == 2) DrawImageStretched(x - 100, 0, x - 110, n, p.line2, 1);
      if (i == 3) DrawImageStretched(x + 100, 2 * y, x + 110, 2 * y - n, p.line2, 1);
    } else if (s.state == 2) {
      if (i == 0) DrawImageStretched(2 * x - n, y + 30, 2 * x, y - 40, p.line, 1);
      if (i == 1) DrawImageStretched(0, y - 40, n, y + 50, p.line, 1);
      if (i == 2) DrawImageStretched(x - 100, n, x - 150, 2 * y, p.line2, 1);
      if (i == 3) DrawImageStretched(x + 100, 0, x + 150, n, p.line2, 1);
    }
  }
  SetDrawBlend(BlendNone, 255);
  // Horizontal streaks grow to 2x, vertical ones to 2y.
  for (int i = 0; i < 4; ++i) StepStreak(v.streaks[i], i < 2 ? 2 * x : 2 * y);
}

// Time-attack counterpart to DrawVsPanel. It slides the target panel in and fades the course logo
// and player card in and out by frame count. The target row is copied into TargetDisplay each
// frame, and a negative grade draws no target.
void TargetTimeRank(int course, int direction, int cx, int cy) {
  VsPanelStateRecord& v = VsPanelState;
  // 1.
  DrawVsHeader(2 * cx, 2 * cy);
  // 2..4. The target by the grade of the car's record.
  const int grade = GradeOfRecord(course, direction, RaceSettings.carId);
  if (grade >= 0) {
    const int* row = TargetTimeTable[course][direction];
    for (int i = 0; i < TargetTimeCount; ++i) TargetDisplay.times[i] = row[i];
    const int index = TargetIndexForGrade(grade, v.targetCap);
    // An index outside the table, including -1 from grade 0, shows a target of 0.
    const int t = index >= 0 && index < TargetTimeCount ? row[index] : 0;
    DrawImageRotated(190 - v.targetSlide, 50, 1.0, 0.0, VsPictures.targetBase, 1, 0);
    DrawTime(77 - v.targetSlide, 50, t / 60000, t % 60000 / 1000, t % 1000, 0, 2);
  }
  // 5. The course logo and the player's card.
  if (v.phase >= 1) {
    SetDrawBlend(BlendAlpha, v.alpha);
    CourseLogo(course, direction, cx - 260, cy - 60, 0.7, v.alpha);
    DrawDriverCard(PlayerCard(), cx - 255, cy + 50, 1, v.alpha);
    SetDrawBlend(BlendNone, 255);
  }
  // 6, 7.
  if (v.targetSlide > 0) v.targetSlide -= 25;
  // frameCount rises by exactly one per call from VsHudInit, so phase 1 starts at frame 60 and
  // phase 2 at frame 270.
  if (v.phase == 0 && v.frameCount == 60) v.phase = 1;
  if (v.phase == 1) {
    Up(v.alpha, 15, 255);
    if (v.frameCount == 270) v.phase = 2;
  } else if (v.phase == 2) {
    // Phase 2 fades by 10 per frame and stops in phase 3 with alpha 0.
    v.alpha -= 10;
    if (v.alpha <= 0) {
      v.alpha = 0;
      v.phase = 3;
    }
  }
  if (v.frameCount < kFrameCountMax) ++v.frameCount;
}
