/*
 * Checks input in headless mode: keyboard keys and game controller buttons mapped to pad bits,
 * scripted pad and stick input merged with keys, the stick's dead zone, per-frame scripts,
 * keyboard masking while a text input is edited, and rumble logged on the virtual clock. Scripts
 * are keyed by frame index, which PresentFrame advances and PumpMessages reads, so each case
 * scripts the current frame before querying GetPadBits or GetPadAxes. PadOneWithKeyboard merges
 * keys with pad one, while PadOne alone ignores them.
 */
#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/input.h"
#include "platform/text_input.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace {

// Resetting the headless state gives each test an empty script at frame 0; TearDown clears text
// focus so keyboard masking cannot carry over.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
  }
  void TearDown() override { FocusTextInput(-1); }
};

// Button numbers start at 1: Button(1) is PadBitButton1 and Button(3) is PadBitButton1 shifted
// left by 2.
int Button(int i) { return PadBitButton1 << (i - 1); }

TEST_F(InputTest, KeysFeedTheirPadBits) {
  struct Case {
    int scancode;
    int bits;
  } cases[] = {
      {SDL_SCANCODE_DOWN, PadBitDown},   {SDL_SCANCODE_KP_2, PadBitDown}, {SDL_SCANCODE_LEFT, PadBitLeft},
      {SDL_SCANCODE_KP_4, PadBitLeft},   {SDL_SCANCODE_RIGHT, PadBitRight}, {SDL_SCANCODE_KP_6, PadBitRight},
      {SDL_SCANCODE_UP, PadBitUp},       {SDL_SCANCODE_KP_8, PadBitUp},   {SDL_SCANCODE_Z, Button(1)},
      {SDL_SCANCODE_X, Button(2)},       {SDL_SCANCODE_C, Button(3)},     {SDL_SCANCODE_A, Button(4)},
      {SDL_SCANCODE_S, Button(5)},       {SDL_SCANCODE_D, Button(6)},     {SDL_SCANCODE_Q, Button(7)},
      {SDL_SCANCODE_W, Button(8)},       {SDL_SCANCODE_ESCAPE, Button(9)}, {SDL_SCANCODE_SPACE, Button(10)},
      {SDL_SCANCODE_E, 0},               {SDL_SCANCODE_RETURN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scancode);
    // Scripting the current frame makes the keys take effect at once, and each case's single key
    // replaces the previous one.
    KitHeadlessScriptKeys(KitHeadlessFrameIndex(), {c.scancode});
    EXPECT_EQ(GetPadBits(PadOneWithKeyboard), c.bits);
    EXPECT_EQ(GetPadBits(PadOne), 0);  // pad 1 alone ignores the keyboard
  }
  KitHeadlessScriptKeys(KitHeadlessFrameIndex(), {SDL_SCANCODE_Z, SDL_SCANCODE_UP, SDL_SCANCODE_SPACE});
  EXPECT_EQ(GetPadBits(PadOneWithKeyboard), Button(1) | PadBitUp | Button(10));
  EXPECT_EQ(GetPadBits(0x1002), 0);  // an unknown pad
}

TEST_F(InputTest, ControllerButtonsMapToPadButtons) {
  struct Case {
    int sdlButton;
    int bits;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, Button(1)},           {SDL_CONTROLLER_BUTTON_B, Button(2)},
      {SDL_CONTROLLER_BUTTON_X, Button(3)},           {SDL_CONTROLLER_BUTTON_Y, Button(4)},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Button(5)}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Button(6)},
      {SDL_CONTROLLER_BUTTON_BACK, Button(7)},        {SDL_CONTROLLER_BUTTON_START, Button(8)},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, Button(9)},   {SDL_CONTROLLER_BUTTON_RIGHTSTICK, Button(10)},
      {SDL_CONTROLLER_BUTTON_GUIDE, Button(11)},      {SDL_CONTROLLER_BUTTON_MISC1, Button(12)},
      {SDL_CONTROLLER_BUTTON_PADDLE1, Button(13)},    {SDL_CONTROLLER_BUTTON_TOUCHPAD, Button(17)},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadBitDown},  {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadBitLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadBitRight}, {SDL_CONTROLLER_BUTTON_DPAD_UP, PadBitUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdlButton);
    // The first argument holds one bit per SDL button index; the other two are the trigger values.
    EXPECT_EQ(KitControllerButtonBits(1u << c.sdlButton, 0, 0), c.bits);
  }
  EXPECT_EQ(KitControllerButtonBits(0, 16000, 0), 0);  // a trigger counts past half way
  // Both triggers past half of 32767 (about 16383) add Button(18) and Button(19).
  EXPECT_EQ(KitControllerButtonBits(0, 20000, 32767), Button(18) | Button(19));
}

