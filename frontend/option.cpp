/*
 * Runs the option screen. OptionInit copies the Profile's twelve settings into OptionWorkingCopy,
 * clamped to each item's range, and loads the screen's pictures and font. Each OptionFrame draws
 * the shared menu backdrop, then either DrawOptionScreen or the key configuration, then presents.
 * It reports ScreenBack once screenState reaches -1. DrawOptionScreen slides the card, the
 * description and the picture in, and HandleOptionInput reads keys only once slideIn reaches 0;
 * items 0..10 then go back to the Profile in the same frame. kItems, kCaptions, kValueWords and
 * kByValue are all indexed by item number, so an item's position must agree across them.
 */
#include "frontend/option.h"

#include <cstring>

#include "foundation/button_guide.h"
#include "foundation/cp932_text.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/key_config.h"
#include "platform/kit.h"

// The one working state of the screen; OptionInit fills it, and every function in this file reads
// and writes it directly.
OptionWorkingState OptionWorkingCopy;

namespace {

// The cursor position just past the last valued item; Up and Down wrap between 0 and this.
constexpr int kKeyConfigItem = 12;
// The picture index meaning no description picture; DrawOptionScreen skips any index outside
// 0..12, so this draws nothing.
constexpr int kNoPicture = 13;

// The Profile field of each item and the top of its range.
struct OptionItem {
  int ProfileRecord::*field;
  // Values run 0..top: OptionInit clamps to it, and ChangeValue wraps at it or stops at it.
  int top;
};
// The order is the item number, and fullScreen must stay last, because WriteValues(false) leaves
// out only the final entry.
const OptionItem kItems[OptionValueCount] = {
    {&ProfileRecord::headlights, 1}, {&ProfileRecord::retireEnabled, 1}, {&ProfileRecord::drawLevel, 2},
    {&ProfileRecord::bodyEffect, 1}, {&ProfileRecord::raceInfo, 1},      {&ProfileRecord::fpsDisplay, 1},
    {&ProfileRecord::analogDeadZone, 100}, {&ProfileRecord::menuBgm, 2}, {&ProfileRecord::garageBgm, 2},
    {&ProfileRecord::seVolume, 255}, {&ProfileRecord::bgmVolume, 255},   {&ProfileRecord::fullScreen, 1},
};

// Item 12 has an empty caption because DrawCard draws no caption for the key configuration.
const char* const kCaptions[OptionItemCount] = {
    "夜間走行時のヘッドライト", "リタイア機能の使用", "3D描画設定", "車体エフェクト設定",
    "レースインフォメーション設定", "FPS表示設定", "アナログ入力無効範囲の設定", "メニューBGM設定",
    "メニューBGM設定", "ＳＥ,ＢＧＭの設定", "ＳＥ,ＢＧＭの設定", "フルスクリーン設定", "",
};

// The value words of the items that show words (items 0..5 and 11).
const char* const kValueWords[OptionValueCount][3] = {
    {"エコノミー", "リアル", ""},       {"使用しない", "使用する", ""}, {"エコノミー", "ノーマル", "フル"},
    {"ノーマル", "リアル", ""},         {"エコノミー", "ノーマル", ""}, {"表示しない", "表示する", ""},
    {"", "", ""},                       {"", "", ""},                   {"", "", ""},
    {"", "", ""},                       {"", "", ""},                   {"ウインドウ", "フルスクリーン", ""},
};

struct Description {
  const char* line1;
  const char* line2;  // null: the caption of the item's track
  int picture;        // 0..12, 13 none
};

// Items 0..5 and 11 by value; the others have one description.
const Description kByValue[OptionValueCount][3] = {
    {{"夜間走行時のヘッドライトの光の処理を止めます。", "描画負荷が大きく軽減されます。", 0},
     {"夜間走行時のヘッドライトの光の処理を行います。（デフォルト）", "描画負荷が非常に高くなります。", 1}},
    {{"レース中のリタイア機能を停止します。（デフォルト）", "この場合、走りきるまでレースを終える事が出来ません。", 2},
     {"レース中にリタイアボタンを押すとレースを途中で終了します。", "通信対戦モードではこの機能は適用されません。", 3}},
    {{"３Ｄ空間の描画設定を行います。（エコノミー）", "近くの景色しか画面に映らなくなりますが、描画負荷が軽減されます。", 4},
     {"３Ｄ空間の描画設定を行います。（ノーマル）", "遠くの景色まで描画します。", 5},
     {"３Ｄ空間の描画設定を行います。（フル）（デフォルト）", "ノーマルの設定に加え、エフェクトの描画も行います。", 6}},
    {{"車体の光沢エフェクトを無効にします。", "描画負荷が大きく軽減されます。", 10},
     {"車体の光沢エフェクトを有効にします。（デフォルト）", "描画負荷が非常に高くなります。", 11}},
    {{"コースマップの表示を止めます。", "処理負荷が軽減されます。", 7},
     {"コースマップの表示を行います。（デフォルト）", "　", 8}},
    {{"レース中のFPSの表示を止めます。", "　", 9},
     {"レース中にFPSの表示を行います。（デフォルト）", "表示される数値が60.0未満の場合、動作速度が低下しています。", 9}},
    {{"ハンドル操作の入力無効範囲を設定します。(デフォルト:35%)", "ここで設定した割合以下のアナログ入力は無効になります。", 12}},
    {{"メニューBGMの変更を行います。", nullptr, kNoPicture}},
    {{"ガレージBGMの変更を行います。", nullptr, kNoPicture}},
    {{"ＳＥ（効果音）の音量調節を行います。", "255で最大音量、0にすると効果音が鳴らなくなります。", kNoPicture}},
    {{"ＢＧＭ（音楽）の音量調節を行います。", "255で最大音量、0にすると音楽が鳴らなくなります。", kNoPicture}},
    {{"ウインドウモードでゲームを起動します。", "設定を適用するには、設定を変更後、ゲームを起動し直してください。", kNoPicture},
     {"フルスクリーンモードでゲームを起動します。", "設定を適用するには、設定を変更後、ゲームを起動し直してください。", kNoPicture}},
};
// Used when the cursor is 12, or on any cursor outside the valued items.
const Description kKeyConfigDescription = {"パッド設定画面へ移動します。", "操作方法の変更等はこちらで行います。",
                                           kNoPicture};

// The captions of the menu and garage tracks 1..3.
const char* const kTrackCaptions[2][3] = {
    {"♪メニューBGM01 / MVK Sound Team", "♪メニューBGM02 / MVK Sound Team", "♪unknown attacker / Kazamidori"},
    {"♪ガレージBGM01 / MVK Sound Team", "♪ガレージBGM02 / Hoshikuzu Drive", "♪風花の街 / Kazamidori"},
};

// Indexed by Description::picture, so this order fixes what each picture number in kByValue shows.
const char* const kPicturePaths[OptionPictureCount] = {
    "GameData\\Graph\\Menu\\Option\\Light1.png",     "GameData\\Graph\\Menu\\Option\\Light2.png",
    "GameData\\Graph\\Menu\\Option\\Retire1.png",    "GameData\\Graph\\Menu\\Option\\Retire2.png",
    "GameData\\Graph\\Menu\\Option\\DrawLevel1.png", "GameData\\Graph\\Menu\\Option\\DrawLevel2.png",
    "GameData\\Graph\\Menu\\Option\\DrawLevel3.png", "GameData\\Graph\\Menu\\Option\\Info1.png",
    "GameData\\Graph\\Menu\\Option\\Info2.png",      "GameData\\Graph\\Menu\\Option\\DrawFPS.png",
    "GameData\\Graph\\Menu\\Option\\Cube1.png",      "GameData\\Graph\\Menu\\Option\\Cube2.png",
    "GameData\\Graph\\Menu\\Option\\PadDeadZone.png",
};

// Pairs a member slot with its file, so init and end can load and release the single pictures with
// one loop each.
struct SinglePicture {
  int OptionWorkingState::*slot;
  const char* path;
};
const SinglePicture kSinglePictures[] = {
    {&OptionWorkingState::descBack, "GameData\\Graph\\Menu\\Option\\00FontBack.png"},
    {&OptionWorkingState::arrows, "GameData\\Graph\\Menu\\typebox2-2.png"},
    {&OptionWorkingState::barBase, "GameData\\Graph\\Menu\\RankBarBase.png"},
    {&OptionWorkingState::bar, "GameData\\Graph\\Menu\\RankBar.png"},
    {&OptionWorkingState::lightning, "GameData\\Graph\\Race\\Lightning3.png"},
    {&OptionWorkingState::menuLogo, "GameData\\Graph\\Race\\ResultLogo\\MenuLogo.png"},
    {&OptionWorkingState::menuBack, "GameData\\Graph\\Menu\\MenuBack.png"},
};

// The rotation in radians that turns the arrow picture upside down for the lower arrow.
constexpr double kPi = 3.141592653589793;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Items whose value moves by one per frame while Left or Right is held.
bool Counts(int item) { return item == 6 || item == 9 || item == 10; }

// A c of 0 gives pure red and 255 gives white; valueColours feed this, so the current choice is
// red and the rest are white.
int Red(int c) { return MakeScreenColor(255, c, c); }

// Items 0..10 reach the Profile every frame; full screen only on the way out.
void WriteValues(bool withFullScreen) {
  OptionWorkingState& o = OptionWorkingCopy;
  // With false, the loop stops before index 11 (full screen), so only Leave writes it.
  const int last = withFullScreen ? OptionValueCount : OptionValueCount - 1;
  for (int item = 0; item < last; ++item) Profile.*kItems[item].field = o.values[item];
}

// Rebuilds the text for the current cursor and value, then fades and slides it in again from 200.
void RestartDescription() {
  WriteOptionDescription();
  OptionWorkingCopy.descAlpha = 0;
  OptionWorkingCopy.descSlide = 200;
}

void RestartCard() {
  OptionWorkingCopy.cardAlpha = 0;
  OptionWorkingCopy.cardSlide = 200;
}

// Every way out: the values written whole and both files saved as a pair.
void Leave(int state) {
  OptionWorkingState& o = OptionWorkingCopy;
  // Full screen is written together with the rest before the save, so a mode change reaches the
  // saved files.
  WriteValues(true);
  o.screenState = state;
  // The cursor goes back to item 0, and the restarts below rebuild the description for item 0.
  o.cursor = 0;
  RestartDescription();
  RestartCard();
  SaveProfileAndSystemRecord();  // a failure is logged and shown by the save
}

void Text(int x, int y, int colour, const char* format, int value) {
  DrawTextFormattedWithFont(x, y, colour, OptionWorkingCopy.font, format, value);
}

void Word(int x, int y, int colour, const char* word) {
  DrawTextFormattedWithFont(x, y, colour, OptionWorkingCopy.font, "%s", word);
}

// A bar 20 pixels high at card offset dy: the base from -370 to -112, the bar
// from -364 to -361 + length (its right edge truncated to an integer).
void DrawBar(int cx, int cy, int dy, double length) {
  OptionWorkingState& o = OptionWorkingCopy;
  // The base always spans 258 pixels, whatever the length.
  DrawImageStretched(cx - 370, cy + dy, cx - 112, cy + dy + 20, o.barBase, 1);
  // Example: cx 640 and length 127.5 (dead zone 50 × 2.55) give a right edge of 406.5, which is
  // drawn at 406.
  DrawImageStretched(cx - 364, cy + dy, static_cast<int>(cx - 361 + length), cy + dy + 20, o.bar, 1);
}

void DrawCard() {
  OptionWorkingState& o = OptionWorkingCopy;
  // cardSlide shifts the whole card to the right, from 200 pixels down to 0, while it slides in.
  const int cx = o.width / 2 + o.cardSlide;
  const int cy = o.height / 2;
  const int white = MakeScreenColor(255, 255, 255);
  const int item = o.cursor;
  if (item < 0 || item >= OptionItemCount) return;
  if (item != kKeyConfigItem) Word(cx - 420, cy + 100, white, kCaptions[item]);
  switch (item) {
    case 2:
      // The draw level is the only item with three value words, spaced 150 pixels apart; only the
      // current value is red.
      for (int v = 0; v < 3; ++v) Word(cx - 380 + 150 * v, cy + 130, Red(o.valueColours[v]), kValueWords[2][v]);
      break;
    case 6:
      // The dead zone runs 0..100 and is scaled by 2.55 to the 0..255 bar length that the volumes
      // use directly.
      DrawBar(cx, cy, 130, o.values[6] * 2.55);
      Text(cx - 270, cy + 130, Red(0), "%3d％", o.values[6]);
      break;
    case 7:
    case 8:
      // Items 7 and 8 share one card: both tracks are listed, numbered from 1, and the row of the
      // item under the cursor is red.
      Text(cx - 300, cy + 120, Red(o.valueColours[0]), "メニューBGM%02d", o.values[7] + 1);
      Text(cx - 300, cy + 140, Red(o.valueColours[1]), "ガレージBGM%02d", o.values[8] + 1);
      break;
    case 9:
    case 10:
      // Items 9 and 10 share one card in the same way, with one bar each.
      DrawBar(cx, cy, 120, o.values[9]);
      DrawBar(cx, cy, 140, o.values[10]);
      Text(cx - 290, cy + 120, Red(o.valueColours[0]), "SE  %d", o.values[9]);
      Text(cx - 290, cy + 140, Red(o.valueColours[1]), "BGM %d", o.values[10]);
      break;
    case kKeyConfigItem:
      Word(cx - 290, cy + 120, Red(0), "パッド設定へ");
      break;
    default:  // two value words
      // Items 0, 1, 3, 4, 5 and 11 land here, each with two value words.
      Word(cx - 370, cy + 130, Red(o.valueColours[0]), kValueWords[item][0]);
      Word(cx - 220, cy + 130, Red(o.valueColours[1]), kValueWords[item][1]);
      break;
  }
}

void DrawArrows() {
  OptionWorkingState& o = OptionWorkingCopy;
  // The arrows move with slideIn, and arrowSway pushes them apart vertically.
  const int x = o.width / 2 + o.slideIn - 240;
  const int upY = o.height / 2 - o.anim.arrowSway + 70;
  const int downY = o.height / 2 + o.anim.arrowSway + 190;
  DrawImageRotated(x, upY, 0.5, 0.0, o.arrows, 1);
  DrawImageRotated(x, downY, 0.5, kPi, o.arrows, 1);
  // A second, additive copy at the animated scale and alpha draws the glow over the plain arrows.
  SetDrawBlend(BlendAdd, o.anim.arrowAlpha);
  DrawImageRotated(x, upY, o.anim.arrowScale, 0.0, o.arrows, 1);
  DrawImageRotated(x, downY, o.anim.arrowScale, kPi, o.arrows, 1);
  SetDrawBlend(BlendNone, 255);
}

// Left/Right on the item under the cursor: a press steps with wrap-around, a
// hold (items 6, 9, 10) counts by one per frame and stops at the ends.
void ChangeValue() {
  OptionWorkingState& o = OptionWorkingCopy;
  const int item = o.cursor;
  // Cursor 12, the key configuration, has no value to change.
  if (item < 0 || item >= OptionValueCount) return;
  int& value = o.values[item];
  const int top = kItems[item].top;
  auto changed = [&] {
    RequestMenuSound(SoundSelect);
    // The counting items keep their description because it does not depend on the value; items 7
    // and 8 rebuild theirs because line2 names the chosen track.
    if (!Counts(item)) RestartDescription();
  };
  if (ActionPressed(ActionLeft)) {
    // Example: the draw level (top 2) at 0 steps left to 2.
    value = value <= 0 ? top : value - 1;
    changed();
  }
  if (ActionPressed(ActionRight)) {
    value = value >= top ? 0 : value + 1;
    changed();
  }
  if (!Counts(item)) return;
  // Once a hold count reaches 10, the value moves by one per frame with no wrap. A press still
  // wraps, so pressing Left at 0 jumps to the top.
  if (ActionHold(ActionLeft) >= 10 && value > 0) {
    value -= 1;
    RequestMenuSound(SoundSelect);
  }
  if (ActionHold(ActionRight) >= 10 && value < top) {
    value += 1;
    RequestMenuSound(SoundSelect);
  }
}

}  // namespace

