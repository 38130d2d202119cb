// A race test's world: the headless kit fresh, the fixture packs in a
// temporary working folder, a default profile and record book.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "tests/support/race_fixture.h"
#include "tests/support/test_support.h"

class RaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    WriteRaceFixturePacks(dir_.path);
    cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path);
    OpenPacks();
    DefaultProfile();
    DefaultSystemRecord();
    Input = KeyHoldCounters{};
  }
  void TearDown() override {
    KitHeadlessFullReset();
    cwd_.reset();
  }
  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
};

// A whole session's start: a fresh request of `mode` (0 single race, 1 time
// attack) on course 0, no arcade run or challenge, nothing decided yet, and
// the pad's dead zone off so scripted sticks read as given.
inline void FreshRaceSession(int mode) {
  Profile.analogDeadZone = 0;
  RaceRequest = RaceRequestRecord{};
  RaceRequest.mode = mode;
  ArcadeRun = ArcadeRunState{};
  ArcadeMenu = ArcadeMenuState{};
  Challenge = ChallengeState{};
  AfterRaceAction = ExtraRace = RaceResult = RacePhase = 0;
  RaceTimers = RaceTimersRecord{};
}
