/*
 * Draws the strip of control hints from one bar picture, six button icons and a font, held in a
 * file-local set that ButtonGuideLoad fills and ButtonGuideRelease empties. The shared ButtonGuide
 * state, advanced by ButtonGuideTick, gives the strip's slide-in offset and the glow of the icons'
 * additive pass, and the layout and icon functions read it. ButtonGuidePrefetch asks for the same
 * files ahead of the load.
 */
#include "foundation/button_guide.h"

#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

// ButtonGuideReset restores these same starting values.
ButtonGuideState ButtonGuide = {0, -100, 0, 0};

namespace {

struct ButtonGuidePictures {
  int bar;
  int icons[6];
  int font;
};

ButtonGuidePictures Pictures = {-1, {-1, -1, -1, -1, -1, -1}, -1};

const char* const kBarFile = "GameData\\Graph\\Operation\\OpeBack.png";
const char* const kIconFiles[6] = {
    "GameData\\Graph\\Operation\\Button01_ACCEL.png",
    "GameData\\Graph\\Operation\\Button02_BRAKE.png",
    "GameData\\Graph\\Operation\\Button03_SPECIAL.png",
    "GameData\\Graph\\Operation\\Button04_ViewChange.png",
    "GameData\\Graph\\Operation\\Button05_Steer.png",
    "GameData\\Graph\\Operation\\Button06_Shift.png",
};

struct GuideEntry {
  int icon;
  int x;
  const char* label;
};

void DrawLayout(int y, int right, const GuideEntry* entries, int count) {
  // Y moves down by the slide: from -100 the strip starts 100 pixels below y and rises as slide
  // reaches 0.
  const int Y = y - ButtonGuide.slide;
  SetDrawFilter(1);
  DrawImageStretched(10, Y - 30, right, Y + 30, Pictures.bar, 1);
  // Three passes over the entries: icons at 0.15, labels 30 to their right, then the same icons
  // slightly larger at the glow alpha.
  for (int i = 0; i < count; ++i) {
    DrawImageRotated(entries[i].x, Y, 0.15, 0.0, Pictures.icons[entries[i].icon], 1);
  }
  const int white = MakeScreenColor(255, 255, 255);
  for (int i = 0; i < count; ++i) {
    DrawTextFormattedWithFont(entries[i].x + 30, Y - 10, white, Pictures.font, "%s",
                              entries[i].label);
  }
  SetDrawBlend(BlendAdd, ButtonGuide.glow);
  for (int i = 0; i < count; ++i) {
    DrawImageRotated(entries[i].x, Y, 0.16, 0.0, Pictures.icons[entries[i].icon], 1);
  }
  SetDrawBlend(BlendNone, 0);
  SetDrawFilter(0);
}

}  // namespace

void ButtonGuidePrefetch() {
  PrefetchPackImage(kBarFile);
  for (const char* file : kIconFiles) PrefetchPackImage(file);
}

void ButtonGuideLoad() {
  // Releasing first means a second load does not keep the first set's handles.
  ButtonGuideRelease();
  Pictures.bar = LoadPackImage(kBarFile, &Pictures.bar);
  for (int i = 0; i < 6; ++i) Pictures.icons[i] = LoadPackImage(kIconFiles[i], &Pictures.icons[i]);
  Pictures.font = CreateFontToHandle("MS ゴシック", -1, -1, 3);
}

void ButtonGuideRelease() {
  ReleaseImageSlot(&Pictures.bar);
  for (int& icon : Pictures.icons) ReleaseImageSlot(&icon);
  if (Pictures.font != -1) DeleteHandle(Pictures.font);
  Pictures.font = -1;
}

void ButtonGuideReset() { ButtonGuide = {0, -100, 0, 0}; }

void ButtonGuideTick() {
  ButtonGuideState& g = ButtonGuide;
  switch (g.state) {
    case 0:
      // Slide rises by 5, so from -100 the strip is in place after 20 ticks.
      if (g.slide < 0) {
        g.slide += 5;
      } else {
        g.slide = 0;
        ++g.counter;
        g.state = 1;
      }
      break;
    case 1:
      // The rest lasts until the counter passes 180; the glow then climbs by 80 (0, 80, 160, 240,
      // 320, pinned to 255).
      if (g.counter <= 180) {
        ++g.counter;
      } else if (g.glow >= 255) {
        g.glow = 255;
        g.state = 2;
      } else {
        g.glow += 80;
      }
      break;
    case 2:
    case 4:
      // States 2 to 4 make two pulses: fall to 0, rise to 255, fall again, after which the counter
      // restarts at 1 for another rest of 180 ticks.
      if (g.glow <= 0) {
        g.glow = 0;
        if (g.state == 2) {
          g.state = 3;
        } else {
          g.counter = 1;
          g.state = 1;
        }
      } else {
        g.glow -= 80;
      }
      break;
    case 3:
      if (g.glow >= 255) {
        g.glow = 255;
        g.state = 4;
      } else {
        g.glow += 80;
      }
      break;
    default:
      g.state = 0;
      break;
  }
}

void ButtonGuideNext(int y) {
  static const GuideEntry kEntries[] = {{ButtonIconAccel, 90, "次へ"}};
  DrawLayout(y, 210, kEntries, 1);
}

void ButtonGuideNextSwitch(int y) {
  static const GuideEntry kEntries[] = {{ButtonIconAccel, 90, "次へ"},
                                        {ButtonIconSpecial, 230, "総合/車種切り替え"}};
  DrawLayout(y, 490, kEntries, 2);
}

void ButtonGuideSelectDecide(int y) {
  static const GuideEntry kEntries[] = {{ButtonIconSteer, 90, "選択"}, {ButtonIconAccel, 230, "決定"}};
  DrawLayout(y, 360, kEntries, 2);
}

void ButtonGuideSelectDecideBack(int y) {
  static const GuideEntry kEntries[] = {
      {ButtonIconSteer, 90, "選択"}, {ButtonIconAccel, 220, "決定"}, {ButtonIconBrake, 350, "戻る"}};
  DrawLayout(y, 480, kEntries, 3);
}

void ButtonGuideDecideBack(int y) {
  static const GuideEntry kEntries[] = {{ButtonIconAccel, 90, "決定"}, {ButtonIconBrake, 230, "戻る"}};
  DrawLayout(y, 360, kEntries, 2);
}

void ButtonGuideShiftIcon(int x, int y) {
  SetDrawFilter(1);
  DrawImageRotated(x, y, 0.15, 0.0, Pictures.icons[ButtonIconShift], 1);
  SetDrawBlend(BlendAdd, ButtonGuide.glow);
  DrawImageRotated(x, y, 0.16, 0.0, Pictures.icons[ButtonIconShift], 1);
  SetDrawBlend(BlendNone, 0);
  SetDrawFilter(0);
}

void ButtonGuideIcon(int x, int y, double scale, int icon) {
  // An icon outside 0..5 draws nothing; unlike the layouts, the glow pass here uses the same scale
  // as the first.
  if (icon < 0 || icon > 5) return;
  DrawImageRotated(x, y, scale, 0.0, Pictures.icons[icon], 1);
  SetDrawBlend(BlendAdd, ButtonGuide.glow);
  DrawImageRotated(x, y, scale, 0.0, Pictures.icons[icon], 1);
  SetDrawBlend(BlendNone, 0);
}
