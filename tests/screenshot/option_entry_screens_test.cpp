// The first start's name entry and greeting, the option screen's dead-zone
// card and the key configuration list drawn by the real renderer in a window
// under Xvfb, from a small pack of the test's own: the game font, the text
// box and the two bar pictures in plain colours (the rest is missing and
// draws nothing). The shots are written to the build folder (screenshots/)
// for a person to look at. And the name entry opened with Enter held on the
// window's keyboard.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/entry.h"
#include "frontend/key_config.h"
#include "frontend/option.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/kit.h"
#include "platform/text_input.h"
#include "tests/screenshot/screen_helpers.h"
#include "tests/screenshot/shot.h"
#include "tests/screenshot/x_keyboard.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

namespace option_entry_screens_test {

constexpr int kW = 960, kH = 540;
using mvkr_test::kFontFile;

// `frame` is a screen's Frame (what it reports is not needed here).
template <class FrameFunction>
void RunFrames(FrameFunction frame, int frames) {
  for (int i = 0; i < frames; ++i) {
    PumpMessages();
    frame();
  }
}

// Pixels of the rectangle that are mostly red: the bar and the red texts.
int Reds(const Shot& s, int x0, int y0, int x1, int y1) {
  return s.Count(x0, y0, x1, y1, [](const unsigned char* p) { return p[0] > 180 && p[1] < 90 && p[2] < 90; });
}

// The kit in a window with the pack of the working folder: the game font,
// the text box and the two bar pictures; the menu backdrop loaded.
void StartWindowWithMenuPack() {
  WriteTestPack(".", "0001.mvkr",
                {{"msgothic.ttc", ReadWholeFile(kFontFile)},
                 {"Mask.png", SolidPng(16, 16, 0x3050A0FFu)},
                 {"RankBarBase.png", SolidPng(64, 8, 0x505050FFu)},
                 {"RankBar.png", SolidPng(64, 8, 0xF02020FFu)}});
  KitSetHeadless(false);
  OpenPacks();
  DefaultProfile();
  ChangeWindowMode(1);
  ASSERT_EQ(SetScreenMode(kW, kH, 16, 60), 0);
  ASSERT_EQ(StartupKit(), 0) << "no display";
  ASSERT_EQ(InstallGameFont(), 0);
  LoadMenuBackdrop(0);
}

TEST(OptionEntryScreens, NameEntryGreetingDeadZoneCardAndKeyList) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  ASSERT_NO_FATAL_FAILURE(StartWindowWithMenuPack());

