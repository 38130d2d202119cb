// The pre-race handling setting screen: a gauge of fifteen steps from the
// power side (0) through the neutral 7 to the steering side (14), each with
// its own picture, offered before a race and from the after-race menu; or, in
// its confirm-only form, a "GetReady" picture that only waits for Accel or
// Brake with the value unchanged.
//
// The caller runs SettingInit once, SettingFrame every frame (between its own
// clear and present) until `result` is not 0, then SettingEnd. The value
// stays in SettingState for the caller to hand to the race. A menu caller's
// keys are the menu actions and its sounds the menu's; the after-race menu
// (SettingFromAfterRace) runs inside the race frames: its keys are the race
// keys and its sounds the race's.
#pragma once

#include <type_traits>

#include "foundation/bar_menu.h"

enum SettingCaller : int {
  SettingFromMenu = 0,
  SettingFromAfterRace = 1,
};

constexpr int SettingMaxValue = 14;

struct SettingStateRecord {
  int result = 0;  // 0 open, 1 decided (Accel), -1 cancelled (Brake)
  int value = 7;   // handling setting 0..14
  int caller = SettingFromMenu;
  int width = 960, height = 540;
  int slide = -700;        // +50 per frame while negative; -700 again on Accel or Brake
  int fadeAlpha = 0;       // +20 per frame up to 255
  int pictureAlpha = 0;    // 0 after every move, +15 per frame up to 255
  int pictureDrop = 20;    // 20 after every move, -5 per frame down to 0
  int gaugeWidth = 600;    // 0 after Accel
  BarMenuAnim arrowAnim = {};  // its arrow sway, scale, alpha and phase
  int flickerAlpha = 255, flickerPhase = 1;
  int flashAlpha = 0, flashState = 0, flashSide = 0;  // side 0 the steering part, 1 the power part
  // Pictures.
  int valuePictures[SettingMaxValue + 1] = {};
  int arrows = -1, font = -1, power = -1, steer = -1, cover = -1, back = -1;
  int power1 = -1, power2 = -1, power3 = -1, steer1 = -1, steer2 = -1, steer3 = -1, getReady = -1;
};

static_assert(std::is_trivially_copyable_v<SettingStateRecord>);

extern SettingStateRecord SettingState;

// Opens the screen with the selected car's handling setting (7 when the car
// or its stored value is out of range); result 0; loads the pictures.
void SettingInit(int screenWidth, int screenHeight, int caller = SettingFromMenu);
// One frame (drawing and input): Left and Right move the value unless
// `confirmOnly`; Accel sets result 1, Brake -1.
void SettingFrame(int confirmOnly);
// Releases the screen's pictures.
void SettingEnd();
// The per-frame animation: fades, picture drop, arrows and the flicker.
void TickSettingAnim();
// The flash of the part that moved.
void TickSettingFlash();
