// The key configuration, headless: AssignKey by table from a new Profile's
// bindings, the capture of a key, the restore row, what Brake stores, and the
// texts fitting their CP932 fields.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/input_pacing.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/save_file.h"
#include "frontend/entry.h"
#include "frontend/key_config.h"
#include "frontend/main_menu.h"
#include "frontend/option.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/frontend/screen_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Rows in screen order.
enum { RowLeft, RowRight, RowUp, RowDown, RowAccel, RowBrake, RowShiftUp, RowShiftDown, RowView, RowRetire };

class KeyConfigTest : public ScreenTest {
 protected:
  TempDir dir;
  ScopedWorkingDir cwd{dir.path};
  int font = -1;

  void SetUp() override {
    ScreenTest::SetUp();
    ResetSaveFileState();
    font = CreateFontToHandle("MS ゴシック", 16, -1, 3);
    KeyConfigInit();
  }
  // One frame of the panel as the option screen runs it: the save it asked
  // for right after it.
  void Frame(int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    UpdateInput();
    KeyConfigFrame(480, 270, &font);
    BookKeyConfigSave();
    PresentFrame();
  }
  // The bit of an input code.
  static int Code(int code) { return 1 << code; }
  // Waits out the input delay, then presses `bits` once.
  void Settle() {
    for (int i = 0; i < 10; ++i) Frame();
  }
  void PressCodes(int bits) {
    Frame(bits);
    Frame();
  }
  // Moves the cursor down to `row` and starts waiting for a key.
  void StartCapture(int row) {
    Settle();
    while (KeyConfigState.cursor != row) PressCodes(Bit(ActionDown));
    PressCodes(Bit(ActionAccel));
    ASSERT_EQ(KeyConfigState.leave, 1);
    ASSERT_EQ(KeyConfigState.cursor, row);
    Settle();
  }
  std::vector<int> Edit() { return std::vector<int>(KeyConfigState.edit, KeyConfigState.edit + 12); }
};

const std::vector<int> kNewProfileRows = {1, 2, 3, 0, 5, 4, 0, 3, 7, 10, 8, 9};

TEST_F(KeyConfigTest, TheTableStartsFromTheActiveBindingsInScreenOrder) {
  EXPECT_EQ(Edit(), kNewProfileRows);
  EXPECT_EQ(KeyConfigState.leave, 0);
  EXPECT_EQ(KeyConfigState.inputDelay, 200);
}

struct AssignCase {
  const char* what;
  int row, newCode;
  bool result;
  std::vector<int> rows;
};

TEST_F(KeyConfigTest, AssignKeyByTable) {
  const AssignCase cases[] = {
      {"Left <- 5 swaps with Accel", RowLeft, 5, false, {5, 2, 3, 0, 1, 4, 0, 3, 7, 10, 8, 9}},
      {"Accel <- 1 shares with Left", RowAccel, 1, true, kNewProfileRows},
      {"Retire <- 2 shares with Right", RowRetire, 2, true, kNewProfileRows},
      {"Down <- 3 swaps with Up, the first holder", RowDown, 3, false, {1, 2, 0, 3, 5, 4, 0, 3, 7, 10, 8, 9}},
      {"View <- 10 swaps with Retire", RowView, 10, false, {1, 2, 3, 0, 5, 4, 0, 3, 10, 7, 8, 9}},
      {"ShiftUp <- 3 swaps with ShiftDown, not Up", RowShiftUp, 3, false, {1, 2, 3, 0, 5, 4, 3, 0, 7, 10, 8, 9}},
  };
  for (const AssignCase& c : cases) {
    SCOPED_TRACE(c.what);
    KeyConfigInit();
    const int old = KeyConfigState.edit[c.row];
    EXPECT_EQ(AssignKey(c.row, old, c.newCode), c.result);
    if (c.result) KeyConfigState.edit[c.row] = c.newCode;  // what the capture does with true
    std::vector<int> want = c.rows;
    if (c.result) want[c.row] = c.newCode;
    EXPECT_EQ(Edit(), want);
  }
}