const char* OptionTrackCaption(int kind, int track) {
  if (kind < 0 || kind > 1 || track < 1 || track > 3) return "";
  return kTrackCaptions[kind][track - 1];
}

void OptionInit() {
  OptionWorkingState& o = OptionWorkingCopy;
  o.width = Profile.screenWidth;
  o.height = Profile.screenHeight;
  for (int item = 0; item < OptionValueCount; ++item)
    o.values[item] = Clamp(Profile.*kItems[item].field, 0, kItems[item].top);
  o.screenState = 0;
  o.cursor = 0;
  o.pictureIndex = 0;
  // The slides drop by 20 per frame in DrawOptionScreen and reach 0 in its tenth frame, the first
  // frame in which keys act.
  o.slideIn = 200;
  o.descAlpha = 0;
  o.descSlide = 200;
  // Must follow the cursor and values set above, since the description depends on both.
  WriteOptionDescription();
  o.cardAlpha = 0;
  o.cardSlide = 200;
  ResetBarMenuAnim(o.anim);

  // The pictures decode in the background: the first frame waits only for
  // those it draws (one description picture of the thirteen).
  SetAsyncLoading(1);
  for (int i = 0; i < OptionPictureCount; ++i) {
    o.pictures[i] = -1;
    o.pictures[i] = LoadPackImage(kPicturePaths[i], &o.pictures[i]);
  }
  for (const SinglePicture& p : kSinglePictures) {
    o.*p.slot = -1;
    o.*p.slot = LoadPackImage(p.path, &(o.*p.slot));
  }
  SetAsyncLoading(0);
  o.font = CreateFontToHandle("MS ゴシック", 16, -1, 3, -1, -1, 0, -1);
  // DrawTipLine draws the ticker with this same handle, which is why OptionEnd resets TipLineFont
  // when it deletes the font.
  TipLineFont = o.font;
}

