// The race HUD's frame: which elements show under which conditions and in
// which order of the slide (the mini-map before the slide step, the rest
// after it), the mirror by the view and the camera, time attack, the extra
// round, a playback, the arcade booking at frame 470 (the race's decision,
// the outer loop's booking), the badges, the rival's gap gauge, the FPS
// line, the replay-full square and the disconnect message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "frontend/arcade.h"
#include "game/race_session.h"
#include "race/course_env.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_camera.h"
#include "race/race_datagram.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race/replay.h"
#include "race/rival_tuning.h"
#include "race/start_sequence.h"
#include "race_view/credits.h"
#include "race_view/hud.h"
#include "race_view/meters.h"
#include "race_view/result_pages.h"
#include "race_view/vs_panel.h"
#include "tests/race_view/hud_test_env.h"

namespace {

// Fixture for a race already under way on a 960 by 540 screen, with helpers that run one HUD frame
// and read back what it drew.
class HudFrame : public HudTest {
 protected:
  // Every record the HUD reads is a global, so each is reset to a value-initialised record before
  // the few fields these tests depend on are set; otherwise one test's state would carry into the
  // next.
  void SetUp() override {
    HudTest::SetUp();
    Profile.screenWidth = 960;
    Profile.screenHeight = 540;
    std::strcpy(Profile.playerName, "PLAYER");
    RaceSettings = RaceSettingsRecord{};
    RaceSettings.course = 0;
    RaceSettings.raceInfo = 1;
    RaceSettings.meterDesign = 0;
    RaceSettings.handlingSetting = 7;
    PlayerCar = PlayerCarRecord{};
    PlayerCar.gear = 2;
    PlayerCar.position = Vec3f{13000, 0, -1000};
    OpponentDriver = OpponentDriverRecord{};
    // The opponent stands 100 units ahead of the player on the same line, so both map dots and
    // plates have something to place.
    OpponentDriver.position = Vec3f{13000, 0, -900};
    OpponentDriver.opponentOpacity = 1.0f;
    RaceCamera = RaceCameraRecord{};
    RaceCamera.followOffset = 100;
    StartSequence = StartSequenceRecord{};
    ResultPageState = ResultPageStateRecord{};
    RaceTimers = RaceTimersRecord{};
    ReplayCursor = ReplayCursorRecord{};
    NetLink = NetLinkState{};
    ArcadeRun = ArcadeRunState{};
    RaceResult = 0;
    RacePhase = RacePhaseRacing;
    AfterRaceAction = 0;
    // About 16.67 ms a frame, which the FPS line turns into "FPS 60.0" (1000 / 16.67).
    FramePacer.averageFrameMs = 1000.0 / 60;
  }
  void TearDown() override {
    // The meter is released before the base teardown resets the headless kit and clears the image
    // registry.
    MeterRelease();
    HudTest::TearDown();
  }
  // The session's load and the round's set-up, then the race under way.
  void Start(int timeAttack) {
    RaceSettings.timeAttack = timeAttack;
    CourseEnv.mirrorImage = CreateRenderTargetImage(367, 67, 0);
    // The HUD is loaded before RaceHudInit, which takes the profile's screen size and name; that
    // is why later tests call RaceHudInit again after changing either.
    RaceHudLoad(0, timeAttack);
    const int flags[4] = {1, 0, 1, 0};
    MeterLoad(0, 0, 0, 0, flags);
    RaceHudInit();
    PlayerRankBadge.image = LoadPackImage("GameData\\Graph\\Race\\Rank\\DriverRank_E3.png", &PlayerRankBadge.image);
    // Both badges share one handle here, so Shows cannot tell them apart; the badge test loads a
    // different picture for the opponent to separate them.
    OpponentRankBadge.image = PlayerRankBadge.image;
    // Start phase 4 with the racing state and a running countdown puts the HUD past the start
    // panel, so it draws its race elements.
    StartSequence.startPhase = 4;
    StartSequence.startState = StartRacing;
    StartSequence.countdownFrames = 600;
  }
  void Frame() {
    // Only this frame's draws stay in the log, so DrawsOf and Shows never count an earlier frame.
    KitDrawLogCurrent().clear();
    DrawRaceHud();
  }
  // DrawsOf skips handle -1, so a picture that was never loaded never counts as shown.
  bool Shows(int image) { return !DrawsOf(image).empty(); }
  const RaceHudPictures& P() { return RaceHud.pictures; }
};

// The slide starts at 300 and loses 10 each frame. The meter and plates use the value after the
// step (290 on the first frame, 0 after 30), while the map uses the value before it (300, then 10
// on frame 30 and 0 on frame 31).
TEST_F(HudFrame, ElementsSlideInOverThirtyFramesTheMiniMapOneStepBehind) {
  Start(0);
  Frame();
  const auto map = DrawsOf(P().mapFrame);
  ASSERT_EQ(map.size(), 1u);
  // The map's frame pixel (100, 100) at (130 - 300, 540 - 140).
  EXPECT_NEAR(map[0].x[0] + 100 * 0.8, 130 - 300, 0.01);
  const auto base = DrawsOf(MeterImages.base);
  ASSERT_EQ(base.size(), 1u);
  EXPECT_FLOAT_EQ(CentreX(base[0]), 960 + 290 - 160);
  EXPECT_FLOAT_EQ(CentreY(base[0]), 540 - 90);
  const auto plate = DrawsOf(P().playerPlate);
  ASSERT_EQ(plate.size(), 1u);
  EXPECT_FLOAT_EQ(plate[0].x[1], 960 + 290);
  // Together with the first frame this makes 30 frames, which brings the slide to 0.
  for (int f = 0; f < 29; ++f) Frame();
  EXPECT_EQ(RaceHud.hudSlide, 0);
  EXPECT_FLOAT_EQ(CentreX(DrawsOf(MeterImages.base)[0]), 960 - 160);
  EXPECT_NEAR(DrawsOf(P().mapFrame)[0].x[0] + 80, 130 - 10, 0.01) << "the map is one step behind";
  Frame();
  EXPECT_NEAR(DrawsOf(P().mapFrame)[0].x[0] + 80, 130, 0.01);
  // The total time's plate sits at (130, 60) about its point (320, 50).
  const auto total = DrawsOf(P().totalTime);
  ASSERT_EQ(total.size(), 1u);
  // The plate is scaled 0.4 across and 0.5 down, so its anchor point (320, 50) lies 128 right of
  // and 25 below the quad's corner.
  EXPECT_NEAR(total[0].x[0] + 320 * 0.4, 130, 0.01);
  EXPECT_NEAR(total[0].y[0] + 50 * 0.5, 60, 0.01);
}

TEST_F(HudFrame, BeforeTheCountdownOnlyTheStartPanel) {
  Start(0);
  // State 2 comes before the countdown. Only the VS panel runs, and the slide stays at its
  // starting 300 because no slide step is taken.
  StartSequence.startState = 2;
  Frame();
  EXPECT_FALSE(Shows(P().mapFrame));
  EXPECT_FALSE(Shows(MeterImages.base));
  EXPECT_FALSE(Shows(P().playerPlate));
  EXPECT_EQ(VsPanelState.frameCount, 1) << "the VS panel ran";
  EXPECT_EQ(RaceHud.hudSlide, 300);
  // Once the intro is over the race elements draw, and the VS panel's frame count stays at 1
  // because the panel has stopped.
  StartSequence.startState = StartIntroOver;
  Frame();
  EXPECT_TRUE(Shows(MeterImages.base));
  EXPECT_EQ(VsPanelState.frameCount, 1) << "stops when the countdown begins";
}

TEST_F(HudFrame, WithoutRaceInformationNoMiniMapButTheRest) {
  // With race information off only the mini-map is dropped; the plates, mirror and badges still
  // draw.
  RaceSettings.raceInfo = 0;
  Start(0);
  for (int f = 0; f < 31; ++f) Frame();
  EXPECT_FALSE(Shows(P().mapFrame));
  EXPECT_TRUE(Shows(P().playerPlate));
  EXPECT_TRUE(Shows(P().mirrorFrame));
  EXPECT_TRUE(Shows(CourseEnv.mirrorImage));
  EXPECT_TRUE(Shows(PlayerRankBadge.image));
}

TEST_F(HudFrame, TheMirrorShowsInTheChaseViewOnceTheCameraIsBack) {
  Start(0);
  for (int f = 0; f < 31; ++f) Frame();
  const auto mirror = DrawsOf(CourseEnv.mirrorImage);
  ASSERT_EQ(mirror.size(), 1u);
  // Mirrored left-right: its left edge on the right, at x 480 + 220.
  EXPECT_FLOAT_EQ(mirror[0].x[0], 700);
  // The right-hand x is 480 - 220, so the mirror is 440 wide and, from the y values checked next,
  // 80 high.
  EXPECT_FLOAT_EQ(mirror[0].x[1], 260);
  EXPECT_FLOAT_EQ(mirror[0].y[0], 10);
  EXPECT_FLOAT_EQ(mirror[0].y[2], 90);
  EXPECT_FALSE(mirror[0].transparent);
  // The camera has to be at least 80 back: 80 shows the mirror picture and 79.9 hides it while its
  // frame stays.
  RaceCamera.followOffset = 79.9;
  Frame();
  EXPECT_FALSE(Shows(CourseEnv.mirrorImage));
  EXPECT_TRUE(Shows(P().mirrorFrame)) << "its frame shows empty";
  RaceCamera.followOffset = 80;
  // View mode 1 hides the frame as well as the picture.
  RaceCamera.viewMode = 1;
  Frame();
  EXPECT_FALSE(Shows(CourseEnv.mirrorImage));
  EXPECT_FALSE(Shows(P().mirrorFrame));
  // A narrow screen: the smaller mirror.
  RaceCamera.viewMode = 0;
  Profile.screenWidth = 800;
  Profile.screenHeight = 600;
  // RaceHudInit is called again so that it picks up the 800 by 600 size; the mirror is then placed
  // about x 400.
  RaceHudInit();
  for (int f = 0; f < 31; ++f) Frame();
  EXPECT_FLOAT_EQ(DrawsOf(CourseEnv.mirrorImage)[0].x[0], 400 + 148);
  EXPECT_FLOAT_EQ(DrawsOf(CourseEnv.mirrorImage)[0].y[2], 83);
}

TEST_F(HudFrame, TimeAttackHasNoMirrorOpponentPlateOrGauge) {
  Start(1);
  for (int f = 0; f < 31; ++f) Frame();
  EXPECT_FALSE(Shows(CourseEnv.mirrorImage));
  // In time attack the opponent plate and the gauge are never loaded, so their handles stay -1,
  // and the best-time comparison takes their place.
  EXPECT_EQ(P().opponentPlate, -1);
  EXPECT_EQ(P().gauge, -1);
  EXPECT_TRUE(Shows(P().compareBest));
  EXPECT_TRUE(Shows(P().playerPlate));
  EXPECT_TRUE(Shows(P().playerDot));
  EXPECT_FALSE(Shows(P().opponentDot));
  // Before the countdown: the target-time panel.
  StartSequence.startState = 1;
  Frame();
  EXPECT_TRUE(Shows(VsPictures.targetBase));
}

TEST_F(HudFrame, TheGapGaugeShowsTheRivalsRemainingBudgetByShare) {
  Start(0);
  for (int f = 0; f < 30; ++f) Frame();
  struct Case {
    int budget, max, width, r, g, b;
  };
  // fill = trunc(197 / max x budget); the colour by fill / 197 above 0.8,
  // 0.5, 0.2.
  const Case cases[] = {
      {81, 100, 159, 0, 0, 255},     // 0.81: blue
      {80, 100, 157, 0, 255, 0},     // 157.6 cut to 157, under 0.8: green
      {158, 197, 158, 0, 0, 255},    // 158 / 197 just above 0.8
      {51, 100, 100, 0, 255, 0},     // 0.51: green
      {50, 100, 98, 255, 255, 0},    // under 0.5: yellow
      {21, 100, 41, 255, 255, 0},    // 0.21: yellow
      {20, 100, 39, 255, 0, 0},      // 0.20: red
      {0, 0, 0, 0, 0, 0},            // no budget ever: empty
      {500, 400, 197, 0, 0, 255},    // a budget above its largest is held at full
  };
  // Each case sets both the budget and the largest value and draws one frame. Worked example: 20
  // of 100 gives 197 / 100 x 20 = 39.4, cut to 39, and 39 / 197 is about 0.198, which is not above
  // 0.2, so the gauge is red. 21 gives 41, and 41 / 197 is about 0.208, so it is yellow.
  for (const Case& c : cases) {
    RivalTuning.gapBudget = c.budget;
    RivalTuning.gapMax = c.max;
    Frame();
    ASSERT_EQ(DrawsOf(P().gaugeCover).size(), 1u);
    const DrawRecord cover = DrawsOf(P().gaugeCover)[0];
    // The cover is drawn in every case, including the empty one, and is always untinted.
    EXPECT_TRUE(cover.brightR == 255 && cover.brightG == 255 && cover.brightB == 255) << "the cover in white";
    const auto gauge = DrawsOf(P().gauge);
    if (c.width == 0) {
      EXPECT_TRUE(gauge.empty()) << "an empty gauge draws nothing";
      continue;
    }
    ASSERT_EQ(gauge.size(), 1u) << c.budget;
    EXPECT_FLOAT_EQ(gauge[0].x[1] - gauge[0].x[0], c.width) << c.budget << " of " << c.max;
    EXPECT_FLOAT_EQ(gauge[0].x[0], 7);
    EXPECT_EQ(gauge[0].brightR, c.r) << c.budget << " of " << c.max;
    EXPECT_EQ(gauge[0].brightG, c.g) << c.budget << " of " << c.max;
    EXPECT_EQ(gauge[0].brightB, c.b) << c.budget << " of " << c.max;
  }
  // Not in a network race, nor once the race is decided.
  RivalTuning.gapBudget = RivalTuning.gapMax = 100;
  // The gauge is hidden both in a network race and once RaceResult holds a decision.
  RaceSettings.network = 1;
  Frame();
  EXPECT_FALSE(Shows(P().gauge));
  RaceSettings.network = 0;
  RaceResult = RaceWin;
  Frame();
  EXPECT_FALSE(Shows(P().gauge));
}

TEST_F(HudFrame, TheOpponentsBadgeOnlyForAPlainOpponent) {
  Start(0);
  // A picture different from the player's, so the opponent badge's draws can be told apart.
  OpponentRankBadge.image = LoadPackImage("GameData\\Graph\\Race\\PlaPos.png", &OpponentRankBadge.image);
  // Any character id other than -1 hides the opponent badge; an arcade run hides it even when the
  // id is -1.
  OpponentDriver.characterId = 4;
  Frame();
  EXPECT_FALSE(Shows(OpponentRankBadge.image));
  EXPECT_TRUE(Shows(PlayerRankBadge.image));
  OpponentDriver.characterId = -1;
  Frame();
  EXPECT_TRUE(Shows(OpponentRankBadge.image));
  RaceSettings.arcade = 1;
  Frame();
  EXPECT_FALSE(Shows(OpponentRankBadge.image));
}

TEST_F(HudFrame, TheExtraRoundShowsTheMeterTotalAndCountdownOnly) {
  Start(1);
  // The extra round runs in time attack with the FPS display on, yet draws no text and no
  // target-time panel.
  RaceSettings.extraRace = 1;
  RaceSettings.fpsDisplay = 1;
  for (int f = 0; f < 31; ++f) Frame();
  EXPECT_TRUE(Shows(MeterImages.base));
  EXPECT_TRUE(Shows(P().totalTime));
  EXPECT_FALSE(Shows(P().mapFrame));
  EXPECT_FALSE(Shows(P().playerPlate));
  EXPECT_FALSE(Shows(PlayerRankBadge.image));
  for (const DrawRecord& r : KitDrawLogCurrent()) EXPECT_NE(r.op, DrawOp::Text) << "no FPS line";
  StartSequence.startState = 1;
  Frame();
  EXPECT_FALSE(Shows(VsPictures.targetBase));
  // After the closing of story episode 3: nothing at all.
  StartSequence.startState = StartRacing;
  RaceSettings.storyEpisode = 3;
  // With story episode 3 and closing state 2 the frame draws nothing, not even the meter.
  PlayerCar.closingState = 2;
  Frame();
  EXPECT_TRUE(KitDrawLogCurrent().empty());
}

TEST_F(HudFrame, APlaybackShowsTheDemoOverlayOnly) {
  Start(0);
  // In a playback only the demo overlay draws; the meter and map do not.
  RaceSettings.playback = 1;
  Frame();
  EXPECT_TRUE(Shows(P().demoLogo));
  EXPECT_TRUE(Shows(P().pressEnter));
  EXPECT_FALSE(Shows(MeterImages.base));
  EXPECT_FALSE(Shows(P().mapFrame));
  // The PRESSENTER picture blinks: 10 a frame between 0 and 240, turning at
  // 250 in the same frame, so a cycle takes 49 frames (about 50).
  std::vector<int> pulse;
  for (int f = 0; f < 120; ++f) {
    Frame();
    pulse.push_back(DrawsOf(P().pressEnter)[0].brightR);
  }
  // Each sample is compared with the one 49 frames later, over the whole 120-frame run.
  for (int f = 0; f + 49 < 120; ++f) EXPECT_EQ(pulse[f], pulse[f + 49]) << f;
  EXPECT_EQ(*std::min_element(pulse.begin(), pulse.end()), 0);
  EXPECT_EQ(*std::max_element(pulse.begin(), pulse.end()), 240);
}

TEST_F(HudFrame, TheArcadeStageIsBookedOnceInFrame470) {
  Start(0);
  // The HUD books nothing; the race frame books what the race asks for.
  const auto Frame = [this] {
    HudFrame::Frame();
    BookArcadeRace(ArcadeBookingDue());
  };
  RaceSettings.arcade = 1;
  RaceSettings.arcadeStage = 1;
  ArcadeRun.runTotals[0] = 1000;
  ArcadeRun.runTotals[1] = 20;
  PlayerCar.mileage = 300;
  PlayerCar.boostMeter = 7;
  RaceResult = RaceWin;
  RaceTimers.totalMs = 123456;
  // The frames on either side of 470 are swept to show the booking happens once: stagesBooked ends
  // at 1, and the run total 1000 picks up the 300 mileage to become 1300.
  for (int f = 460; f <= 480; ++f) {
    RaceTimers.framesSinceResult = f;
    Frame();
  }
  EXPECT_EQ(ArcadeRun.stagesBooked, 1);
  EXPECT_EQ(ArcadeRun.runTotals[0], 1300);
  EXPECT_EQ(PlayerCar.mileage, 300) << "a won stage before the last keeps its counters";
  // The last stage shows the run's sums.
  RaceSettings.arcadeStage = 3;
  RaceTimers.framesSinceResult = 470;
  Frame();
  EXPECT_EQ(ArcadeRun.stagesBooked, 2);
  EXPECT_EQ(PlayerCar.mileage, 1600);
  // A retire adds the run's sums once.
  ArcadeRun = ArcadeRunState{};
  ArcadeRun.runTotals[0] = 50;
  PlayerCar.mileage = 10;
  PlayerCar.retireState = 3;
  // The result counter is reset so that only the retire path can book; it adds the run total to
  // the car's mileage (10 + 50) without counting a stage.
  RaceTimers.framesSinceResult = 0;
  for (int f = 465; f <= 475; ++f) {
    RaceTimers.framesSinceRetire = f;
    Frame();
  }
  EXPECT_EQ(PlayerCar.mileage, 60);
  EXPECT_EQ(ArcadeRun.stagesBooked, 0);
  // Nothing in a playback, nor outside an arcade run.
  RaceTimers.framesSinceRetire = ArcadeBookingFrame;
  RaceSettings.playback = 1;
  EXPECT_EQ(ArcadeBookingDue(), ArcadeBookNone);
  RaceSettings.playback = 0;
  RaceSettings.arcade = 0;
  EXPECT_EQ(ArcadeBookingDue(), ArcadeBookNone);
}

TEST_F(HudFrame, FpsReplayFullAndDisconnect) {
  Start(0);
  RaceSettings.fpsDisplay = 1;
  Frame();
  bool fps = false;
  // The average frame time set in SetUp gives exactly 60.0.
  for (const DrawRecord& r : KitDrawLogCurrent()) fps = fps || (r.op == DrawOp::Text && r.text == "FPS 60.0");
  EXPECT_TRUE(fps);
  ReplayCursor.replayFull = 1;
  Frame();
  bool square = false;
  for (const DrawRecord& r : KitDrawLogCurrent()) {
    // The replay-full mark is a filled red box whose far corner is at (10, 10).
    square = square || (r.op == DrawOp::Box && r.x[2] == 10 && r.y[2] == 10 && r.colour == 0xFF0000u && r.fill);
  }
  EXPECT_TRUE(square);
  RaceSettings.network = 1;
  // The disconnect message needs both a network race and a timed-out link.
  NetLink.linkTimeout = 1;
  Frame();
  bool message = false;
  for (const DrawRecord& r : KitDrawLogCurrent()) message = message || r.text == "ライバルとの接続が切断されました。";
  EXPECT_TRUE(message);
  // Page state 2 puts a result page on screen, and the message is then held back.
  ResultPageState.pageState = 2;
  Frame();
  message = false;
  for (const DrawRecord& r : KitDrawLogCurrent()) message = message || r.text == "ライバルとの接続が切断されました。";
  EXPECT_FALSE(message) << "not over a result page";
}

TEST_F(HudFrame, TheWrongWayWarningShowsRedWhileTheFlagIsUpAndTheRaceUndecided) {
  Start(0);
  Frame();
  EXPECT_FALSE(Shows(P().wrongWay));
  PlayerCar.wrongWay = 1;
  Frame();
  const auto warning = DrawsOf(P().wrongWay);
  ASSERT_EQ(warning.size(), 1u);
  // The warning sits at the screen centre (960 / 2, 540 / 2), tinted with full red and no green.
  EXPECT_FLOAT_EQ(CentreX(warning[0]), 480);
  EXPECT_FLOAT_EQ(CentreY(warning[0]), 270);
  EXPECT_EQ(warning[0].brightR, 255);
  EXPECT_EQ(warning[0].brightG, 0);
  // A lost race counts as decided, so the warning goes even though the flag is still up.
  RaceResult = RaceLose;
  Frame();
  EXPECT_FALSE(Shows(P().wrongWay)) << "not once the race is decided";
}

TEST_F(HudFrame, NamesAreCutToTwelveBytesAndEnded) {
  Start(0);
  std::memset(Profile.playerName, 'A', sizeof Profile.playerName);  // no terminator
  // The unterminated profile name is copied as at most 12 bytes and then ended, so strlen never
  // reads past the copy.
  RaceHudInit();
  EXPECT_EQ(std::strlen(RaceHud.playerName), 12u);
}

TEST(Credits, TimelineBoundaries) {
  // Each pair of checks marks the last frame of one element and the first frame of the next, e.g.
  // the logo through 339 and the sound line from 901 to 1199.
  EXPECT_TRUE(CreditsAt(339).logo);
  EXPECT_FALSE(CreditsAt(340).logo);
  EXPECT_FALSE(CreditsAt(900).sound);
  EXPECT_TRUE(CreditsAt(901).sound);
  EXPECT_TRUE(CreditsAt(1199).sound);
  EXPECT_FALSE(CreditsAt(1200).sound);
  EXPECT_TRUE(CreditsAt(1401).illustration);
  EXPECT_TRUE(CreditsAt(2199).other);
  EXPECT_EQ(CreditsAt(2401).staffRun, 1);
  EXPECT_EQ(CreditsAt(2900).staffRun, 0);
  EXPECT_EQ(CreditsAt(3601).staffRun, 3);
  EXPECT_TRUE(CreditsAt(4699).staffHeading);
  EXPECT_EQ(CreditsAt(4699).staffRun, 4);
  EXPECT_FALSE(CreditsAt(4700).staffHeading);
  EXPECT_FALSE(CreditsAt(4900).presented);
  EXPECT_TRUE(CreditsAt(4901).presented);
  EXPECT_FALSE(CreditsAt(4901).thanks);
  EXPECT_FALSE(CreditsAt(5100).thanks);
  EXPECT_TRUE(CreditsAt(5101).thanks);
  EXPECT_TRUE(CreditsAt(9000).presented);
  // At each of these frames every element is off, as they fall in the gaps between the timeline's
  // scenes.
  for (int t : {340, 900, 1200, 1400, 1700, 1900, 2200, 2400, 4700, 4900}) {
    const CreditsShown c = CreditsAt(t);
    EXPECT_FALSE(c.logo || c.sound || c.illustration || c.other || c.staffHeading || c.staffRun || c.presented ||
                 c.thanks)
        << "only the scene at " << t;
  }
}

TEST(Credits, FpsColours) {
  // 59 and above is cyan, from 50 up to just below 59 is yellow, and under 50 is red.
  EXPECT_EQ(FpsColour(59.0f), MakeScreenColor(0, 255, 255));
  EXPECT_EQ(FpsColour(58.9f), MakeScreenColor(255, 255, 0));
  EXPECT_EQ(FpsColour(50.0f), MakeScreenColor(255, 255, 0));
  EXPECT_EQ(FpsColour(49.9f), MakeScreenColor(255, 0, 0));
}

TEST_F(HudFrame, TheFpsLineWaitsForAFirstAverageAndTheCreditsDraw) {
  Start(0);
  KitDrawLogCurrent().clear();
  // The argument is a frame time in milliseconds. Zero or less draws nothing, and 20 ms gives 1000
  // / 20 = 50 frames a second.
  FpsDisplay(0.0f);
  FpsDisplay(-5.0f);
  EXPECT_TRUE(KitDrawLogCurrent().empty());
  FpsDisplay(20.0f);
  ASSERT_EQ(KitDrawLogCurrent().size(), 1u);
  EXPECT_EQ(KitDrawLogCurrent()[0].text, "FPS 50.0");
  // The credits at frame 5200: the "Presented by" and thank-you lines.
  RaceTimers.raceFrameCount = 5200;
  KitDrawLogCurrent().clear();
  CreditsRoll();
  std::vector<std::string> texts;
  for (const DrawRecord& r : KitDrawLogCurrent()) texts.emplace_back(r.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Presented by BRONVELTIS", "Thank you for your playing!"}));
  // At 3700 the staff heading and staff run 3 (from 3601) are shown.
  RaceTimers.raceFrameCount = 3700;
  KitDrawLogCurrent().clear();
  CreditsRoll();
  ASSERT_EQ(KitDrawLogCurrent().size(), 4u) << "heading, the name above the run, the run and its setting";
  EXPECT_EQ(KitDrawLogCurrent()[3].text, "AT Aggressive+3");
  EXPECT_NE(KitDrawLogCurrent()[2].text.find("'"), std::string::npos);
}

}  // namespace