TEST_F(KeyConfigTest, CaptureTakesTheNextKeyAfterTheDelay) {
  Settle();
  Frame(Bit(ActionAccel));  // the Accel that starts the wait is not taken
  EXPECT_EQ(KeyConfigState.leave, 1);
  for (int i = 0; i < 9; ++i) Frame(Code(6));  // held through the delay: never a press afterwards
  EXPECT_EQ(KeyConfigState.leave, 1);
  Frame(Code(6));
  EXPECT_EQ(KeyConfigState.leave, 1);
  Frame();
  SoundRequestFlags[SoundSelect] = 0;
  Frame(Code(20));  // a pad-only code: bound, shown as "未対応"
  EXPECT_EQ(KeyConfigState.leave, 0);
  EXPECT_EQ(KeyConfigState.edit[RowLeft], 20);
  EXPECT_EQ(SoundRequestFlags[SoundSelect], 1);
  DescribeKeyCode(KeyConfigState.edit[RowLeft]);
  EXPECT_STREQ(KeyConfigState.keyText, "未対応");
}

TEST_F(KeyConfigTest, TheActionsOwnCodeCancelsAndTwoCodesLeaveTheLast) {
  StartCapture(RowView);
  SoundRequestFlags[SoundCancel] = 0;
  PressCodes(Code(7));  // View's own code
  EXPECT_EQ(KeyConfigState.leave, 0);
  EXPECT_EQ(SoundRequestFlags[SoundCancel], 1);
  EXPECT_EQ(Edit(), kNewProfileRows);

  PressCodes(Bit(ActionAccel));
  Settle();
  PressCodes(Code(6) | Code(11));  // C then W in the same frame: W stays
  EXPECT_EQ(KeyConfigState.edit[RowView], 11);
  EXPECT_EQ(KeyConfigState.leave, 0);
}

TEST_F(KeyConfigTest, RestoreThenBrakeStoresTheShiftsTheOtherWayRound) {
  Settle();
  PressCodes(Bit(ActionUp));  // row 0 -> the restore row
  EXPECT_EQ(KeyConfigState.cursor, 12);
  PressCodes(Bit(ActionAccel));
  EXPECT_EQ(Edit(), (std::vector<int>{1, 2, 3, 0, 5, 4, 3, 0, 7, 10, 8, 9}));
  EXPECT_EQ(Profile.keyBindings[ActionShiftUp], 0);  // nothing stored before Brake
  Settle();
  PressCodes(Bit(ActionBrake));
  EXPECT_EQ(KeyConfigState.leave, -1);
  EXPECT_EQ(Profile.keyBindings[ActionShiftUp], 3);
  EXPECT_EQ(Profile.keyBindings[ActionShiftDown], 0);
  EXPECT_EQ(ActiveKeyBindings[ActionShiftUp], 3);
  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.keyBindings[ActionShiftUp], 3);
  EXPECT_EQ(Profile.keyBindings[ActionShiftDown], 0);
}