ScreenOutcome OptionFrame() {
  OptionWorkingState& o = OptionWorkingCopy;
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  UpdateInput();
  DrawMenuBackdrop(o.width, o.height, 0, 5);
  DrawTipLine(o.width, o.height);
  DrawModeIllust(o.width, o.height, 5, 0);
  if (o.screenState == 0) {
    DrawOptionScreen();
  } else if (o.screenState == 1) {
    KeyConfigFrame(o.width / 2, o.height / 2, &o.font);
    BookKeyConfigSave();
    // The end of the key configuration also leaves the option screen instead of returning to the
    // list; Leave(1) has already saved the values.
    if (KeyConfigState.leave == -1) o.screenState = -1;
  }
  DrawHeaderBar(5, o.width, o.height, o.slideIn);
  PulseTextBoxTint();
  MenuSoundPlayer(MenuMusicMenu);
  PresentFrame();
  // OptionEnd runs after PresentFrame, so the last frame is drawn with the pictures still loaded;
  // -2 then makes this call and any later one report ScreenBack.
  if (o.screenState == -1) {
    OptionEnd();
    o.screenState = -2;
  }
  return o.screenState == -2 ? ScreenBack : ScreenRunning;
}

void OptionEnd() {
  OptionWorkingState& o = OptionWorkingCopy;
  for (int& picture : o.pictures) ReleaseImageSlot(&picture);
  for (const SinglePicture& p : kSinglePictures) ReleaseImageSlot(&(o.*p.slot));
  if (o.font != -1) {
    DeleteHandle(o.font);
    if (TipLineFont == o.font) TipLineFont = -1;  // the ticker drew with this font
  }
  o.font = -1;
}

