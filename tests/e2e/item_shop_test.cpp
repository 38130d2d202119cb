// The item shop from the game: the whole program on the headless kit with a
// pack holding only the font. A scripted player goes main menu -> Garage ->
// the mode select's Item bar and buys, page by page: tuner Mio with a coupon,
// the default partner without one, partner 5 and a random partner with one
// (passing the hidden partner 21 at progress 3), the next soundtrack album
// with one; a page left by Brake keeps its cursor; Brake on the list goes
// back to the mode select with the working car reloaded. Back on the main
// menu the View key offers the new album. The saved profile holds it all.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/garage_car.h"
#include "foundation/input_pacing.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/save_file.h"
#include "frontend/main_menu.h"
#include "frontend/title.h"
#include "game/program.h"
#include "garage/garage.h"
#include "garage/garage_mode.h"
#include "garage/item_shop.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/e2e/walk_helpers.h"
#include "tests/support/pack_builder.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_support.h"

namespace item_shop_test {

using mvkr_test::kFontFile;

// Where the player stands, as far as the script needs to know.
enum class Where { Main, Top, Modes, Shop };

bool Ready(Where w) {
  switch (w) {
    case Where::Main: return MainMenu.initialised && MainMenu.decision == 0 && MainMenu.anim.slide >= 0;
    case Where::Top: return !MainMenu.initialised && Garage.state == 0 && Garage.anim.slide >= 0;
    case Where::Modes:
      return Garage.state == 3 && Garage.topChoice == 0 && GarageMode.modeStep == 0 && GarageMode.anim.slide >= 0;
    case Where::Shop:
      return Garage.state == 3 && GarageMode.modeStep == 2 && GarageMode.modeChoice == GarageModeItem &&
             ItemShop.pageState >= ItemPageList && ItemShop.pageState <= ItemPageRefused && ItemShop.anim.slide >= 0;
  }
  return false;
}

// One step of the player: once `where` is ready, `check` runs and `action` is
// pressed for a frame (then a frame released). With `until`, the action is
// pressed whenever ready until `until` holds. Action -1 closes the window.
struct Step {
  Where where;
  int action;
  std::function<bool()> until = nullptr;
  std::function<void()> check = nullptr;
};

std::vector<Step> Steps;
size_t StepIndex = 0;
int LastBits = 0;

using mvkr_test::Key;

int Player() {
  if (Caution.phase < 5 || Title.phase == 0) return Key(ActionAccel);
  if (Title.phase == 1) return Title.boxOpening == 0 && Title.cursor == 0 ? Key(ActionAccel) : 0;
  while (StepIndex < Steps.size() && Steps[StepIndex].until && Ready(Steps[StepIndex].where) &&
         Steps[StepIndex].until())
    ++StepIndex;
  if (StepIndex >= Steps.size()) return 0;
  const Step& s = Steps[StepIndex];
  if (!Ready(s.where)) return 0;
  if (s.check) s.check();
  if (!s.until) ++StepIndex;
  if (s.action < 0) {
    KitHeadlessRequestClose();
    return 0;
  }
  return Key(s.action);
}

void Press(Where w, int action, std::function<void()> check = nullptr) { Steps.push_back({w, action, nullptr, check}); }
void PressUntil(Where w, int action, std::function<bool()> until) { Steps.push_back({w, action, until, nullptr}); }

TEST(ItemShopWalk, TunerPartnersAndAnAlbumBoughtFromTheGarage) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  const ProgramStateScope program;
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  WriteTestPack(dir.path, "0001.mvkr", {{"msgothic.ttc", ReadWholeFile(kFontFile)}});
  DefaultProfile();
  Profile.registered = 1;
  Profile.progress = 3;  // partner 21 hidden
  Profile.loginBonusDate = DateRecord{2026, 1, 1, 0, 0, 0};  // today's bonus already paid
  Profile.tuner = 0;
  Profile.partner = 3;
  Profile.ownedAlbums = 0;
  Profile.driPoints = 70000;
  Profile.couponCount = 5;
  Profile.selectedCar = 0;
  Profile.garage[0].owned = 1;
  Profile.garage[0].aeroSet = 2;
  ASSERT_EQ(SaveProfile(), 0);
  DefaultSystemRecord();
  ASSERT_EQ(SaveSystemRecord(), 0);

