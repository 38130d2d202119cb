/*
 * Draws the animated backdrop shared by the menu screens, and loads and releases its pictures,
 * keeping all state in the global MenuBackdrop record. LoadMenuBackdrop resets the animation
 * counters and loads the backdrop table. LoadModeArt loads the logos, header bar, illustrations
 * and slides through ForEachModeArt, which MenuLookPrefetch also walks, so the paths it prefetches
 * are the paths later loaded. Each draw function both draws and advances its own animation by one
 * step, so how often a screen calls it sets the animation speed. ReleaseMenuLook releases every
 * picture and puts each handle back to -1.
 */
#include "foundation/menu_look.h"

#include <cstdio>

#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

// Every picture handle starts at -1, the value Release writes back and the empty mark for a slot.
// Brightness, glow scale, slide alpha and tint start at full, so a draw before any load shows no
// dimming.
MenuBackdropState MenuBackdrop = [] {
  MenuBackdropState s{};
  int* slots[] = {&s.background1, &s.background2, &s.textBoxBack, &s.textBoxMask,
                  &s.tickerBack,  &s.tickerMask,  &s.menuBase,    &s.streakPicture,
                  &s.headerBar,   &s.nameLogo,    &s.nameLogoGlow};
  for (int* slot : slots) *slot = -1;
  for (int& h : s.modeLogos) h = -1;
  for (int& h : s.modeLogoGlows) h = -1;
  for (int& h : s.illusts) h = -1;
  for (int& h : s.introIllusts) h = -1;
  for (int& h : s.slides) h = -1;
  s.dimLevel = 255;
  s.glowScale = 1.0;
  s.slideAlpha = 255;
  s.tintGreen = 255;
  s.tintBlue = 255;
  return s;
}();

// Stays -1 until a screen creates the font; DrawTipLine passes it through unchanged.
int TipLineFont = -1;

// DrawTipLine picks an index 0..15 at random; CopyText then cuts the chosen text to at most
// MenuTickerBytes - 1 bytes.
const char* const MenuTickerTexts[16] = {
    "操作説明（キーボード初期設定）X = アクセル Z = ブレーキ A = ビューチェンジ ←,→ = ステアリング/項目選択 ↑,↓ = ギアダウン、アップ",
    "操作説明２（キーボード初期設定）S = ヘッドライト D = スペシャル Q = リタイア",
    "ハンドルをきったままアクセルオフ、その後ブレーキを踏んだ後アクセルを踏み直す事でドリフトができます。",
    "コーナーに進入する際はオーバースピードに気をつけましょう。コーナーへ減速してから進入するとクルマが安定します。早めのブレーキングを意識しましょう。",
    "アクセルのオン、オフだけでもクルマの動きは大きく変わります。軽い減速やラインの調節など、アクセルワークを意識しましょう。",
    "クルマはチューニングをする事で性能が上昇します。SPチューニングではクルマの性能は上昇しませんが、基礎性能が変化する事があります。",
    "コーナリング速度を上げるにはアウトインアウトのテクニックが有効です。コーナーへ進入する前に外側に寄っておくクセをつけましょう。",
    "ドレスアップパーツを装着する事で、クルマの外観を変化させる事が出来ます。クルマの性能には影響ありませんので、好みのパーツを選びましょう。",
    "スペシャルチューニングはターボの装着、エンジン換装などの大規模なチューンです。クルマの操作感覚を変える可能性があるので注意してください。",
    "クルマがドリフトしている時に、反対方向へドリフト操作を行うと振り返しドリフトになります。通常のドリフトよりも旋回能力が上昇します。",
    "クルマがドリフトしている時に、同じ方向へドリフト操作を行うとダブルドリフトになります。通常のドリフトよりも旋回能力が上昇します。",
    "ドリフト中は、ブーストが蓄積されます。ブーストによって、クルマの加速性能が上昇します。",
    "振り返しドリフトやダブルドリフト中は、得られるブーストが少なくなっています。",
    "ブーストは、壁に接触すると蓄積した分が減少してしまいます。",
    "クルマの操作になれないうちは、AT(オートマ)を選択しましょう。ギア操作が必要ないため、ハンドル操作やアクセルワークに専念する事が出来ます。",
    "クルマの操作に慣れてきたら、MT(マニュアル)に挑戦しましょう。細かいギア操作を手動で行う事で、より良い加速性能を引き出す事が出来ます。",
};

