// The option screen through the whole program on the headless kit: a
// registered player opens it from the title and from the main menu, changes a
// setting and leaves; the save files then hold the setting. Through its key
// configuration the player moves Accel to the C key (code 6), and the main
// menu answers to C and no longer to X.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "game/program.h"
#include "foundation/resource_pack.h"
#include "foundation/save_file.h"
#include "frontend/entry.h"
#include "frontend/key_config.h"
#include "frontend/main_menu.h"
#include "frontend/option.h"
#include "frontend/title.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/e2e/walk_helpers.h"
#include "tests/support/pack_builder.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_support.h"

namespace options_test {

using mvkr_test::kFontFile;

int Bits(int action) { return 1 << ActiveKeyBindings[action]; }

bool OptionsOpen() { return OptionWorkingCopy.font != -1; }

// What the player does on each screen; 0 waits. Set by the test.
struct Player {
  int titleCursor = 0;                  // the title entry to choose
  std::function<int()> inOptions;       // on the option items, once the slide-in is over
  std::function<int()> inKeyConfig;     // on the key configuration, once its delay is over
  std::function<int()> inMainMenu;      // on the main menu, once its bars are in
  int lastBits = 0;
  int titleVisits = 0;
  bool optionsSeen = false;
};
Player P;

int Decide() {
  if (OptionsOpen()) {
    P.optionsSeen = true;
    const OptionWorkingState& o = OptionWorkingCopy;
    if (o.screenState == 0) return o.slideIn == 0 && P.inOptions ? P.inOptions() : 0;
    if (o.screenState == 1) return KeyConfigState.inputDelay <= 0 && P.inKeyConfig ? P.inKeyConfig() : 0;
    return 0;
  }
  if (MainMenu.initialised) {
    if (MainMenu.anim.slide < 0) return 0;
    return P.inMainMenu ? P.inMainMenu() : 0;
  }
  if (Caution.phase < 5 || Title.phase == 0) {
    if (P.optionsSeen) {  // back at the title after the options: done
      KitHeadlessRequestClose();
      return 0;
    }
    return Bits(ActionAccel);
  }
  if (Title.phase == 1 && Title.boxOpening == 0) {
    if (Title.cursor != P.titleCursor) return Bits(ActionRight);
    return Bits(ActionAccel);
  }
  return 0;
}

class OptionsRun : public ProgramTest {
 protected:
  TempDir dir;
  std::unique_ptr<ScopedWorkingDir> cwd;

