// The challenge menu: the street-rival and boss-rival bars, the driver-rank
// badge, the challenge gauge, the boss portrait, the boss-stage count, and
// the rank-up and boss-stage cut-ins after a won boss race.
#include "frontend/challenge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/button_guide.h"
#include "foundation/course_logos.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/record_gauges.h"
#include "foundation/resource_pack.h"
#include "frontend/arcade.h"
#include "frontend/challenge_rivals.h"
#include "frontend/course_select.h"
#include "frontend/rival_encounter.h"
#include "frontend/setting.h"
#include "platform/kit.h"
#include "race/race_settings.h"

// Runs the challenge-mode menu screen on five global records: the mode state, the gauge widget,
// the boss portrait, the result cut-ins and the screen's pictures and animation. ChallengeInit
// reads the selected car's record, loads the pictures behind a loading message, picks the boss and
// the encounter, and fills the race request. ChallengeFrame then works through `phase`. In phase 0
// it draws the menu and reads input. Phase 1 opens the course select for a street race or the
// handling setting for a boss race. Phase 2 runs that screen until a race is decided (phase 3) or
// the player backs out. While `resultCue` is not 0, a cut-in plays and the menu, its input and the
// gauges stay hidden.
ChallengeState Challenge = {};
ChallengeGaugeRecord ChallengeGauge;
BossPortraitRecord BossPortrait;
CutInRecord CutIn = {};
ChallengeScreenRecord ChallengeScreen;

