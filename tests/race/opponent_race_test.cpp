// Whole races against a computer opponent on the fixture course through the
// headless race runner, the player's car driven along the course line.
#include <gtest/gtest.h>

#include <string>

#include "race/chara_action.h"
#include "race/opponent.h"
#include "race/race_frame.h"
#include "tests/race/race_test_env.h"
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
