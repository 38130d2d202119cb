// Whole races on the fixture course through the headless race runner.
#include <gtest/gtest.h>

#include "race/race_frame.h"
#include "race/replay.h"
#include "tests/race/race_test_env.h"
#include "tools/race/race_runner.h"

namespace {

using RaceRunTest = RaceTest;

TEST_F(RaceRunTest, ATimeAttackRunsToTheFinishAndTheSectionsMakeTheTotal) {
  RaceRunOptions options;
  RaceRunResult result;
  ASSERT_EQ(RunHeadlessRace(options, &result), 0) << result.error;
  EXPECT_NE(result.result, 0);
  EXPECT_GT(result.totalMs, 0);
  EXPECT_EQ(result.sectionsMs[0] + result.sectionsMs[1] + result.sectionsMs[2] + result.sectionsMs[3],
            result.totalMs);
  for (int s : result.sectionsMs) EXPECT_GT(s, 0);
  std::printf("%s\n", FormatRaceResult(result).c_str());
}

}  // namespace