namespace {

// Prefix that LoadChallengePicture puts before each file name. The joined path must fit its
// 96-byte buffer, or snprintf cuts it short.
constexpr const char* kFolder = "GameData\\Graph\\Menu\\Challenge\\";
// Gauge value at which the boss bar opens, the street explanation drops its second line, and the
// gauge frame turns yellow.
constexpr int kFullGauge = 100;
// Driver rank from which bossStage is set. challenge_rivals.cpp keeps its own constant with the
// same value, so the two must change together.
constexpr int kBossStageRank = 24;
// Timeline frame at which a cut-in goes back to idle and clears resultCue.
constexpr int kCutInEnd = 181;
// These values match the resultCue meanings listed in ChallengeState.
constexpr int kRankUpCue = 1, kFirstStageClearCue = 2, kStageClearAgainCue = 3;

const char* const kCourseSelectLogo = "GameData\\Graph\\Race\\ModeLogo\\SelectName\\COURSESELECT.png";
const char* const kCourseSelectGlow = "GameData\\Graph\\Race\\ModeLogo\\SelectName\\COURSESELECT_Effect.png";
const char* const kItemSelectLogo = "GameData\\Graph\\Race\\ModeLogo\\SelectName\\ITEMSELECT.png";
const char* const kItemSelectGlow = "GameData\\Graph\\Race\\ModeLogo\\SelectName\\ITEMSELECT_Effect.png";

// Raises v by `by` but never past limit, and returns a v already at or above limit unchanged
// rather than lowering it. For example, StepUpTo(250, 10, 255) gives 255.
int StepUpTo(int v, int by, int limit) { return v < limit ? std::min(v + by, limit) : v; }

void LoadChallengePicture(int* slot, const char* file) {
  char path[96];
  std::snprintf(path, sizeof path, "%s%s", kFolder, file);
  LoadPictureInto(slot, path);
}

// The digits of `value` (0 or more) right to left from the units digit at x,
// 40 pixels apart, from the fifth digit strip.
void DrawCellNumber(int x, int y, int value, double scale) {
  SetDrawFilter(1);
  // A negative value is drawn as 0. The do-while draws one digit even for 0. For 123 it draws 3 at
  // x, 2 at x-40 and 1 at x-80.
  int v = std::max(value, 0);
  do {
    DrawImageRotated(x, y, scale, 0.0, DigitFonts.Num4[v % 10], 1, 0);
    v /= 10;
    x -= 40;
  } while (v > 0);
  SetDrawFilter(0);
}

// Counts digits the same way DrawCellNumber draws them, so 0 and negatives give 1 and 123 gives 3.
// Callers use it to right-align numbers.
int DigitCount(int value) {
  int n = 1;
  for (int v = std::max(value, 0); v >= 10; v /= 10) ++n;
  return n;
}

// The two explanation lines of the highlighted bar.
void ExplanationLines(const char** first, const char** second) {
  // Bar 0 (street) text depends on whether the gauge is full. Bar 1 (boss) text depends on whether
  // the car is in the boss stage. Every branch sets both lines.
  const ChallengeState& c = Challenge;
  if (c.choice == 0) {
    if (c.gauge < kFullGauge) {
      *first = "ランダムに現れる走り屋と対戦し、";
      *second = "チャレンジゲージを溜めます。";
    } else {
      *first = "ランダムに現れる走り屋と対戦します。";
      *second = "　";
    }
  } else if (c.bossStage == 0) {
    *first = "ボスライバルに挑み、";
    *second = "走り屋段位の昇格に挑戦します。";
  } else {
    *first = "未知の力により強化されたライバルに挑戦！";
    *second = "目指せ全キャラクター撃破！";
  }
}

void DrawBars() {
  ChallengeScreenRecord& sc = ChallengeScreen;
  const ChallengeState& c = Challenge;
  const BarMenuAnim& a = sc.anim;
  // sc.bars holds two pictures, so at most two bars are drawn even if lastBar were larger.
  for (int i = 0; i <= c.lastBar && i < 2; ++i) {
    // Each bar sits 200 pixels to the right of the one before it. Both bars move with the slide-in
    // and with the scroll that follows the choice.
    const int x0 = a.slide + a.scroll + 200 * i;
    int x = 0, y = 0;
    BarMenuBarPosition(x0, sc.height, a.barLift[i], &x, &y);
    const double scale = a.barScale[i];
    const bool boss = i == 1;
    const bool open = c.gauge >= kFullGauge;
    // When the bar's base x is 0 or less, the aura is anchored 130 pixels above the bottom (plus
    // the bar's lift) instead of at the bar, and is drawn with flag 1 and a 1.1 factor.
    const bool level = x0 <= 0;
    const int auraY = level ? sc.height - 130 + a.barLift[i] : y;
    // An open boss bar is drawn between its two auras, one behind and one in front. A locked boss
    // bar gets the veil on top instead.
    if (boss && open) DrawAuraEffect(&sc.auras[0], x, auraY, 0, 255, level ? 1 : 0, scale, level ? 1.1 : 1.0);
    DrawImageRotated(x, y, scale, 0.0, sc.bars[i], 1, 0);
    if (boss && open) DrawAuraEffect(&sc.auras[1], x, auraY, 1, 255, level ? 1 : 0, scale, level ? 1.1 : 1.0);
    if (boss && !open) DrawImageRotated(x, y, scale, 0.0, sc.veil, 1, 0);
  }
}

// The boss stage's count: position n out of 22.
void DrawStageCount() {
  const ChallengeScreenRecord& sc = ChallengeScreen;
  const int s = sc.anim.slide, w = sc.width, y = sc.height / 2 + 50;
  // The 0-based position is shown 1-based. The current number ends at w-s-160, the slash sits at
  // w-s-120 and the total ends at w-s-50, all moving with the slide.
  DrawCellNumber(w - s - 160, y, Challenge.stageIndex + 1, 0.8);
  SetDrawFilter(1);
  DrawImageRotated(w - s - 120, y, 0.8, 0.0, sc.slash, 1, 0);
  SetDrawFilter(0);
  DrawCellNumber(w - s - 50, y, BossStageCount, 0.8);
}

void MenuInput() {
  ChallengeState& c = Challenge;
  ChallengeScreenRecord& sc = ChallengeScreen;
  if (ActionPressed(ActionLeft) || ActionPressed(ActionRight)) {
    const int count = c.lastBar + 1;
    // Wraps around the bars: with two bars, pressing left on choice 0 gives (0 - 1 + 2) % 2 = 1.
    c.choice = (c.choice + (ActionPressed(ActionLeft) ? -1 : 1) + count) % count;
    // The text re-animates only when no select sound is already pending, so two presses in one
    // frame restart it once.
    if (SoundRequestFlags[SoundSelect] == 0) {
      SoundRequestFlags[SoundSelect] = 1;
      sc.textOffset = 20;
      sc.textAlpha = 0;
    }
    return;
  }
  if (ActionPressed(ActionAccel)) {
    // The boss bar is locked until the gauge is full: accel on it only plays the cancel sound and
    // leaves the phase at 0.
    if (c.choice == 1 && c.gauge < kFullGauge) {
      RequestMenuSound(SoundCancel);
      return;
    }
    // Phase 1 makes the next ChallengeFrame leave the menu for the course select or the setting,
    // depending on `choice`.
    c.phase = 1;
    CourseSelect.mode = 0;
    RequestMenuSound(SoundOk);
  } else if (ActionPressed(ActionBrake)) {
    // Phase -1 makes ChallengeFrame return ScreenBack. The slide goes to -700, which also stops
    // UpdateChallengeMenu from stepping the bars or reading input.
    c.phase = -1;
    sc.anim.headerSlide = 280;
    sc.anim.boxTint = 255;
    sc.anim.boxTintFalling = 0;
    RequestMenuSound(SoundCancel);
    sc.anim.slide = -700;
    sc.anim.scroll = 0;
  }
}

// One step of the cut-ins' glow pulse.
void PulseCutInGlow() {
  CutInRecord& k = CutIn;
  // State 0 sets up the pulse. State 1 grows the scale from 1.0 to 1.1 in steps of 0.001 (about
  // 100 frames) while the alpha rises. State 2 shrinks it back while the alpha falls to 100. The
  // 1e-9 margins absorb the rounding of the repeated additions.
  if (k.glowState == 0) {
    k.glowScale = 1.0;
    k.glowAlpha = 0;
    k.glowState = 1;
  } else if (k.glowState == 1) {
    k.glowAlpha = StepUpTo(k.glowAlpha, 10, 255);
    if (k.glowScale < 1.1 - 1e-9) k.glowScale += 0.001;
    if (k.glowScale >= 1.1 - 1e-9) {
      k.glowScale = 1.1;
      k.glowAlpha = 255;
      k.glowState = 2;
    }
  } else {
    k.glowAlpha = std::max(k.glowAlpha - 10, 100);
    if (k.glowScale > 1.0 + 1e-9) k.glowScale -= 0.001;
    if (k.glowScale <= 1.0 + 1e-9) {
      k.glowScale = 1.0;
      k.glowAlpha = 100;
      k.glowState = 1;
    }
  }
}

// Shrinks a scale by 0.15 towards 1; true once it is there.
bool ShrinkToOne(double& scale) {
  // Starting from 5.0, 26 steps reach 1.1 and the 27th goes below 1 and is clamped. The zoom-in
  // therefore takes 27 frames.
  if (scale > 1.0) scale -= 0.15;
  if (scale > 1.0) return false;
  scale = 1.0;
  return true;
}

// The shared timeline of the two cut-ins; kind 0 the rank up (cue 1), kind 1
// the boss stage (cues 2 and 3).
void DrawCutIn(int kind) {
  ChallengeState& c = Challenge;
  const ChallengeScreenRecord& sc = ChallengeScreen;
  CutInRecord& k = CutIn;
  // t is this kind's own timeline frame; 0 means idle.
  int& t = k.timeline[kind];
  const bool mine = kind == 0 ? c.resultCue == kRankUpCue
                              : c.resultCue == kFirstStageClearCue || c.resultCue == kStageClearAgainCue;
  // A cut-in starts only from idle and only when resultCue belongs to its kind, so the start sound
  // plays once.
  if (t == 0 && mine) {
    t = 1;
    RequestMenuSound(SoundKiokuFull2);
  }
  if (t < 1) return;
  const int w = sc.width, h = sc.height, v = k.offsetY;
  // Dims the whole screen under the cut-in.
  DrawImageStretched(0, 0, w, h, sc.veil, 1);
  SetDrawBlend(BlendAlpha, k.baseAlpha);
  // The title rises by a third of offsetY while the lower pictures move down by the full offsetY.
  DrawImageRotated(w / 2, h / 2 - v / 3 - 150, k.mainScale, 0.0, kind == 0 ? sc.congratulations : sc.congratulations2,
                   1, 0);
  // The rank-up and the first stage clear show the rank-up pair with its glow and the badge. A
  // repeated stage clear shows a second congratulations picture instead.
  if (kind == 0 || c.resultCue == kFirstStageClearCue) {
    DrawImageRotated(w / 2 - 100, h / 2 + v + 100, k.mainScale, 0.0, sc.rankUp, 1, 0);
    DrawImageRotated(w / 2 + 100, h / 2 + v + 100, k.mainScale, 0.0, sc.rankUp2, 1, 0);
    SetDrawBlend(BlendAdd, k.glowAlpha);
    DrawImageRotated(w / 2 - 100, h / 2 + v + 100, k.glowScale, 0.0, sc.rankUp, 1, 0);
    DrawImageRotated(w / 2 + 100, h / 2 + v + 100, k.glowScale, 0.0, sc.rankUp2, 1, 0);
    SetDrawBlend(BlendAlpha, k.badgeAlpha);
    DrawImageRotated(w / 2, h / 2 - 50, k.badgeScale, 0.0, sc.badge.image, 1, 0);
  } else {
    DrawImageRotated(w / 2, h / 2 + v + 100, k.mainScale, 0.0, sc.congratulations, 1, 0);
  }
  SetDrawBlend(BlendNone, 255);

  // t=1 fades in and zooms from 5 to 1 (27 frames). t 2..62 holds. t=63 moves offsetY from -100 to
  // 0: four steps of 20 reach -20, then 20 steps of 1, for 24 frames. t=64 fades in and zooms the
  // badge. t 65..180 holds. t=181 ends.
  if (t == 1) {
    k.baseAlpha = StepUpTo(k.baseAlpha, 10, 255);
    if (ShrinkToOne(k.mainScale)) t = 2;
  } else if (t < 63) {
    ++t;
  } else if (t == 63) {
    k.offsetY += k.offsetY < -20 ? 20 : 1;
    if (k.offsetY >= 0) {
      k.offsetY = 0;
      t = 64;
    }
  } else if (t == 64) {
    k.badgeAlpha = StepUpTo(k.badgeAlpha, 10, 255);
    if (ShrinkToOne(k.badgeScale)) t = 65;
  } else if (t < kCutInEnd) {
    ++t;
  } else {
    // Clearing resultCue lets the menu, its input, the gauges and the slide-in go on again in
    // ChallengeFrame.
    t = 0;
    c.resultCue = 0;
  }
  // The glow pulses from the end of the zoom-in to the end of the cut-in.
  if (t >= 2) PulseCutInGlow();
}

void ResetCutIns() {
  // Both cut-ins share these fields, and only Init resets them. Scale 5 gives the opening zoom and
  // offsetY -100 gives the later drop into place.
  CutIn = CutInRecord{};
  CutIn.mainScale = 5.0;
  CutIn.badgeScale = 5.0;
  CutIn.offsetY = -100;
}

// The boss's pictures by the variant rules of the portraits.
struct BossNames {
  int rival;
  int variant;  // -1 any
  const char* portrait;
  const char* name;
};
// Every entry that matches is applied, so a later match overrides an earlier one. Variant -1
// matches any variant.
const BossNames kBossNameExceptions[] = {
    {21, -1, "Nozomi_dark", "Nozomi_Dark"},
    {22, -1, "mikage1", "Mikage"},
    {4, 1, "Rie2", "Rie"},
    {15, 1, "Ryo_Dark", "Ryo_Dark"},
};

}  // namespace

