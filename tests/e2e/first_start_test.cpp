// The first start through the whole program on the headless kit: a player at
// the pad and keyboard goes from a fresh profile through the caution pages
// and the title's main mode to the welcome, types a name, buys a first car in
// the shop and closes with Accel; the main menu then opens with both files
// written. A window closed before that Accel leaves the player unregistered,
// and the next start begins the first start again.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "game/program.h"
#include "foundation/record_book.h"
#include "foundation/resource_pack.h"
#include "foundation/save_file.h"
#include "frontend/entry.h"
#include "frontend/main_menu.h"
#include "frontend/title.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/e2e/walk_helpers.h"
#include "tests/support/car_shop_player.h"
#include "tests/support/pack_builder.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_support.h"

namespace first_start_test {

using mvkr_test::kFontFile;

// What the player does.
struct Player {
  std::string name;        // UTF-8
  int stopAtStep = -1;     // closes the window once the first start reaches this step
  bool typed = false;
  int lastBits = 0;
  int mainMenuFrames = 0;  // frames the main menu has run
  int entryFrames = 0;     // frames of the first start
  bool filesAtMainMenu = false;
};
Player P;

int Accel() { return 1 << ActiveKeyBindings[ActionAccel]; }

bool InEntry() { return Title.phase >= 2 && Title.cursor == 0 && Profile.registered == 0; }

int Decide(int frame) {
  if (Caution.phase < 5 || Title.phase == 0) return Accel();
  if (Title.phase == 1) return Title.boxOpening == 0 && Title.cursor == 0 ? Accel() : 0;
  if (InEntry()) {
    ++P.entryFrames;
    const EntryState& e = Entry;
    if (e.newPlayerStep == P.stopAtStep) {
      KitHeadlessRequestClose();
      return 0;
    }
    if (e.newPlayerStep == 2) {
      if (!P.typed && e.boxCounter <= 0) {
        KitHeadlessScriptText(frame, KitTextEventKind::Commit, P.name);
        KitHeadlessScriptText(frame, KitTextEventKind::Enter);
        P.typed = true;
      }
      return 0;
    }
    // In the shop: car 30 (tab 4, slot 1), colour 3, MT.
    if (e.newPlayerStep == 6) return CarShopKeys(CarShopChoice{});
    // Accel in every other frame, also while a box opens (it is ignored then).
    return Accel();
  }
  if (MainMenu.initialised) {
    if (P.mainMenuFrames++ == 0) {
      P.filesAtMainMenu = std::filesystem::exists(ProfileFileName) &&
                          std::filesystem::exists(SystemRecordFileName);
    }
    if (P.mainMenuFrames > 3) KitHeadlessRequestClose();
  }
  return 0;
}

class FirstStart : public ProgramTest {
 protected:
  TempDir dir;
  std::unique_ptr<ScopedWorkingDir> cwd;

  void SetUp() override {
    ProgramTest::SetUp();
    if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
    cwd = std::make_unique<ScopedWorkingDir>(dir.path);
    PackFiles image = {{"msgothic.ttc", ReadWholeFile(kFontFile)}};
    WriteTestPack(dir.path, "0001.mvkr", image);
    OuterLoop = DefaultOuterLoop;
  }
  void TearDown() override {
    KitHeadlessSetFrameHook({});
    OuterLoop = DefaultOuterLoop;
    ImagePack.Close();
    KitHeadlessFullReset();
    cwd.reset();
    ProgramTest::TearDown();
  }
  // One start of the program with a fresh player script.
  int Run(const std::string& name, int stopAtStep = -1) {
    ResetSaveFileState();
    KitHeadlessReset();
    Title = TitleState{};
    Caution = CautionState{};
    MainMenu = MainMenuState{};
    Entry = EntryState{};
    P = Player{};
    P.name = name;
    P.stopAtStep = stopAtStep;
    OpenPacks();
    KitHeadlessSetFrameHook([](int frame) {
      if (frame > 20000) KitHeadlessRequestClose();  // stuck: the run ends and its checks fail
      const int bits = P.lastBits == 0 ? Decide(frame) : 0;
      P.lastBits = bits;
      KitHeadlessScriptPad(frame, bits, 0, 0);
    });
    const int result = WinMain(nullptr, nullptr, nullptr, 0);
    KitHeadlessSetFrameHook({});
    return result;
  }
};

TEST_F(FirstStart, ANewPlayerRegistersAndReachesTheMainMenu) {
  ASSERT_EQ(Run(reinterpret_cast<const char*>(u8"ハヤテ")), 0);
  EXPECT_GT(P.entryFrames, 0);
  EXPECT_GT(P.mainMenuFrames, 0);
  EXPECT_TRUE(P.filesAtMainMenu);
  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_STREQ(Profile.playerName, "ハヤテ");
  EXPECT_EQ(Profile.registered, 1);
  ASSERT_EQ(Profile.selectedCar, 30);
  const GarageCar& car = Profile.garage[30];
  EXPECT_EQ(car.owned, 1);
  EXPECT_EQ(car.colorSlot, 3);
  EXPECT_EQ(car.transmission, 1);
  EXPECT_EQ(car.handlingSetting, 7);
  EXPECT_EQ(car.rearSpoiler, 1);
  EXPECT_EQ(car.powerLevel + car.steerLevel + car.bodyLevel + car.paintType + car.aura, 0);
  DefaultSystemRecord();
  EXPECT_EQ(LoadSystemRecord(), 0);

  // A registered player passes straight on to the main menu.
  ASSERT_EQ(Run("x"), 0);
  EXPECT_EQ(P.entryFrames, 0);
  EXPECT_GT(P.mainMenuFrames, 0);
}

TEST_F(FirstStart, AWindowClosedBeforeTheClosingAccelStartsOverNextTime) {
  ASSERT_EQ(Run(reinterpret_cast<const char*>(u8"ハヤテ"), 7), 0);
  EXPECT_EQ(P.mainMenuFrames, 0);
  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.registered, 0);
  EXPECT_EQ(Profile.garage[Profile.selectedCar].owned, 1);  // the shop saved its registration

  // The next start: the first start again, with a profile that owns a car,
  // runs to its closing step and stores the name.
  ASSERT_EQ(Run(reinterpret_cast<const char*>(u8"ツバサ")), 0);
  EXPECT_GT(P.entryFrames, 0);
  EXPECT_GT(P.mainMenuFrames, 0);
  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.registered, 1);
  EXPECT_STREQ(Profile.playerName, "ツバサ");
}

}  // namespace first_start_test