TEST_F(InputTest, ScriptedPadMergesWithKeysAndTheStickHasADeadZone) {
  struct Case {
    int padBits, stickX, stickY;
    std::vector<int> keys;
    int bits, x, y;
  } cases[] = {
      {Button(2), 0, 0, {SDL_SCANCODE_Z}, Button(1) | Button(2), 0, 0},
      {0, 300, -349, {}, 0, 0, 0},                        // inside the 0.35 dead zone
      {0, 1000, -1000, {}, PadBitRight | PadBitUp, 1000, -1000},
      {0, 675, 0, {}, 0, 500, 0},                         // rescaled outside the zone
      {0, 700, 0, {}, PadBitRight, 538, 0},
      {0, -700, 0, {SDL_SCANCODE_RIGHT}, PadBitLeft | PadBitRight, 1000, 0},
      {0, -400, 0, {SDL_SCANCODE_RIGHT}, PadBitRight, 1000, 0},  // a held arrow overrides the stick
      {0, 0, 0, {SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN}, PadBitLeft | PadBitDown, -1000, 1000},
      {PadBitUp, 0, 0, {}, PadBitUp, 0, -1000},           // the d-pad steers too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.padBits << " " << c.stickX << "," << c.stickY);
    int f = KitHeadlessFrameIndex();
    KitHeadlessScriptPad(f, c.padBits, c.stickX, c.stickY);
    KitHeadlessScriptKeys(f, c.keys);
    int x = 7, y = 7;
    EXPECT_EQ(GetPadBits(PadOneWithKeyboard), c.bits);
    EXPECT_EQ(GetPadAxes(PadOneWithKeyboard, &x, &y), 0);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
  // With a zero dead zone, 300 comes through unscaled.
  SetPadDeadZone(PadOne, 0.0);
  KitHeadlessScriptPad(KitHeadlessFrameIndex(), 0, 300, 0);
  int x = 0, y = 0;
  GetPadAxes(PadOne, &x, &y);
  EXPECT_EQ(x, 300);
  // An unknown pad returns -1 and zeroes the outputs.
  EXPECT_EQ(GetPadAxes(5, &x, &y), -1);
  EXPECT_EQ(x, 0);
}

// A scripted frame holds until the next scripted one, so Button(1) from frame 1 lasts through
// frame 2 and ends at frame 3.
TEST_F(InputTest, ScriptFollowsTheFrameIndex) {
  KitHeadlessScriptPad(1, Button(1), 0, 0);
  KitHeadlessScriptPad(3, 0, 0, 0);
  int seen[5];
  for (int f = 0; f < 5; ++f) {
    PumpMessages();
    seen[f] = GetPadBits(PadOneWithKeyboard);
    PresentFrame();
  }
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(seen[1], Button(1));
  EXPECT_EQ(seen[2], Button(1));
  EXPECT_EQ(seen[3], 0);
  EXPECT_EQ(seen[4], 0);
}

// X maps to Button(2); while the input has focus, keys leave the pad bits yet IsKeyboardKeyHeld
// still reports them.
TEST_F(InputTest, EditingATextInputMasksTheKeyboardUntilKeysAreReleased) {
  int input = CreateTextInput(8, 0, 0, 0, 0, 0);
  KitHeadlessScriptKeys(0, {SDL_SCANCODE_X});
  KitHeadlessScriptPad(0, Button(3), 0, 0);
  EXPECT_EQ(GetPadBits(PadOneWithKeyboard), Button(2) | Button(3));
  FocusTextInput(input);
  PumpMessages();
  EXPECT_EQ(GetPadBits(PadOneWithKeyboard), Button(3));  // the pad still counts
  EXPECT_EQ(IsKeyboardKeyHeld(0x2D), 1);                  // not masked
  KitHeadlessScriptText(0, KitTextEventKind::Enter);
  PumpMessages();
  EXPECT_EQ(GetTextInputState(input), 1);
  EXPECT_EQ(GetPadBits(PadOneWithKeyboard), Button(3));  // X still held: still masked
  // X is released in frame 1 and pressed again in frame 2; the mask lifts only after the release,
  // so the new press counts.
  KitHeadlessScriptKeys(1, {});
  KitHeadlessScriptKeys(2, {SDL_SCANCODE_X});
  PresentFrame();
  PumpMessages();
  EXPECT_EQ(GetPadBits(PadOneWithKeyboard), Button(3));
  PresentFrame();
  PumpMessages();
  EXPECT_EQ(GetPadBits(PadOneWithKeyboard), Button(2) | Button(3));  // pressed again
  DeleteTextInput(input);
}

// After a reset the virtual clock reads 1000 ms; a power of 2000 is stored as 1000, and an unknown
// pad gives -1.
TEST_F(InputTest, RumbleIsLoggedOnTheVirtualClock) {
  EXPECT_EQ(StartPadRumble(PadOne, 400, 200, 0), 0);
  KitHeadlessAdvanceClock(50);
  EXPECT_EQ(StartPadRumble(PadOne, 2000, 200, 0), 0);
  ASSERT_EQ(KitHeadlessRumbleLog().size(), 2u);
  EXPECT_EQ(KitHeadlessRumbleLog()[0].timeMs, 1000);
  EXPECT_EQ(KitHeadlessRumbleLog()[0].power, 400);
  EXPECT_EQ(KitHeadlessRumbleLog()[1].timeMs, 1050);
  EXPECT_EQ(KitHeadlessRumbleLog()[1].power, 1000);  // clamped
  EXPECT_EQ(KitHeadlessRumbleLog()[1].durationMs, 200);
  EXPECT_EQ(StartPadRumble(9, 400, 200, 0), -1);
}

TEST_F(InputTest, EscapeKeyCode) {
  EXPECT_EQ(IsKeyboardKeyHeld(KeyCodeEscape), 0);
  KitHeadlessScriptKeys(0, {SDL_SCANCODE_ESCAPE});
  // With the escape scancode held, code 1 reports held and 0x2C does not.
  EXPECT_EQ(IsKeyboardKeyHeld(1), 1);
  EXPECT_EQ(IsKeyboardKeyHeld(0x2C), 0);
}

}  // namespace
