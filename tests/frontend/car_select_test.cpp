// The car select on the headless kit: browsing (tabs, slots, the one-car
// tabs), leaving, the steps after the decision with their Brake rules, when
// the Profile is saved, the engine sound by caller, and save words from a
// doctored file going through the shop and the showroom.
#include "frontend/car_select.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "foundation/image_registry.h"
#include "foundation/menu_sound.h"
#include "foundation/resource_pack.h"
#include "foundation/showroom.h"
#include "frontend/car_param_panel.h"
#include "platform/handles.h"
#include "tests/frontend/screen_fixture.h"
#include "tests/support/showroom_fixture.h"
#include "tests/support/test_support.h"

namespace {

class CarSelectTest : public ScreenTest {
 protected:
  // The tests work inside the temporary folder so Saved can see the profile file the screen
  // writes; the model and image packs hold only cars 5, 11 and 31.
  void SetUp() override {
    ScreenTest::SetUp();
    cwd_ = std::make_unique<ScopedWorkingDir>(dir_.path);
    ClearImageRegistry();
    ASSERT_EQ(OpenPack(&ModelPack, WriteTestPack(dir_.path, "0002.mvkr", ShowroomModelFiles({5, 11, 31})).c_str()), 0);
    ASSERT_EQ(OpenPack(&ImagePack, WriteTestPack(dir_.path, "0001.mvkr", ShowroomImageFiles({5, 11, 31})).c_str()), 0);
  }
  void TearDown() override {
    // CarSelectEnd runs before the packs close; tests that already ended the screen end it a
    // second time here.
    CarSelectEnd();
    ModelPack.Close();
    ImagePack.Close();
    cwd_.reset();
    ClearImageRegistry();
    ScreenTest::TearDown();
  }
  void Open(int caller) {
    CarSelectInit(caller);
    // Init does not load the screen's pictures, so LoadCarSelectImages follows it.
    LoadCarSelectImages();
  }
  // One frame with `bits` held (the pad of the active bindings), run as its
  // callers run it: the save it asked for right after the step.
  void Frame(int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    UpdateInput();
    CarSelectStep();
    // BookCarSelectSave runs after each step, so a save that the step asked for is written in the
    // same frame, and that is when Saved turns true.
    BookCarSelectSave();
    PresentFrame();
  }
  void Tap(int bits) {
    Frame(bits);
    Frame();
  }
  // Frames until the screen of `state` has slid in and reads keys.
  void Settle(int state) {
    // Both conditions are needed: a screen that has just switched state is still sliding in (slide
    // below 0) and ignores keys.
    for (int i = 0; i < 200 && !(CarSelectState.selectState == state && CarSelectState.anim.slide >= 0); ++i) Frame();
    ASSERT_EQ(CarSelectState.selectState, state);
  }
  void Press(int action, int state) {
    Settle(state);
    Tap(Bit(action));
  }
  // The profile file is looked up in the working folder, which SetUp points at the temporary
  // folder.
  bool Saved() const { return std::filesystem::exists(ProfileFileName); }

  TempDir dir_;
  std::unique_ptr<ScopedWorkingDir> cwd_;
};

TEST_F(CarSelectTest, TabsAndSlotsWrapAndOneCarTabsIgnoreLeftAndRight) {
  Open(CarSelectFirstStart);
  EXPECT_EQ(CarSelectState.shownCar, 5);
  EXPECT_EQ(CarSelectState.lastSlot[0], 17);
  struct Move {
    int action;
    int tab, slot, car;
    bool sound;
  };
  // One walk from car 5: Down moves to the next tab at slot 0, and tab 6 has a single car, so Left
  // and Right there change nothing and make no sound. Down from tab 8 wraps to tab 0, Left at slot
  // 0 wraps to lastSlot[0] = 17 (car 41) and Right wraps back, and Up from tab 0 wraps to tab 8.
  const Move moves[] = {
      {ActionDown, 5, 0, 60, true},   {ActionDown, 6, 0, 8, true},    {ActionRight, 6, 0, 8, false},
      {ActionLeft, 6, 0, 8, false},   {ActionDown, 7, 0, 61, true},   {ActionDown, 8, 0, 31, true},
      {ActionDown, 0, 0, 11, true},   {ActionLeft, 0, 17, 41, true},  {ActionRight, 0, 0, 11, true},
      {ActionRight, 0, 1, 1, true},   {ActionUp, 8, 0, 31, true},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.car);
    Settle(CarSelectBrowsing);
    // The flags are cleared before each move so the select sound can be read on that move's
    // pressing frame alone.
    for (int& f : SoundRequestFlags) f = 0;
    Frame(Bit(m.action));
    EXPECT_EQ(SoundRequestFlags[SoundSelect], m.sound ? 1 : 0);
    Frame();
    EXPECT_EQ(CarSelectState.makerTab, m.tab);
    EXPECT_EQ(CarSelectState.carSlot, m.slot);
    EXPECT_EQ(CarSelectState.shownCar, m.car);
  }
}