namespace {

// Index i names the files for modeLogos[i] and modeLogoGlows[i], and DrawHeaderBar uses its kind
// as that index; for example, "Arcade" gives "Arcadelogo.png" and "Arcadelogo_Effect.png".
const char* const kModeLogoWords[MenuModeLogoCount] = {"Arcade", "Challenge", "TimeAttack", "Connect",
                                                       "Garage", "Option",    "Entry"};
// Has one word fewer than the logos: there is no illustration for Entry, so DrawModeIllust accepts
// modes 0..5 only.
const char* const kIllustWords[MenuIllustCount] = {"Arcade", "Challenge", "TimeAttack",
                                                   "Connect", "Garage", "Option"};

// ReleaseImage runs on the slot before the load, so Load can be repeated on a slot that already
// holds a picture.
void Load(int* slot, const char* path) {
  ReleaseImage(slot);
  LoadPictureInto(slot, path);
}

// Writing -1 after the release marks the slot as empty, the same state as the initial record.
void Release(int* slot) {
  ReleaseImage(slot);
  *slot = -1;
}

// Copies CP932 text into `size` bytes, never splitting a double-byte
// character, always ended with a zero.
void CopyText(char* dst, int size, const char* src) {
  // n is both the read and the write index, because characters are copied byte for byte at the
  // same offset.
  int n = 0;
  while (src[n] != 0) {
    const unsigned char c = static_cast<unsigned char>(src[n]);
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    // A lead byte directly followed by the terminator is copied as a single byte, so the loop
    // never reads past the end of src.
    const int len = lead && src[n + 1] != 0 ? 2 : 1;
    // Stops before a character that would leave no room for the terminator. For example, with size
    // 180, n = 178 and a two-byte character gives 180 > 179, so dst[178] gets the zero and no half
    // character is written. size must be at least 1.
    if (n + len > size - 1) break;
    for (int i = 0; i < len; ++i) dst[n + i] = src[n + i];
    n += len;
  }
  dst[n] = 0;
}

// The backdrop pictures, in load order.
struct BackdropPicture {
  // A member pointer, so the same table serves loading (s.*slot) and prefetching (path only).
  int MenuBackdropState::*slot;
  const char* path;
};
// Holds eight entries; LoadMenuBackdrop loads them and MenuLookPrefetch prefetches them in this
// order.
const BackdropPicture kBackdropPictures[] = {
    {&MenuBackdropState::background1, "GameData\\Graph\\Menu\\MVKback.png"},
    {&MenuBackdropState::background2, "GameData\\Graph\\Menu\\MVKback2.png"},
    {&MenuBackdropState::textBoxBack, "GameData\\Graph\\Menu\\TITTLEBACK2.jpg"},
    {&MenuBackdropState::textBoxMask, "GameData\\Graph\\Menu\\Mask.png"},
    {&MenuBackdropState::tickerBack, "GameData\\Graph\\Menu\\Title_FontBack.png"},
    {&MenuBackdropState::tickerMask, "GameData\\Graph\\Menu\\Title_FontBackMask.png"},
    {&MenuBackdropState::menuBase, "GameData\\Graph\\Menu\\MenuBack\\MenuBackBase.png"},
    {&MenuBackdropState::streakPicture, "GameData\\Graph\\Menu\\BackLight.png"},
};

// Calls fn(slot, path) for every picture of the mode art, in load order.
template <class Fn>
void ForEachModeArt(MenuBackdropState& s, Fn fn) {
  // snprintf cuts any path longer than 127 bytes instead of overrunning the buffer.
  char path[128];
  for (int i = 0; i < MenuModeLogoCount; ++i) {
    snprintf(path, sizeof path, "GameData\\Graph\\Race\\ModeLogo\\%slogo.png", kModeLogoWords[i]);
    fn(&s.modeLogos[i], path);
    snprintf(path, sizeof path, "GameData\\Graph\\Race\\ModeLogo\\%slogo_Effect.png",
             kModeLogoWords[i]);
    fn(&s.modeLogoGlows[i], path);
  }
  fn(&s.headerBar, "GameData\\Graph\\Race\\Lightning3.png");
  for (int i = 0; i < MenuIllustCount; ++i) {
    snprintf(path, sizeof path, "GameData\\Graph\\Menu\\ModeIllust\\%s.png", kIllustWords[i]);
    fn(&s.illusts[i], path);
  }
  for (int i = 0; i < MenuIllustCount; ++i) {
    snprintf(path, sizeof path, "GameData\\Graph\\Menu\\ModeIllust\\Intro_%s.png", kIllustWords[i]);
    fn(&s.introIllusts[i], path);
  }
  for (int i = 0; i < MenuSlideCount; ++i) {
    // %02d with i + 1 gives MenuBack01.png through MenuBack11.png for the eleven slides.
    snprintf(path, sizeof path, "GameData\\Graph\\Menu\\MenuBack\\MenuBack%02d.png", i + 1);
    fn(&s.slides[i], path);
  }
}

// Streaks 0..3 run right and down from the left edge; streaks 4..6 run left from the right edge.
// Each is drawn with streakPicture at scale 0.4.
void StepStreaks(int w) {
  MenuBackdropState& s = MenuBackdrop;
  for (int i = 0; i < MenuStreakCount; ++i) {
    int& p = s.streakPos[i];
    if (!s.streakActive[i]) {
      // An idle streak starts only on a call where GetRandomUpTo(1000) comes out below 3, so
      // streaks appear at random intervals.
      if (GetRandomUpTo(1000) < 3) s.streakActive[i] = 1;
      continue;
    }
    if (i < 4) {
      DrawImageRotated(p, p + 100 * i, 0.4, 0.0, s.streakPicture, 1);
      if (p < w + 100) p += 25;
      if (p >= w + 100) {
        // Resets to -(100·(i + 1)), for example -300 for i = 2, which are the same starts that
        // kStreakStart gives streaks 0..3.
        p = -(100 * (i + 1));
        s.streakActive[i] = 0;
      }
    } else {
      // The y value is p - 100·(i - 4), which spaces the three leftward streaks 100 pixels apart.
      DrawImageRotated(p, p - 100 * (i - 4), 0.4, 0.0, s.streakPicture, 1);
      p -= 25;
      if (p < 1) {
        s.streakActive[i] = 0;
        // Parks the streak at w + 100·(i - 3), for example w + 100 for i = 4. From its start of
        // -100, the first activation of a leftward streak moves it to -125, which sends it here
        // straight away.
        p = w + 100 * (i - 3);
      }
    }
  }
}

// A four-state cycle driven by DrawMenuBackdrop: 0 holds the slide for 120 calls, 1 fades it out,
// 2 picks another slide, 3 fades it back in and returns to 0.
void StepSlideshow() {
  MenuBackdropState& s = MenuBackdrop;
  switch (s.slideState) {
    case 0:
      // slideTimer counts calls, not time, so the hold lasts 120 frames at one call per frame.
      if (++s.slideTimer >= 120) {
        s.slideTimer = 0;
        s.slideState = 1;
      }
      break;
    case 1:
      // Moves by 2 per call from 255: 255, 253, ... 1, -1, and the next call clamps to 0, so the
      // fade-out takes 129 calls.
      if (s.slideAlpha > 0) {
        s.slideAlpha -= 2;
      } else {
        s.slideAlpha = 0;
        s.slideState = 2;
      }
      break;
    case 2: {
      int next = s.slideIndex;
      while (next == s.slideIndex) next = GetRandomUpTo(MenuSlideCount - 1);
      s.slideIndex = next;
      s.slideState = 3;
      break;
    }
    case 3:
      if (s.slideAlpha < 255) {
        s.slideAlpha += 2;
      } else {
        s.slideAlpha = 255;
        s.slideState = 0;
      }
      break;
    default:
      s.slideState = 0;
      break;
  }
}

// A result outside 0..10 falls back to 0, so slideIndex can always index slides.
int RandomSlide() {
  const int i = GetRandomUpTo(MenuSlideCount - 1);
  return i >= 0 && i < MenuSlideCount ? i : 0;
}

}  // namespace

