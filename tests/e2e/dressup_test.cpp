// The dress-up shop from the main menu, through the real outer loop with
// scripted pad and text input: Garage, the mode select's DressUp, then every
// category the first car offers. The player browses (each move previews on
// the working car, Brake puts the stored car back), buys a bonnet, a wheel
// design and then the standard wheel from the brand step, a meter variant
// with a coupon and a typed plate with a coupon, looks through the ten body
// colours with their names, and leaves with an unbought preview, which is
// dropped. The saved file holds exactly the purchases.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/colour_names.h"
#include "foundation/garage_car.h"
#include "foundation/input_pacing.h"
#include "foundation/number_plate.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/save_file.h"
#include "frontend/main_menu.h"
#include "frontend/title.h"
#include "game/program.h"
#include "garage/dressup.h"
#include "garage/garage.h"
#include "garage/garage_mode.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/e2e/walk_helpers.h"
#include "tests/support/pack_builder.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_support.h"

namespace dressup_test {

using mvkr_test::kFontFile;

using mvkr_test::Key;

// A step of the player: once `ready` holds, `check` runs and `keys` are
// pressed for one frame (then one frame released). Until then `walk` may
// press a key on the way (a menu cursor moving to its bar).
struct Step {
  const char* what;
  std::function<bool()> ready;
  int keys;
  std::function<void()> check;
  std::function<int()> walk = nullptr;
};
std::vector<Step> Steps;
size_t StepIndex = 0;
int LastBits = 0;

bool MenuReady() {
  return Garage.state == 3 && GarageMode.modeStep == 2 && DressUp.state == DressUpMenu && DressUp.anim.slide >= 0;
}
bool ScreenReady(int state) { return DressUp.state == state && DressUp.anim.slide >= 0; }
bool Drawn(const std::string& text) {
  if (const DrawFrame* f = KitDrawLogLastFrame())
    for (const DrawRecord& r : f->records)
      if (r.op == DrawOp::Text && r.text == text) return true;
  return false;
}

// The saved car: what the working car must show whenever the menu is up.
void ExpectStoredCar() {
  GarageWorkingCarRecord stored = GarageWorkingCar;
  LoadGarageCar(-1);
  EXPECT_EQ(std::memcmp(&stored, &GarageWorkingCar, sizeof stored), 0);
}

void Add(const char* what, std::function<bool()> ready, int action, std::function<void()> check = nullptr) {
  Steps.push_back({what, std::move(ready), action < 0 ? 0 : Key(action), std::move(check)});
}
// Moves the menu cursor to `category` (as many Rights as it takes).
std::function<bool()> MenuAt(int category) {
  return [category] { return MenuReady() && DressUp.categoryCursor == category; };
}

void Player(int frame) {
  int bits = 0;
  if (LastBits == 0) {
    if (StepIndex < Steps.size()) {
      Step& s = Steps[StepIndex];
      if (s.ready()) {
        if (s.check) s.check();
        bits = s.keys;
        ++StepIndex;
      } else if (s.walk) {
        bits = s.walk();
      }
    } else {
      KitHeadlessRequestClose();
    }
  }
  if (frame > 30000) KitHeadlessRequestClose();
  LastBits = bits;
  KitHeadlessScriptPad(frame, bits, 0, 0);
}

// Enter `category` from the menu (the cursor is walked there).
void Enter(int category) {
  Steps.push_back({"enter", MenuAt(category), Key(ActionAccel), ExpectStoredCar,
                   [] { return MenuReady() ? Key(ActionRight) : 0; }});
}
void InScreen(const char* what, int state, int action, std::function<void()> check = nullptr) {
  Add(what, [state] { return ScreenReady(state); }, action, std::move(check));
}

TEST(DressUpWalk, EveryCategoryOfTheFirstCarBrowsedBoughtAndLeft) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  const ProgramStateScope program;
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  WriteTestPack(dir.path, "0001.mvkr", {{"msgothic.ttc", ReadWholeFile(kFontFile)}});
  DefaultProfile();
  Profile.registered = 1;
  Profile.progress = 0;
  Profile.loginBonusDate = DateRecord{2026, 1, 1, 0, 0, 0};
  Profile.selectedCar = 0;
  Profile.garage[0].owned = 1;
  Profile.garage[0].plateType = 1;
  Profile.driPoints = 100000;
  Profile.couponCount = 3;
  ASSERT_EQ(SaveProfile(), 0);
  DefaultSystemRecord();
  ASSERT_EQ(SaveSystemRecord(), 0);
  const GarageCar before = Profile.garage[0];