TEST_F(CarSelectTest, BrakeLeavesOnlyForTheGarageAndReleasesEverything) {
  Open(CarSelectFirstStart);
  // Called from the first start, Brake does nothing and the screen stays on browsing.
  Press(ActionBrake, CarSelectBrowsing);
  EXPECT_EQ(CarSelectState.selectState, CarSelectBrowsing);
  CarSelectEnd();
  EXPECT_EQ(KitLiveHandleCount(HandleType::Model), 0);
  EXPECT_TRUE(ImageRegistry.slots.empty());

  // Called from the garage, Brake leaves at once and releases models and pictures without saving.
  Open(CarSelectGarage);
  Press(ActionBrake, CarSelectBrowsing);
  EXPECT_EQ(CarSelectState.selectState, CarSelectLeft);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Model), 0);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Image), 0);
  EXPECT_TRUE(ImageRegistry.slots.empty());
  EXPECT_FALSE(Saved());
}


TEST_F(CarSelectTest, BrakeInTheColourStepDropsTheCarAndInTheGearboxStepKeepsTheColour) {
  Open(CarSelectFirstStart);
  // Five Downs reach tab 0, whose slot 0 holds car 11, as in the walk of the first test.
  for (int i = 0; i < 5; ++i) Press(ActionDown, CarSelectBrowsing);
  Press(ActionAccel, CarSelectBrowsing);
  Settle(CarSelectColorStep);
  EXPECT_EQ(CarSelectState.shownCar, 11);
  EXPECT_NE(ShowroomState.bodyModels[0], -1);
  Press(ActionRight, CarSelectColorStep);
  Press(ActionRight, CarSelectColorStep);
  Press(ActionAccel, CarSelectColorStep);
  Press(ActionRight, CarSelectGearboxStep);
  EXPECT_EQ(CarSelectState.gearboxChoice, 1);
  // Brake in the gearbox step resets only the gearbox choice; the next Brake, in the colour step,
  // resets the colour, undecides the car and takes its body model off the stage.
  Press(ActionBrake, CarSelectGearboxStep);
  EXPECT_EQ(CarSelectState.selectState, CarSelectColorStep);
  EXPECT_EQ(CarSelectState.colorChoice, 2);  // kept
  EXPECT_EQ(CarSelectState.gearboxChoice, 0);
  Press(ActionBrake, CarSelectColorStep);
  EXPECT_EQ(CarSelectState.selectState, CarSelectBrowsing);
  EXPECT_EQ(CarSelectState.colorChoice, 0);  // dropped
  EXPECT_EQ(CarSelectState.decided, 0);
  EXPECT_EQ(ShowroomState.bodyModels[0], -1);  // the car left the stage
  EXPECT_EQ(ShowroomState.viewShift, 100);
  EXPECT_FALSE(Saved());  // browsing and backing out save nothing
}

struct RegisterCase {
  int caller;
  bool owned;         // car 5 already in the garage
  int registered;     // Profile.registered afterwards
  bool engineSound;
};

class Registration : public CarSelectTest, public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(Registration, SavesOnceAndSoundsTheEngineByCaller) {
  const RegisterCase& c = GetParam();
  // The stored record says transmission 1 and colour 4; the registered car ends with transmission
  // 0 and owned set in every case.
  Profile.garage[5].owned = c.owned ? 1 : 0;
  Profile.garage[5].transmission = 1;
  Profile.garage[5].colorSlot = 4;
  Open(c.caller);
  Press(ActionAccel, CarSelectBrowsing);
  Settle(CarSelectColorStep);
  EXPECT_EQ(CarSelectState.ownedFlag, c.owned ? 1 : 0);
  EXPECT_EQ(CarSelectState.gearboxChoice, 0);  // AT whatever the car was driven with
  EXPECT_EQ(CarSelectState.colorChoice, c.owned ? 4 : 0);
  // An owned car is decided from the colour step, while a new one goes on to the gearbox step,
  // where the final Accel comes.
  if (!c.owned) Press(ActionAccel, CarSelectColorStep);
  EXPECT_FALSE(Saved());
  Settle(c.owned ? CarSelectColorStep : CarSelectGearboxStep);
  for (int& f : SoundRequestFlags) f = 0;
  // The save, the Done state and the engine sound all come on this one Accel frame. Only a new car
  // from the first start stays silent, and registered becomes 1 only for an owned car from the
  // garage.
  Frame(Bit(ActionAccel));
  EXPECT_EQ(CarSelectState.selectState, CarSelectDone);
  EXPECT_TRUE(Saved());
  EXPECT_EQ(SoundRequestFlags[SoundEngineStart], c.engineSound ? 1 : 0);
  EXPECT_EQ(Profile.registered, c.registered);
  EXPECT_EQ(Profile.selectedCar, 5);
  EXPECT_EQ(Profile.garage[5].transmission, 0);
  EXPECT_EQ(Profile.garage[5].owned, 1);
  EXPECT_EQ(KitLiveHandleCount(HandleType::Model), 0);
  EXPECT_TRUE(ImageRegistry.slots.empty());
}

