// The challenge menu on the headless kit: the veiled boss bar, the gauge's
// rise and its sound, the boss portrait at a full gauge, the boss stage's
// count, the cut-ins, the boss race's hand-over, the way back from the course
// select and the releases.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/menu_sound.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "frontend/challenge.h"
#include "frontend/challenge_rivals.h"
#include "frontend/course_select.h"
#include "frontend/main_menu.h"
#include "frontend/rival_encounter.h"
#include "frontend/setting.h"
#include "game/program.h"
#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/race_settings.h"
#include "tests/frontend/arcade_fixture.h"
#include "tests/support/challenge_fixture.h"

namespace {

// Each test starts from a freshly reset headless kit. The picture and sound packs are reopened
// from fixture lists, and the profile, input counters, sound flags and challenge state are reset.
// No test sees what an earlier one left behind.
class ChallengeTest : public ::testing::Test {
 protected:
  // Holds the pack files that SetUp writes; it lives as long as the fixture, so the packs stay
  // readable through the whole test.
  TempDir dir;

  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    ClearImageRegistry();
    // Both packs are closed before they are reopened, so a pack from the previous test is never
    // the one read.
    ImagePack.Close();
    SoundPack.Close();
    // ASSERT_EQ stops the test in SetUp if either pack does not open with 0, instead of letting
    // later checks fail on missing pictures or sounds.
    ASSERT_EQ(OpenPack(&ImagePack, WriteTestPack(dir.path, "0001.mvkr", ChallengeFixturePictures()).c_str()), 0);
    ASSERT_EQ(OpenPack(&SoundPack, WriteTestPack(dir.path, "0003.mvkr", ArcadeFixtureSounds()).c_str()), 0);
    // The digit fonts are loaded once the picture pack is open; the count test reads their handles
    // through DigitFonts.Num4.
    DigitFontsLoad();
    DefaultProfile();
    Input = KeyHoldCounters{};
    // Cleared so any check of SoundRequestFlags sees only requests made during this test.
    for (int& f : SoundRequestFlags) f = 0;
    Challenge = ChallengeState{};
    ChallengeEncounter = ChallengeEncounterRecord{};
    MainMenu.mode = ModeChallenge;
  }
  void TearDown() override {
    // Both screens are ended before the kit reset, even if the test ended them already; the
    // release test shows a second ChallengeEnd changes nothing.
    ChallengeEnd();
    CourseSelectEnd();
    KitHeadlessFullReset();
    ClearImageRegistry();
    ImagePack.Close();
    SoundPack.Close();
  }
  // A reference into the profile, so gauge, rank and count edits made before ChallengeInit are
  // what Init reads.
  CarChallengeRecord& Record() { return Profile.challengeRecords[Profile.selectedCar]; }
  // Scripts the pad bits for the current frame index, then runs one whole challenge frame; with
  // bits 0 nothing is held.
  void Frame(int bits = 0) {
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), bits, 0, 0);
    ChallengeFrame();
  }
  // The empty second frame releases the action, so two Presses of the same action in a row count
  // as two presses, as the Left presses in the veiled-bar test need.
  void Press(int action) {
    Frame(PadBit(action));
    Frame(0);
  }
  // The menu starts with a negative slide (-700 after a rebuild) and counts up; once it reaches 0
  // the menu is in place and reads input.
  void SlideIn() {
    while (ChallengeScreen.anim.slide < 0) Frame(0);
  }
  // The menu's input with the sound requests kept for the test to read.
  void MenuWith(int action) {
    // Flags are cleared first, so any flag set afterwards came from this one menu step; calling
    // the menu update directly keeps them readable before anything else runs.
    for (int& f : SoundRequestFlags) f = 0;
    KitHeadlessScriptPad(KitHeadlessFrameIndex(), PadBit(action), 0, 0);
    UpdateInput();
    UpdateChallengeMenu();
    PresentFrame();
  }
  // Counts the image draws of one handle in the last presented frame only, e.g. the digit cells of
  // the stage count or the aura pictures.
  int DrawsOf(int handle) {
    int n = 0;
    for (const DrawRecord& r : KitDrawLogLastFrame()->records) n += r.op == DrawOp::Image && r.handle == handle;
    return n;
  }
};