  void SetUp() override {
    ProgramTest::SetUp();
    if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
    cwd = std::make_unique<ScopedWorkingDir>(dir.path);
    WriteTestPack(dir.path, "0001.mvkr", {{"msgothic.ttc", ReadWholeFile(kFontFile)}});
    OpenPacks();
    Title = TitleState{};
    Caution = CautionState{};
    MainMenu = MainMenuState{};
    Entry = EntryState{};
    OptionWorkingCopy = OptionWorkingState{};
    OuterLoop = DefaultOuterLoop;
    DefaultProfile();
    Profile.registered = 1;
    KitHeadlessSetDate(2026, 3, 4, 12, 0, 0);
    Profile.loginBonusDate = DateRecord{2026, 3, 4, 9, 0, 0};  // no login bonus today
    ASSERT_EQ(SaveProfile(), 0);
    P = Player{};
  }
  void TearDown() override {
    KitHeadlessSetFrameHook({});
    ImagePack.Close();
    KitHeadlessFullReset();
    cwd.reset();
    ProgramTest::TearDown();
  }
  void Run() {
    KitHeadlessSetFrameHook([](int frame) {
      if (frame > 20000) KitHeadlessRequestClose();  // stuck: the run ends and its checks fail
      const int bits = P.lastBits == 0 ? Decide() : 0;
      P.lastBits = bits;
      KitHeadlessScriptPad(frame, bits, 0, 0);
    });
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    KitHeadlessSetFrameHook({});
  }
  static void LoadSaved() {
    DefaultProfile();
    ASSERT_EQ(LoadProfile(), 0);
  }
};

// From the title: full screen (item 11, reached with Up from item 0) set and
// decided with Accel; the program then stands at the title again.
TEST_F(OptionsRun, FromTheTitleFullScreenIsSavedOnAccel) {
  P.titleCursor = 1;
  P.inOptions = [] {
    const OptionWorkingState& o = OptionWorkingCopy;
    if (o.cursor != 11) return Bits(ActionUp);
    if (o.values[11] != 1) return Bits(ActionRight);
    return Bits(ActionAccel);
  };
  Run();
  EXPECT_TRUE(P.optionsSeen);
  EXPECT_EQ(OptionWorkingCopy.screenState, -2);
  LoadSaved();
  EXPECT_EQ(Profile.fullScreen, 1);
}

// From the main menu (Left from Arcade reaches Option): race information off
// and the SE volume down by one, left with Brake.
TEST_F(OptionsRun, FromTheMainMenuSettingsAreSavedOnBrake) {
  bool left = false;
  P.inMainMenu = [] {
    if (P.optionsSeen) {  // back from the options
      KitHeadlessRequestClose();
      return 0;
    }
    if (MainMenu.decision != 0) return 0;
    if (MainMenu.mode != 5) return Bits(ActionLeft);
    return Bits(ActionAccel);
  };
  P.inOptions = [&left] {
    const OptionWorkingState& o = OptionWorkingCopy;
    if (o.cursor < 4) return Bits(ActionDown);
    if (o.cursor == 4 && o.values[4] != 0) return Bits(ActionLeft);
    if (o.cursor < 9) return Bits(ActionDown);
    if (!left) {
      left = true;
      return Bits(ActionLeft);
    }
    return Bits(ActionBrake);
  };
  Run();
  EXPECT_TRUE(P.optionsSeen);
  LoadSaved();
  EXPECT_EQ(Profile.raceInfo, 0);
  EXPECT_EQ(Profile.seVolume, 199);
  EXPECT_EQ(Profile.fullScreen, 0);
}

// Accel moved to C through the key configuration; back on the main menu X
// (the old Accel, now bound to nothing else that decides) does nothing and C
// decides.
TEST_F(OptionsRun, ANewAccelBindingIsWhatTheMainMenuReads) {
  enum { ToOptions, KeysChanged, TriedX, PressedC, Decided } phase = ToOptions;
  P.inMainMenu = [&phase] {
    switch (phase) {
      case ToOptions:
        if (MainMenu.decision != 0) return 0;
        if (MainMenu.mode != 5) return Bits(ActionLeft);
        return Bits(ActionAccel);
      case KeysChanged:
        phase = TriedX;
        return 1 << 5;  // X
      case TriedX:
        if (MainMenu.decision != 0) {  // X decided: the old binding still held
          KitHeadlessRequestClose();
          return 0;
        }
        if (MainMenu.mode != 5) return Bits(ActionLeft);
        phase = PressedC;
        return 1 << 6;  // C
      default:
        return 0;
    }
  };
  // C decided on the main menu's Option bar: the options open again.
  P.inOptions = [&phase] {
    if (phase == PressedC) {
      phase = Decided;
      KitHeadlessRequestClose();
      return 0;
    }
    if (OptionWorkingCopy.cursor != 12) return Bits(ActionUp);
    return Bits(ActionAccel);
  };
  bool waiting = false;
  P.inKeyConfig = [&phase, &waiting] {
    const KeyConfigRecord& k = KeyConfigState;
    if (k.leave == 1) {
      waiting = true;
      return 1 << 6;  // C
    }
    if (waiting) {
      phase = KeysChanged;
      return Bits(ActionBrake);
    }
    if (k.cursor != 4) return Bits(ActionDown);
    return Bits(ActionAccel);
  };
  Run();
  EXPECT_EQ(phase, Decided);  // C decided, after X did not
  LoadSaved();
  EXPECT_EQ(Profile.keyBindings[ActionAccel], 6);
  EXPECT_EQ(Profile.keyBindings[ActionBrake], 4);
}

}  // namespace options_test
