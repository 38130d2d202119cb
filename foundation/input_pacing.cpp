/*
 * Keeps a hold counter per input code, read through the action bindings, and paces frames to 60
 * per second. UpdateInput runs once per frame, before ActionHold or ActionPressed read the
 * counters. WaitNextFrame schedules frame i of each one-second window at windowStart + i * 16.67
 * ms.
 */
#include "foundation/input_pacing.h"

#include <climits>

#include "platform/kit.h"

KeyHoldCounters Input;
int ActiveKeyBindings[12];
FramePacerState FramePacer;

// True only in the first frame of a hold; a held key is not pressed again until released.
bool ActionPressed(int action) { return ActionHold(action) == 1; }

bool AnyInputHeld() {
  for (int code = 0; code < InputCodeCount; ++code) {
    if (Input.hold[code] > 0) return true;
  }
  return false;
}

int ActionHold(int action) {
  if (action < 0 || action >= 12) return 0;
  int code = ActiveKeyBindings[action];
  if (code < 0 || code >= InputCodeCount) return 0;
  return Input.hold[code];
}

int UpdateInput() {
  const int bits = GetPadBits(PadOneWithKeyboard);
  for (int i = 0; i < InputCodeCount; ++i) {
    if (bits & (1 << i)) {
      if (Input.hold[i] < INT_MAX) ++Input.hold[i];  // saturates instead of wrapping
    } else {
      Input.hold[i] = 0;
    }
  }
  GetPadAxes(PadOneWithKeyboard, &Input.analogX, &Input.analogY);
  return 0;
}

static constexpr double FrameMs = 1000.0 / 60.0;

void WaitNextFrame() {
  FramePacerState& p = FramePacer;
  if (p.frameIndex < 0 || p.frameIndex > 59) p.frameIndex = 0;
  const bool firstFrame = p.lastFrameTime == 0;
  long long wait;
  if (p.frameIndex != 0) {
    // Frame 30 is due at windowStart + 500, truncated to whole milliseconds.
    wait = static_cast<long long>(p.frameIndex * FrameMs + p.windowStart) - GetMillisecondCount();
  } else if (firstFrame) {
    wait = 0;
  } else {
    // Frame 0 waits for the end of the previous window, and a new window starts when it is
    // released.
    wait = static_cast<long long>(p.windowStart) + 1000 - GetMillisecondCount();
  }
  // A clock that jumped never makes the program sleep for more than a second.
  if (wait > 1000) wait = 1000;
  if (wait > 0) Sleep(static_cast<unsigned>(wait));

  const int now = GetMillisecondCount();
  if (p.frameIndex == 0) p.windowStart = now;
  // The very first frame has no previous one: it counts as one frame's time.
  long long duration = firstFrame ? static_cast<long long>(FrameMs)
                                  : static_cast<long long>(now) - p.lastFrameTime;
  if (duration > INT_MAX) duration = INT_MAX;
  if (duration < INT_MIN) duration = INT_MIN;
  p.frameDurations[p.frameIndex] = static_cast<int>(duration);
  p.lastFrameTime = now;
  // The average changes only once per window, when frame 59 has been recorded.
  if (p.frameIndex == 59) {
    double sum = 0.0;
    for (int d : p.frameDurations) sum += d;
    p.averageFrameMs = sum / 60.0;
  }
  p.frameIndex = (p.frameIndex + 1) % 60;
}