INSTANTIATE_TEST_SUITE_P(Callers, Registration,
                         ::testing::Values(RegisterCase{CarSelectFirstStart, false, 0, false},
                                           RegisterCase{CarSelectGarage, false, 0, true},
                                           RegisterCase{CarSelectFirstStart, true, 0, true},
                                           RegisterCase{CarSelectGarage, true, 1, true}));

// The colour step wraps over the car's ten slots both ways, and the car is
// registered with the colour chosen there, whatever its record held.
TEST_F(CarSelectTest, TheColourWrapsBothWaysAndTheCarIsRegisteredWithTheChosenOne) {
  const struct {
    const char* presses;  // L and R
    int want;
  } cases[] = {{"L", 9}, {"LR", 0}, {"LRR", 1}, {"RRR", 3}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.presses);
    DefaultProfile();
    Profile.garage[5].colorSlot = 4;
    Open(CarSelectGarage);
    Press(ActionAccel, CarSelectBrowsing);
    Settle(CarSelectColorStep);
    ASSERT_EQ(CarSelectState.lastColor, 9);
    for (const char* p = c.presses; *p != 0; ++p) Press(*p == 'L' ? ActionLeft : ActionRight, CarSelectColorStep);
    EXPECT_EQ(CarSelectState.colorChoice, c.want);
    Press(ActionAccel, CarSelectColorStep);
    Press(ActionAccel, CarSelectGearboxStep);
    ASSERT_EQ(CarSelectState.selectState, CarSelectDone);
    EXPECT_EQ(Profile.garage[5].colorSlot, c.want);
    // DefaultProfile wipes the in-memory record, so LoadProfile must read the colour back from the
    // written file.
    DefaultProfile();
    ASSERT_EQ(LoadProfile(), 0);
    EXPECT_EQ(Profile.garage[5].colorSlot, c.want);
  }
}

TEST_F(CarSelectTest, DoctoredSaveWordsGoThroughTheShopAndTheShowroom) {
  for (int bad : {7, -3, 40, 99}) {
    SCOPED_TRACE(bad);
    DefaultProfile();
    GarageCar& g = Profile.garage[5];
    // Each bad word goes into every dress-up field of car 5, and a few frames of the colour step
    // let the showroom read them.
    g.completeAero = g.aeroSet = g.bonnet = g.special1 = g.special2 = g.lights = g.aura = bad;
    g.rearSpoiler = g.aura2 = bad;
    Open(CarSelectGarage);
    Press(ActionAccel, CarSelectBrowsing);
    Settle(CarSelectColorStep);
    for (int i = 0; i < 5; ++i) Frame();
    // Aura 7 is the dress-up shop's black glow; the others are no aura.
    EXPECT_EQ(ShowroomState.auraType, bad == 7 ? 7 : 0);
    EXPECT_EQ(ShowroomState.auraRefresh, bad == 7 ? 2 : 0);
    // Brake and CarSelectEnd close the screen so that each pass opens a fresh one.
    Press(ActionBrake, CarSelectColorStep);
    CarSelectEnd();
  }
}

TEST_F(CarSelectTest, TheCarBarAndPanelFadeInAgainOnASlotChangeButTheLogoOnlyOnATabChange) {
  Open(CarSelectFirstStart);
  Settle(CarSelectBrowsing);
  for (int i = 0; i < 30; ++i) Frame();
  // After 30 settled frames every fade is full. Right changes the slot within the tab and restarts
  // the car bar's fade on that same frame, while the maker logo stays at 255; Down changes the
  // tab, which restarts the logo's fade and puts the slot at 0.
  Frame(Bit(ActionRight));
  EXPECT_LT(CarSelectState.carBarAlpha, 255);
  EXPECT_EQ(CarSelectState.makerLogoAlpha, 255);
  Frame();
  Frame(Bit(ActionDown));
  EXPECT_LT(CarSelectState.makerLogoAlpha, 255);
  EXPECT_EQ(CarSelectState.carSlot, 0);
}

}  // namespace