// The menu opens once its pictures are in: behind its own "Now Loading..."
// frame the Init holds that text over the frames its loads take.
TEST_F(ChallengeTest, InitHoldsNowLoadingUntilItsPicturesAreIn) {
  // Each asynchronous load is held over four presents, so Init must draw its own frame plus four
  // more before it returns.
  KitHeadlessSetAsyncPresents(4);
  const int before = KitHeadlessFrameIndex();
  ChallengeInit();
  // Init returns only after every pending load has finished.
  EXPECT_EQ(GetPendingAsyncLoadCount(), 0);
  EXPECT_GE(KitHeadlessFrameIndex() - before, 5) << "its own frame and four held";
  const DrawFrame* last = KitDrawLogLastFrame();
  ASSERT_NE(last, nullptr);
  ASSERT_FALSE(last->records.empty());
  // The last record of the last frame is the loading text, so it is drawn over the held frames.
  EXPECT_EQ(last->records.back().textUtf8, "Now Loading...");
}

TEST_F(ChallengeTest, BelowAFullGaugeTheBossBarIsVeiledAndAccelOnItOnlyCancels) {
  // 50 is below the full gauge of 100, so the boss bar stays veiled.
  Record().gauge = 50;
  ChallengeInit();
  SlideIn();
  // Choice 1 is the boss bar, choice 0 the street bar.
  Press(ActionRight);
  EXPECT_EQ(Challenge.choice, 1);
  Frame(0);
  EXPECT_TRUE(Drew("BossBar.png"));
  EXPECT_TRUE(Drew("DressUpBar_NotSelect.png")) << "the veil over the boss bar";
  // On the veiled bar Accel plays Cancel, not Ok, and the phase stays 0 this frame and the next.
  MenuWith(ActionAccel);
  EXPECT_EQ(SoundRequestFlags[SoundCancel], 1);
  EXPECT_EQ(SoundRequestFlags[SoundOk], 0);
  EXPECT_EQ(Challenge.phase, 0);
  Frame(0);
  EXPECT_EQ(Challenge.phase, 0);
  // Left wraps back to the street bar, which opens the course select.
  Press(ActionLeft);
  // With two bars Left toggles the choice: 1 to 0, then back to 1. The third Left lands on the
  // street bar, where Accel moves to phase 1 with the Ok sound.
  Press(ActionLeft);
  EXPECT_EQ(Challenge.choice, 1);
  Press(ActionLeft);
  MenuWith(ActionAccel);
  EXPECT_EQ(Challenge.phase, 1);
  EXPECT_EQ(SoundRequestFlags[SoundOk], 1);
}

TEST_F(ChallengeTest, TheGaugeRisesByOneAFrameWithTheChargeSoundOnceAtOne) {
  // The gauge is loaded on its own, without ChallengeInit; each draw with a target of 50 raises
  // the shown value by one, so after draw n it shows n+1 until it stops at 50.
  ChallengeGaugeLoad();
  std::vector<double> soundAt;
  for (int frame = 0; frame < 80; ++frame) {
    for (int& f : SoundRequestFlags) f = 0;
    ChallengeGaugeDraw(480, 300, 50);
    if (frame < 50) {
      EXPECT_EQ(ChallengeGauge.shown, frame + 1);
    }
    // The charge sound is recorded with the shown value at that frame; the check below expects one
    // entry, at 1.
    if (SoundRequestFlags[SoundKiokuCharge]) soundAt.push_back(ChallengeGauge.shown);
    PresentFrame();
  }
  EXPECT_EQ(ChallengeGauge.shown, 50);
  EXPECT_EQ(soundAt, std::vector<double>{1.0});
  EXPECT_EQ(ChallengeGauge.flashState, 0) << "no full flash below 100";
  // A value that falls is shown at once.
  ChallengeGaugeDraw(480, 300, 20);
  EXPECT_EQ(ChallengeGauge.shown, 20);
  // Pairs with the ChallengeGaugeLoad at the start of this test.
  ChallengeGaugeRelease();
}

