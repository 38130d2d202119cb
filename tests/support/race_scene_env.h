// A race scene test's world: the headless kit fresh, the scene fixture packs
// (tests/support/race_scene_fixture.h) in a temporary working folder, a
// default profile and record book.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/race_scene_fixture.h"
#include "tests/support/test_support.h"

class RaceSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    if (!cwd_) {
      WriteRaceScenePacks(dir_.path);
      cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path);
    }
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
