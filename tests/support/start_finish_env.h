// A start-and-finish test's world: the headless kit fresh, the race fixture's
// packs with the loading-screen and banner pictures in a temporary working
// folder, a default profile and record book, an empty image registry.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/start_finish_fixture.h"
#include "tests/support/test_support.h"

class StartFinishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    WriteStartFinishPacks(dir_.path);
    cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path);
    OpenPacks();
    ClearImageRegistry();
    DefaultProfile();
    DefaultSystemRecord();
    Input = KeyHoldCounters{};
  }
  void TearDown() override {
    KitHeadlessFullReset();
    ClearImageRegistry();
    cwd_.reset();
  }
  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
};
