// The afterfire's bursts as the race decides them: offsets and states frame
// by frame, and the sound request of the frame a burst fires.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "race/afterfire.h"

namespace {

struct FireStep {
  int accel;
  double rpm;
  float offset;  // flameOffset after the step
  int state;     // flameState after the step
};

struct FireCase {
  const char* what;
  std::vector<FireStep> steps;
  int soundRequests;  // frames that raised the afterfire request
};

void PrintTo(const FireCase& c, std::ostream* os) { *os << c.what; }

class Afterfire : public ::testing::TestWithParam<FireCase> {};

// The request lasts the frame it fires in: the race ends it at its next
// step, the race sounds only read it.
TEST_P(Afterfire, OffsetsStatesAndOneFrameRequests) {
  const FireCase& c = GetParam();
  AfterfireRecord fx;
  fx.flameState = FlameBurning;
  fx.soundRequest = 1;
  ResetAfterfire(&fx);
  EXPECT_EQ(fx.flameState, FlameIdle);
  EXPECT_EQ(fx.soundRequest, 0);
  int requests = 0;
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const FireStep& s = c.steps[i];
    UpdateAfterfire(&fx, Vec3f{1, 2, 3}, Vec3f{0, 0, 1}, 0.1, 3.2, s.accel, s.rpm);
    EXPECT_FLOAT_EQ(fx.flameOffset, s.offset) << "frame " << i;
    EXPECT_EQ(fx.flameState, s.state) << "frame " << i;
    requests += fx.soundRequest;
    EXPECT_FLOAT_EQ(fx.flamePosition.y, 2.0f);
    EXPECT_FLOAT_EQ(fx.flameTurnY, 3.2f);
  }
  EXPECT_EQ(requests, c.soundRequests);
}

constexpr double kHigh = 2.6, kLow = 2.59;

INSTANTIATE_TEST_SUITE_P(
    Cases, Afterfire,
    ::testing::Values(
        FireCase{"a burst: 4, 1, -2, -5, -8, then rest",
                 {{1, 3.0, 10, 1}, {0, kHigh, 4, 3}, {0, 3.0, 1, 3}, {0, 3.0, -2, 3}, {0, 3.0, -5, 3},
                  {0, 3.0, -8, 4}, {0, 3.0, 10, 0}, {0, 3.0, 10, 0}},
                 1},
        FireCase{"holding the accelerator never fires",
                 {{1, 3.0, 10, 1}, {1, 3.0, 10, 1}, {1, 4.0, 10, 1}, {1, 3.0, 10, 1}},
                 0},
        FireCase{"released below 2.6: armed until the engine speed is reached",
                 {{1, 3.0, 10, 1}, {0, kLow, 10, 1}, {0, kLow, 10, 1}, {0, kHigh, 4, 3}},
                 1},
        FireCase{"a low engine speed never arms", {{1, kLow, 10, 0}, {0, 3.0, 10, 0}}, 0},
        FireCase{"the accelerator during the burn keeps it burning",
                 {{1, 3.0, 10, 1}, {0, 3.0, 4, 3}, {1, 3.0, 1, 3}, {1, 3.0, -2, 3}},
                 1},
        FireCase{"the accelerator during the fade arms, the end of the fade idles",
                 {{1, 3.0, 10, 1}, {0, 3.0, 4, 3}, {0, 3.0, 1, 3}, {0, 3.0, -2, 3}, {0, 3.0, -5, 3},
                  {0, 3.0, -8, 4}, {1, 3.0, 10, 0}, {0, 3.0, 10, 0}},
                 1},
        FireCase{"re-armed after the burst fires again",
                 {{1, 3.0, 10, 1}, {0, 3.0, 4, 3}, {0, 3.0, 1, 3}, {0, 3.0, -2, 3}, {0, 3.0, -5, 3},
                  {0, 3.0, -8, 4}, {0, 3.0, 10, 0}, {1, 3.0, 10, 1}, {0, 3.0, 4, 3}},
                 2}));

}  // namespace