void TickOptionEffects() { TickBarMenuAnim(OptionWorkingCopy.anim); }

void SetOptionValueColours() {
  OptionWorkingState& o = OptionWorkingCopy;
  const int item = o.cursor;
  for (int v = 0; v < 3; ++v) {
    // On the shared cards, the red row is the item under the cursor, not its value. For example,
    // cursor 8 gives {255, 0, 255}, so the garage line is red.
    if (item == 7 || item == 8) {
      o.valueColours[v] = v == item - 7 ? 0 : 255;
    } else if (item == 9 || item == 10) {
      o.valueColours[v] = v == item - 9 ? 0 : 255;
    } else if (item >= 0 && item < OptionValueCount) {
      // Example: headlights at 1 give {255, 0, 255}, which colours the second word red.
      o.valueColours[v] = v == o.values[item] ? 0 : 255;
    } else {
      o.valueColours[v] = 255;
    }
  }
}

void WriteOptionDescription() {
  OptionWorkingState& o = OptionWorkingCopy;
  const int item = o.cursor;
  const Description* d = &kKeyConfigDescription;
  const char* line2 = nullptr;
  if (item >= 0 && item < OptionValueCount) {
    // Items with only one description leave their second entry zero-filled, so a null line1 there
    // marks them, and they always use entry 0.
    const bool byValue = kByValue[item][1].line1 != nullptr;
    d = &kByValue[item][byValue ? Clamp(o.values[item], 0, kItems[item].top) : 0];
    // For the music items, the second line is the chosen track's caption; values 0..2 name tracks
    // 1..3.
    if (item == 7 || item == 8) line2 = OptionTrackCaption(item - 7, o.values[item] + 1);
  }
  o.pictureIndex = d->picture;
  CopyCp932Text(o.line1, OptionLineBytes, d->line1, OptionLineBytes);
  CopyCp932Text(o.line2, OptionLineBytes, line2 ? line2 : d->line2, OptionLineBytes);
}

