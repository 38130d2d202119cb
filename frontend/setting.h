// The pre-race handling setting screen: a gauge of fifteen steps from the
// power side (0) through the neutral 7 to the steering side (14), offered
// before a race and from the after-race menu. The caller runs SettingInit
// once, SettingFrame every frame until `result` is not 0, then SettingEnd.
#pragma once

struct SettingStateRecord {
  int result;  // 0 open, 1 decided (Accel), -1 cancelled (Brake)
  int value;   // handling setting 0..14
};

extern SettingStateRecord SettingState;

// Opens the screen with the selected car's handling setting; result 0.
void SettingInit(int screenWidth, int screenHeight);
// One frame (drawing and input): Left and Right move the value unless
// `confirmOnly`; Accel sets result 1, Brake -1.
void SettingFrame(int confirmOnly);
// Releases the screen's pictures.
void SettingEnd();