TEST_F(ChallengeTest, AtAFullGaugeTheBossPortraitSlidesInAndTheBossBarHasItsAura) {
  // A full gauge makes Init draw a boss. At rank 0 the scripted outcome 1 picks rival 10 from the
  // pool of ranks 0..2.
  Record().gauge = 100;
  KitHeadlessScriptRandom({1});  // rank 0, outcome 1: rival 10
  ChallengeInit();
  EXPECT_EQ(ChallengeEncounter.rival, 10);
  // Runs up to 160 frames until the portrait reaches state 2, where its slide has ended at 0.
  for (int i = 0; i < 160 && BossPortrait.state < 2; ++i) Frame(0);
  EXPECT_EQ(BossPortrait.state, 2);
  EXPECT_EQ(BossPortrait.slide, 0);
  Frame(0);
  EXPECT_TRUE(Drew("Kei.png"));
  EXPECT_TRUE(Drew("CharaFont_Kei.png"));
  EXPECT_TRUE(Drew("Boss.png"));
  EXPECT_FALSE(Drew("DressUpBar_NotSelect.png")) << "the boss bar is open";
  // At least one of the two aura images is drawn on the open boss bar.
  EXPECT_GT(DrawsOf(ChallengeScreen.auras[0].image) + DrawsOf(ChallengeScreen.auras[1].image), 0);
  EXPECT_EQ(ChallengeGauge.shown, 100);
  // The boss race's road is the rival's own.
  EXPECT_EQ(RaceRequest.course, 1);
  EXPECT_EQ(RaceRequest.direction, 1);
}

TEST_F(ChallengeTest, TheBossStageShowsBothBarsAndItsCountAtTheTopLimits) {
  // Rank 25, a full gauge and a top-rank count of 21 put Init on the boss stage at position 21.
  // That is the last row, rival 22 on course 13 at strength 8. Level-ups and wins sit at their
  // limits for the count display.
  CarChallengeRecord& r = Record();
  r.driverRank = 25;
  r.gauge = 100;
  r.topRankCount = 21;
  r.levelUps = 99;
  r.wins = 99999;
  ChallengeInit();
  EXPECT_EQ(Challenge.bossStage, 1);
  EXPECT_EQ(ChallengeEncounter.rival, 22);
  EXPECT_EQ(ChallengeEncounter.course, 13);
  EXPECT_EQ(ChallengeEncounter.strength, 8);
  SlideIn();
  for (int i = 0; i < 20; ++i) Frame(0);
  EXPECT_TRUE(Drew("BossBar2.png"));
  EXPECT_TRUE(Drew("Boss2.png"));
  EXPECT_TRUE(Drew("mikage1.png"));
  EXPECT_TRUE(Drew("Unlimited_Slash.png"));
  EXPECT_FALSE(Drew("DressUpBar_NotSelect.png"));
  // "22/22": four cells of the 2; the rounds (100) as 1, 0, 0.
  EXPECT_EQ(DrawsOf(DigitFonts.Num4[2]), 4);
  EXPECT_EQ(DrawsOf(DigitFonts.Num4[1]), 1);
  EXPECT_EQ(DrawsOf(DigitFonts.Num4[0]), 2);
  // With a full gauge the boss bar is open, so Right then Accel moves to phase 1.
  Press(ActionRight);
  MenuWith(ActionAccel);
  EXPECT_EQ(Challenge.phase, 1) << "the boss bar is open";
}