bool BossPictureNames(int rival, int variant, const char** portrait, const char** name) {
  // When the rival has no base name, the outputs are left untouched and false is returned.
  const char* base = ArcadeRivalName(rival);
  if (!base) return false;
  *portrait = base;
  *name = base;
  for (const BossNames& e : kBossNameExceptions) {
    if (e.rival == rival && (e.variant == -1 || e.variant == variant)) {
      *portrait = e.portrait;
      *name = e.name;
    }
  }
  return true;
}

// ---- the gauge ----

void ChallengeGaugeLoad() {
  ChallengeGaugeRecord& g = ChallengeGauge;
  // Releases the old pictures before the reset so that a reload does not lose their handles. The
  // reset zeroes the animation and sets the slots back to -1.
  ChallengeGaugeRelease();
  g = ChallengeGaugeRecord{};
  LoadChallengePicture(&g.cover, "GageCover.png");
  LoadChallengePicture(&g.fill, "ChallengeGage.png");
  LoadChallengePicture(&g.fillGlow, "ChallengeGage2.png");
}

void ChallengeGaugeDraw(int x, int y, int value) {
  ChallengeGaugeRecord& g = ChallengeGauge;
  // 1. The tick.
  g.glowAlpha = StepUpTo(g.glowAlpha, 50, 255);
  ++g.glowCounter;
  if (g.glowPhase == 0 && g.glowCounter >= 5) {
    g.glowPhase = 1;
    g.glowCounter = 5;
    g.glowAlpha = 0;
  } else if (g.glowPhase == 1 && g.glowCounter >= 10) {
    g.glowPhase = 0;
    g.glowCounter = 0;
    g.glowAlpha = 0;
  }
  // The shown value climbs 1 per frame towards the target and jumps straight down when the target
  // is lower. The charge sound plays when it leaves 0.
  if (g.shown < value) {
    g.shown += 1;
    if (g.shown == 1) RequestMenuSound(SoundKiokuCharge);
  } else {
    g.shown = value;
  }
  // The full-gauge flash runs once: it rises 50 per frame to 255, falls 20 per frame to 0, then
  // stays in state 3. Only ChallengeGaugeLoad clears it. The zoom grows 6 per frame up to 120.
  if (g.shown >= kFullGauge && g.flashState == 0) g.flashState = 1;
  if (g.flashState == 1) {
    g.flashAlpha = StepUpTo(g.flashAlpha, 50, 255);
    if (g.flashAlpha >= 255) g.flashState = 2;
  } else if (g.flashState == 2) {
    g.flashAlpha = std::max(g.flashAlpha - 20, 0);
    if (g.flashAlpha <= 0) g.flashState = 3;
  }
  if (g.flashState >= 1) g.flashZoom = StepUpTo(g.flashZoom, 6, 120);
  // 2. The frame, yellow when full, and its flash.
  if (g.shown >= kFullGauge) SetDrawBrightness(255, 255, 0);
  DrawImageStretched(x - 280, y - 35, x + 280, y + 35, g.cover, 1);
  const int z = g.flashZoom;
  SetDrawBlend(BlendAdd, g.flashAlpha);
  // A brighter copy of the frame, widened by the zoom on each side and heightened by a third of
  // it.
  DrawImageStretched(x - z - 280, y - z / 3 - 35, x + z + 280, y + z / 3 + 35, g.cover, 1);
  SetDrawBlend(BlendNone, 255);
  SetDrawBrightness(255, 255, 255);
  // 3. The fill, its glow upside down in the second half of the pulse.
  if (value < 1) return;
  // 5.6 pixels per point: shown 100 gives x+276, the fill's full width, and shown 50 gives x-4.
  const int right = x - 284 + static_cast<int>(5.6 * g.shown);
  DrawImageStretched(x - 276, y - 38, right, y + 38, g.fill, 1);
  SetDrawBlend(BlendAdd, g.glowAlpha);
  if (g.glowPhase == 1) {
    // Swapping the top and bottom edges draws the glow upside down in phase 1 of the pulse.
    DrawImageStretched(x - 276, y + 38, right, y - 38, g.fillGlow, 1);
  } else {
    DrawImageStretched(x - 276, y - 38, right, y + 38, g.fillGlow, 1);
  }
  SetDrawBlend(BlendNone, 255);
}