void DrawOptionDescription() {
  OptionWorkingState& o = OptionWorkingCopy;
  const int white = MakeScreenColor(255, 255, 255);
  // The backing's right edge is 1040 - 4 × descSlide: 240 (zero width) at slide 200, growing to
  // 1040 when the slide reaches 0.
  DrawImageStretched(240, o.height / 2 + 10, 1040 - 4 * o.descSlide, o.height / 2 + 90, o.descBack, 1);
  SetDrawBlend(BlendAlpha, o.descAlpha);
  Word(350 + o.descSlide, o.height / 2 + 30, white, o.line1);
  Word(350 + o.descSlide, o.height / 2 + 50, white, o.line2);
  SetDrawBlend(BlendNone, 255);
  // Both fades rise by 20 per frame and reach 255 on the thirteenth frame after a restart;
  // cardAlpha advances here, not in DrawCard.
  o.descAlpha = o.descAlpha + 20 > 255 ? 255 : o.descAlpha + 20;
  o.cardAlpha = o.cardAlpha + 20 > 255 ? 255 : o.cardAlpha + 20;
}

void DrawOptionScreen() {
  OptionWorkingState& o = OptionWorkingCopy;
  const int w = o.width;
  const int h = o.height;
  // Colours and animation update before drawing, so this frame already shows the current values.
  SetOptionValueColours();
  TickOptionEffects();
  for (int* slide : {&o.slideIn, &o.descSlide, &o.cardSlide}) {
    if (*slide > 0) *slide -= 20;
  }

  // pictureIndex 13 (none) falls outside this range, so nothing is drawn.
  if (o.pictureIndex >= 0 && o.pictureIndex < OptionPictureCount)
    DrawImageRotated(w - 312 + o.slideIn, 226, 0.65, 0.0, o.pictures[o.pictureIndex], 0);

  o.anim.slide = -o.slideIn;
  DrawBarMenuHead(o.anim, BarMenuPictures{o.lightning, o.menuBack, -1, -1}, h, o.menuLogo, 100, 0.7);

  ButtonGuideSelectDecideBack(h - 30);
  ButtonGuideTick();
  DrawTextBox(w / 2 - 440, h / 2 + 80 + o.slideIn, w / 2, h / 2 + 180 - o.slideIn);
  // Shows the 1-based position among all 13 entries.
  DrawTextFormattedWithFont(50 - o.slideIn, h - 210, MakeScreenColor(255, 255, 255), o.font, "%d/%d",
                            o.cursor + 1, OptionItemCount);

  SetDrawBlend(BlendAlpha, o.cardAlpha);
  DrawCard();
  SetDrawBlend(BlendNone, 255);
  DrawOptionDescription();
  DrawArrows();

  if (o.slideIn > 0) return;  // no key acts until the slide-in is over
  HandleOptionInput();
  // Skipped once HandleOptionInput has left the screen, since Leave has already written every
  // value, full screen included.
  if (o.screenState == 0) WriteValues(false);  // heard at once through MenuSoundPlayer
}