  Steps.clear();
  PressUntil(Where::Main, ActionRight, [] { return MainMenu.mode == ModeGarage; });
  Press(Where::Main, ActionAccel);
  Press(Where::Top, ActionAccel);  // Garage: the mode select
  PressUntil(Where::Modes, ActionRight, [] { return GarageMode.modeChoice == GarageModeItem; });
  Press(Where::Modes, ActionAccel);
  // The tuner page: Mio with a coupon, 3,000 and one coupon.
  Press(Where::Shop, ActionAccel, [] {
    EXPECT_EQ(ItemShop.pageState, ItemPageList);
    EXPECT_EQ(ItemShop.listCursor, ItemListTuner);
    GarageWorkingCar.aeroSet = 77;  // a preview the shop leaves behind
  });
  Press(Where::Shop, ActionRight);
  Press(Where::Shop, ActionSpecial, [] { EXPECT_EQ(ItemShop.tunerCursor, 1); });
  Press(Where::Shop, ActionAccel, [] { EXPECT_EQ(ItemShop.price, 3000); });
  // The partner page: the default partner without a coupon for 750.
  Press(Where::Shop, ActionRight, [] {
    EXPECT_EQ(ItemShop.pageState, ItemPageList);
    EXPECT_EQ(Profile.tuner, 1);
    EXPECT_EQ(Profile.driPoints, 67000);
    EXPECT_EQ(Profile.couponCount, 4);
    EXPECT_EQ(CouponState.inUse, 0);
  });
  Press(Where::Shop, ActionAccel);
  PressUntil(Where::Shop, ActionLeft, [] { return ItemShop.partnerCursor == 0; });
  Press(Where::Shop, ActionAccel, [] { EXPECT_EQ(ItemShop.price, 750); });
  // Partner 5 with a coupon for 1,500.
  Press(Where::Shop, ActionAccel, [] {
    EXPECT_EQ(Profile.partner, 0);
    EXPECT_EQ(Profile.driPoints, 66250);
    EXPECT_EQ(Profile.couponCount, 4);
  });
  PressUntil(Where::Shop, ActionRight, [] { return ItemShop.partnerCursor == 5; });
  Press(Where::Shop, ActionSpecial);
  Press(Where::Shop, ActionAccel, [] { EXPECT_EQ(ItemShop.price, 1500); });
  // A random partner for 6,000, past the hidden 21 both ways.
  Press(Where::Shop, ActionAccel, [] {
    EXPECT_EQ(Profile.partner, 5);
    EXPECT_EQ(Profile.driPoints, 64750);
    EXPECT_EQ(Profile.couponCount, 3);
  });
  PressUntil(Where::Shop, ActionRight, [] { return ItemShop.partnerCursor == 20; });
  Press(Where::Shop, ActionRight);
  Press(Where::Shop, ActionLeft, [] { EXPECT_EQ(ItemShop.partnerCursor, 22); });
  Press(Where::Shop, ActionRight, [] { EXPECT_EQ(ItemShop.partnerCursor, 20); });
  Press(Where::Shop, ActionSpecial, [] { EXPECT_EQ(ItemShop.partnerCursor, 22); });
  Press(Where::Shop, ActionAccel, [] { EXPECT_EQ(ItemShop.price, 6000); });
  // Brake on a page keeps its cursor.
  Press(Where::Shop, ActionAccel, [] { EXPECT_EQ(Profile.partner, 22); });
  Press(Where::Shop, ActionRight);
  Press(Where::Shop, ActionBrake, [] { EXPECT_EQ(ItemShop.partnerCursor, 23); });
  Press(Where::Shop, ActionAccel, [] { EXPECT_EQ(ItemShop.pageState, ItemPageList); });
  Press(Where::Shop, ActionBrake, [] { EXPECT_EQ(ItemShop.partnerCursor, 23); });
  // The soundtrack page: the next album for 50,000 with a coupon.
  Press(Where::Shop, ActionRight);
  Press(Where::Shop, ActionAccel, [] { EXPECT_EQ(ItemShop.listCursor, ItemListSoundTrack); });
  Press(Where::Shop, ActionRight, [] { EXPECT_EQ(ItemShop.albumCursor, 0); });
  Press(Where::Shop, ActionAccel, [] {
    EXPECT_EQ(ItemShop.albumCursor, 1);
    EXPECT_EQ(ItemShop.price, 75000);
    EXPECT_FALSE(ItemCanBuy(ItemListSoundTrack, 1, CouponState.inUse));
  });
  Press(Where::Shop, ActionSpecial);
  Press(Where::Shop, ActionAccel, [] { EXPECT_EQ(ItemShop.price, 50000); });
  // Brake on the list: the mode select with the working car reloaded.
  Press(Where::Shop, ActionBrake, [] {
    EXPECT_EQ(ItemShop.pageState, ItemPageList);
    EXPECT_EQ(Profile.ownedAlbums, 1);
  });
  Press(Where::Modes, ActionBrake, [] {
    EXPECT_EQ(GarageMode.modeChoice, GarageModeItem);
    EXPECT_EQ(GarageWorkingCar.aeroSet, 2);
    EXPECT_EQ(ItemShop.pageState, ItemPageLeft);
  });
  Press(Where::Top, ActionBrake);
  // The main menu's View key offers the new album.
  Press(Where::Main, ActionView, [] {
    EXPECT_EQ(MainMenu.ownedAlbums, 1);
    EXPECT_EQ(MainMenu.album, 0);
  });
  Press(Where::Main, -1, [] { EXPECT_EQ(MainMenu.album, 1); });

  StepIndex = 0;
  LastBits = 0;
  OuterLoop = DefaultOuterLoop;
  MainMenu = MainMenuState{};
  KitHeadlessSetFrameHook([](int frame) {
    const int bits = LastBits == 0 ? Player() : 0;
    LastBits = bits;
    KitHeadlessScriptPad(frame, bits, 0, 0);
    if (frame > 30000) KitHeadlessRequestClose();
  });
  const int result = WinMain(nullptr, nullptr, nullptr, 0);
  KitHeadlessSetFrameHook({});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(StepIndex, Steps.size()) << "stuck at step " << StepIndex;

  DefaultProfile();
  ASSERT_EQ(LoadProfile(), 0);
  EXPECT_EQ(Profile.tuner, 1);  // the tuning and maintenance shops read it
  EXPECT_EQ(Profile.partner, 22);
  EXPECT_EQ(Profile.ownedAlbums, 1);
  EXPECT_EQ(Profile.soundtrackAlbum, 1);  // the main menu's choice, stored when it ended
  EXPECT_EQ(Profile.itemsBought, 5);
  EXPECT_EQ(Profile.driPoints, 70000 - 3000 - 750 - 1500 - 6000 - 50000);
  EXPECT_EQ(Profile.couponCount, 1);
  KitHeadlessFullReset();
}

}  // namespace item_shop_test
