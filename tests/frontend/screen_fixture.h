// A headless run of one front-end screen: a fresh profile, no held inputs, no
// sound requests; the pictures and fonts a screen left go afterwards.
#pragma once

#include <gtest/gtest.h>

#include "foundation/input_pacing.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "platform/headless.h"
#include "platform/kit.h"

// The pad bit of an action under the active bindings.
inline int Bit(int action) { return 1 << ActiveKeyBindings[action]; }

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
    DefaultProfile();
    Input = KeyHoldCounters{};
    for (int& f : SoundRequestFlags) f = 0;
  }
  void TearDown() override {
    KitHeadlessReset();
    DeleteAllImages();
    ResetAllFonts();
  }
};
