// Input hold counters and frame pacing: the two per-frame services of every
// screen and of the race.
#pragma once

constexpr int InputCodeCount = 28;

// Input codes (bit numbers of pad 1 merged with the keyboard).
enum InputCode : int {
  InputDown = 0,     // stick, pad, Down arrow, keypad 2
  InputLeft = 1,     // stick, pad, Left arrow, keypad 4
  InputRight = 2,    // stick, pad, Right arrow, keypad 6
  InputUp = 3,       // stick, pad, Up arrow, keypad 8
  InputButton1 = 4,  // buttons 1..10 = Z X C A S D Q W Esc Space (codes 4..13);
                     // buttons 11..24 have no key (codes 14..27)
};

// The 12 game actions, in the order of the key bindings.
enum KeyAction : int {
  ActionDown = 0,
  ActionLeft,
  ActionRight,
  ActionUp,
  ActionBrake,
  ActionAccel,
  ActionShiftDown,
  ActionShiftUp,
  ActionView,
  ActionRetire,
  ActionLight,
  ActionSpecial,
};

// One hold counter per input code: the number of frames the input has been
// held (1 = pressed in this frame, 0 = released, 10 or more = auto-repeat),
// saturating at INT_MAX. Analog X and Y run about -1000..1000 (x to the
// right, y downwards).
struct KeyHoldCounters {
  int hold[InputCodeCount];
  int analogX;
  int analogY;
};

extern KeyHoldCounters Input;

// The input code bound to each KeyAction: a copy of the Profile's keyBindings,
// refreshed after every load and save of the Profile.
extern int ActiveKeyBindings[12];

// The hold counter of an action through ActiveKeyBindings (0 when the action
// or its bound code is out of range).
int ActionHold(int action);
// True in the frame the action was pressed (its hold counter is 1).
bool ActionPressed(int action);
// True while any input code is held (a key, a pad button or the stick).
bool AnyInputHeld();

// Reads pad 1 merged with the keyboard into the hold counters and the analog
// axes. Returns 0.
int UpdateInput();

// State of WaitNextFrame: 60 frames per second against a one-second window.
struct FramePacerState {
  int frameIndex;          // 0..59, the frame's place in the window
  int windowStart;         // ms time the window began
  int lastFrameTime;       // ms time the previous frame was released (0 before the first)
  int frameDurations[60];  // ms duration of each frame of the window
  double averageFrameMs;   // mean of the last completed window
};

extern FramePacerState FramePacer;

// Sleeps until the frame's slot in the one-second window (never more than
// 1000 ms, never on the very first frame), then records the frame.
void WaitNextFrame();