// Accel moved to C (code 6) with the save folder refusing the write: the
// binding holds for this run, the failed save is told, and the main menu
// answers to the new Accel at once.
TEST_F(KeyConfigTest, BrakeStoresInStoredOrderAndTheMenuAnswersAtOnceEvenUnsaved) {
  ASSERT_EQ(mkdir((std::string(ProfileFileName) + ".tmp").c_str(), 0755), 0);
  StartCapture(RowAccel);
  PressCodes(Code(6));
  ASSERT_EQ(KeyConfigState.edit[RowAccel], 6);
  StartCapture(RowLeft);  // Left <- X (5): no row holds it any more, so Left takes it
  PressCodes(Code(5));
  PressCodes(Bit(ActionBrake));
  EXPECT_EQ(KeyConfigState.leave, -1);
  const int want[12] = {0, 5, 2, 3, 4, 6, 3, 0, 7, 10, 8, 9};  // by KeyAction
  for (int a = 0; a < 12; ++a) {
    EXPECT_EQ(Profile.keyBindings[a], want[a]) << a;
    EXPECT_EQ(ActiveKeyBindings[a], want[a]) << a;
  }
  EXPECT_FALSE(std::filesystem::exists(ProfileFileName));
  EXPECT_EQ(KitHeadlessMessageLog().size(), 1u);

  KitHeadlessSetDate(2026, 3, 4, 12, 0, 0);
  Profile.loginBonusDate = DateRecord{2026, 3, 4, 9, 0, 0};
  MainMenuInit();
  for (int i = 0; i < 14; ++i) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), 0, 0, 0);
    MainMenuFrame();
  }
  KitHeadlessScriptPad(KitHeadlessFrameIndex(), Code(5), 0, 0);  // X, no longer Accel
  MainMenuFrame();
  EXPECT_EQ(MainMenu.decision, 0);
  KitHeadlessScriptPad(KitHeadlessFrameIndex(), Code(6), 0, 0);
  MainMenuFrame();
  EXPECT_EQ(MainMenu.decision, 1);
  MainMenuEnd();
}

// Every text in its CP932 field: the key rows in 20 bytes with the longest
// key text filled in by the row's field, the key texts in 50, the option
// descriptions and track captions in 80, the greeting in its buffer.
TEST(FrontendTexts, FitTheirFieldsInCp932Bytes) {
  for (int row = 0; row < KeyConfigRowCount; ++row) {
    EXPECT_LT(std::strlen(KeyConfigRowFormats[row]), static_cast<size_t>(KeyRowFormatBytes)) << row;
  }
  for (int code = 0; code < InputCodeCount; ++code) {
    DescribeKeyCode(code);
    EXPECT_GT(std::strlen(KeyConfigState.keyText), 0u) << code;
    EXPECT_LT(std::strlen(KeyConfigState.keyText), static_cast<size_t>(KeyTextBytes)) << code;
  }
  DescribeKeyCode(13);
  EXPECT_STREQ(KeyConfigState.keyText, "SPACE、またはパッドの10ボタン");  // whole, not cut

  // Every item and value: the description lines were copied whole.
  OptionWorkingState& o = OptionWorkingCopy;
  const int tops[12] = {1, 1, 2, 1, 1, 1, 100, 2, 2, 255, 255, 1};
  for (int item = 0; item < 13; ++item) {
    for (int v = 0; v <= (item < 12 ? tops[item] : 0); ++v) {
      o.cursor = item;
      if (item < 12) o.values[item] = v;
      WriteOptionDescription();
      EXPECT_GT(std::strlen(o.line1), 0u) << item << "," << v;
      EXPECT_GT(std::strlen(o.line2), 0u) << item << "," << v;
      EXPECT_LT(std::strlen(o.line1), static_cast<size_t>(OptionLineBytes)) << item << "," << v;
      EXPECT_LT(std::strlen(o.line2), static_cast<size_t>(OptionLineBytes)) << item << "," << v;
    }
  }
  for (int kind = 0; kind < 2; ++kind) {
    for (int track = 1; track <= 3; ++track) {
      const std::string caption = OptionTrackCaption(kind, track);
      EXPECT_TRUE(caption.starts_with("♪")) << caption;
      EXPECT_NE(caption.find(" / "), std::string::npos);
      EXPECT_LT(caption.size(), static_cast<size_t>(OptionLineBytes));
    }
  }
  o.cursor = 0;

  char greeting[EntryGreetingBytes];
  FormatEntryGreeting(greeting, "ハヤテハヤテ");  // 12 bytes, the longest name
  EXPECT_STREQ(greeting, "ようこそハヤテハヤテさん！");
  FormatEntryGreeting(greeting, "ハヤテ");
  EXPECT_STREQ(greeting, "ようこそ      ハヤテさん！");  // right-aligned in 12 bytes
}

}  // namespace
