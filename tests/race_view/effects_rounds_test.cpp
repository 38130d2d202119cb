// Ten retried rounds of a race against an opponent at 3D level 2 on the
// fixture course: the glow render targets, the flame models and the smoke and
// skid pictures of both cars are made every round, and the counts of live
// pictures (render targets among them), models and registered pictures stay
// where the first round left them.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "foundation/image_registry.h"
#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "game/race_session.h"
#include "platform/handles.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/car_effects.h"
#include "tests/race/race_test_env.h"

namespace {

struct RoundCounts {
  int images, models, registered;
  bool operator==(const RoundCounts&) const = default;
};

void PrintTo(const RoundCounts& c, std::ostream* os) {
  *os << "images " << c.images << ", models " << c.models << ", registered " << c.registered;
}

RoundCounts Count() {
  return {KitLiveHandleCount(HandleType::Image), KitLiveHandleCount(HandleType::Model),
          static_cast<int>(ImageRegistry.slots.size())};
}

class EffectsRounds : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    Profile.drawLevel = 2;
    Profile.screenWidth = 1920;
    Profile.screenHeight = 1080;
    RaceRequest = RaceRequestRecord{};
    RaceRequest.mode = 0;  // a race against the opponent
    ArcadeRun = ArcadeRunState{};
    ArcadeMenu = ArcadeMenuState{};
    Challenge = ChallengeState{};
    AfterRaceAction = ExtraRace = RaceResult = RacePhase = 0;
    RaceTimers = RaceTimersRecord{};
  }
  void TearDown() override {
    KitHeadlessSetFrameHook({});
    RaceTest::TearDown();
  }
};

TEST_F(EffectsRounds, TenRetriesGrowNothing) {
  const RoundCounts before = Count();
  constexpr int kRounds = 11;  // the first round and ten retries
  std::vector<RoundCounts> counts;
  std::vector<std::array<int, 8>> handles;  // what the effects held in each round
  int lastFrame = 0;
  KitHeadlessSetFrameHook([&](int) {
    const bool raceFrame = RaceTimers.raceFrameCount == lastFrame + 1;
    lastFrame = RaceTimers.raceFrameCount;
    if (!raceFrame || static_cast<int>(counts.size()) >= kRounds) return;
    if (RacePhase == RacePhaseRacing && RaceResult == RaceUndecided) {
      RaceResult = 1;
      PlayerCar.goalPasses = PlayerCar.lapsToRun + 1;
    }
    if (RaceTimers.framesSinceResult == 60 && AfterRaceAction == 0) {
      counts.push_back(Count());
      handles.push_back({PostEffects[0].glowTarget, PostEffects[0].glowBlur, PostEffects[1].glowTarget,
                         PostEffects[1].glowBlur, CarEffects[0].flameModel, CarEffects[1].flameModel,
                         CarEffects[0].smokeImage, CarEffects[1].skidImage});
      AfterRaceAction = static_cast<int>(counts.size()) < kRounds ? 1 : 3;
    }
  });
  RunRaceSession();
  ASSERT_EQ(static_cast<int>(counts.size()), kRounds);
  EXPECT_EQ(RaceSettings.timeAttack, 0);
  for (int r = 0; r < kRounds; ++r) {
    EXPECT_EQ(counts[static_cast<size_t>(r)], counts[0]) << "round " << r;
    for (int h : handles[static_cast<size_t>(r)]) EXPECT_NE(h, -1) << "round " << r << " made every effect";
  }
  // Each round made its own (handles are never reused).
  EXPECT_NE(handles[1][0], handles[0][0]);
  EXPECT_NE(handles[1][4], handles[0][4]);
  // The session's release leaves nothing.
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), before.images);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Model), before.models);
}

}  // namespace
