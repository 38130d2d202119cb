// The garage walked from the main menu: the whole program on the headless
// kit with a pack holding only the font. A scripted player goes to Garage,
// through the mode select's five bars and back, into the gallery's my-car
// check (both pages) and the ranking (Up, Down, Left, Right), and back to the
// main menu, where the window closes. Nothing in the garage changes the car,
// so both save files end byte for byte as they began.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/input_pacing.h"
#include "foundation/profile.h"
#include "game/program.h"
#include "foundation/record_book.h"
#include "frontend/car_select.h"
#include "frontend/main_menu.h"
#include "frontend/title.h"
#include "garage/dressup.h"
#include "garage/gallery.h"
#include "garage/garage.h"
#include "garage/garage_mode.h"
#include "garage/item_shop.h"
#include "garage/ranking.h"
#include "garage/tuning_shop.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/e2e/walk_helpers.h"
#include "tests/support/pack_builder.h"
#include "tests/support/program_fixture.h"
#include "tests/support/test_support.h"

namespace garage_test {

using mvkr_test::kFontFile;

// What the player has done and seen.
struct Walk {
  int garageVisits = 0;      // entries into the garage from the main menu
  int modesVisited = 0;      // bars of the mode select decided (0..5)
  std::vector<int> cursorAfterReturn;  // the mode select's cursor after each mode handed back
  int pagesSeen = 0;         // bit 0 page 0, bit 1 page 1 of the my-car check
  bool myCarCheckDone = false;
  std::vector<int> rankingMoves;  // course * 10 + direction after each Up/Down
  int rankingSelectorMoves = 0;
  bool rankingDone = false;
  bool galleryDone = false;
  bool backAtMainMenu = false;
  int waiting = -1;  // the mode decided and not yet handed back
  int carSelectCaller = -1;  // the caller the car select was started for
};
Walk W;
int g_lastBits = 0;

using mvkr_test::Key;

// One press per two frames of whatever leads on.
int Decide() {
  if (Caution.phase < 5 || Title.phase == 0) return Key(ActionAccel);
  if (Title.phase == 1) return Title.boxOpening == 0 && Title.cursor == 0 ? Key(ActionAccel) : 0;
  if (Title.phase < 2) return 0;
  if (MainMenu.initialised) {
    // The main menu.
    if (W.galleryDone) {
      W.backAtMainMenu = true;
      KitHeadlessRequestClose();
      return 0;
    }
    if (MainMenu.decision != 0 || MainMenu.anim.slide < 0) return 0;
    if (MainMenu.mode != ModeGarage) return Key(ActionRight);
    W.garageVisits = 1;
    return Key(ActionAccel);
  }
  if (Garage.state == 0) {
    if (Garage.anim.slide < 0) return 0;
    if (W.galleryDone) return Key(ActionBrake);
    if (W.modesVisited < GarageModeCount) return Garage.topChoice == 0 ? Key(ActionAccel) : Key(ActionRight);
    return Garage.topChoice == 1 ? Key(ActionAccel) : Key(ActionRight);
  }
  if (Garage.state != 3) return 0;
  if (Garage.topChoice == 0) {
    GarageModeState& m = GarageMode;
    if (m.modeChoice == GarageModeCarChange && m.modeStep == 2) {
      // The car select in the garage's hands: leave it without a change.
      const CarSelectStateRecord& c = CarSelectState;
      W.carSelectCaller = c.callerMode;
      return c.selectState == CarSelectBrowsing && c.anim.slide >= 0 ? Key(ActionBrake) : 0;
    }
    if (m.modeChoice == GarageModeDressUp && m.modeStep == 2)  // the shop's menu: leave it
      return DressUp.state == DressUpMenu && DressUp.anim.slide >= 0 ? Key(ActionBrake) : 0;
    if ((m.modeChoice == GarageModeTuning || m.modeChoice == GarageModeMaintenance) && m.modeStep == 2) {
      // A shop in the garage's hands: leave it without a purchase.
      const TuningShopStateRecord& t = TuningShopState;
      return t.flowState == 1 && t.anim.slide >= 0 && t.purchaseState == 0 ? Key(ActionBrake) : 0;
    }
    if (m.modeChoice == GarageModeItem && m.modeStep == 2) {
      // The item shop's list: leave it without a purchase.
      return ItemShop.pageState == ItemPageList && ItemShop.anim.slide >= 0 ? Key(ActionBrake) : 0;
    }
    if (m.modeStep != 0 || m.anim.slide < 0) return 0;
    if (W.waiting >= 0) {
      W.cursorAfterReturn.push_back(m.modeChoice);
      W.waiting = -1;
    }
    if (W.modesVisited == GarageModeCount) return Key(ActionBrake);
    if (m.modeChoice != W.modesVisited) return Key(ActionRight);
    W.waiting = W.modesVisited++;
    return Key(ActionAccel);
  }
  // The gallery.
  if (Gallery.state == 0) {
    if (Gallery.anim.slide < 0) return 0;
    if (!W.myCarCheckDone) return Gallery.choice == 0 ? Key(ActionAccel) : Key(ActionRight);
    if (!W.rankingDone) return Gallery.choice == 1 ? Key(ActionAccel) : Key(ActionRight);
    W.galleryDone = true;
    return Key(ActionBrake);
  }
  if (Gallery.state != 2) return 0;
  if (Gallery.choice == 0) {
    if (MyCarCheck.anim.slide < 0) return 0;
    W.pagesSeen |= 1 << MyCarCheck.page;
    if (W.pagesSeen != 3) return Key(ActionRight);
    W.myCarCheckDone = true;
    return Key(ActionAccel);
  }
  if (Ranking.anim.slide < 0) return 0;
  const int moves = static_cast<int>(W.rankingMoves.size());
  if (moves > 0 && W.rankingMoves.back() < 0) W.rankingMoves.back() = Ranking.course * 10 + Ranking.direction;
  const int script[] = {ActionUp, ActionDown, ActionDown, ActionRight, ActionDown, ActionLeft};
  const int step = moves + W.rankingSelectorMoves;
  if (step < 6) {
    const int action = script[step];
    if (action == ActionLeft || action == ActionRight)
      ++W.rankingSelectorMoves;
    else
      W.rankingMoves.push_back(-1);
    return Key(action);
  }
  W.rankingDone = true;
  return Key(ActionBrake);
}

TEST(GarageWalk, FromTheMainMenuThroughEveryModeAndPageAndBack) {
  if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no game font source";
  const ProgramStateScope program;
  TempDir dir;
  ScopedWorkingDir cwd(dir.path);
  WriteTestPack(dir.path, "0001.mvkr", {{"msgothic.ttc", ReadWholeFile(kFontFile)}});
  DefaultProfile();
  Profile.registered = 1;
  Profile.progress = 0;
  Profile.loginBonusDate = DateRecord{2026, 1, 1, 0, 0, 0};  // today's bonus already paid
  // Part words the load check keeps as stored, outside their tables, on the
  // selected car, which is not owned.
  Profile.selectedCar = 0;
  GarageCar& car = Profile.garage[0];
  car.owned = 0;
  car.completeAero = 7;
  car.aeroSet = -3;
  car.bonnet = 40;
  car.rearSpoiler = 99;
  car.special1 = 7;
  car.special2 = -3;
  car.lights = 40;
  car.meterVariant = 99;
  car.aura = 7;
  ASSERT_EQ(SaveProfile(), 0);
  DefaultSystemRecord();
  ASSERT_EQ(SaveSystemRecord(), 0);
  const std::string profileBefore = ReadWholeFile(ProfileFileName);
  const std::string bookBefore = ReadWholeFile(SystemRecordFileName);

  W = Walk{};
  g_lastBits = 0;
  OuterLoop = DefaultOuterLoop;
  KitHeadlessSetFrameHook([](int frame) {
    const int bits = g_lastBits == 0 ? Decide() : 0;
    g_lastBits = bits;
    KitHeadlessScriptPad(frame, bits, 0, 0);
    if (frame > 20000) KitHeadlessRequestClose();
  });
  const int result = WinMain(nullptr, nullptr, nullptr, 0);
  KitHeadlessSetFrameHook({});
  EXPECT_EQ(result, 0);

  EXPECT_EQ(W.modesVisited, GarageModeCount);
  // Modes 0..3 hand back with the cursor kept; the car change with it on Tuning.
  EXPECT_EQ(W.cursorAfterReturn, (std::vector<int>{0, 1, 2, 3, 0}));
  EXPECT_EQ(W.carSelectCaller, CarSelectGarage);
  EXPECT_EQ(W.pagesSeen, 3);
  // Up from course 0 wraps to 9 (progress 0), Down wraps back and moves on;
  // with the selector on the direction, Down turns it.
  EXPECT_EQ(W.rankingMoves, (std::vector<int>{90, 0, 10, 11}));
  EXPECT_EQ(W.rankingSelectorMoves, 2);
  EXPECT_TRUE(W.galleryDone);
  EXPECT_TRUE(W.backAtMainMenu);
  EXPECT_EQ(ReadWholeFile(ProfileFileName), profileBefore);
  EXPECT_EQ(ReadWholeFile(SystemRecordFileName), bookBefore);
  KitHeadlessFullReset();
}

}  // namespace garage_test