void ChallengeGaugeRelease() {
  ChallengeGaugeRecord& g = ChallengeGauge;
  for (int* slot : {&g.cover, &g.fill, &g.fillGlow}) ReleaseImageSlot(slot);
}

// ---- the boss portrait ----

void LoadBossPortrait() {
  BossPortraitRecord& p = BossPortrait;
  // The last boss's pictures go first. If the new names cannot be found, the portrait and name
  // stay released.
  for (int* slot : {&p.portrait, &p.name, &p.label}) ReleaseImageSlot(slot);
  for (AuraEffect& a : p.auras) ReleaseImageSlot(&a.image);
  const ChallengeEncounterRecord& e = ChallengeEncounter;
  // Taken from the screen's driver rank, so ChallengeInit must copy the rank before calling this.
  p.bossStage = Challenge.driverRank >= kBossStageRank ? 1 : 0;
  p.state = 0;
  p.alpha = 0;
  p.slide = 70;
  p.sway = 0;
  const int r = e.rival;
  // Rivals 1, 17 and 22 are raised 20 pixels and rival 12 is raised 40.
  p.offsetY = r == 1 || r == 17 || r == 22 ? -20 : (r == 12 ? -40 : 0);
  const char* portrait = nullptr;
  const char* name = nullptr;
  // Reads ChallengeEncounter's rival and variant, so PickBossRival must run first.
  if (BossPictureNames(r, e.variant, &portrait, &name)) {
    char path[128];
    std::snprintf(path, sizeof path, "GameData\\Graph\\Chara\\%s.png", portrait);
    p.portrait = LoadPackImage(path, &p.portrait);
    std::snprintf(path, sizeof path, "GameData\\Graph\\Arcade\\CharaFont\\CharaFont_%s.png", name);
    p.name = LoadPackImage(path, &p.name);
  }
  p.label = LoadPackImage(p.bossStage ? "GameData\\Graph\\Arcade\\CharaThum\\Boss2.png"
                                      : "GameData\\Graph\\Arcade\\CharaThum\\Boss.png",
                          &p.label);
  // Only the boss stage has auras around the portrait.
  if (p.bossStage) {
    LoadAuraEffect(&p.auras[0], 7);
    LoadAuraEffect(&p.auras[1], 6);
  }
}