// Only resets the state and loads the backdrop table; the mode art comes from LoadModeArt.
void LoadMenuBackdrop(int returning) {
  MenuBackdropState& s = MenuBackdrop;
  // The ticker starts in the scrolling state with empty text at x = -2000. For any w up to 1680,
  // that is already past -w - 320, so the first DrawTipLine call wraps it to x = w and picks a
  // text.
  s.tickerX = -2000;
  s.tickerState = 1;
  s.tickerIndex = 0;
  s.tickerText[0] = 0;
  // Streaks 0..3 start staggered at -100..-400; the leftward streaks all start at -100.
  static const int kStreakStart[MenuStreakCount] = {-100, -200, -300, -400, -100, -100, -100};
  for (int i = 0; i < MenuStreakCount; ++i) {
    s.streakPos[i] = kStreakStart[i];
    s.streakActive[i] = 0;
  }
  s.tintGreen = 255;
  s.tintBlue = 255;
  s.tintDirection = 0;
  s.crossFade = 0;
  s.crossFadeDirection = 0;
  s.dimLevel = 255;
  s.logoOffset = 0;
  s.glowState = 0;
  s.glowScale = 1.0;
  s.glowAlpha = 0;
  s.returning = returning ? 1 : 0;
  // When not returning, the illustration starts 200 pixels right of centre at alpha 0;
  // DrawModeIllust slides it in and fades it up.
  s.illustSlide = returning ? 0 : 200;
  s.illustAlpha = returning ? 255 : 0;
  s.slideState = 0;
  s.slideIndex = RandomSlide();
  s.slideTimer = 0;
  s.slideAlpha = 255;

  // s.*p.slot turns each table entry's member pointer into the field of this record.
  for (const BackdropPicture& p : kBackdropPictures) Load(&(s.*p.slot), p.path);
}

