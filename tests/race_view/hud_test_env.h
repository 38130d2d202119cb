// A HUD test's world: the headless kit fresh, the race fixture packs with the
// HUD's pictures (tests/support/hud_fixture.h) in a temporary working
// folder, a default profile and record book, the digit strips loaded, and
// helpers to read what a frame drew.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/hud_fixture.h"
#include "tests/support/test_support.h"

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    WriteHudFixturePacks(dir_.path);
    cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path);
    OpenPacks();
    DefaultProfile();
    DefaultSystemRecord();
    Input = KeyHoldCounters{};
    DigitFontsLoad();
  }
  void TearDown() override {
    KitHeadlessFullReset();
    ClearImageRegistry();
    cwd_.reset();
  }

  // The records the current (not yet presented) frame holds, from `from` on.
  static std::vector<DrawRecord> Drawn(size_t from = 0) {
    const std::vector<DrawRecord>& all = KitDrawLogCurrent();
    return std::vector<DrawRecord>(all.begin() + static_cast<long>(from < all.size() ? from : all.size()), all.end());
  }
  // The draws of picture `image` in the current frame.
  static std::vector<DrawRecord> DrawsOf(int image) {
    std::vector<DrawRecord> out;
    for (const DrawRecord& r : KitDrawLogCurrent())
      if (image != -1 && r.handle == image) out.push_back(r);
    return out;
  }
  // The centre of a drawn picture's quad.
  static float CentreX(const DrawRecord& r) { return (r.x[0] + r.x[1] + r.x[2] + r.x[3]) / 4; }
  static float CentreY(const DrawRecord& r) { return (r.y[0] + r.y[1] + r.y[2] + r.y[3]) / 4; }

  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
};