void TickBossPortrait(double shown) {
  BossPortraitRecord& p = BossPortrait;
  // The portrait waits until the gauge's shown value passes 99. It then slides in over 15 frames:
  // 70 to 20 in steps of 10, then 20 to 0 in steps of 2.
  if (p.state == 0 && shown > 99) p.state = 1;
  if (p.state == 1) {
    p.alpha = StepUpTo(p.alpha, 20, 255);
    p.slide -= p.slide >= 21 ? 10 : 2;
    if (p.slide <= 0) {
      p.slide = 0;
      p.state = 2;
    }
  } else if (p.bossStage && p.state == 2) {
    p.sway += 0.1;
    if (p.sway >= 10.0 - 1e-9) {
      p.sway = 10.0;
      p.state = 3;
    }
  } else if (p.bossStage && p.state == 3) {
    p.sway -= 0.1;
    if (p.sway <= 1e-9) {
      p.sway = 0.0;
      p.state = 2;
    }
  }
}

void DrawBossPortrait(int x, int y, int rounds) {
  BossPortraitRecord& p = BossPortrait;
  const int o = p.slide;
  // As the slide falls from 70 to 0, the portrait moves right into place and the label moves left.
  const int px = x - o + 120, py = y + p.offsetY;
  if (!p.bossStage) {
    SetDrawBlend(BlendAlpha, p.alpha);
    DrawImageRotated(px, py, 0.5, 0.0, p.portrait, 1, 0);
    DrawImageRotated(px, py, 0.5, 0.0, p.portrait, 1, 0);
    DrawImageRotated(x + o - 180, y - 55, 0.6, 0.0, p.label, 1, 0);
    DrawImageRotated(px, y - 55, 0.7, 0.0, p.name, 1, 0);
    SetDrawBlend(BlendNone, 255);
    return;
  }
  // The auras appear only once the slide-in is over.
  if (p.state >= 2) {
    DrawAuraEffect(&p.auras[0], px, y + 100, 0, 255, 0, 2.0, 1.0);
    DrawAuraEffect(&p.auras[1], px, y + 100, 1, 255, 0, 2.0, 1.0);
  }
  SetDrawBlend(BlendAlpha, p.alpha);
  DrawImageRotated(px, py, 0.5, 0.0, p.portrait, 1, 0);
  const int sway = static_cast<int>(p.sway);
  // A half-strength subtractive copy offset by the sway gives the boss-stage portrait its shifting
  // shadow.
  SetDrawBlend(BlendSubtract, p.alpha / 2);
  DrawImageRotated(px + sway, py - sway / 2, 0.5, 0.0, p.portrait, 1, 0);
  SetDrawBlend(BlendAlpha, p.alpha);
  DrawImageRotated(x + o - 180, y - 55, 0.6, 0.0, p.label, 1, 0);
  if (rounds != 0) {
    // Rounds are shown as the next round, 1..100. The x shift keeps the leftmost digit at x-o-80:
    // for 12, the units digit goes to x-o-40 and the tens digit to x-o-80.
    const int shown = std::clamp(rounds, 0, 99) + 1;
    DrawCellNumber(x - o - 80 + 40 * (DigitCount(shown) - 1), y - 55, shown, 0.8);
  }
  SetDrawBlend(BlendSubtract, 255);
  DrawImageRotated(px, y - 55, 0.7, 0.0, p.name, 1, 0);
  SetDrawBlend(BlendNone, 255);
}

