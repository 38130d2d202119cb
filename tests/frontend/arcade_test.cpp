// The route select: its route panel, badge and difficulty, the input after
// the slide-in, the handling setting for a tuned car, the congratulation and
// the releases.
#include <gtest/gtest.h>

#include "frontend/setting.h"
#include "tests/frontend/arcade_fixture.h"

namespace {

class ArcadeTest : public ArcadeScreenTest {
 protected:
  void TearDown() override {
    if (started_) ArcadeEnd();
    ArcadeScreenTest::TearDown();
  }
  void Start() {
    ArcadeInit();
    started_ = true;
  }
  void Frame(int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    ArcadeFrame();
  }
  void Press(int action) {
    Frame(PadBit(action));
    Frame(0);
  }
  // Past the slide-in: the first frame whose input is read comes next.
  void SlideIn() {
    while (ArcadeMenu.anim.slide < 0) Frame(0);
  }
  bool started_ = false;
};

TEST_F(ArcadeTest, NoInputWhileSlidingInThenLeftWrapsToTheRandomRoute) {
  Start();
  int frames = 0;
  while (ArcadeMenu.anim.slide < 0) {
    Frame(frames % 2 == 0 ? PadBit(ActionLeft) : 0);
    ++frames;
  }
  EXPECT_EQ(frames, 14);
  EXPECT_EQ(ArcadeMenu.route, 0);
  Frame(0);
  Press(ActionLeft);
  EXPECT_EQ(ArcadeMenu.route, 19);
  EXPECT_EQ(ArcadeMenu.extraRoute, 1);
  for (int i = 0; i < 30; ++i) Frame(0);
  EXPECT_TRUE(Drew("Random.png"));
  EXPECT_TRUE(Drew("Logo_Unknown.png"));
  // Route 19's rivals are drawn when the run starts: the panel hides stages
  // 0..2 and shows its boss, rival 0.
  EXPECT_TRUE(Drew("CharaThum_Unknown.png"));
  EXPECT_TRUE(Drew("CharaThum_Zovu.png"));
  EXPECT_TRUE(Drew("Extra.png"));
  Press(ActionRight);
  EXPECT_EQ(ArcadeMenu.route, 0);
  EXPECT_EQ(ArcadeMenu.extraRoute, 0);
}

TEST_F(ArcadeTest, TheBossStaysUnknownUntilTheRouteIsCleared) {
  struct Case {
    int clears;
    const char* boss;
  };
  for (const Case c : {Case{0, "CharaThum_Unknown.png"}, Case{2, "CharaThum_Zovu.png"}}) {
    Profile.arcadeRecords[Profile.selectedCar].rivalRouteWins[0] = c.clears;
    Start();
    for (int i = 0; i < 40; ++i) Frame(0);
    EXPECT_TRUE(Drew(c.boss)) << c.clears;
    EXPECT_TRUE(Drew("CharaThum_Kouji.png"));
    EXPECT_FALSE(Drew("Logo_Unknown.png")) << "route 0 shows its courses";
    EXPECT_TRUE(Drew("Route_01.png"));
    EXPECT_TRUE(Drew("beginner.png"));
    ArcadeEnd();
    started_ = false;
  }
}

TEST_F(ArcadeTest, TheStoredDifficultyAboveTheLimitDropsBelowItAndUpAndDownSetIt) {
  Profile.arcadeDifficulty = 4;
  Start();
  EXPECT_EQ(ArcadeMenu.difficultyLimit, 3);
  EXPECT_EQ(ArcadeMenu.difficulty, 2);
  SlideIn();
  Press(ActionUp);
  EXPECT_EQ(ArcadeMenu.difficulty, 3);
  Press(ActionUp);
  EXPECT_EQ(ArcadeMenu.difficulty, 3) << "the limit holds";
  EXPECT_EQ(Profile.arcadeDifficulty, 3);
  for (int i = 0; i < 5; ++i) Press(ActionDown);
  EXPECT_EQ(ArcadeMenu.difficulty, 0);
  for (int i = 0; i < 20; ++i) Frame(0);
  EXPECT_TRUE(Drew("Arcade_VeryEasy.png"));
  EXPECT_TRUE(Drew("beginner.png"));
  ArcadeEnd();
  started_ = false;
  // A car that levelled up in the challenge reaches difficulty 4.
  Profile.challengeRecords[Profile.selectedCar].levelUps = 1;
  Profile.arcadeDifficulty = 4;
  Start();
  EXPECT_EQ(ArcadeMenu.difficultyLimit, 4);
  EXPECT_EQ(ArcadeMenu.difficulty, 4);
}

TEST_F(ArcadeTest, AnUntunedCarStartsAtOnceATunedOneOffersTheSetting) {
  Start();
  SlideIn();
  Press(ActionRight);
  Press(ActionRight);
  Frame(PadBit(ActionAccel));
  Frame(0);
  EXPECT_EQ(ArcadeMenu.phase, 2);
  EXPECT_EQ(ArcadeMenu.route, 2);
  EXPECT_EQ(SettingState.value, 7);
  ArcadeEnd();
  started_ = false;

  GarageCar& car = Profile.garage[Profile.selectedCar];
  car.powerLevel = car.steerLevel = car.bodyLevel = 3;
  Start();
  EXPECT_EQ(ArcadeMenu.settingAllowed, 1);
  SlideIn();
  Press(ActionAccel);
  EXPECT_EQ(ArcadeMenu.phase, 1);
  SettingState.result = -1;  // the setting screen cancelled
  Frame(0);
  EXPECT_EQ(ArcadeMenu.phase, 0);
  EXPECT_EQ(ArcadeMenu.anim.slide, -700);
  SlideIn();
  Press(ActionAccel);
  SettingState.result = 1;
  Frame(0);
  EXPECT_EQ(ArcadeMenu.phase, 2);
}

TEST_F(ArcadeTest, BrakeStoresTheDifficultyAndGoesBack) {
  Start();
  SlideIn();
  Press(ActionUp);
  const int chosen = ArcadeMenu.difficulty;
  Profile.arcadeDifficulty = 0;
  Press(ActionBrake);
  EXPECT_EQ(ArcadeMenu.phase, -1);
  EXPECT_EQ(Profile.arcadeDifficulty, chosen);
}

// The car's picked cleared route is the extra route; a run that cleared its
// route brings the congratulation once.
TEST_F(ArcadeTest, ExtraRouteAndTheCongratulationAfterAClearedRun) {
  CarArcadeRecord& rec = Profile.arcadeRecords[Profile.selectedCar];
  rec.rivalRouteWins[4] = 1;
  rec.rivalRouteWins[7] = 2;
  rec.lastPickedRoute = 7;
  ArcadeRun.runFlag = 1;
  ArcadeRun.route = 4;
  ArcadeRun.routeClears = 0;
  Start();
  EXPECT_EQ(ArcadeMenu.extraRouteIndex, 7);
  EXPECT_EQ(ArcadeMenu.congratulate, 1);
  Frame(0);
  EXPECT_EQ(ArcadeMenu.overlayState, 1);
  int frames = 1;
  while (ArcadeMenu.overlayState < 181 && frames < 1000) {
    Frame(0);
    ++frames;
  }
  EXPECT_EQ(ArcadeMenu.overlayState, 181);
  EXPECT_LT(frames, 400);
  EXPECT_LT(ArcadeMenu.anim.slide, 0) << "nothing slides in under the overlay";
  Press(ActionAccel);
  EXPECT_EQ(ArcadeMenu.overlayState, 0);
  EXPECT_EQ(ArcadeMenu.phase, 0) << "the Accel that closes the overlay decides nothing";
  ArcadeEnd();
  started_ = false;
  // Once only; and never without an extra route.
  Start();
  EXPECT_EQ(ArcadeMenu.congratulate, 0);
  ArcadeEnd();
  rec.lastPickedRoute = 12;  // not cleared: no extra route
  ArcadeRun.routeClears = 0;
  Start();
  EXPECT_EQ(ArcadeMenu.extraRouteIndex, -1);
  EXPECT_EQ(ArcadeMenu.congratulate, 0);
  // Highlighting the extra route marks it.
  ArcadeEnd();
  rec.lastPickedRoute = 4;
  Start();
  SlideIn();
  for (int i = 0; i < 4; ++i) Press(ActionRight);
  EXPECT_EQ(ArcadeMenu.route, 4);
  EXPECT_EQ(ArcadeMenu.extraRoute, 1);
}

// The route list opens once its pictures are in: behind its own "Now
// Loading..." frame the Init holds that text over the frames its loads take.
TEST_F(ArcadeTest, InitHoldsNowLoadingUntilItsPicturesAreIn) {
  KitHeadlessSetAsyncPresents(4);
  const int before = KitHeadlessFrameIndex();
  Start();
  EXPECT_EQ(GetPendingAsyncLoadCount(), 0);
  EXPECT_GE(KitHeadlessFrameIndex() - before, 5) << "its own frame and four held";
  const DrawFrame* last = KitDrawLogLastFrame();
  ASSERT_NE(last, nullptr);
  ASSERT_FALSE(last->records.empty());
  EXPECT_EQ(last->records.back().textUtf8, "Now Loading...");
}

// Quick route changes while the panel's pictures still load release them;
// ArcadeEnd with no setting screen opened is harmless; the counts end flat.
TEST_F(ArcadeTest, QuickRouteChangesWhileLoadingLeaveNothingBehind) {
  const std::vector<int> before = LiveHandles();
  KitHeadlessSetAsyncPresents(5);
  Start();
  SlideIn();
  for (int i = 0; i < 45; ++i) Frame(i % 2 == 0 ? PadBit(i < 30 ? ActionRight : ActionLeft) : 0);
  EXPECT_EQ(RoutePanel.spacing, 0) << "the panel waits for its pictures";
  for (int i = 0; i < 40; ++i) Frame(0);
  EXPECT_EQ(RoutePanel.spacing, 150);
  EXPECT_EQ(RoutePanel.alpha, 255);
  ArcadeEnd();
  started_ = false;
  EXPECT_EQ(LiveHandles(), before);
  ArcadeEnd();  // twice: nothing left to release
  EXPECT_EQ(LiveHandles(), before);
}

}  // namespace