// Also resets the glow and the slideshow, so newly loaded logos and slides start their cycles from
// the beginning.
void LoadModeArt() {
  MenuBackdropState& s = MenuBackdrop;
  ForEachModeArt(s, [](int* slot, const char* path) { Load(slot, path); });
  s.glowScale = 1.0;
  s.glowAlpha = 0;
  s.glowState = 0;
  s.slideState = 0;
  s.slideTimer = 0;
  s.slideAlpha = 255;
  s.slideIndex = RandomSlide();
}

// kind 5 adds the slideshow. dim tints everything drawn in this call and darkens it step by step;
// the call also advances the cross-fade, the streaks, the dimming and the slideshow.
void DrawMenuBackdrop(int w, int h, int dim, int kind) {
  MenuBackdropState& s = MenuBackdrop;
  const int d = s.dimLevel;
  if (dim) SetDrawBrightness(d, d, d);

  // The two backgrounds use complementary weights, 255 - crossFade and crossFade, so their alphas
  // always add up to 255.
  SetDrawBlend(BlendAlpha, 255 - s.crossFade);
  DrawImageStretched(0, 0, w, h, s.background1, 1);
  SetDrawBlend(BlendAlpha, s.crossFade);
  DrawImageStretched(0, 0, w, h, s.background2, 1);
  SetDrawBlend(BlendAlpha, 255);
  DrawImageStretched(0, 0, w, h, s.menuBase, 1);
  SetDrawBlend(BlendNone, 0);

  // The slide uses the lower of illustAlpha and slideAlpha, so it is hidden during either fade.
  // When returning, an additive second pass uses the higher of the two.
  if (kind == 5 && s.illustAlpha > 0) {
    const int slide = s.slides[s.slideIndex >= 0 && s.slideIndex < MenuSlideCount ? s.slideIndex : 0];
    SetDrawBlend(BlendAlpha, s.illustAlpha < s.slideAlpha ? s.illustAlpha : s.slideAlpha);
    DrawImageRotated(w / 2 + s.illustSlide, h / 2, 1.0, 0.0, slide, 1);
    if (s.returning) {
      SetDrawBlend(BlendAdd, s.illustAlpha > s.slideAlpha ? s.illustAlpha : s.slideAlpha);
      DrawImageRotated(w / 2 + s.illustSlide, h / 2, 1.0, 0.0, slide, 1);
    }
    SetDrawBlend(BlendNone, 0);
  }

  if (dim) {
    // The black overlay's alpha is (255 - d) / 2: it is 0 at full brightness and 127 when d is 0.
    SetDrawBlend(BlendAlpha, (255 - d) / 2);
    DrawBoxArea(0, 0, w, h, MakeScreenColor(0, 0, 0), 1);
    SetDrawBlend(BlendNone, 0);
    SetDrawBrightness(255, d, d);
  }

  // crossFade goes back and forth between 0 and 255 by 1 per call, and each turn spends one extra
  // call switching direction.
  if (s.crossFadeDirection == 0) {
    if (s.crossFade >= 255) s.crossFadeDirection = 1; else ++s.crossFade;
  } else {
    if (s.crossFade <= 0) s.crossFadeDirection = 0; else --s.crossFade;
  }

  StepStreaks(w);

  if (dim) {
    // Drops by 4 per dimmed call and settles at 0; any call without dim sets it back to 255 at
    // once.
    if (s.dimLevel > 0) s.dimLevel -= 4; else s.dimLevel = 0;
    SetDrawBrightness(255, 255, 255);
  } else {
    s.dimLevel = 255;
  }

  StepSlideshow();
}