  Steps.clear();
  // Main menu -> Garage -> the mode select -> DressUp.
  const auto mainMenu = [] { return MainMenu.initialised && MainMenu.decision == 0 && MainMenu.anim.slide >= 0; };
  const auto modeSelect = [] { return Garage.state == 3 && GarageMode.modeStep == 0 && GarageMode.anim.slide >= 0; };
  const auto title = [] { return Caution.phase < 5 || Title.phase == 0 || (Title.phase == 1 && Title.boxOpening == 0); };
  Steps.push_back({"main menu", [=] { return mainMenu() && MainMenu.mode == ModeGarage; }, Key(ActionAccel), nullptr,
                   [=] { return title() ? Key(ActionAccel) : (mainMenu() ? Key(ActionRight) : 0); }});
  Add("garage", [] { return Garage.state == 0 && Garage.anim.slide >= 0; }, ActionAccel);
  Steps.push_back({"mode select", [=] { return modeSelect() && GarageMode.modeChoice == GarageModeDressUp; },
                   Key(ActionAccel), nullptr, [=] { return modeSelect() ? Key(ActionRight) : 0; }});

  // Browse the part categories: one move previews, Brake restores.
  const struct {
    int category;
    int GarageWorkingCarRecord::*field;
    int afterRight;
  } browse[] = {
      {DressUpCompleteAero, &GarageWorkingCarRecord::completeAero, 1},
      {DressUpAeroSet, &GarageWorkingCarRecord::aeroSet, 1},
      {DressUpRSpoiler, &GarageWorkingCarRecord::rearSpoiler, 2},
      {DressUpLight, &GarageWorkingCarRecord::lights, 1},
      {DressUpBodyMaterial, &GarageWorkingCarRecord::paintType, 1},
      {DressUpAura, &GarageWorkingCarRecord::aura, 1},
  };
  for (const auto& b : browse) {
    Enter(b.category);
    InScreen("move", 1, ActionRight);
    const auto field = b.field;
    const int want = b.afterRight;
    InScreen("preview shown, then back", 1, ActionBrake, [field, want] { EXPECT_EQ(GarageWorkingCar.*field, want); });
  }
  // A bonnet bought.
  Enter(DressUpBonnet);
  InScreen("bonnet 1", 1, ActionRight);
  InScreen("buy it", 1, ActionAccel, [] { EXPECT_EQ(GarageWorkingCar.bonnet, 1); });
  // Wheel: a brand, a design, back to the brand; then a design bought.
  Enter(DressUpWheel);
  InScreen("brand 1", 1, ActionRight);
  InScreen("its designs", 1, ActionAccel);
  InScreen("design 1", 2, ActionRight, [] { EXPECT_EQ(GarageWorkingCar.wheelBrand, 1); });
  InScreen("back to the brand", 2, ActionBrake, [] { EXPECT_EQ(GarageWorkingCar.wheelNumber, 1); });
  InScreen("brand 1 again", 1, ActionAccel, [] { EXPECT_EQ(GarageWorkingCar.wheelBrand, 0); });
  InScreen("design 2", 2, ActionRight);
  InScreen("design 2 once more", 2, ActionRight);
  InScreen("buy design 2", 2, ActionAccel);
  // The standard wheel, bought from the brand step.
  Enter(DressUpWheel);
  InScreen("the standard wheel", 1, ActionLeft, [] { EXPECT_EQ(DressUp.candidate.wheelBrand, 1); });
  InScreen("buy it", 1, ActionAccel);
  // Meter: a design, then a variant with a coupon.
  Enter(DressUpMeter);
  InScreen("the Street meter", 1, ActionRight);
  InScreen("its variants", 1, ActionAccel);
  InScreen("variant 3", 2, ActionRight);
  InScreen("variant 3", 2, ActionRight);
  InScreen("variant 3", 2, ActionRight);
  InScreen("a coupon", 2, ActionSpecial);
  InScreen("buy it", 2, ActionAccel, [] { EXPECT_EQ(DressUp.price, 6500); });
  // Number plate: typed, then bought with a coupon.
  Enter(DressUpNumberPlate);
  const char8_t* const typed[4] = {u8"札幌", u8"500", u8"ゆ", u8"88-88"};
  for (int k = 0; k < 4; ++k) {
    const char* text = reinterpret_cast<const char*>(typed[k]);
    Steps.push_back({"type", [k] { return DressUp.state == 1 && PlateViews[0].inputStep == k + 1; }, 0, [text] {
                       KitHeadlessScriptText(KitHeadlessFrameIndex(), KitTextEventKind::Commit, text);
                       KitHeadlessScriptText(KitHeadlessFrameIndex(), KitTextEventKind::Enter);
                     }});
  }
  InScreen("the plate bar", 2, ActionRight);
  InScreen("a coupon", 2, ActionSpecial);
  InScreen("buy the plate", 2, ActionAccel);
  // Body colour: the ten swatches, each named.
  Enter(DressUpBodyColor);
  for (int slot = 0; slot < 10; ++slot)
    InScreen("next colour", 1, ActionRight, [slot] {
      EXPECT_EQ(GarageWorkingCar.colorSlot, slot);
      EXPECT_TRUE(Drawn(BodyColorName(0, slot))) << slot;
    });
  InScreen("back", 1, ActionBrake, [] { EXPECT_EQ(GarageWorkingCar.colorSlot, 0); });
  // Leaving the shop drops what was not bought.
  Add("leave the shop", MenuReady, ActionBrake, [] {
    GarageWorkingCar.aeroSet = 3;  // a preview left behind
  });
  Add("the mode select", [] { return Garage.state == 3 && GarageMode.modeStep == 0 && GarageMode.anim.slide >= 0; },
      ActionBrake, [] {
        EXPECT_EQ(GarageWorkingCar.aeroSet, Profile.garage[0].aeroSet);
        EXPECT_EQ(DressUp.state, DressUpLeft);
      });
  Add("the top menu", [] { return Garage.state == 0 && Garage.anim.slide >= 0; }, ActionBrake);
  Add("the main menu", mainMenu, -1);