TEST_F(ChallengeTest, TheRankUpCutInHidesTheMenuAndTakesNoInput) {
  // Rank 1 with result cue 1 plays the rank-up cut-in on entry.
  Record().driverRank = 1;
  Challenge.resultCue = 1;
  ChallengeInit();
  int frames = 0;
  bool menuSeen = false, gaugeSeen = false;
  // The loop is capped at 1000 frames. Brake is held on odd frames to show input is ignored, and
  // the loop records whether the menu bar or the gauge cover was ever drawn.
  while (Challenge.resultCue != 0 && frames < 1000) {
    for (int& f : SoundRequestFlags) f = 0;
    Frame(frames % 2 ? PadBit(ActionBrake) : 0);
    menuSeen = menuSeen || Drew("RivalBar.png");
    gaugeSeen = gaugeSeen || Drew("GageCover.png");
    if (frames == 0) {
      EXPECT_TRUE(Drew("Challenge_Congratulations.png"));
    }
    ++frames;
  }
  EXPECT_EQ(Challenge.resultCue, 0);
  EXPECT_FALSE(menuSeen);
  EXPECT_FALSE(gaugeSeen);
  EXPECT_EQ(Challenge.phase, 0) << "Brake is not read during the cut-in";
  // The shrink (27 frames), the rest to 62, the drop (10), the badge (27),
  // the rest to 181: the menu returns after it.
  EXPECT_GE(frames, 181);
  EXPECT_LE(frames, 300);
  // The cut-in's timeline is back at 0 once it ends.
  EXPECT_EQ(CutIn.timeline[0], 0);
  SlideIn();
  Frame(0);
  EXPECT_TRUE(Drew("RivalBar.png"));
  // After the cut-in the menu shows the badge for the new rank, named through DriverRankCode(1).
  EXPECT_TRUE(Drew(std::string("DriverRank_") + DriverRankCode(1) + ".png"));
}

TEST_F(ChallengeTest, TheStageClearCutInPlaysForCuesTwoAndThree) {
  // Both cues run at rank 25 with a full gauge. Both show Congratulations2, and only cue 2 also
  // shows RankUp.png. ChallengeEnd closes each pass so the second Init starts from released state.
  for (int cue : {2, 3}) {
    Record().driverRank = 25;
    Record().gauge = 100;
    Challenge.resultCue = cue;
    ChallengeInit();
    bool rankUp = false, congratulations2 = false;
    for (int i = 0; i < 400 && Challenge.resultCue != 0; ++i) {
      Frame(0);
      rankUp = rankUp || Drew("RankUp.png");
      congratulations2 = congratulations2 || Drew("Challenge_Congratulations2.png");
    }
    EXPECT_EQ(Challenge.resultCue, 0) << cue;
    EXPECT_TRUE(congratulations2) << cue;
    EXPECT_EQ(rankUp, cue == 2) << cue;
    EXPECT_EQ(CutIn.timeline[0], 0) << "the rank-up cut-in stays out";
    ChallengeEnd();
  }
}

