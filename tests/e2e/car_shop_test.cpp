// The car shop from the game, through the real outer loop and the real
// screens with scripted pad input: a new player buys a first car in the car
// select of the first start (after the welcome and a name, before the
// closing word), then a second run switches to an owned car through the
// garage.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "game/program.h"
#include "foundation/resource_pack.h"
#include "foundation/save_file.h"
#include "frontend/car_select.h"
#include "frontend/entry.h"
#include "frontend/main_menu.h"
#include "frontend/title.h"
#include "garage/garage.h"
#include "garage/garage_mode.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "platform/kit_lifecycle.h"
#include "tests/e2e/walk_helpers.h"
#include "tests/support/pack_builder.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_support.h"

namespace car_shop_test {

using mvkr_test::kFontFile;

// A step of the player: when `ready` holds, press `bits` for one frame (then
// one frame released) and go on to the next step. `check` runs when the step
// is reached and ready, before the press. A step with `until` presses again
// whenever it is ready, and is over once `until` holds.
struct Step {
  const char* what;
  std::function<bool()> ready;
  std::function<int()> bits;
  std::function<void()> check;
  std::function<bool()> until = nullptr;
};

std::vector<Step> Steps;
size_t StepIndex = 0;
int LastBits = 0;

int Bit(int action) { return 1 << ActiveKeyBindings[action]; }

// Texts drawn in the frame just presented (CP932, as the literals here).
std::vector<std::string> DrawnTexts() {
  std::vector<std::string> out;
  if (const DrawFrame* f = KitDrawLogLastFrame())
    for (const DrawRecord& r : f->records)
      if (r.op == DrawOp::Text) out.push_back(std::string(r.text));
  return out;
}
bool Drawn(const std::string& text) {
  for (const std::string& t : DrawnTexts())
    if (t == text) return true;
  return false;
}

bool PlayerOn = false;  // the hook stays installed for the program's other tests

void Player() {
  if (!PlayerOn) return;
  int bits = 0;
  while (StepIndex < Steps.size() && Steps[StepIndex].until && Steps[StepIndex].until()) ++StepIndex;
  if (LastBits == 0 && StepIndex < Steps.size()) {
    Step& s = Steps[StepIndex];
    if (s.ready()) {
      if (s.check) s.check();
      bits = s.bits ? s.bits() : 0;
      if (!s.until) ++StepIndex;
    }
  }
  // Done, or stuck: the window closes (a stuck run fails on its step count).
  if ((StepIndex >= Steps.size() && bits == 0) || KitHeadlessFrameIndex() > 20000) KitHeadlessRequestClose();
  LastBits = bits;
  KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
}

bool ListSettled() {
  return Entry.newPlayerStep == 6 && CarSelectState.selectState == CarSelectBrowsing && CarSelectState.anim.slide >= 0;
}
// A box of the first start is open on `step`.
bool EntryBoxOpen(int step) { return Entry.newPlayerStep == step && Entry.boxCounter <= 0; }
bool StepSettled(int state) { return CarSelectState.selectState == state && CarSelectState.anim.slide >= 0; }
bool TitleReady() { return Caution.phase >= 5 && Title.phase == 1 && Title.boxOpening == 0 && Title.cursor == 0; }

// Through the cautions and the title to its main mode, until `until`.
Step TitleStep(std::function<bool()> until) {
  return {"title", [] { return Caution.phase < 5 || Title.phase == 0 || TitleReady(); },
          [] { return Bit(ActionAccel); }, nullptr, std::move(until)};
}

class CarShopRun : public ProgramTest {
 protected:
  TempDir dir;
  std::unique_ptr<ScopedWorkingDir> cwd;

