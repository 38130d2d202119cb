// The handling setting screen: moves by table, the confirm-only form, the
// slide-in, the keys and sounds of its two callers, and the stale-sound rule
// of the after-race menu.
#include "frontend/setting.h"

#include <gtest/gtest.h>

#include "foundation/image_registry.h"
#include "race/race_settings.h"
#include "race_view/race_sounds.h"
#include "tests/frontend/screen_fixture.h"

namespace {

class SettingTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ClearImageRegistry();
    RaceSoundRequests = {};
    RaceSettings = RaceSettingsRecord{};  // the race keys another screen's test left
  }
  void TearDown() override {
    SettingEnd();
    ClearImageRegistry();
    ScreenTest::TearDown();
  }
  void Frame(int bits, int confirmOnly = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    UpdateInput();
    SettingFrame(confirmOnly);
    PresentFrame();
  }
  void Open(int value, int caller = SettingFromMenu) {
    Profile.garage[Profile.selectedCar].handlingSetting = value;
    SettingInit(960, 540, caller);
    for (int i = 0; i < 12; ++i) Frame(Bit(ActionLeft) | Bit(ActionAccel));  // sliding in: keys ignored
    Frame(0);  // the 13th frame; input from the 14th
    ASSERT_EQ(SettingState.value, value < 0 || value > 14 ? 7 : value);
    ASSERT_EQ(SettingState.result, 0);
  }
};

TEST_F(SettingTest, MovesByTable) {
  struct Case {
    int value;
    int bits;  // of actions
    int confirmOnly;
    int wantValue, wantResult, selectSounds, flashState, flashSide;
  };
  const int L = 1 << ActionLeft, R = 1 << ActionRight, A = 1 << ActionAccel, B = 1 << ActionBrake;
  const Case cases[] = {
      {0, L, 0, 0, 0, 0, 0, 0},     {14, R, 0, 14, 0, 0, 0, 0},   {7, L, 0, 6, 0, 1, 1, 1},
      {7, R, 0, 8, 0, 1, 1, 0},     {7, L | R, 0, 7, 0, 2, 1, 0}, {7, L | R, 1, 7, 0, 0, 0, 0},
      {3, A, 0, 3, 1, 0, 0, 0},     {3, B, 0, 3, -1, 0, 0, 0},    {3, A | B, 0, 3, 1, 0, 0, 0},
      {11, A | L, 1, 11, 1, 0, 0, 0}, {99, R, 0, 8, 0, 1, 1, 0},
      // Onto both ends from inside.
      {13, R, 0, 14, 0, 1, 1, 0},   {1, L, 0, 0, 0, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " bits " << c.bits);
    Open(c.value);
    int bits = 0;
    for (int a = 0; a < 12; ++a)
      if (c.bits & (1 << a)) bits |= Bit(a);
    for (int& f : SoundRequestFlags) f = 0;
    Frame(bits, c.confirmOnly);
    EXPECT_EQ(SettingState.value, c.wantValue);
    EXPECT_EQ(SettingState.result, c.wantResult);
    EXPECT_EQ(SoundRequestFlags[SoundSelect], c.selectSounds > 0 ? 1 : 0);
    EXPECT_EQ(SettingState.flashState, c.flashState);
    if (c.flashState) {
      EXPECT_EQ(SettingState.flashSide, c.flashSide);
    }
    EXPECT_EQ(SoundRequestFlags[SoundOk], c.wantResult == 1 ? 1 : 0);
    EXPECT_EQ(SoundRequestFlags[SoundCancel], c.wantResult == -1 ? 1 : 0);
    SettingEnd();
  }
}

TEST_F(SettingTest, AfterARaceTheKeysAreTheRaceKeysAndTheSoundsTheRaces) {
  // The race keys: Left bound to what the race reads.
  RaceSettings.raceKeys[RaceKeyLeft] = ActiveKeyBindings[ActionRight];
  SettingInit(960, 540, SettingFromAfterRace);
  for (int i = 0; i < 13; ++i) Frame(0);
  Frame(Bit(ActionRight));
  EXPECT_EQ(SettingState.value, 6);  // the race's Left
  EXPECT_EQ(RaceSoundRequests.select, 1);
  EXPECT_EQ(SoundRequestFlags[SoundSelect], 0);
}

TEST_F(SettingTest, FromAMenuTheSoundsAreTheMenusOnly) {
  Open(7);
  Frame(Bit(ActionRight));
  EXPECT_EQ(SoundRequestFlags[SoundSelect], 1);
  EXPECT_EQ(RaceSoundRequests.select, 0);
  EXPECT_EQ(SettingState.value, 8);
  // Down does not decide on a menu (the race keys of a fresh start are all 0 = Down).
  Frame(Bit(ActionDown));
  EXPECT_EQ(SettingState.result, 0);
}

TEST_F(SettingTest, TheFlashRunsItsCourse) {
  Open(7);
  Frame(Bit(ActionRight));
  int frames = 0;
  while (SettingState.flashState != 0 && frames < 100) {
    Frame(0);
    ++frames;
  }
  // 1 -> 2 (alpha 25); +25 until 255 or more (275 after 10 frames); then -10
  // until 0 or less (28 frames).
  EXPECT_EQ(frames, 1 + 10 + 28);
}

}  // namespace