// A mode outside 0..5 draws nothing but still advances the slide and the fade.
void DrawModeIllust(int w, int h, int mode, int dim) {
  MenuBackdropState& s = MenuBackdrop;
  // Not returning: the illustration slides left 20 pixels per call (200 to 0 in 10 calls) and
  // fades up 10 per call. Returning: it starts at full alpha and fades out by 10 per call.
  const bool known = mode >= 0 && mode < MenuIllustCount;
  if (dim) SetDrawBrightness(255, s.dimLevel, s.dimLevel);
  if (known && s.illustAlpha > 0) {
    SetDrawBlend(BlendAlpha, s.illustAlpha);
    DrawImageRotated(w / 2 + s.illustSlide, h / 2, 1.0, 0.0, s.illusts[mode], 1);
    if (!s.returning) {
      // The intro picture moves the other way, at x = w/2 - illustSlide + 80, at a fixed y of 190.
      DrawImageRotated(w / 2 - s.illustSlide + 80, 190, 1.0, 0.0, s.introIllusts[mode], 1);
    } else {
      // The additive pass gets stronger as illustAlpha falls, so the returning illustration
      // brightens while it fades.
      SetDrawBlend(BlendAdd, 255 - s.illustAlpha);
      DrawImageRotated(w / 2 + s.illustSlide, h / 2, 1.0, 0.0, s.illusts[mode], 1);
    }
    SetDrawBlend(BlendNone, 0);
  }
  // Advances even when the mode is unknown, so a screen that changes mode finds the slide already
  // finished.
  if (!s.returning) {
    if (s.illustSlide > 0) s.illustSlide -= 20; else s.illustSlide = 0;
    if (s.illustAlpha < 255) s.illustAlpha += 10; else s.illustAlpha = 255;
  } else {
    if (s.illustAlpha > 0) s.illustAlpha -= 10; else s.illustAlpha = 0;
  }
  if (dim) SetDrawBrightness(255, 255, 255);
}