  void SetUp() override {
    ProgramTest::SetUp();
    if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
    cwd = std::make_unique<ScopedWorkingDir>(dir.path);
    OuterLoop = DefaultOuterLoop;
    PackFiles files = {{"msgothic.ttc", ReadWholeFile(kFontFile)}};
    ImagePack.Close();
    ASSERT_EQ(OpenPack(&ImagePack, WriteTestPack(dir.path, "0001.mvkr", files).c_str()), 0);
    SoundPack.Close();
    ModelPack.Close();
    static bool installed = false;
    if (!installed) KitOnPresent(Player);
    installed = true;
    PlayerOn = true;
  }
  void TearDown() override {
    PlayerOn = false;
    ImagePack.Close();
    cwd.reset();
    ProgramTest::TearDown();
  }
  void Run() {
    KitHeadlessReset();
    Title = TitleState{};
    Caution = CautionState{};
    MainMenu = MainMenuState{};
    MainMenu.anim.slide = -100000;  // until the main menu opens
    Entry = EntryState{};
    StepIndex = 0;
    LastBits = 0;
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(StepIndex, Steps.size()) << "stuck before: " << (StepIndex < Steps.size() ? Steps[StepIndex].what : "");
  }
};

TEST_F(CarShopRun, ANewPlayerBuysAFirstCarThenSwitchesGearboxInTheGarage) {
  // First run: a fresh profile, the first start's car select.
  Steps.clear();
  Steps.push_back(TitleStep([] { return Title.phase >= 2; }));
  // The first start up to its shop: the welcome, a name, the greeting.
  Steps.push_back({"welcome", [] { return EntryBoxOpen(0); }, [] { return Bit(ActionAccel); }, nullptr});
  Steps.push_back({"name", [] { return EntryBoxOpen(2); },
                   [] {
                     KitHeadlessScriptText(KitHeadlessFrameIndex(), KitTextEventKind::Commit, "Kaede");
                     KitHeadlessScriptText(KitHeadlessFrameIndex(), KitTextEventKind::Enter);
                     return 0;
                   },
                   nullptr});
  Steps.push_back({"greeting", [] { return EntryBoxOpen(4); }, [] { return Bit(ActionAccel); }, nullptr});
  Steps.push_back({"the shop opens on tab 4, slot 0", ListSettled, [] { return Bit(ActionDown); }, [] {
                     EXPECT_EQ(CarSelectState.makerTab, 4);
                     EXPECT_EQ(CarSelectState.shownCar, 5);
                     EXPECT_TRUE(Drawn("5/9"));
                     EXPECT_EQ(CarSelectState.callerMode, CarSelectFirstStart);
                   }});
  for (int i = 0; i < 3; ++i) Steps.push_back({"down", ListSettled, [] { return Bit(ActionDown); }, nullptr});
  Steps.push_back({"tab 8: car 31, unranked", ListSettled, [] { return Bit(ActionBrake); }, [] {
                     EXPECT_EQ(CarSelectState.makerTab, 8);
                     EXPECT_EQ(CarSelectState.shownCar, 31);
                     EXPECT_TRUE(Drawn("9/9"));
                     EXPECT_TRUE(Drawn("この車種の記録はTAランキングに登録されません。"));
                   }});
  Steps.push_back({"Brake does nothing in the first start", ListSettled, [] { return Bit(ActionDown); },
                   [] { EXPECT_EQ(CarSelectState.selectState, CarSelectBrowsing); }});
  Steps.push_back({"tab 0: car 11", ListSettled, [] { return Bit(ActionAccel); },
                   [] { EXPECT_EQ(CarSelectState.shownCar, 11); }});
  for (int i = 0; i < 3; ++i)
    Steps.push_back({"colour right", [] { return StepSettled(CarSelectColorStep); }, [] { return Bit(ActionRight); },
                     nullptr});
  Steps.push_back({"colour 3", [] { return StepSettled(CarSelectColorStep); }, [] { return Bit(ActionAccel); },
                   [] { EXPECT_EQ(CarSelectState.colorChoice, 3); }});
  Steps.push_back({"MT", [] { return StepSettled(CarSelectGearboxStep); }, [] { return Bit(ActionRight); }, nullptr});
  Steps.push_back({"register", [] { return StepSettled(CarSelectGearboxStep); }, [] { return Bit(ActionAccel); },
                   [] { EXPECT_EQ(CarSelectState.gearboxChoice, 1); }});
  Steps.push_back({"closing", [] { return EntryBoxOpen(7); }, [] { return Bit(ActionAccel); },
                   [] { EXPECT_EQ(Profile.registered, 0); }});  // the first start registers, not the shop
  Steps.push_back({"main menu", [] { return MainMenu.anim.slide >= 0 && Entry.newPlayerStep == 8; }, nullptr, nullptr});
  Run();

  DefaultProfile();
  const GarageCar defaults = Profile.garage[11];
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.registered, 1);
  EXPECT_EQ(Profile.selectedCar, 11);
  GarageCar want = defaults;
  want.owned = 1;
  want.colorSlot = 3;
  want.transmission = 1;
  for (int& r : want.reserved84) r = 0;
  want.plate = Profile.garage[11].plate;  // drawn at random with the defaults
  EXPECT_NE(Profile.garage[11].plate.serial[0], 0);
  EXPECT_EQ(std::memcmp(&Profile.garage[11], &want, sizeof want), 0);