TEST_F(ChallengeTest, ABossRaceOfAnUntunedCarConfirmsOnlyAndHandsItsEncounterOver) {
  // At rank 12 the scripted outcome 2 picks rival 18. Only the handling setting is 3, not the
  // three levels, so the car counts as untuned.
  Record().driverRank = 12;
  Record().gauge = 100;
  Profile.garage[Profile.selectedCar].handlingSetting = 3;
  KitHeadlessScriptRandom({2});  // ranks 12..14, outcome 2: rival 18
  ChallengeInit();
  // What a time attack and a network battle left behind.
  RaceRequest.mode = 1;
  RaceRequest.network = 1;
  // Cleared so every opponent value checked later comes from the hand-over.
  OpponentCar = OpponentCarRecord{};
  SlideIn();
  Press(ActionRight);
  MenuWith(ActionAccel);
  EXPECT_EQ(Challenge.phase, 1);
  Frame(0);
  // Phase 1 becomes phase 2, the setting screen, on the following frame.
  EXPECT_EQ(Challenge.phase, 2);
  EXPECT_EQ(SettingState.value, 7) << "an untuned car races with the neutral setting";
  // Left is held on odd frames for 20 frames; the value stays at the neutral 7.
  for (int i = 0; i < 20; ++i) Frame(PadBit(i % 2 ? ActionLeft : 0));
  EXPECT_EQ(SettingState.value, 7) << "confirm only";
  // Brake cancels back to the menu; Accel on the boss bar opens the setting again.
  while (SettingState.slide < 0) Frame(0);
  Frame(PadBit(ActionBrake));
  EXPECT_EQ(Challenge.phase, 0);
  EXPECT_EQ(Challenge.bossRace, 0);
  Frame(0);
  MenuWith(ActionAccel);
  Frame(0);
  EXPECT_EQ(Challenge.phase, 2);
  EXPECT_TRUE(Drew("GetReady.png") || SettingState.getReady == -1);
  while (SettingState.slide < 0) Frame(0);
  // Accel confirms: phase 3 with a boss race. The request takes rival 18's road (course 10,
  // backwards, night), resets mode and network, and gets setting 7 and track 16. The opponent
  // races at level 5, the tier for rank 12.
  Frame(PadBit(ActionAccel));
  EXPECT_EQ(Challenge.phase, 3);
  EXPECT_EQ(Challenge.bossRace, 1);
  EXPECT_EQ(RaceRequest.course, 10);
  EXPECT_EQ(RaceRequest.direction, 1);
  EXPECT_EQ(RaceRequest.timeOfDay, 1);
  EXPECT_EQ(RaceRequest.mode, 0);
  EXPECT_EQ(RaceRequest.network, 0);
  EXPECT_EQ(RaceRequest.handlingSetting, 7);
  EXPECT_EQ(RaceRequest.bgmTrack, 16);
  EXPECT_EQ(OpponentCar.characterId, 18);
  EXPECT_EQ(OpponentCar.level, 5);
}

// A car tuned to 3 everywhere gets the gauge: it opens on the car's stored
// value, Left and Right move it, and the race takes the value decided.
TEST_F(ChallengeTest, ABossRaceOfATunedCarOffersTheGaugeAndHandsTheChosenSettingOver) {
  // Power, steer and body all at 3 make the car tuned, so Init allows the setting gauge and it
  // opens on the stored 3.
  Record().driverRank = 12;
  Record().gauge = 100;
  GarageCar& car = Profile.garage[Profile.selectedCar];
  car.powerLevel = car.steerLevel = car.bodyLevel = 3;
  car.handlingSetting = 3;
  KitHeadlessScriptRandom({2});
  ChallengeInit();
  ASSERT_EQ(Challenge.settingAllowed, 1);
  SlideIn();
  Press(ActionRight);
  MenuWith(ActionAccel);
  Frame(0);
  ASSERT_EQ(Challenge.phase, 2);
  EXPECT_EQ(SettingState.value, 3) << "the car's own setting";
  while (SettingState.slide < 0) Frame(0);
  // Left, Left, Right moves the value from 3 to 2 to 1 and back to 2, which the race then takes.
  Press(ActionLeft);
  Press(ActionLeft);
  Press(ActionRight);
  EXPECT_EQ(SettingState.value, 2);
  Frame(PadBit(ActionAccel));
  EXPECT_EQ(Challenge.phase, 3);
  EXPECT_EQ(Challenge.bossRace, 1);
  EXPECT_EQ(RaceRequest.handlingSetting, 2);
  EXPECT_EQ(RaceRequest.course, 10);
}