// slide moves the top bar and the name logo up, and the bottom bar and the mode logo down.
void DrawHeaderBar(int kind, int w, int h, int slide) {
  MenuBackdropState& s = MenuBackdrop;
  static const int kTint[5][3] = {
      {255, 50, 255}, {255, 255, 50}, {255, 50, 50}, {255, 150, 50}, {50, 255, 50}};
  // Only kinds 0..4 have a tint row; kinds 5 and 6 get white bars but still get their mode logo
  // below.
  if (kind >= 0 && kind < 5) {
    SetDrawBrightness(kTint[kind][0], kTint[kind][1], kTint[kind][2]);
  } else {
    SetDrawBrightness(255, 255, 255);
  }
  // The two bars share one picture: the top-left bar and the bottom-right bar differ in the sign
  // of their second scale and in their last flag.
  DrawImageRotatedAboutPointScaledXY(80, 50 - slide, 480, 100, 0.8, -0.7, 0.0, s.headerBar, 1, 0);
  DrawImageRotatedAboutPointScaledXY(w - 80, h - 50 + slide, 480, 100, 0.8, 0.7, 0.0, s.headerBar, 1,
                                     1);
  SetDrawBrightness(255, 255, 255);

  // Kinds 0..6 index the seven logos; any other kind shows only the name logo.
  const bool known = kind >= 0 && kind < MenuModeLogoCount;
  const int kindX = w - slide - 200;
  const int kindY = h - 50 + slide;
  DrawImageRotated(s.logoOffset + 160, 50 - slide, 0.8, 0.0, s.nameLogo, 1);
  if (known) DrawImageRotated(kindX, kindY, 0.9, 0.0, s.modeLogos[kind], 1);

  // The glows are drawn additively over the logos, the mode glow at half of glowAlpha.
  SetDrawBlend(BlendAdd, s.glowAlpha);
  DrawImageRotated(s.logoOffset + 160, 50 - slide, s.glowScale - 0.2, 0.0, s.nameLogoGlow, 1);
  if (known) {
    SetDrawBlend(BlendAdd, s.glowAlpha / 2);
    DrawImageRotated(kindX, kindY, s.glowScale - 0.1, 0.0, s.modeLogoGlows[kind], 1);
  }
  SetDrawBlend(BlendNone, 0);

  // State 0 raises the glow by 2 per call, from 0 to 256 over 128 calls, then clamps it to 255.
  if (s.glowState == 0) {
    if (s.glowAlpha >= 255) {
      s.glowAlpha = 255;
      s.glowState = 1;
    } else {
      s.glowAlpha += 2;
    }
  } else {
    // State 1 grows the scale from 1.0 toward 1.3 by 0.005 and lowers the alpha by 4; the alpha
    // first falls below 1 after 64 calls, which ends the cycle.
    if (s.glowScale < 1.3) s.glowScale += 0.005;
    if (s.glowAlpha > 0) s.glowAlpha -= 4;
    if (s.glowScale >= 1.3 && s.glowAlpha < 1) {
      s.glowScale = 1.0;
      s.glowAlpha = 0;
      s.glowState = 0;
    }
  }
}

// State 0 means a text must be picked; the band is still drawn in the same call.
void DrawTipLine(int w, int h) {
  MenuBackdropState& s = MenuBackdrop;
  // After tickerX wraps, the next call enters this branch and copies a new random text.
  if (s.tickerState == 0) {
    int index = GetRandomUpTo(15);
    if (index < 0 || index > 15) index = 0;
    s.tickerIndex = index;
    CopyText(s.tickerText, MenuTickerBytes, MenuTickerTexts[index]);
    s.tickerState = 1;  // and drawn in this frame: the ticker band never blinks out
  }
  DrawImageStretched(0, 0, w, h, s.tickerBack, 1);
  DrawTextFormattedWithFont(s.tickerX, 14, MakeScreenColor(255, 255, 255), TipLineFont, "%s",
                            s.tickerText);
  DrawImageStretched(0, 0, w, h, s.tickerMask, 1);
  // The text moves 1 pixel per call, or 3 while ActionLight is held.
  s.tickerX -= ActionHold(ActionLight) > 0 ? 3 : 1;
  // Wraps once the text is 320 pixels past the left edge plus one screen width.
  if (s.tickerX < -w - 320) {
    s.tickerX = w;
    s.tickerState = 0;
  }
}

