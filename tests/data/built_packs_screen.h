// A fixture for drawing the game's screens over the built demo packs: the
// headless kit over copies of the packs in a temporary folder, a registered
// player's defaults at the window's own size, the game's font and the digit
// fonts loaded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/data/data_files.h"
#include "tests/support/test_support.h"

class BuiltPacksScreen : public ::testing::Test {
 protected:
  static constexpr int kW = 960, kH = 540;

  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path game = data_files::DataDir().parent_path() / "game";
    if (!fs::exists(game / "0001.mvkr")) GTEST_SKIP() << "the demo data packs were not built here";
    for (const char* pack : {"0001.mvkr", "0002.mvkr", "0003.mvkr"})
      fs::copy_file(game / pack, fs::path(dir_.path) / pack);
    cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path);
    KitSetHeadless(true);
    KitHeadlessFullReset();
    ClearImageRegistry();
    OpenPacks();
    DefaultProfile();
    DefaultSystemRecord();
    Profile.registered = 1;
    Profile.screenWidth = kW;
    Profile.screenHeight = kH;
    Input = KeyHoldCounters{};
    ASSERT_EQ(InstallGameFont(), 0);
    DigitFontsLoad();
    started_ = true;
  }
  void TearDown() override {
    if (!started_) return;
    DeleteAllImages();
    ClearImageRegistry();
    KitHeadlessFullReset();
    cwd_.reset();
  }

  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
  bool started_ = false;
};