  // The name entry with a typed name, as the platform's text events bring it.
  EntryInit();
  Entry.newPlayerStep = 1;
  RunFrames(EntryFrame, 16);
  ASSERT_EQ(Entry.newPlayerStep, 2);
  const Shot empty = GrabScreenshot(kW, kH, "entry_name_empty");
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  std::strcpy(typed.text.text, reinterpret_cast<const char*>(u8"ハヤテ"));
  ASSERT_EQ(SDL_PushEvent(&typed), 1);
  RunFrames(EntryFrame, 2);
  const Shot name = GrabScreenshot(kW, kH, "entry_name");
  auto white = [](const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
  const int field = name.Count(kW / 2 - 60, kH / 2, kW / 2 + 60, kH / 2 + 20, white);
  EXPECT_GT(field, empty.Count(kW / 2 - 60, kH / 2, kW / 2 + 60, kH / 2 + 20, white) + 40);  // three glyphs
  EXPECT_GT(name.Count(kW / 2 - 60, kH / 2 - 40, kW / 2 + 40, kH / 2 - 22, [](const unsigned char* p) {
    return p[0] > 200 && p[1] > 110 && p[1] < 190;
  }), 20);  // "Enterで決定" in pink
  char typedName[PlayerNameBytes] = {};
  ASSERT_EQ(CopyTextInput(Entry.textInput, typedName), 0);
  EXPECT_STREQ(typedName, "ハヤテ");

  // The greeting: "ようこそ", the name right-aligned in 12 bytes, "さん！".
  DeleteTextInput(Entry.textInput);
  Entry.textInput = -1;
  std::memcpy(Entry.name, typedName, sizeof typedName);
  Entry.newPlayerStep = 4;
  Entry.boxCounter = 280;
  RunFrames(EntryFrame, 16);
  const Shot greeting = GrabScreenshot(kW, kH, "entry_greeting");
  // The six padding bytes leave a gap of six half widths after "ようこそ".
  const int x0 = kW / 2 - 130;
  EXPECT_GT(greeting.Count(x0, kH / 2 - 20, x0 + 64, kH / 2 - 4, white), 40);   // ようこそ
  EXPECT_EQ(greeting.Count(x0 + 66, kH / 2 - 20, x0 + 110, kH / 2 - 4, white), 0);  // the padding
  EXPECT_GT(greeting.Count(x0 + 112, kH / 2 - 20, x0 + 208, kH / 2 - 4, white), 40);  // ハヤテさん！
  DeleteHandle(Entry.font);
  ReleaseImageSlot(&Entry.takeOverPicture);
  Entry = EntryState{};

  // The dead-zone card at 35: the bar's red ends at -361 + 89 of the card's x.
  Profile.analogDeadZone = 35;
  OptionInit();
  OptionWorkingCopy.cursor = 6;
  WriteOptionDescription();
  RunFrames(OptionFrame, 20);
  const Shot card = GrabScreenshot(kW, kH, "option_dead_zone");
  const int cx = kW / 2, cy = kH / 2;
  EXPECT_GT(Reds(card, cx - 362, cy + 132, cx - 275, cy + 148), 80 * 14);  // the bar up to 35 %
  const Rgb base = card.Mean(cx - 200, cy + 132, cx - 115, cy + 148);     // past the bar: the base
  EXPECT_NEAR(base.r, 0x50, 12);
  EXPECT_NEAR(base.g, 0x50, 12);
  EXPECT_GT(card.Count(cx - 420, cy + 100, cx - 200, cy + 116, white), 60);  // the caption

  // The key configuration list: twelve rows and the restore line.
  KeyConfigInit();
  OptionWorkingCopy.screenState = 1;
  RunFrames(OptionFrame, 12);
  const Shot keys = GrabScreenshot(kW, kH, "key_configuration");
  for (int row = 0; row < 12; ++row) {
    const int y = cy - 170 + 20 * row;
    const int lit = keys.Count(cx - 220, y, cx + 200, y + 16, [](const unsigned char* p) {
      return p[0] > 200 && (p[1] > 200 || p[1] < 60);
    });
    EXPECT_GT(lit, 100) << "row " << row;
  }
  EXPECT_GT(Reds(keys, cx - 220, cy - 170, cx + 200, cy - 154), 100);  // the row under the cursor
  EXPECT_GT(keys.Count(cx - 100, cy + 70, cx + 100, cy + 86, white), 60);  // "デフォルト設定に戻す"
  OptionEnd();
  ReleaseMenuLook();
  ShutdownKit();
}

// Enter held from before the name entry opens, on the window's keyboard (keys
// of the X server, read by SDL as a real keyboard's): X, which is Accel,
// opens the entry while Enter is still down, and the keyboard's repeats of
// both, on and on while the box opens, neither type into the entry nor end
// it. Once both are up, the name typed and Enter end it with that name.
TEST(OptionEntryScreens, EnterHeldAcrossTheNameEntrysOpeningDoesNotEndIt) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  ASSERT_NO_FATAL_FAILURE(StartWindowWithMenuPack());
  std::string why;
  if (!OpenXKeyboard(&why)) {
    ReleaseMenuLook();
    ShutdownKit();
    GTEST_SKIP() << why;
  }
  ASSERT_EQ(1 << ActiveKeyBindings[ActionAccel], PadBitButton1 << 1) << "Accel is X on the keyboard";
  auto frame = [] {
    PumpMessages();
    EntryFrame();
  };
  auto tap = [&](SDL_Scancode key) {
    ASSERT_TRUE(PressXKey(key));
    frame();
    ASSERT_TRUE(ReleaseXKey(key));
    frame();
  };

  EntryInit();
  RunFrames(EntryFrame, 16);  // the welcome box opens
  ASSERT_EQ(Entry.newPlayerStep, 0);
  ASSERT_TRUE(PressXKey(SDL_SCANCODE_RETURN));
  RunFrames(EntryFrame, 2);
  ASSERT_EQ(Entry.newPlayerStep, 0);  // Enter is no Accel
  ASSERT_TRUE(PressXKey(SDL_SCANCODE_X));
  for (int i = 0; i < 5 && Entry.newPlayerStep < 2; ++i) frame();
  ASSERT_EQ(Entry.newPlayerStep, 2);
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(RepeatXKey(SDL_SCANCODE_RETURN));
    ASSERT_TRUE(RepeatXKey(SDL_SCANCODE_X));
    frame();
  }
  EXPECT_EQ(Entry.newPlayerStep, 2);
  EXPECT_EQ(GetTextInputState(Entry.textInput), 0);
  char typed[PlayerNameBytes] = {};
  CopyTextInput(Entry.textInput, typed);
  EXPECT_STREQ(typed, "");  // the repeats of X typed nothing

  ASSERT_TRUE(ReleaseXKey(SDL_SCANCODE_RETURN));
  ASSERT_TRUE(ReleaseXKey(SDL_SCANCODE_X));
  frame();
  tap(SDL_SCANCODE_A);
  tap(SDL_SCANCODE_B);
  tap(SDL_SCANCODE_RETURN);
  EXPECT_EQ(Entry.newPlayerStep, 4);
  EXPECT_STREQ(Entry.name, "ab");

  if (Entry.textInput != -1) DeleteTextInput(Entry.textInput);
  DeleteHandle(Entry.font);
  ReleaseImageSlot(&Entry.takeOverPicture);
  Entry = EntryState{};
  ReleaseMenuLook();
  ShutdownKit();
}

}  // namespace option_entry_screens_test
