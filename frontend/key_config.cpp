/*
 * Runs the key-binding panel over a working copy of the bindings in `edit`, which KeyConfigInit
 * fills from ActiveKeyBindings and only Brake copies into the Profile. While `leave` is 0 the list
 * takes Up, Down, Accel and Brake. Accel on an action row sets `leave` to 1, so CaptureKey also
 * runs, binds the next key and returns `leave` to 0. Each Accel sets `inputDelay` to 200, and the
 * list lowers it by 20 a frame, so input resumes after 10 frames.
 */
#include "frontend/key_config.h"

#include <cstring>

#include "foundation/button_guide.h"
#include "foundation/cp932_text.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "platform/kit.h"

KeyConfigRecord KeyConfigState;

// Maps each screen row to its KeyAction index; KeyConfigInit reads through it and Brake writes
// back through it.
const int KeyConfigRowAction[KeyConfigRowCount] = {
    ActionLeft,    ActionRight,     ActionUp,   ActionDown,   ActionAccel, ActionBrake,
    ActionShiftUp, ActionShiftDown, ActionView, ActionRetire, ActionLight, ActionSpecial,
};

const int KeyConfigRestoredCodes[KeyConfigRowCount] = {1, 2, 3, 0, 5, 4, 3, 0, 7, 10, 8, 9};

const char* const KeyConfigRowFormats[KeyConfigRowCount] = {
    "左　　　　　　：%s", "右　　　　　　：%s", "上　　　　　　：%s", "下　　　　　　：%s",
    "アクセル　　　：%s", "ブレーキ　　　：%s", "シフトアップ　：%s", "シフトダウン　：%s",
    "視点切り替え　：%s", "リタイア　　　：%s", "ライト　　　　：%s", "スペシャル　　：%s",
};

namespace {

// The index one past the last action row is the restore row, so Up from row 0 wraps to it and Down
// from it wraps to row 0.
constexpr int kRestoreRow = KeyConfigRowCount;

// Texts for input codes 0..13 in code order; DescribeKeyCode gives any other code the unsupported
// text.
const char* const kKeyTexts[14] = {
    "↓キー、またはパッドの↓ボタン", "←キー、またはパッドの←ボタン", "→キー、またはパッドの→ボタン",
    "↑キー、またはパッドの↑ボタン", "Ｚキー、またはパッドの1ボタン",  "Ｘキー、またはパッドの2ボタン",
    "Ｃキー、またはパッドの3ボタン",  "Ａキー、またはパッドの4ボタン",  "Ｓキー、またはパッドの5ボタン",
    "Ｄキー、またはパッドの6ボタン",  "Ｑキー、またはパッドの7ボタン",  "Ｗキー、またはパッドの8ボタン",
    "ＥＳＣ、またはパッドの9ボタン",  "SPACE、またはパッドの10ボタン",
};

// 255 gives white and 0 gives red, since only green and blue follow `c`.
int Colour(int c) { return MakeScreenColor(255, c, c); }

void DrawCentredLine(int x, int y, int colour, int font, const char* text) {
  const int width = MeasureTextWidth(text, static_cast<int>(std::strlen(text)), font);
  DrawTextFormattedWithFont(x - width / 2 - 10, y, colour, font, "%s", text);
}

}  // namespace

void KeyConfigInit() {
  KeyConfigRecord& k = KeyConfigState;
  for (int row = 0; row < KeyConfigRowCount; ++row) k.edit[row] = ActiveKeyBindings[KeyConfigRowAction[row]];
  k.leave = 0;
  k.inputDelay = 200;
  k.saveDue = 0;
  for (int& c : k.rowColours) c = 255;
  k.cursor = 0;
}

void DescribeKeyCode(int code) {
  const char* text = code >= 0 && code < 14 ? kKeyTexts[code] : "未対応";
  CopyCp932Text(KeyConfigState.keyText, KeyTextBytes, text, KeyTextBytes);
}

bool AssignKey(int row, int oldCode, int newCode) {
  if (row < 0 || row >= KeyConfigRowCount) return false;
  int* edit = KeyConfigState.edit;
  // Rows 4..11 search only rows 4..11, so a code held by a direction row (0..3) is not found for
  // them; such a row is then bound to the code too, without a swap.
  const int first = row >= 4 ? 4 : 0;
  for (int other = first; other < KeyConfigRowCount; ++other) {
    if (edit[other] != newCode) continue;
    edit[other] = oldCode;
    edit[row] = newCode;
    return false;
  }
  return true;
}

