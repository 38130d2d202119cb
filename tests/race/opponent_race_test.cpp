// Whole races against a computer opponent on the fixture course through the
// headless race runner, the player's car driven along the course line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/draw_log.h"
#include "platform/render3d.h"
#include "race/chara_action.h"
#include "race/course_env.h"
#include "race/driving_line.h"
#include "race/opponent.h"
#include "race/race_frame.h"
#include "race/start_sequence.h"
#include "race_view/result_pages.h"
#include "tests/race/race_test_env.h"
#include "tests/support/picture_fixtures.h"
#include "tools/race/race_runner.h"

namespace {

using OpponentRaceTest = RaceTest;

RaceRunResult RaceAgainst(int direction, int rival, int level, const std::string& record = "",
                          const std::string& play = "", uint32_t kitSeed = 1) {
  RaceRunOptions options;
  options.timeAttack = false;
  options.direction = direction;
  options.rival = rival;
  options.level = level;
  options.recordPath = record;
  options.playPath = play;
  options.kitSeed = kitSeed;
  RaceRunResult r;
  EXPECT_EQ(RunHeadlessRace(options, &r), 0) << r.error;
  return r;
}

TEST_F(OpponentRaceTest, TheOpponentRacesItsLineAndTheFirstOverTheGoalWins) {
  struct Case {
    int rival, level;
  };
  std::vector<Case> cases;
  for (int level = 0; level <= 8; ++level) cases.push_back({-1, level});  // street rivals
  for (int rival : {3, 11, 13, 14}) cases.push_back({rival, 8});       // fast story rivals
  int wins = 0, losses = 0;
  for (int direction = 0; direction <= 1; ++direction) {
    for (const Case& c : cases) {
      SCOPED_TRACE("direction " + std::to_string(direction) + " rival " + std::to_string(c.rival) + " level " +
                   std::to_string(c.level));
      const RaceRunResult r = RaceAgainst(direction, c.rival, c.level);
      ASSERT_TRUE(r.error.empty());
      ASSERT_GE(r.resultFrame, 0);
      // It follows its line round the course: its first goal-line pass and
      // the first halfway pass come before the player's finish.
      EXPECT_EQ(r.opponentPhasesSeen & 3, 3);
      EXPECT_GE(r.opponentGoalPasses, 1);
      const bool opponentFirst = r.opponentFinishFrame >= 0 && r.opponentFinishFrame < r.resultFrame;
      EXPECT_EQ(r.result, opponentFirst ? RaceLose : RaceWin);
      if (opponentFirst) {
        // Its third goal-line pass ends its race: it stops after the goal.
        EXPECT_EQ(r.opponentGoalPasses, 3);
        EXPECT_NE(r.opponentPhasesSeen & 16, 0);
        ++losses;
      } else {
        ++wins;
      }
      EXPECT_EQ(r.opponentSpeed, 0.0);
    }
  }
  // The table holds both ends: slow opponents the player beats, fast ones
  // that beat the player.
  EXPECT_GT(wins, 0);
  EXPECT_GT(losses, 0);
}

TEST_F(OpponentRaceTest, ARecordedRacePlaysBackWithTheSameOpponent) {
  // A street rival, rival 1 (which draws the rival it races as) and rival 20
  // (its special action and fades).
  for (int rival : {-1, 1, 20}) {
    SCOPED_TRACE("rival " + std::to_string(rival));
    const std::string file = dir_.path + "/replay_" + std::to_string(rival + 1) + ".dat";
    const RaceRunResult recorded = RaceAgainst(0, rival, 6, file);
    // The kit's own random numbers differ: the race draws only from its own
    // generator, whose seed the recording keeps.
    const RaceRunResult played = RaceAgainst(0, rival, 6, "", file, 12345);
    ASSERT_TRUE(played.error.empty());
    EXPECT_EQ(played.hash, recorded.hash);
    ASSERT_EQ(played.frameHashes.size(), recorded.frameHashes.size());
    for (size_t f = 0; f < recorded.frameHashes.size(); ++f)
      ASSERT_EQ(played.frameHashes[f], recorded.frameHashes[f]) << "first differing frame " << f;
    EXPECT_EQ(played.result, recorded.result);
    EXPECT_EQ(played.opponentFinishFrame, recorded.opponentFinishFrame);
  }
}

// Rival 14's red line in a whole race, read from the frames the race's own
// drawing made. Its one trigger point is the first point of its line, where
// it waits on the grid behind the player: its action starts in the first
// frame of the racing pass and runs for its 300 counter frames. In each of
// those frames (and only those) the scene image holds one textured red strip
// of 150 quads from the rival's line point on, its alpha rising by 5 from 0;
// in the frame after the action the alpha falls by 10.
TEST_F(OpponentRaceTest, RivalFourteenLaysItsRedLineInTheRacesDrawing) {
  PackFiles images = RaceFixtureImageFiles();
  images.push_back({"Graph_Effect_RedShadow.png", SolidPng(8, 8, 0xFFFFFFFFu)});
  images.push_back({"Syouma_Beginner_DH.txt", "0\r\n0\r\n0\r\n0\r\n0\r\n"});
  WriteTestPack(dir_.path, "0001.mvkr", images);
  int firstRacingFrame = -1;
  std::vector<int> drawnFrames, drawnAlpha;
  std::vector<int> stepAlpha;  // the action step's alpha in every frame from the first racing one
  int wrongFrames = 0;
  RaceRunOptions options;
  options.timeAttack = false;
  options.rival = 14;
  options.level = 8;
  options.afterFrame = [&](int frame) {
    const CharaActionStateRecord& a = CharaActionState;
    const bool racingPass = StartSequence.startState >= StartIntroOver && ResultPageState.pageState == 0;
    if (racingPass && firstRacingFrame < 0) firstRacingFrame = frame;
    if (firstRacingFrame >= 0) stepAlpha.push_back(a.alpha);
    int lines = 0;
    for (const DrawRecord& r : KitDrawLogLastFrame()->records) {
      if (r.op != DrawOp::Triangles || a.redLineImage == -1 || r.handle != a.redLineImage) continue;
      ++lines;
      const auto* d = static_cast<const Draw3DDetail*>(r.detail.get());
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(r.target, CourseEnv.screenImages[SceneImageIndex]);
      EXPECT_TRUE(r.transparent);
      EXPECT_TRUE(d->depthTest);
      ASSERT_EQ(d->vertices.size(), 150u * 4);
      const Vertex3D& v0 = d->vertices[0];
      EXPECT_EQ(v0.diffuse.r, 255);
      EXPECT_EQ(v0.diffuse.g, 0);
      // The first quad starts 10 units under the rival's line point.
      const Vec3f p = OpponentLine.pointPosition[OpponentDriver.lineIndex];
      const Vec3f mid = ScaleVector(AddVectors(v0.position, d->vertices[1].position), 0.5f);
      EXPECT_NEAR(mid.x, p.x, 0.01f);
      EXPECT_NEAR(mid.y, p.y - 10.0f, 0.01f);
      EXPECT_NEAR(mid.z, p.z, 0.01f);
      drawnFrames.push_back(frame);
      drawnAlpha.push_back(v0.diffuse.a);
    }
    if (lines != (racingPass && a.redLineShown == 1 ? 1 : 0)) ++wrongFrames;
  };
  RaceRunResult r;
  ASSERT_EQ(RunHeadlessRace(options, &r), 0) << r.error;
  EXPECT_EQ(wrongFrames, 0);
  ASSERT_GE(firstRacingFrame, 0);
  // The 300 counter frames of the action and the frame that ends it.
  ASSERT_EQ(drawnFrames.size(), 301u);
  for (size_t k = 0; k < drawnFrames.size(); ++k) {
    ASSERT_EQ(drawnFrames[k], firstRacingFrame + static_cast<int>(k));
    ASSERT_EQ(drawnAlpha[k], std::min(5 * static_cast<int>(k), 255)) << k;
  }
  // After the action the step's alpha falls by 10 once, then rises again.
  ASSERT_GT(stepAlpha.size(), 303u);
  EXPECT_EQ(stepAlpha[300], 255);
  EXPECT_EQ(stepAlpha[301], 245);
  EXPECT_EQ(stepAlpha[302], 250);
}

TEST_F(OpponentRaceTest, ATimeAttackKeepsNoSpecialActionOfAnEarlierRace) {
  CharaActionState.state = CharaActionRunning;
  CharaActionState.alpha = 200;
  RaceRunOptions options;  // time attack: no opponent is placed
  RaceRunResult r;
  ASSERT_EQ(RunHeadlessRace(options, &r), 0) << r.error;
  EXPECT_EQ(CharaActionState.state, CharaActionIdle);
  EXPECT_EQ(CharaActionState.alpha, 0);
}

}  // namespace