// The back is drawn with the last flag 0; only the mask gets the tint.
void DrawTextBox(int x1, int y1, int x2, int y2) {
  MenuBackdropState& s = MenuBackdrop;
  DrawImageStretched(x1, y1, x2, y2, s.textBoxBack, 0);
  // Green and blue at tintGreen and tintBlue make the mask pulse between white and red as
  // PulseTextBoxTint runs.
  SetDrawBrightness(255, s.tintGreen, s.tintBlue);
  DrawImageStretched(x1, y1, x2, y2, s.textBoxMask, 1);
  SetDrawBrightness(255, 255, 255);
}

// Steps 3 per call; 255 is exactly 85 steps, so each half of the pulse lasts 85 calls.
void PulseTextBoxTint() {
  MenuBackdropState& s = MenuBackdrop;
  if (s.tintDirection == 0) {
    s.tintGreen -= 3;
    s.tintBlue -= 3;
    if (s.tintGreen <= 0) {
      s.tintGreen = 0;
      s.tintBlue = 0;
      s.tintDirection = 1;
    }
  } else {
    s.tintGreen += 3;
    s.tintBlue += 3;
    if (s.tintGreen >= 255) {
      s.tintGreen = 255;
      s.tintBlue = 255;
      s.tintDirection = 0;
    }
  }
}

void ReleaseModeLogo() {
  Release(&MenuBackdrop.nameLogo);
  Release(&MenuBackdrop.nameLogoGlow);
}

// The slot argument is ignored, so exactly the paths that LoadMenuBackdrop and LoadModeArt load
// are prefetched.
void MenuLookPrefetch() {
  for (const BackdropPicture& p : kBackdropPictures) PrefetchPackImage(p.path);
  ForEachModeArt(MenuBackdrop, [](int*, const char* path) { PrefetchPackImage(path); });
}

// Returns false right away when nothing is pending.
bool HoldNowLoading(int x, int y, int font) {
  // Each pass pumps messages and presents one frame; with font -1 nothing is drawn before the
  // present.
  while (GetPendingAsyncLoadCount() > 0) {
    if (PumpMessages() != 0) return true;
    if (font != -1) {
      SetDrawTarget(DrawTargetBackBuffer);
      DrawTextFormattedWithFont(x, y, MakeScreenColor(255, 255, 0), font, "%s", "Now Loading...");
    }
    PresentFrame();
  }
  return false;
}

void LoadModeLogo(const char* logo, const char* glow, int offset) {
  MenuBackdropState& s = MenuBackdrop;
  Load(&s.nameLogo, logo);
  Load(&s.nameLogoGlow, glow);
  s.logoOffset = offset;
}

// The slot list leaves out nameLogo and nameLogoGlow; ReleaseModeLogo at the end releases those.
void ReleaseMenuLook() {
  MenuBackdropState& s = MenuBackdrop;
  int* slots[] = {&s.background1, &s.background2, &s.textBoxBack, &s.textBoxMask, &s.tickerBack,
                  &s.tickerMask,  &s.menuBase,    &s.streakPicture, &s.headerBar};
  for (int* slot : slots) Release(slot);
  for (int& h : s.modeLogos) Release(&h);
  for (int& h : s.modeLogoGlows) Release(&h);
  for (int& h : s.illusts) Release(&h);
  for (int& h : s.introIllusts) Release(&h);
  for (int& h : s.slides) Release(&h);
  // The mask screen is released here along with the pictures.
  ReleaseMaskScreen();
  ReleaseModeLogo();
}
