#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "foundation/input_pacing.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace {

class InputPacing : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
    Input = KeyHoldCounters{};
    FramePacer = FramePacerState{};
  }
};

TEST_F(InputPacing, HoldCountersCountFramesAndResetOnRelease) {
  const int z = 1 << 4, x = 1 << 5;
  KitHeadlessScriptPad(0, z, 0, 0);
  KitHeadlessScriptPad(3, z | x, 0, 0);
  KitHeadlessScriptPad(10, x, 0, 0);
  for (int a = 0; a < 12; ++a) ActiveKeyBindings[a] = a;
  ActiveKeyBindings[ActionShiftDown] = InputUp;  // one code on two actions
  ActiveKeyBindings[ActionBrake] = 4;
  ActiveKeyBindings[ActionAccel] = 5;
  const int expectedZ[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0};
  const int expectedX[] = {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  for (int frame = 0; frame < 11; ++frame) {
    SCOPED_TRACE(frame);
    UpdateInput();
    EXPECT_EQ(Input.hold[4], expectedZ[frame]);
    EXPECT_EQ(ActionHold(ActionBrake), expectedZ[frame]);
    EXPECT_EQ(ActionHold(ActionAccel), expectedX[frame]);
    PresentFrame();
  }
  KitHeadlessScriptPad(KitHeadlessFrameIndex(), 1 << InputUp, 0, 0);
  UpdateInput();
  EXPECT_EQ(ActionHold(ActionUp), 1);
  EXPECT_EQ(ActionHold(ActionShiftDown), 1);
  EXPECT_EQ(ActionHold(99), 0);

  // Held for ever, a counter stays at its largest value.
  Input.hold[InputUp] = INT_MAX;
  UpdateInput();
  EXPECT_EQ(Input.hold[InputUp], INT_MAX);
}

TEST_F(InputPacing, AnalogAxesFollowTheStick) {
  KitHeadlessScriptPad(0, 0, 1000, -1000);
  UpdateInput();
  EXPECT_EQ(Input.analogX, 1000);
  EXPECT_EQ(Input.analogY, -1000);
}

// One frame of a pacing run: the work done before WaitNextFrame (clock
// advance in ms) and the clock expected once it returns.
struct Step {
  int work;
  int releasedAt;
};

void RunFrames(const std::vector<Step>& steps) {
  for (size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE(k);
    KitHeadlessAdvanceClock(steps[k].work);
    WaitNextFrame();
    EXPECT_EQ(GetMillisecondCount(), steps[k].releasedAt);
  }
}

TEST_F(InputPacing, FramesAreReleasedOnTheWindowSchedule) {
  KitHeadlessSetClock(1000);
  RunFrames({{0, 1000},     // the first frame never sleeps
       {5, 1016},     // the second sleeps to +16
       {0, 1033},
       {50, 1083},    // a 50 ms frame ...
       {0, 1083},     // ... is not made up: the next frames do not sleep
       {0, 1083},
       {0, 1100}});   // until the schedule is met again
  EXPECT_EQ(FramePacer.frameDurations[0], 16);
  EXPECT_EQ(FramePacer.frameDurations[3], 50);
  EXPECT_EQ(FramePacer.frameDurations[4], 0);
  EXPECT_EQ(FramePacer.frameIndex, 7);
}

TEST_F(InputPacing, AverageIsSetAfterTheWindowsLastFrameOnly) {
  KitHeadlessSetClock(1000);
  for (int n = 0; n < 59; ++n) WaitNextFrame();
  EXPECT_EQ(GetMillisecondCount(), 1966);  // frame 58 at int(58 x 16.67) after the start
  EXPECT_EQ(FramePacer.averageFrameMs, 0.0);
  WaitNextFrame();  // frame 59
  EXPECT_EQ(GetMillisecondCount(), 1983);
  EXPECT_NEAR(FramePacer.averageFrameMs, 999.0 / 60.0, 1e-9);
  WaitNextFrame();  // the next window starts 1000 ms after the first
  EXPECT_EQ(GetMillisecondCount(), 2000);
  EXPECT_EQ(FramePacer.windowStart, 2000);
  EXPECT_EQ(FramePacer.frameIndex, 1);
}

TEST_F(InputPacing, ClockJumpsNeverSleepMoreThanASecond) {
  KitHeadlessSetClock(100000);
  WaitNextFrame();
  WaitNextFrame();
  // Backwards: the schedule lies far ahead, the wait is cut to 1000 ms.
  KitHeadlessSetClock(20000);
  WaitNextFrame();
  EXPECT_EQ(GetMillisecondCount(), 21000);
  // Forwards: nothing to wait for.
  KitHeadlessSetClock(5000000);
  WaitNextFrame();
  EXPECT_EQ(GetMillisecondCount(), 5000000);
}

TEST_F(InputPacing, AStallLeavesTheRestOfTheWindowUnpaced) {
  KitHeadlessSetClock(1000);
  WaitNextFrame();
  WaitNextFrame();
  KitHeadlessAdvanceClock(3000);  // frame 2 takes three seconds
  const int stalled = GetMillisecondCount();
  for (int n = 2; n < 60; ++n) WaitNextFrame();
  EXPECT_EQ(GetMillisecondCount(), stalled);  // frames 2..59 run at once
  WaitNextFrame();                            // the next window starts at once
  EXPECT_EQ(FramePacer.windowStart, stalled);
  WaitNextFrame();
  EXPECT_EQ(GetMillisecondCount(), stalled + 16);  // and is paced again
}

}  // namespace