void UpdateKeyConfigList(int x, int y, const int* font) {
  KeyConfigRecord& k = KeyConfigState;
  DrawTextBox(x - 290, y - 190, x + 290, y + 190);
  // Counted down here, so the wait also runs out while CaptureKey is waiting for a key.
  if (k.inputDelay > 0) k.inputDelay -= 20;

  for (int row = 0; row < KeyConfigRowCount; ++row) {
    DescribeKeyCode(k.edit[row]);
    DrawTextFormattedWithFont(x - 220, y - 170 + 20 * row, Colour(k.rowColours[row]), *font,
                              KeyConfigRowFormats[row], k.keyText);
  }
  if (k.leave == 0) {
    DrawTextFormattedWithFont(x - 100, y + 70, Colour(k.cursor == kRestoreRow ? 0 : 255), *font, "%s",
                              "デフォルト設定に戻す");
  }
  // The rows above were drawn with last frame's colours.
  for (int row = 0; row < KeyConfigRowCount; ++row) k.rowColours[row] = row == k.cursor ? 0 : 255;
  ButtonGuideSelectDecideBack(Profile.screenHeight - 30);
  ButtonGuideTick();

  // While a key is awaited (1) or the panel is leaving (-1), the list only draws.
  if (k.inputDelay > 0 || k.leave != 0) return;
  if (ActionPressed(ActionUp)) {
    k.cursor = k.cursor == 0 ? kRestoreRow : k.cursor - 1;
    RequestMenuSound(SoundSelect);
  }
  if (ActionPressed(ActionDown)) {
    k.cursor = k.cursor == kRestoreRow ? 0 : k.cursor + 1;
    RequestMenuSound(SoundSelect);
  }
  if (ActionPressed(ActionAccel)) {
    k.inputDelay = 200;
    RequestMenuSound(SoundSelect);
    if (k.cursor == kRestoreRow) {
      std::memcpy(k.edit, KeyConfigRestoredCodes, sizeof k.edit);
    } else {
      k.leave = 1;
    }
  }
  if (ActionPressed(ActionBrake)) {
    // Brake stores the whole table wherever the cursor stands, including a restore that was never
    // otherwise confirmed.
    for (int row = 0; row < KeyConfigRowCount; ++row) Profile.keyBindings[KeyConfigRowAction[row]] = k.edit[row];
    k.leave = -1;
    k.saveDue = 1;
    RequestMenuSound(SoundCancel);
  }
}

void CaptureKey(int x, int y, const int* font) {
  KeyConfigRecord& k = KeyConfigState;
  DrawCentredLine(x, y + 100, MakeScreenColor(255, 255, 0), *font, "設定したいキーを入力してください。");
  if (k.inputDelay > 0) return;  // the Accel that started the wait is not taken
  // A cursor on the restore row cannot take a key; it just drops back to browsing.
  if (k.cursor < 0 || k.cursor >= KeyConfigRowCount) {
    k.leave = 0;
    return;
  }
  for (int code = 0; code < InputCodeCount; ++code) {
    // Only codes whose hold value is exactly 1 count; the loop does not stop at the first one, so
    // several such codes in one frame are each applied in turn.
    if (Input.hold[code] != 1) continue;
    int& own = k.edit[k.cursor];
    if (code == own) {
      RequestMenuSound(SoundCancel);
    } else {
      if (AssignKey(k.cursor, own, code)) own = code;
      RequestMenuSound(SoundSelect);
    }
    k.leave = 0;
  }
}

// The save refreshes ActiveKeyBindings whatever the write gave.
void BookKeyConfigSave() { SaveProfileIfDue(KeyConfigState.saveDue); }

void KeyConfigFrame(int x, int y, const int* font) {
  UpdateKeyConfigList(x, y, font);
  // Tested after the list's update, so the Accel that sets `leave` to 1 reaches CaptureKey in the
  // same frame, where the new 200 delay holds it off.
  if (KeyConfigState.leave == 1) CaptureKey(x, y, font);
  // Tested again after CaptureKey, so the hint returns in the frame a key is bound.
  if (KeyConfigState.leave == 0) {
    DrawCentredLine(x, y + 120, MakeScreenColor(255, 255, 255), *font,
                    "設定はメニュー画面へ戻ってから適用されます。");
  }
}