void HandleOptionInput() {
  OptionWorkingState& o = OptionWorkingCopy;
  ChangeValue();

  if (ActionPressed(ActionUp)) {
    // Up from 0 wraps to 12, and Down from 12 wraps to 0.
    o.cursor = o.cursor <= 0 ? kKeyConfigItem : o.cursor - 1;
    RequestMenuSound(SoundSelect);
    RestartDescription();
    // 7 and 8 share a card, as do 9 and 10, so moving within a pair keeps the card still; only
    // moving onto another card restarts it.
    if (o.cursor != 7 && o.cursor != 9) RestartCard();
  }
  if (ActionPressed(ActionDown)) {
    o.cursor = o.cursor >= kKeyConfigItem ? 0 : o.cursor + 1;
    RequestMenuSound(SoundSelect);
    RestartDescription();
    if (o.cursor != 8 && o.cursor != 10) RestartCard();
  }
  // Accel on 12 opens the key configuration through Leave(1); on any valued item it leaves the
  // screen.
  if (ActionPressed(ActionAccel)) {
    if (o.cursor == kKeyConfigItem) {
      KeyConfigInit();
      Leave(1);
    } else {
      Leave(-1);
    }
    RequestMenuSound(SoundOk);
  }
  // If Accel and Brake are pressed in the same frame, this runs last, so screenState ends at -1.
  if (ActionPressed(ActionBrake)) {
    Leave(-1);
    RequestMenuSound(SoundCancel);
  }
}
