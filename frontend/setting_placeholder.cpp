// PLACEHOLDER for the pre-race handling setting screen: goes when the real
// screen lands. It draws the value as a line of text and takes the keys of
// the real screen (through the race keys, as it runs inside the race frames
// after a race): Left and Right move the value, Accel decides, Brake cancels.
#include "foundation/profile.h"
#include "frontend/setting.h"
#include "platform/kit.h"
#include "race/race_settings.h"

SettingStateRecord SettingState = {0, 7};

namespace {
int g_width = 960, g_height = 540;
}  // namespace

void SettingInit(int screenWidth, int screenHeight) {
  g_width = screenWidth;
  g_height = screenHeight;
  SettingState.result = 0;
  const int car = Profile.selectedCar;
  SettingState.value = car >= 0 && car < GarageCarCount ? Profile.garage[car].handlingSetting : 7;
  if (SettingState.value < 0 || SettingState.value > 14) SettingState.value = 7;
}

void SettingFrame(int confirmOnly) {
  if (!confirmOnly) {
    if (RaceKeyHold(RaceKeyLeft) == 1 && SettingState.value > 0) --SettingState.value;
    if (RaceKeyHold(RaceKeyRight) == 1 && SettingState.value < 14) ++SettingState.value;
  }
  DrawTextFormatted(g_width / 2 - 100, g_height / 2, MakeScreenColor(255, 255, 255), "SETTING %d",
                    SettingState.value);
  if (RaceKeyHold(RaceKeyAccel) == 1) {
    SettingState.result = 1;
  } else if (RaceKeyHold(RaceKeyBrake) == 1) {
    SettingState.result = -1;
  }
}

void SettingEnd() {}
