// Pad and keyboard input.
//
// Pad bits (GetPadBits): bit 0 down, 1 left, 2 right, 3 up (stick, d-pad,
// arrow keys, keypad 2/4/6/8); bits 4..13 pad buttons 1..10, shared with the
// keys Z, X, C, A, S, D, Q, W, Esc and Space in this order; bits 14..27 pad
// buttons 11..24. Keys are read by their physical position.
//
// Buttons of a game controller: 1 A, 2 B, 3 X, 4 Y, 5 left shoulder,
// 6 right shoulder, 7 back, 8 start, 9 left stick, 10 right stick, 11 guide,
// 12 misc, 13..16 paddles 1..4, 17 touchpad, 18 left trigger, 19 right
// trigger (a trigger counts when pressed past half way).
#pragma once

// Pad 1 (the first game controller) merged with the keyboard.
constexpr int PadOneWithKeyboard = 0x1001;
// Pad 1 alone.
constexpr int PadOne = 1;

enum {
  PadBitDown = 0x1,
  PadBitLeft = 0x2,
  PadBitRight = 0x4,
  PadBitUp = 0x8,
  PadBitButton1 = 0x10,  // button i is PadBitButton1 << (i - 1)
};

// The kit's key codes for IsKeyboardKeyHeld (PC keyboard scan codes).
enum {
  KeyCodeEscape = 0x01,
  KeyCodeReturn = 0x1C,
  KeyCodeSpace = 0x39,
  KeyCodeUp = 0xC8,
  KeyCodeLeft = 0xCB,
  KeyCodeRight = 0xCD,
  KeyCodeDown = 0xD0,
};

// The held inputs of `pad` (PadOne or PadOneWithKeyboard): 0 when nothing is
// held or the pad is unknown. While a text input is being edited the keyboard
// adds nothing.
int GetPadBits(int pad);

// The left stick of `pad` as -1000..1000 (x right, y down), 0 inside the dead
// zone and rescaled outside it. With the keyboard, a held arrow key gives
// -1000 or 1000 on its axis. 0, or -1 for an unknown pad (both set to 0).
int GetPadAxes(int pad, int* x, int* y);

// Stick values under `zone` (0..1 of full travel) read 0. Kit default 0.35.
int SetPadDeadZone(int pad, double zone);

// Rumbles both motors of `pad` with `power` 0..1000 for `durationMs`.
// `motor` is accepted for any value. 0, or -1 without a pad.
int StartPadRumble(int pad, int power, int durationMs, int motor);

// 1 while the key of `keyCode` (KeyCode*) is held, else 0. Not masked by
// text entry.
int IsKeyboardKeyHeld(int keyCode);