// ---- the cut-ins ----

void DrawRankUpCutIn() { DrawCutIn(0); }
void DrawStageClearCutIn() { DrawCutIn(1); }

// ---- the menu ----

void UpdateChallengeMenu() {
  ChallengeState& c = Challenge;
  ChallengeScreenRecord& sc = ChallengeScreen;
  BarMenuAnim& a = sc.anim;
  const int w = sc.width, h = sc.height, s = a.slide;
  // 1, 2.
  SetDrawBlend(BlendAdd, a.glowAlpha);
  DrawImageRotated(s + 250, h - s - 60, 0.9, 0.0, sc.shared.menuBack, 1, 0);
  SetDrawBlend(BlendNone, 255);
  DrawImageRotated(s + 180, h / 2 - 25, 0.9, 0.0, sc.rankBase, 1, 0);
  DrawImageRotated(s + 185, h / 2 - 10, 0.8, 0.0, sc.badge.image, 1, 0);
  // 3.
  DrawBossPortrait(w - s - 300, h / 2 + 50, c.stageRounds);
  TickBossPortrait(ChallengeGauge.shown);
  // 4, 5.
  DrawBars();
  DrawBarMenuBox(a, sc.shared, h);
  DrawBarMenuArrows(a, sc.shared, h);
  ButtonGuideSelectDecideBack(h - 30);
  ButtonGuideTick();
  // 6.
  const char* first = "";
  const char* second = "";
  ExplanationLines(&first, &second);
  SetDrawBlend(BlendAlpha, sc.textAlpha);
  const int white = MakeScreenColor(255, 255, 255);
  // textOffset starts at 20 after each change of bar, and ChallengeFrame brings it to 0 while the
  // alpha rises, so the text slides in.
  DrawTextFormattedWithFont(sc.textOffset - s + 550, h - 180, white, sc.font, "%s", first);
  DrawTextFormattedWithFont(sc.textOffset - s + 550, h - 160, white, sc.font, "%s", second);
  SetDrawBlend(BlendNone, 255);
  // 7, 8.
  if (c.resultCue == 0) ChallengeGaugeDraw(w - s - 300, h / 2 + 50, c.gauge);
  if (c.bossStage) DrawStageCount();
  // 9.
  if (s < 0) return;
  StepBarMenuBars(a, c.lastBar + 1, c.choice, 0.7);
  StepBarMenuTint(a);
  StepBarMenuScroll(a, c.choice);
  // In phase 2 of a boss race the menu is still drawn behind the setting, but it takes no input.
  if (c.phase == 0 && c.resultCue == 0) MenuInput();
}