TEST_F(ChallengeTest, BrakeLeavesAndEndReleasesEverythingOnceEvenWhenItRunsTwice) {
  // The live handles are taken before Init so the release can be compared with the state before
  // the menu opened.
  const std::vector<int> before = LiveHandles();
  Record().gauge = 100;
  // Rank 24 with a full gauge is the boss stage, so Init loads the bars, portrait, auras and gauge
  // as well.
  Record().driverRank = 24;
  ChallengeInit();
  EXPECT_NE(LiveHandles(), before);
  SlideIn();
  // Brake on the menu sets phase -1, leaving the challenge.
  Press(ActionBrake);
  EXPECT_EQ(Challenge.phase, -1);
  ChallengeEnd();
  EXPECT_EQ(LiveHandles(), before);
  // A second End releases nothing more and leaves the handle list unchanged.
  ChallengeEnd();
  EXPECT_EQ(LiveHandles(), before);
  const ChallengeScreenRecord& sc = ChallengeScreen;
  // Every handle slot of the screen, portrait and gauge is back at -1 after End.
  for (int slot : {sc.bars[0], sc.bars[1], sc.veil, sc.rankBase, sc.font, sc.badge.image, sc.auras[0].image,
                   sc.auras[1].image, BossPortrait.portrait, BossPortrait.name, BossPortrait.label,
                   BossPortrait.auras[0].image, ChallengeGauge.cover, ChallengeGauge.fill})
    EXPECT_EQ(slot, -1);
}

TEST_F(ChallengeTest, BackingOutOfTheCourseSelectRebuildsTheMenuWithANewEncounterAndNothingGrows) {
  // Rank stays at the profile default here, and the boss pool below is the one for ranks 0..2.
  Record().gauge = 100;
  std::vector<int> first;
  std::set<int> rivals;
  ChallengeInit();
  for (int round = 0; round < 10; ++round) {
    SlideIn();
    // Accel on the street bar, choice 0, opens the course select in mode 0 after one frame.
    MenuWith(ActionAccel);
    ASSERT_EQ(Challenge.phase, 1);
    Frame(0);
    ASSERT_EQ(Challenge.phase, 2);
    ASSERT_EQ(CourseSelect.mode, 0);
    // Brake is pressed on odd frames, for up to 200 frames, until the challenge returns to phase
    // 0.
    for (int i = 0; i < 200 && Challenge.phase == 2; ++i) Frame(i % 2 ? PadBit(ActionBrake) : 0);
    ASSERT_EQ(Challenge.phase, 0) << round;
    EXPECT_EQ(ChallengeScreen.anim.slide, -700) << "the menu slides in anew";
    rivals.insert(ChallengeEncounter.rival);
    // The handles after the first rebuild are the baseline; later rounds must match them exactly,
    // so no rebuild leaks or adds a handle.
    if (round == 0) first = LiveHandles();
    EXPECT_EQ(LiveHandles(), first) << round;
  }
  // Every rebuild drew its boss from the rank's pool.
  EXPECT_GT(rivals.size(), 1u);
  // These four are the outcomes 0..3 of the pool for ranks 0..2.
  for (int r : rivals) EXPECT_TRUE(r == 2 || r == 10 || r == 8 || r == 15) << r;
}

TEST_F(ChallengeTest, AStreetRaceTakesTheCourseSelectsChoiceAndAStreetRival) {
  // Rank 15 races tier 6, and street numbers above 61 race one tier up, so the opponent's level is
  // 6 or 7 depending on the draw.
  Record().driverRank = 15;
  ChallengeInit();
  SlideIn();
  MenuWith(ActionAccel);
  Frame(0);
  ASSERT_EQ(Challenge.phase, 2);
  for (int i = 0; i < 600 && Challenge.phase == 2; ++i) {
    // Accel is pressed only once the course select has slid in or passed step 2, and only on odd
    // frames so each press is released.
    const bool ready = CourseSelect.step > 2 || CourseSelectScreen.anim.slide >= 0;
    Frame(i % 2 && ready ? PadBit(ActionAccel) : 0);
  }
  ASSERT_EQ(Challenge.phase, 3);
  EXPECT_EQ(Challenge.bossRace, 0);
  EXPECT_EQ(RaceRequest.mode, 0);
  EXPECT_EQ(RaceRequest.network, 0);
  EXPECT_EQ(RaceRequest.course, 0);
  EXPECT_EQ(RaceRequest.handlingSetting, 7);
  EXPECT_EQ(OpponentCar.genericDriver, 1);
  EXPECT_TRUE(OpponentCar.level == 6 || OpponentCar.level == 7) << OpponentCar.level;
}

}  // namespace
