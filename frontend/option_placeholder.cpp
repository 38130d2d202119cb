// PLACEHOLDER for the option screen: goes when the real screen lands. It
// reports "done" at once.
#include "frontend/option.h"
#include "frontend/placeholder_frame.h"

OptionWorkingState OptionWorkingCopy = {0};

void OptionInit() { OptionWorkingCopy.screenState = 0; }

void OptionFrame() {
  PlaceholderMenuFrame();
  OptionEnd();
  OptionWorkingCopy.screenState = -2;
}

void OptionEnd() {}
