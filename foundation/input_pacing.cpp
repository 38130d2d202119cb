#include "foundation/input_pacing.h"

KeyHoldCounters Input;
int ActiveKeyBindings[12];
FramePacerState FramePacer;

int ActionHold(int action) {
  if (action < 0 || action >= 12) return 0;
  int code = ActiveKeyBindings[action];
  if (code < 0 || code >= InputCodeCount) return 0;
  return Input.hold[code];
}
