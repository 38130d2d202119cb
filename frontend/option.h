// The option screen (display, race, sound and key settings).
#pragma once

struct OptionWorkingState {
  int screenState;  // 0 options, 1 key configuration, -1 leaving, -2 done
};

extern OptionWorkingState OptionWorkingCopy;

void OptionInit();
// One frame; on leaving it calls OptionEnd itself and sets screenState -2.
void OptionFrame();
// Safe to call again after the screen ended.
void OptionEnd();
