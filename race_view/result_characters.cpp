// Character pictures and texts of the VS screen and the result pages: the
// rival's bust-up with its auras, the skill cut-in, the course and route
// logos, the mode band and the VS comment.
#include <cstdio>
#include <cstring>

#include "foundation/course_logos.h"
#include "foundation/cp932_text.h"
#include "foundation/driver_card.h"
#include "foundation/image_registry.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"
#include "race_view/result_pages.h"

// The skill cut-in that the result pages load with LoadSkillCutIn, draw with DrawSkillCutIn and
// free with ReleaseSkillCutIn.
SkillCutInRecord ResultSkillCutIn;
// Filled in two steps: SetUpVsComment sets the partner, the opponent and the images, then
// ReadVsComment reads the text and makes the font from them. DrawVsComment only reads this record,
// and ReleaseVsComment empties it.
VsCommentRecord VsComment;

namespace {

// The auras a character's bust-up gets.
enum class Aura { None, Blue, Red, RedAndWhite, BlueVariant1, RedAndWhiteVariant1 };

// Each pair is picked with Variant(), so element 1 is used only for variant 1. Any other variant,
// such as 2, reads element 0.
struct Character {
  const char* bustUp[2];
  Aura aura;
  const char* skill[2];
  const char* comment[2];  // by variant; null: no comment file
};

// Indexed by character id. LoadBustUp and LoadSkillCutIn bound the id with KnownCharacter before
// indexing; SetUpVsComment bounds it to 0..21.
const Character kCharacters[CharacterCount] = {
    /* 0 */ {{"Zovu.png", "Zovu.png"}, Aura::BlueVariant1, {"Zovu01.png", "Zovu02.png"}, {"Zovu.txt", "Zovu_Special.txt"}},
    /* 1 */ {{"Yui.png", "Yui.png"}, Aura::None, {"Yui01.png", "Yui01.png"}, {"Yui.txt", "Yui.txt"}},
    /* 2 */ {{"Kouji.png", "Kouji.png"}, Aura::None, {"Kouji01.png", "Kouji01.png"}, {"Kouji.txt", "Kouji.txt"}},
    /* 3 */ {{"Naoto.png", "Naoto.png"}, Aura::None, {"Naoto01.png", "Naoto01.png"}, {"Naoto.txt", "Naoto.txt"}},
    /* 4 */ {{"Rie.png", "Rie2.png"}, Aura::BlueVariant1, {"Rie01.png", "Rie02.png"}, {"Rie.txt", "Rie.txt"}},
    /* 5 */ {{"Takuya.png", "Takuya.png"}, Aura::Blue, {"Takuya01.png", "Takuya01.png"}, {"Takuya.txt", "Takuya.txt"}},
    /* 6 */ {{"Miyu.png", "Miyu.png"}, Aura::None, {"Miyu01.png", "Miyu01.png"}, {"Miyu.txt", "Miyu.txt"}},
    /* 7 */ {{"Nozomi.png", "Nozomi.png"}, Aura::None, {"Nozomi01.png", "Nozomi01.png"}, {"Nozomi.txt", "Nozomi.txt"}},
    /* 8 */ {{"Yuduki.png", "Yuduki.png"}, Aura::None, {"Yuduki01.png", "Yuduki01.png"}, {"Yuduki.txt", "Yuduki.txt"}},
    /* 9 */ {{"Sougo.png", "Sougo.png"}, Aura::None, {"Sougo01.png", "Sougo01.png"}, {"Sougo.txt", "Sougo.txt"}},
    /* 10 */ {{"Kei.png", "Kei.png"}, Aura::BlueVariant1, {"Kei01.png", "Kei01.png"}, {"Kei.txt", "Kei.txt"}},
    /* 11 */ {{"Takaomi.png", "Takaomi.png"}, Aura::Red, {"Takaomi01.png", "Takaomi01.png"}, {"Takaomi.txt", "Takaomi.txt"}},
    /* 12 */ {{"Koharu.png", "Koharu.png"}, Aura::RedAndWhiteVariant1, {"Koharu01.png", "Koharu01.png"}, {"Koharu.txt", "Koharu.txt"}},
    /* 13 */ {{"Akina.png", "Akina.png"}, Aura::Blue, {"Akina01.png", "Akina01.png"}, {"Akina.txt", "Akina.txt"}},
    /* 14 */ {{"Syouma.png", "Syouma.png"}, Aura::BlueVariant1, {"Syouma01.png", "Syouma02.png"}, {"Syouma.txt", "Syouma.txt"}},
    /* 15 */ {{"Ryo.png", "Ryo_Dark.png"}, Aura::RedAndWhiteVariant1, {"Ryo01.png", "Ryo02.png"}, {"Ryo.txt", "Ryo.txt"}},
    /* 16 */ {{"Mio.png", "Mio.png"}, Aura::None, {"Mio01.png", "Mio01.png"}, {"Mio.txt", "Mio.txt"}},
    /* 17 */ {{"Kagekuni.png", "Kagekuni.png"}, Aura::None, {"Kagekuni01.png", "Kagekuni01.png"}, {"Kagekuni.txt", "Kagekuni.txt"}},
    /* 18 */ {{"Jesta.png", "Jesta.png"}, Aura::Blue, {"Jesta01.png", "Jesta01.png"}, {"Jesta.txt", "Jesta.txt"}},
    /* 19 */ {{"Gouma.png", "Gouma.png"}, Aura::Blue, {"Gouma01.png", "Gouma01.png"}, {"Gouma.txt", "Gouma.txt"}},
    /* 20 */ {{"Haruko.png", "Haruko.png"}, Aura::RedAndWhite, {"Haruko01.png", "Haruko01.png"}, {"Haruko.txt", "Haruko.txt"}},
    /* 21 */ {{"Nozomi_Dark.png", "Nozomi_Dark.png"}, Aura::RedAndWhite, {"NozomiDark01.png", "NozomiDark01.png"}, {"Nozomi_Dark.txt", "Nozomi_Dark.txt"}},
    /* 22 */ {{"Mikage.png", "Mikage.png"}, Aura::RedAndWhite, {"Mikage01.png", "Mikage01.png"}, {"Mikage.txt", "Mikage.txt"}},
    /* 23 */ {{"Zovu.png", "Zovu.png"}, Aura::BlueVariant1, {"Zovu01.png", "Zovu02.png"}, {"Zovu.txt", "Zovu_Special.txt"}},
    /* 24 */ {{"Sougo.png", "Sougo.png"}, Aura::None, {"Sougo01.png", "Sougo01.png"}, {"Sougo.txt", "Sougo.txt"}},
    /* 25 */ {{"Nozomi2.png", "Nozomi2.png"}, Aura::None, {"Nozomi02.png", "Nozomi02.png"}, {"Nozomi.txt", "Nozomi.txt"}},
};

// The partners' bust-ups by partner number 1..21.
const char* const kPartnerBustUps[22] = {
    nullptr,        "Zovu.png",   "Yui.png",     "Kouji.png",   "Naoto.png", "Rie.png",    "Takuya.png",
    "Miyu.png",     "Nozomi.png", "Yuduki.png",  "Kei.png",     "Sougo.png", "Takaomi.png", "Koharu.png",
    "Akina.png",    "Syouma.png", "Ryo.png",     "Mio.png",     "Gouma.png", "Jesta.png",  "Kagekuni.png",
    "Haruko.png",
};

// Route logo words 0..6 (6 Unknown); the course logos' words are CourseLogoWord's.
const char* const kRouteWords[7] = {"NormalRoute", "BackRoute", "DownHill", "HillClimb", "OutBound", "InBound", "Unknown"};

// Indexed by g_header.kind. Slot 0 is null, so LoadVsModeLogo loads a logo and effect only for
// kinds 1..5.
const char* const kModeLogos[6] = {nullptr, "Arcadelogo", "Storylogo", "Challengelogo", "TimeAttacklogo", "Connectlogo"};

bool KnownCharacter(int id) { return id >= 0 && id < CharacterCount; }
// Maps every variant except 1 to column 0 of the character tables.
int Variant(int variant) { return variant == 1 ? 1 : 0; }

// Leaves the slot at -1 after deleting, so a second call on the same slot does nothing.
void DeleteFontSlot(int* slot) {
  if (*slot != -1) DeleteHandle(*slot);
  *slot = -1;
}

// ---- bust-up ------------------------------------------------------------------------

struct BustUpRecord {
  int characterId = -1;
  int variant = 0;
  int image = -1;
  int fade = 0;  // rises to 255 and is never lowered: the fade-in shows once per run
  // Set only after LoadBustUp has loaded all four effects; DrawBustUp draws no aura while it is
  // false.
  bool auras = false;
  AuraEffect effects[4];
};

// One bust-up at a time: each LoadBustUp releases the previous image before loading the next one.
BustUpRecord g_bustUp;

// ---- course logos -------------------------------------------------------------------

struct CourseLogoRecord {
  // Course logos by course number 0..15, file names from CourseLogoWord.
  int course[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // Route logos by the value RouteLogoIndex returns, with 6 as the Unknown logo.
  int route[7] = {-1, -1, -1, -1, -1, -1, -1};
  int courseEffect[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int routeEffect[7] = {-1, -1, -1, -1, -1, -1, -1};
  int backing = -1;
  // Grown by TickResultCourseLogo from 0 toward 0.6 and 255, so the backing strip opens vertically
  // while it fades in.
  double backHeight = 0, backAlpha = 0;
  // Starts at 3.0 and is shrunk by 0.4 per tick toward 0.6, so each logo zooms down onto its place
  // within about six ticks.
  double courseScale = 3.0, courseAlpha = 0;
  double routeScale = 3.0, routeAlpha = 0;
  // Per logo (0 course, 1 route): the phase selects whether StepGlow is pulsing the glow scale up
  // toward 0.65 or down toward 0.6.
  int glowPhase[2] = {0, 0};
  double glowScale[2] = {0.6, 0.6};
  double effectAlpha[2] = {0, 0};
  int glowBright[2] = {0, 0};
  // Extra gap in pixels before scaling; 20 for courses 0..2, otherwise 0, set on every draw.
  int spacing = 0;
};

CourseLogoRecord g_logos;

// ---- mode band ----------------------------------------------------------------------

struct VsHeaderRecord {
  // Mode band kind 0..5 from SetVsModeKind. It picks the kModeLogos entry and the kTint row.
  int kind = 0;
  int logo = -1, effect = -1, band = -1;
  // Set to 300 by ResetVsHeader and lowered by 25 per draw, so everything slides into place in 12
  // draws.
  int slide = 0;
  int glowAlpha = 0;
  float glowScale = 0;
  int glowPhase = 0;
};

VsHeaderRecord g_header;

// Three passes: the glow effect added at glowScale with an orange tint, the logo alpha-blended at
// logoScale, then the effect added again at half alpha in red. k scales every alpha. It leaves red
// brightness and additive blend set, so the caller must reset both, as DrawResultCourseLogo does
// after its two calls.
void DrawLogoPair(int logo, int effect, int x, int y, double s, double k, double logoScale, double logoAlpha,
                  double glowScale, double effectAlpha, int glow) {
  SetDrawBlend(BlendAdd, static_cast<int>(k * effectAlpha));
  SetDrawBrightness(glow, glow / 4, 0);
  DrawImageRotated(x, y, glowScale * s, 0, effect, 1);
  SetDrawBrightness(255, 255, 255);
  SetDrawBlend(BlendAlpha, static_cast<int>(k * logoAlpha));
  DrawImageRotated(x, y, logoScale * s, 0, logo, 1);
  SetDrawBlend(BlendAdd, static_cast<int>(k * effectAlpha / 2));
  SetDrawBrightness(glow, 0, 0);
  DrawImageRotated(x, y, logoScale * s, 0, effect, 1);
}

// Phase 0 raises brightness by 15 up to 255 and scale by 0.0005 until 0.65, then flips to phase 1.
// Phase 1 lowers both until scale reaches 0.6 and flips back. Each half takes about 100 calls, and
// brightness saturates after 17.
void StepGlow(int i) {
  CourseLogoRecord& g = g_logos;
  if (g.glowPhase[i] == 0) {
    g.glowBright[i] = g.glowBright[i] < 255 ? g.glowBright[i] + 15 : 255;
    if (g.glowScale[i] < 0.65) {
      g.glowScale[i] += 0.0005;
    } else {
      g.glowScale[i] = 0.65;
      g.glowPhase[i] = 1;
    }
  } else {
    g.glowBright[i] = g.glowBright[i] > 0 ? g.glowBright[i] - 15 : 0;
    if (g.glowScale[i] > 0.6) {
      g.glowScale[i] -= 0.0005;
    } else {
      g.glowScale[i] = 0.6;
      g.glowPhase[i] = 0;
    }
  }
}

// Adds step while v is below limit. Once v has reached or passed limit, the next call returns
// limit. Shrink mirrors this downward.
double Grow(double v, double step, double limit) { return v < limit ? v + step : limit; }
double Shrink(double v, double step, double limit) { return v > limit ? v - step : limit; }

// Reads one line of the open comment file into `out` (99 bytes); false at the end.
bool CommentLine(int file, char* out) { return ReadCutTextLine(file, out, VsCommentLineBytes) >= 0; }

// Zeroes every text line so a failed or skipped read draws no leftover text.
void ClearVsText() { std::memset(VsComment.lines, 0, sizeof VsComment.lines); }

}  // namespace

// ---- bust-up ------------------------------------------------------------------------

void LoadBustUp(int characterId, int variant) {
  BustUpRecord& b = g_bustUp;
  b.characterId = characterId;
  b.variant = variant;
  ReleaseImageSlot(&b.image);
  b.auras = false;
  // An unknown id still records the id and variant but leaves the image released and the auras
  // off.
  if (!KnownCharacter(characterId)) return;
  const Character& c = kCharacters[characterId];
  char path[128];
  std::snprintf(path, sizeof path, "GameData\\Graph\\Chara\\BustUp\\BustUp_%s", c.bustUp[Variant(variant)]);
  b.image = LoadPackImage(path, &b.image);
  // Aura effect types for the four layers; 0 means no aura. For example, RedAndWhite gives type 2
  // to layers 0–1 and type 7 to layers 2–3. The Variant1 kinds get their aura only for variant 1,
  // so character 4 with variant 0 shows none.
  int types[4] = {0, 0, 0, 0};
  switch (c.aura) {
    case Aura::None: break;
    case Aura::Blue: types[0] = types[1] = types[2] = types[3] = 4; break;
    case Aura::Red: types[0] = types[1] = types[2] = types[3] = 2; break;
    case Aura::RedAndWhite: types[0] = types[1] = 2, types[2] = types[3] = 7; break;
    case Aura::BlueVariant1:
      if (variant == 1) types[0] = types[1] = types[2] = types[3] = 4;
      break;
    case Aura::RedAndWhiteVariant1:
      if (variant == 1) types[0] = types[1] = 2, types[2] = types[3] = 7;
      break;
  }
  if (types[0] == 0) return;  // a rival without an aura draws none (no stale auras)
  for (int k = 0; k < 4; ++k) LoadAuraEffect(&b.effects[k], types[k]);
  b.auras = true;
}

// Layers 0/1 are drawn 60·scale below y and layers 2/3 are drawn 120·scale below y, under the
// picture. The picture's alpha is alpha·fade/255; for example, alpha 200 at fade 100 gives 78.
void DrawBustUp(int x, int y, int alpha, double scale) {
  BustUpRecord& b = g_bustUp;
  if (b.auras) {
    DrawAuraEffect(&b.effects[0], x, static_cast<int>(y + 60 * scale), 0, alpha, 0, 1.8 * scale, 1.2);
    DrawAuraEffect(&b.effects[1], x, static_cast<int>(y + 60 * scale), 1, alpha, 0, 1.7 * scale, 1.2);
    DrawAuraEffect(&b.effects[2], x, static_cast<int>(y + 120 * scale), 0, alpha, 0, 1.8 * scale, 1.2);
    DrawAuraEffect(&b.effects[3], x, static_cast<int>(y + 120 * scale), 1, alpha, 0, 1.7 * scale, 1.2);
  }
  SetDrawBlend(BlendAlpha, static_cast<int>(alpha / 255.0 * b.fade));
  DrawImageRotated(x, y, scale, 0, b.image, 1);
  SetDrawBlend(BlendNone, 255);
  // Fade rises by 20 per draw: 0, 20 … 240, then 260, which the next line clamps to 255. A full
  // fade-in therefore takes 13 draws.
  b.fade = b.fade < 255 ? b.fade + 20 : 255;
  if (b.fade > 255) b.fade = 255;
}

// ---- skill cut-in -------------------------------------------------------------------

void LoadSkillCutIn(SkillCutInRecord* cutIn, int characterId, int variant) {
  cutIn->characterId = characterId;
  cutIn->variant = variant;
  ReleaseImageSlot(&cutIn->image);
  if (!KnownCharacter(characterId)) return;
  char path[128];
  std::snprintf(path, sizeof path, "GameData\\Graph\\Load\\Skill\\Skill_%s",
                kCharacters[characterId].skill[Variant(variant)]);
  cutIn->image = LoadPackImage(path, &cutIn->image);
}

// Unlike DrawBustUp, this has no fade of its own; only the given alpha applies.
void DrawSkillCutIn(int x, int y, int alpha, const SkillCutInRecord* cutIn, double scale) {
  SetDrawBlend(BlendAlpha, alpha);
  DrawImageRotated(x, y, scale, 0, cutIn->image, 1);
  SetDrawBlend(BlendNone, 255);
}

void ReleaseSkillCutIn(SkillCutInRecord* cutIn) { ReleaseImageSlot(&cutIn->image); }

// ---- mode band ----------------------------------------------------------------------

void SetVsModeKind(int timeAttack, int arcade, int storyChapter, int network) {
  // Tested in order, so time attack wins over the other flags. Time attack with a story chapter
  // gives 2, time attack alone gives 4, arcade 1, story 2, network 5, and none of them 3.
  g_header.kind = timeAttack ? (storyChapter ? 2 : 4) : arcade ? 1 : storyChapter ? 2 : network ? 5 : 3;
}

// Reads the kind set by SetVsModeKind, so that call must come first. All three images are
// released, but only kinds 1..5 get a logo and effect; the band is always loaded.
void LoadVsModeLogo() {
  VsHeaderRecord& h = g_header;
  ReleaseImageSlot(&h.logo);
  ReleaseImageSlot(&h.effect);
  ReleaseImageSlot(&h.band);
  if (h.kind >= 1 && h.kind <= 5) {
    char path[128];
    std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\ModeLogo\\%s.png", kModeLogos[h.kind]);
    h.logo = LoadPackImage(path, &h.logo);
    std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\ModeLogo\\%s_Effect.png", kModeLogos[h.kind]);
    h.effect = LoadPackImage(path, &h.effect);
  }
  h.band = LoadPackImage("GameData\\Graph\\Race\\Lightning3.png", &h.band);
}

// Restarts only the slide-in; the glow cycle carries on from where it was.
void ResetVsHeader() { g_header.slide = 300; }

// The slide offset t pushes the top band up, and the bottom band and the logo down and right,
// until it reaches 0. The glow rises by 2 alpha per draw until 255 (about 128 draws). Then it
// grows scale by 0.005 up to 1.3 while alpha falls by 4, and restarts from scale 1.0 once both
// ends are reached.
void DrawVsHeader(int width, int height) {
  VsHeaderRecord& v = g_header;
  const int t = v.slide;
  static const int kTint[6][3] = {{255, 255, 255}, {255, 50, 255}, {50, 50, 255}, {255, 255, 50}, {255, 50, 50}, {255, 150, 50}};
  const int* tint = kTint[v.kind >= 1 && v.kind <= 5 ? v.kind : 0];
  SetDrawBrightness(tint[0], tint[1], tint[2]);
  DrawImageRotatedAboutPointScaledXY(80, 50 - t, 480, 100, 0.8, -0.7, 0, v.band, 1, 0);
  DrawImageRotatedAboutPointScaledXY(width - 80, t + height - 50, 480, 100, 0.8, 0.7, 0, v.band, 1, 1);
  SetDrawBrightness(255, 255, 255);
  DrawImageRotated(width - t - 200, height + t - 50, 0.9, 0, v.logo, 1);
  SetDrawBlend(BlendAdd, v.glowAlpha / 2);
  DrawImageRotated(width - t - 200, height + t - 50, v.glowScale - 0.1, 0, v.effect, 1);
  SetDrawBlend(BlendNone, 255);
  if (v.slide > 0) v.slide -= 25;
  if (v.glowPhase == 0) {
    v.glowAlpha += 2;
    if (v.glowAlpha > 254) {
      v.glowAlpha = 255;
      v.glowPhase = 1;
    }
  } else {
    if (v.glowScale < 1.3f) v.glowScale += 0.005f;
    if (v.glowAlpha > 0) v.glowAlpha -= 4;
    if (v.glowScale >= 1.3f && v.glowAlpha < 1) {
      v.glowScale = 1.0f;
      v.glowAlpha = 0;
      v.glowPhase = 0;
    }
  }
}

// ---- course logos -------------------------------------------------------------------

int RouteLogoIndex(int course, int direction) {
  const int kind = course >= 0 && course <= 2 ? 0 : course == 5 || course == 6 ? 2 : 1;
  return direction + 2 * kind;
}

// Loads all 16 course logos and all 7 route logos with their effects, plus the backing, so any
// course or route can be drawn later without loading.
void LoadResultCourseLogos() {
  CourseLogoRecord& g = g_logos;
  char path[128];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\Course\\Logo_%s.png", CourseLogoWord(i));
    g.course[i] = LoadPackImage(path, &g.course[i]);
    std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\Course\\Effect\\LogoEffect_%s.png", CourseLogoWord(i));
    g.courseEffect[i] = LoadPackImage(path, &g.courseEffect[i]);
  }
  for (int i = 0; i < 7; ++i) {
    std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\Course\\Logo_%s.png", kRouteWords[i]);
    g.route[i] = LoadPackImage(path, &g.route[i]);
    std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\Course\\Effect\\LogoEffect_%s.png", kRouteWords[i]);
    g.routeEffect[i] = LoadPackImage(path, &g.routeEffect[i]);
  }
  g.backing = LoadPackImage("GameData\\Graph\\Race\\Course\\CourseFontBack.png", &g.backing);
}

void ResetResultCourseLogo() {
  CourseLogoRecord& g = g_logos;
  g.backHeight = g.backAlpha = 0;
  g.courseAlpha = g.routeAlpha = 0;
  g.courseScale = g.routeScale = 3.0;
  for (int i = 0; i < 2; ++i) {
    g.glowScale[i] = 0.6;
    g.glowPhase[i] = 0;
    g.glowBright[i] = 0;
    g.effectAlpha[i] = 0;
  }
}

// Out-of-range numbers draw course 15 and route 6 instead. The course logo sits d to the left and
// the route logo d to the right, with d = (spacing + 120)·scale. Course 1 at scale 1 gives d =
// 140, and course 3 gives 120. Drawing does not animate anything; TickResultCourseLogo does.
void DrawResultCourseLogo(int course, int routeLogo, int x, int y, double scale, int alpha) {
  CourseLogoRecord& g = g_logos;
  if (course < 0 || course > 15) course = 15;
  if (routeLogo < 0 || routeLogo > 6) routeLogo = 6;
  g.spacing = course <= 2 ? 20 : 0;
  const double k = alpha / 255.0;
  const int d = static_cast<int>((g.spacing + 120) * scale);
  SetDrawBlend(BlendAlpha, static_cast<int>(k * g.backAlpha));
  DrawImageRotatedAboutPointScaledXY(x, y, 600, 85, 0.6 * scale, g.backHeight * scale, 0, g.backing, 1, 0);
  DrawLogoPair(g.course[course], g.courseEffect[course], x - d, y, scale, k, g.courseScale, g.courseAlpha,
               g.glowScale[0], g.effectAlpha[0], g.glowBright[0]);
  DrawLogoPair(g.route[routeLogo], g.routeEffect[routeLogo], x + d, y, scale, k, g.routeScale, g.routeAlpha,
               g.glowScale[1], g.effectAlpha[1], g.glowBright[1]);
  SetDrawBrightness(255, 255, 255);
  SetDrawBlend(BlendNone, 255);
}

// One animation step for the backing, both logos and both glows. It is separate from drawing, so
// the animation speed follows the tick calls.
void TickResultCourseLogo() {
  CourseLogoRecord& g = g_logos;
  g.backHeight = Grow(g.backHeight, 0.1, 0.6);
  g.backAlpha = Grow(g.backAlpha, 25, 255);
  g.courseScale = Shrink(g.courseScale, 0.4, 0.6);
  g.courseAlpha = Grow(g.courseAlpha, 25, 255);
  g.effectAlpha[0] = Grow(g.effectAlpha[0], 10, 255);
  g.routeScale = Shrink(g.routeScale, 0.4, 0.6);
  g.routeAlpha = Grow(g.routeAlpha, 25, 255);
  g.effectAlpha[1] = Grow(g.effectAlpha[1], 10, 255);
  StepGlow(0);
  StepGlow(1);
}

// ---- VS comment ---------------------------------------------------------------------

void SetUpVsComment(int partner, int opponentId, int opponentVariant, int lastStage) {
  VsCommentRecord& v = VsComment;
  v.opponentId = opponentId;
  v.opponentVariant = opponentVariant;
  v.partner = MapPartner(partner);
  v.affinity = lastStage ? Profile.partnerAffinity[v.partner] : 0;
  ReleaseImageSlot(&v.bustUp);
  ReleaseImageSlot(&v.base);
  ReleaseImageSlot(&v.overlay);
  char path[128];
  const char* bustUp = nullptr;
  if (lastStage) {
    if (opponentId >= 0 && opponentId <= 21) bustUp = kCharacters[opponentId].bustUp[0];
  } else {
    bustUp = kPartnerBustUps[v.partner];
  }
  if (bustUp) {
    std::snprintf(path, sizeof path, "GameData\\Graph\\Chara\\BustUp\\BustUp_%s", bustUp);
    v.bustUp = LoadPackImage(path, &v.bustUp);
  }
  v.base = LoadPackImage("GameData\\Graph\\Race\\ResultVS\\VSResultComment_Base.png", &v.base);
  if (opponentId == 22) v.overlay = LoadPackImage("GameData\\Graph\\Race\\ResultVS\\MikageComment_Base.png", &v.overlay);
}

// Returns 1 and sets read only when every needed line was read. The last stage reads route file
// ResultArcade.route + 1; for example, route 4 gives Route05.txt. Otherwise it reads the
// opponent's comment file by variant, and opponents 0 and 23 accept only variants 0 and 1.
int ReadVsComment(int lastStage) {
  VsCommentRecord& v = VsComment;
  ClearVsText();
  v.read = 0;
  char path[128];
  if (lastStage) {
    const int route = ResultArcade.route;
    if (route < 0 || route > 19) return 0;
    std::snprintf(path, sizeof path, "GameData\\ParaData\\ArcadeSerif\\Route%02d.txt", route + 1);
  } else {
    if (!KnownCharacter(v.opponentId)) return 0;
    const bool zovu = v.opponentId == 0 || v.opponentId == 23;
    if (zovu && v.opponentVariant != 0 && v.opponentVariant != 1) return 0;
    std::snprintf(path, sizeof path, "GameData\\ParaData\\VSComment\\VSComm_%s",
                  kCharacters[v.opponentId].comment[Variant(v.opponentVariant)]);
  }
  int file = OpenPackFile(path);
  // Both 0 and -1 are treated as a failed open.
  if (file == 0 || file == -1) return 0;
  bool whole = true;
  char scratch[VsCommentLineBytes];
  if (lastStage) {
    // Five lines: the fifth stays.
    for (int i = 0; i < 5 && whole; ++i) whole = CommentLine(file, v.lines[0]);
  } else {
    // Records of a title and four lines; record n belongs to partner n.
    for (int n = 1; n <= v.partner && whole; ++n) {
      // Each pass overwrites the lines, so after the loop they hold the record of partner n. For
      // example, partner 3 reads three records and keeps the third. Partner 0 reads nothing and
      // returns 1 with empty lines.
      whole = CommentLine(file, scratch);
      for (int i = 0; i < VsCommentLines && whole; ++i) whole = CommentLine(file, v.lines[i]);
    }
  }
  DeleteHandle(file);
  // A short file leaves no partial text, and keeps the old font until a read succeeds.
  if (!whole) {
    ClearVsText();
    return 0;
  }
  DeleteFontSlot(&v.font);
  v.font = CreateFontToHandle("MS ゴシック", -1, -1, FontTypeEdge | FontTypeAntialias);
  v.read = 1;
  return 1;
}

// The base and the bust-up are always drawn; the text is drawn only after a successful
// ReadVsComment. The last stage shows one line at y-10. Otherwise the lines are 20 px apart from
// y-40, with opponent 22's overlay drawn over them.
void DrawVsComment(int y, int lastStage, int alpha, int x, double scale) {
  const VsCommentRecord& v = VsComment;
  SetDrawFilter(1);
  SetDrawBlend(BlendAlpha, alpha);
  DrawImageRotated(x, y, scale, 0, v.base, 1);
  DrawImageRotated(x - 200, y - 17, 0.25 * scale, 0, v.bustUp, 1);
  const int white = MakeScreenColor(255, 255, 255);
  auto line = [&](int i, int ly) {
    if (!v.read) return;
    // %.* prints only as many bytes as Cp932FitLength returns for the line, within
    // VsCommentLineBytes - 1.
    DrawTextFormattedWithFont(x - 150, ly, white, v.font, "%.*s", Cp932FitLength(v.lines[i], VsCommentLineBytes - 1),
                              v.lines[i]);
  };
  if (lastStage) {
    line(0, y - 10);
  } else {
    for (int i = 0; i < VsCommentLines; ++i) line(i, y - 40 + 20 * i);
    if (v.opponentId == 22) DrawImageRotated(x, y, scale, 0, v.overlay, 1);
  }
  SetDrawBlend(BlendNone, 255);
  SetDrawFilter(0);
}

// Frees everything SetUpVsComment and ReadVsComment made and clears the text, so a later
// DrawVsComment shows no text.
void ReleaseVsComment() {
  VsCommentRecord& v = VsComment;
  ReleaseImageSlot(&v.bustUp);
  ReleaseImageSlot(&v.base);
  ReleaseImageSlot(&v.overlay);
  DeleteFontSlot(&v.font);
  ClearVsText();
  v.read = 0;
}