  StepIndex = 0;
  LastBits = 0;
  OuterLoop = DefaultOuterLoop;
  KitHeadlessSetFrameHook(Player);
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  KitHeadlessSetFrameHook({});
  EXPECT_EQ(StepIndex, Steps.size()) << "stuck before: " << (StepIndex < Steps.size() ? Steps[StepIndex].what : "");

  ASSERT_EQ(LoadProfile(), 0);
  const GarageCar& c = Profile.garage[0];
  EXPECT_EQ(c.bonnet, 1);
  EXPECT_EQ(c.wheelBrand, 0);
  EXPECT_EQ(c.wheelNumber, 0);
  EXPECT_EQ(c.meterDesign, 1);
  EXPECT_EQ(c.meterVariant, 3);
  EXPECT_STREQ(c.plate.placeName, "札幌");
  EXPECT_STREQ(c.plate.classNumber, "500");
  EXPECT_STREQ(c.plate.hiragana, "ゆ");
  EXPECT_STREQ(c.plate.serial, "88-88");
  EXPECT_EQ(c.plateType, 1);
  EXPECT_EQ(c.completeAero, before.completeAero);
  EXPECT_EQ(c.aeroSet, before.aeroSet);
  EXPECT_EQ(c.colorSlot, before.colorSlot);
  EXPECT_EQ(c.paintType, before.paintType);
  EXPECT_EQ(c.aura, before.aura);
  EXPECT_EQ(Profile.dressUpsBought, 5);
  // Bonnet 6000, wheel design 4500, standard wheel 4500, meter 6500 and plate 5000 with coupons.
  EXPECT_EQ(Profile.driPoints, 100000 - 6000 - 4500 - 4500 - 6500 - 5000);
  EXPECT_EQ(Profile.couponCount, 1);
  KitHeadlessFullReset();
}

}  // namespace dressup_test