void ChallengeInit() {
  ChallengeState& c = Challenge;
  ChallengeScreenRecord& sc = ChallengeScreen;
  // With every slot at -1 after an earlier End, this call releases nothing.
  ChallengeEnd();  // a screen still open is closed first
  // 1.
  sc.width = Profile.screenWidth;
  sc.height = Profile.screenHeight;
  c.phase = 0;
  c.choice = 0;
  c.lastBar = 1;
  c.bossRace = 0;
  c.car = Profile.selectedCar;
  const bool validCar = c.car >= 0 && c.car < GarageCarCount;
  // A car index outside the garage reads a value-initialised record instead.
  const CarChallengeRecord rec = validCar ? Profile.challengeRecords[c.car] : CarChallengeRecord{};
  // Every field read from the profile is clamped, so a bad saved value cannot index past the
  // tables.
  c.driverRank = std::clamp(rec.driverRank, 0, ChallengeTopRank);
  c.badgeRank = c.driverRank;
  c.gauge = std::clamp(rec.gauge, 0, 100);
  c.stageIndex = std::clamp(rec.topRankCount, 0, BossStageCount - 1);
  c.stageRounds = std::clamp(rec.levelUps, 0, 99);
  c.album = Profile.soundtrackAlbum >= 0 && Profile.soundtrackAlbum <= 2 ? Profile.soundtrackAlbum : 0;
  // resultCue comes from the end-of-race bookkeeping and is kept, so a cut-in plays when the
  // screen reopens. Only out-of-range values are dropped.
  if (c.resultCue < 0 || c.resultCue > kStageClearAgainCue) c.resultCue = 0;
  // 2.
  ResetBarMenuAnim(sc.anim);
  sc.secondSlide = -700;
  sc.textOffset = 20;
  sc.textAlpha = 0;
  ResetCutIns();
  ButtonGuideReset();
  // 3.
  c.settingAllowed = SelectedCarAllowsSetting() ? 1 : 0;
  c.bossStage = c.driverRank >= kBossStageRank ? 1 : 0;
  // 4.
  sc.font = CreateFontToHandle("MS ゴシック", 16, -1, 3, -1, -1, 0, -1);
  TipLineFont = sc.font;
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  DrawTextFormattedWithFont(sc.width / 2 - 70, sc.height / 2 - 10, MakeScreenColor(255, 255, 0), sc.font, "%s",
                            "Now Loading...");
  // Shows the loading text before the asynchronous loads start.
  PresentFrame();
  // 5. The pictures decode in the background behind "Now Loading..." (below).
  SetAsyncLoading(1);
  LoadChallengePicture(&sc.bars[0], "RivalBar.png");
  // The boss bar's picture depends on bossStage, so bossStage is set before this point.
  LoadChallengePicture(&sc.bars[1], c.bossStage ? "BossBar2.png" : "BossBar.png");
  // The bar menu's shared pictures but its lightning, which this menu does not draw.
  sc.shared.typebox = LoadPackImage("GameData\\Graph\\Menu\\typebox.png", &sc.shared.typebox);
  sc.shared.arrows = LoadPackImage("GameData\\Graph\\Menu\\typebox2.png", &sc.shared.arrows);
  sc.shared.menuBack = LoadPackImage("GameData\\Graph\\Menu\\MenuBack.png", &sc.shared.menuBack);
  sc.veil = LoadPackImage("GameData\\Graph\\Menu\\Garage\\DressUpBar_NotSelect.png", &sc.veil);
  LoadChallengePicture(&sc.rankBase, "RankBase.png");
  LoadChallengePicture(&sc.congratulations, "Challenge_Congratulations.png");
  LoadChallengePicture(&sc.rankUp, "RankUp.png");
  LoadChallengePicture(&sc.rankUp2, "RankUp2.png");
  LoadChallengePicture(&sc.congratulations2, "Challenge_Congratulations2.png");
  LoadChallengePicture(&sc.slash, "Unlimited_Slash.png");
  // 6.
  LoadCourseLogos();
  ChallengeGaugeLoad();
  LoadRankBadge(&sc.badge, c.badgeRank);
  LoadAuraEffect(&sc.auras[0], 7);
  LoadAuraEffect(&sc.auras[1], c.bossStage ? 6 : 2);
  // 7.
  ChallengeEncounter.album = c.album;
  // Does nothing below a full gauge, so the encounter keeps its previous rival and variant, and
  // the portrait and the race use those.
  PickBossRival(c.driverRank, c.gauge, c.stageIndex);
  LoadBossPortrait();
  SetAsyncLoading(0);
  // The encounter's road, music and strength follow the rival just picked. ApplyEncounter then
  // turns it into the race request.
  PickEncounter(c.driverRank, ChallengeEncounter.rival, ChallengeEncounter.variant, c.stageIndex, c.stageRounds);
  ApplyEncounter();
  // The menu opens once its pictures are in.
  HoldNowLoading(sc.width / 2 - 70, sc.height / 2 - 10, sc.font);
}