  // Second run: the garage's car select, the owned car 11 with AT.
  Steps.clear();
  Steps.push_back(TitleStep([] { return Title.phase >= 2 && MainMenu.anim.slide >= 0; }));
  for (int i = 0; i < 4; ++i)
    Steps.push_back({"to the garage bar", [] { return MainMenu.anim.slide >= 0 && MainMenu.decision == 0; },
                     [] { return Bit(ActionRight); }, nullptr});
  Steps.push_back({"garage", [] { return MainMenu.anim.slide >= 0 && MainMenu.mode == ModeGarage; },
                   [] { return Bit(ActionAccel); }, nullptr});
  Steps.push_back({"the garage's top menu: Garage", [] { return Garage.state == 0 && Garage.anim.slide >= 0; },
                   [] { return Bit(ActionAccel); }, nullptr});
  const auto modeSelectSettled = [] {
    return Garage.state == 3 && GarageMode.modeStep == 0 && GarageMode.anim.slide >= 0;
  };
  Steps.push_back({"the mode select: left to CarChange", modeSelectSettled, [] { return Bit(ActionLeft); }, nullptr});
  Steps.push_back({"car change", modeSelectSettled, [] { return Bit(ActionAccel); },
                   [] { EXPECT_EQ(GarageMode.modeChoice, GarageModeCarChange); }});
  for (int i = 0; i < 5; ++i)
    Steps.push_back({"tabs down to 0", [] { return GarageMode.modeStep == 2 && StepSettled(CarSelectBrowsing); },
                     [] { return Bit(ActionDown); }, [] { EXPECT_EQ(CarSelectState.callerMode, CarSelectGarage); }});
  Steps.push_back({"decide car 11", [] { return StepSettled(CarSelectBrowsing); }, [] { return Bit(ActionAccel); },
                   [] { EXPECT_EQ(CarSelectState.shownCar, 11); }});
  Steps.push_back({"switch with AT", [] { return StepSettled(CarSelectColorStep); }, [] { return Bit(ActionAccel); },
                   [] {
                     EXPECT_EQ(CarSelectState.ownedFlag, 1);
                     EXPECT_EQ(CarSelectState.gearboxChoice, 0);
                     EXPECT_EQ(CarSelectState.colorChoice, 3);
                     EXPECT_TRUE(Drawn("このクルマに乗り換えます。"));
                   }});
  Steps.push_back({"the mode select again, on Tuning", modeSelectSettled, [] { return Bit(ActionBrake); },
                   [] {
                     EXPECT_EQ(GarageMode.modeChoice, GarageModeTuning);
                     // The garage saved the switch with the car select's frame, long before the main menu's save.
                     static ProfileRecord onDisk;
                     const std::string file = ReadWholeFile(ProfileFileName);
                     ASSERT_EQ(file.size(), sizeof onDisk);
                     std::memcpy(&onDisk, file.data(), sizeof onDisk);
                     EXPECT_EQ(onDisk.garage[11].transmission, 0);
                   }});
  Steps.push_back({"the top menu", [] { return Garage.state == 0 && Garage.anim.slide >= 0; },
                   [] { return Bit(ActionBrake); }, nullptr});
  Steps.push_back({"back in the main menu", [] { return MainMenu.initialised == 1 && MainMenu.anim.slide >= 0; },
                   nullptr, nullptr});
  Run();

  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.selectedCar, 11);
  EXPECT_EQ(Profile.garage[11].transmission, 0);
  EXPECT_EQ(Profile.garage[11].colorSlot, 3);
  EXPECT_EQ(Profile.garage[11].owned, 1);
}

}  // namespace car_shop_test