ScreenOutcome ChallengeFrame() {
  ChallengeState& c = Challenge;
  ChallengeScreenRecord& sc = ChallengeScreen;
  BarMenuAnim& a = sc.anim;
  const int w = sc.width, h = sc.height;
  // 1.
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  UpdateInput();
  DrawMenuBackdrop(w, h, c.bossStage, -1);
  DrawTipLine(w, h);
  DrawModeIllust(w, h, 1, c.bossStage);
  // 2.
  if (c.resultCue == 0) {
    // At 50 per frame both slides go from -700 to 0 in 14 frames. The header goes from 280 to 0 at
    // 20 per frame, also 14 frames.
    if (a.slide < 0) a.slide = std::min(a.slide + 50, 0);
    if (sc.secondSlide < 0) sc.secondSlide = std::min(sc.secondSlide + 50, 0);
    if (a.headerSlide > 0) a.headerSlide = std::max(a.headerSlide - 20, 0);
  }
  // 3.
  TickBarMenuAnim(a);
  if (sc.textOffset > 0) sc.textOffset = std::max(sc.textOffset - 2, 0);
  sc.textAlpha = StepUpTo(sc.textAlpha, 20, 255);
  PulseTextBoxTint();
  // 4.
  const bool street = c.choice == 0;
  switch (c.phase) {
    case 0:
      if (c.resultCue == 0) UpdateChallengeMenu();
      break;
    case 1:
      if (street) {
        // The street path closes the menu's pictures before the course select opens. Backing out
        // of the course select therefore runs ChallengeInit again to reload them.
        ChallengeEnd();
        ReleaseModeLogo();
        CourseSelectInit();
        LoadModeLogo(kCourseSelectLogo, kCourseSelectGlow, 0);
      } else {
        // The boss path keeps the menu loaded and draws the setting over it.
        SettingInit(w, h);
        // A car whose tuning allows no setting races with the neutral 7, as
        // the course select's confirm-only form does.
        if (c.settingAllowed != 1) SettingState.value = 7;
        ResetCourseLogo(0);
      }
      c.phase = 2;
      break;
    case 2:
      if (street) {
        const ScreenOutcome course = CourseSelectFrame();
        if (course == ScreenDone) {
          c.phase = 3;
          CourseSelectEnd();
          ReleaseModeLogo();
          // The street rival is drawn only once the course select is done.
          PickStreetRival(c.driverRank);
        } else if (course == ScreenBack) {
          c.phase = 0;
          CourseSelectEnd();
          ReleaseModeLogo();
          ChallengeInit();
          LoadModeLogo(kItemSelectLogo, kItemSelectGlow, 0);
        }
      } else {
        UpdateChallengeMenu();
        const ChallengeEncounterRecord& e = ChallengeEncounter;
        // Courses 14 and above are passed as -1. The third argument packs the direction with twice
        // the route kind.
        DrawCourseLogo(2, e.course >= 14 ? -1 : e.course, e.direction + 2 * GetRouteKind(e.course), w / 2,
                       h / 2 - 100, 1.0);
        TickCourseLogo(2);
        SettingFrame(c.settingAllowed != 1 ? 1 : 0);
        // The request is rebuilt after the setting closes. Because ApplyEncounter resets
        // RaceRequest, the handling setting must be written after it.
        if (SettingState.result == 1) {
          c.phase = 3;
          SettingEnd();
          c.bossRace = 1;
          // The race request anew (nothing since Init may have touched it),
          // with the handling setting of the screen.
          ApplyEncounter();
          RaceRequest.handlingSetting = c.settingAllowed == 1 ? std::clamp(SettingState.value, 0, 14) : 7;
        } else if (SettingState.result == -1) {
          // Back from the setting returns to the menu, whose pictures are still loaded.
          c.phase = 0;
          SettingEnd();
        }
      }
      break;
    default:
      break;
  }
  // 5.
  if (c.resultCue == 0) ModeKiokuGaugeDraw(sc.secondSlide / 2, 1);
  // 6.
  DrawHeaderBar(1, w, h, -sc.secondSlide);
  // Both are called every frame, but each draws only while its own timeline runs.
  DrawRankUpCutIn();
  DrawStageClearCutIn();
  MenuSoundPlayer(MenuMusicMenu);
  PresentFrame();
  if (c.phase == -1) return ScreenBack;
  return c.phase == 3 ? ScreenRaceRequested : ScreenRunning;
}

void ChallengeEnd() {
  ChallengeScreenRecord& sc = ChallengeScreen;
  for (int& bar : sc.bars) ReleaseImageSlot(&bar);
  BarMenuPicturesRelease(sc.shared);
  for (int* slot : {&sc.veil, &sc.rankBase, &sc.congratulations, &sc.congratulations2, &sc.rankUp, &sc.rankUp2,
                    &sc.slash, &sc.badge.image})
    ReleaseImageSlot(slot);
  // TipLineFont is compared before the font handle is reset to -1. Reversing the order would leave
  // the tip line holding the deleted handle.
  if (sc.font != -1) DeleteHandle(sc.font);
  if (TipLineFont == sc.font && sc.font != -1) TipLineFont = -1;
  sc.font = -1;
  ReleaseCourseLogos();
  ChallengeGaugeRelease();
  for (AuraEffect& a : sc.auras) ReleaseImageSlot(&a.image);
  BossPortraitRecord& p = BossPortrait;
  for (int* slot : {&p.portrait, &p.name, &p.label}) ReleaseImageSlot(slot);
  for (AuraEffect& a : p.auras) ReleaseImageSlot(&a.image);
}
