// The next-stage screen: every kind of stage ends by itself in a fixed
// number of frames, shows its stage row, pictures and dialogue, and releases
// what it loaded; the dialogue file is read safely.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/next_stage.h"
#include "tests/frontend/arcade_fixture.h"

namespace {

class NextStageTest : public ArcadeScreenTest {
 protected:
  // Sets the run at `route` and `stage` and runs the screen to its end; the
  // frame count, or -1 when it did not end within 2,000 frames. `onFrame`
  // sees every frame after it was presented.
  template <typename F>
  int Run(int route, int stage, F onFrame) {
    ArcadeRun.route = route;
    ArcadeRun.stage = stage;
    NextStageInit(ArcadeRun.stageCourse[stage], ArcadeRun.stageTimeOfDay[stage]);
    int frames = 0;
    while (NextStage.phase < 4 && frames < 2000) {
      NextStageFrame(stage);
      ++frames;
      onFrame();
    }
    NextStageEnd();
    return NextStage.phase == 4 ? frames : -1;
  }
  int Run(int route, int stage) {
    return Run(route, stage, [] {});
  }
};

struct Kind {
  const char* what;
  int route, stage;
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.what; }

class NextStageKinds : public NextStageTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(NextStageKinds, EndsUnaidedInTheSameNumberOfFrames) {
  const Kind& k = GetParam();
  KitHeadlessSetRandomSeed(7);
  BuildRouteRivals(k.route, 0);
  const std::vector<int> before = LiveHandles();
  const int first = Run(k.route, k.stage);
  ASSERT_GT(first, 0) << "the screen did not end";
  RecordProperty("frames", first);
  EXPECT_EQ(LiveHandles(), before);
  // Again, with every asynchronous load taking 30 frames: the same length.
  KitHeadlessSetAsyncPresents(30);
  EXPECT_EQ(Run(k.route, k.stage), first);
  EXPECT_EQ(LiveHandles(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NextStageKinds,
    ::testing::Values(Kind{"stage 0", 0, 0}, Kind{"stage 1", 5, 1}, Kind{"stage 2", 9, 2}, Kind{"stage 3", 2, 3},
                      Kind{"route 16 final", 16, 3}, Kind{"route 17 final", 17, 3},
                      Kind{"route 18 final without dialogue", 18, 3}, Kind{"route 19 before stage 3", 19, 1},
                      Kind{"route 19 stage 3", 19, 3}));

// A last stage of route 16 against another rival than its boss (a run the
// route table did not fill) has no special picture: the normal presentation
// runs and the screen still ends.
TEST_F(NextStageTest, AFinalRouteWithAnotherRivalStillEnds) {
  BuildRouteRivals(16, 0);
  ArcadeRun.stageRivalShown[3] = 0;
  EXPECT_EQ(Run(16, 3), 747);
}

TEST_F(NextStageTest, TheRowMarksTheStagesWonAndTheVsShowsTheStage) {
  struct Case {
    int stage, cleared;
    const char* battle;
    const char* rival;
  };
  // Route 2 (rivals 16, 15, 17, 14), not cleared: the boss shows all the same
  // in the run's own row only once cleared.
  for (const Case c : {Case{0, 0, "Battle1.png", "Mio.png"}, Case{3, 3, "BattleFinal.png", "Syouma.png"}}) {
    BuildRouteRivals(2, 0);
    ArcadeRun.routeClears = 1;
    int mostCleared = 0;
    bool battle = false, rival = false, dialogue = false, checking = false;
    Run(2, c.stage, [&] {
      int cleared = 0;
      for (const std::string& n : DrawnPictureNames()) {
        cleared += n == "CharaThum_Cleared.png";
        battle = battle || n == c.battle;
        rival = rival || n == c.rival;
        checking = checking || n == "CharaThum_Checking.png";
      }
      mostCleared = std::max(mostCleared, cleared);
      for (const DrawRecord& r : KitDrawLogLastFrame()->records)
        if (r.op == DrawOp::Text && r.text.find("Route 03 stage") == 0)
          dialogue = dialogue || r.text == "Route 03 stage " + std::to_string(c.stage);
    });
    EXPECT_EQ(mostCleared, c.cleared) << c.stage;
    EXPECT_TRUE(battle) << c.battle;
    EXPECT_TRUE(rival) << c.rival;
    EXPECT_TRUE(checking);
    EXPECT_TRUE(dialogue) << "line " << c.stage << " of Route03.txt";
  }
}

TEST_F(NextStageTest, RandomRouteHidesTheStagesToComeAndItsDialogueBeforeStageThree) {
  KitHeadlessSetRandomSeed(3);
  BuildRouteRivals(19, 0);
  bool unknown = false, fontBack = false, text = false;
  Run(19, 1, [&] {
    unknown = unknown || Drew("CharaThum_Unknown.png");
    fontBack = fontBack || Drew("FontBack.png");
    for (const DrawRecord& r : KitDrawLogLastFrame()->records) text = text || r.op == DrawOp::Text;
  });
  EXPECT_TRUE(unknown);
  EXPECT_FALSE(fontBack);
  EXPECT_FALSE(text);
  // At stage 3 the box and the line show.
  fontBack = text = false;
  Run(19, 3, [&] {
    fontBack = fontBack || Drew("FontBack.png");
    for (const DrawRecord& r : KitDrawLogLastFrame()->records) text = text || r.op == DrawOp::Text;
  });
  EXPECT_TRUE(fontBack);
  EXPECT_TRUE(text);
}

TEST_F(NextStageTest, CoursePictureByTimeOfDayAndTheMikageFinal) {
  struct Case {
    int route, stage, timeOfDay;
    const char* picture;
  };
  for (const Case c : {Case{0, 0, 0, "DAY_Tensenkyo01.png"}, Case{0, 3, 2, "NIGHT_Tensenkyo01.png"},
                       Case{18, 3, 1, "NIGHT_Hakone_Mikage.png"}}) {
    BuildRouteRivals(c.route, 0);
    ArcadeRun.stageTimeOfDay[c.stage] = c.timeOfDay;
    bool course = false, special = false, text = false;
    Run(c.route, c.stage, [&] {
      course = course || Drew(c.picture);
      special = special || Drew("Special_Mikage.png");
      for (const DrawRecord& r : KitDrawLogLastFrame()->records) text = text || r.op == DrawOp::Text;
    });
    EXPECT_TRUE(course) << c.picture;
    EXPECT_EQ(special, c.route == 18) << c.picture;
    EXPECT_EQ(text, c.route != 18) << "the Mikage final shows no dialogue";
  }
}

// ---- The dialogue file ----

class StageDialogue : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessFullReset();
    ImagePack.Close();
    std::string longLine = "ab";
    for (int i = 0; i < 75; ++i) longLine += "\x82\xa0";  // 152 bytes, double-byte characters after "ab"
    const PackFiles files = {
        {"Three.txt", "zero\r\none\r\ntwo\r\n"},
        {"Exact.txt", std::string(99, 'x') + "\r\nnext\r\n"},
        {"Long.txt", longLine + "\r\nafter\r\n"},
    };
    ASSERT_EQ(OpenPack(&ImagePack, WriteTestPack(dir.path, "0001.mvkr", files).c_str()), 0);
  }
  void TearDown() override {
    ImagePack.Close();
    KitHeadlessFullReset();
  }
  std::string Read(const char* file, int stage) {
    char out[StageVsLineBytes];
    std::memset(out, '?', sizeof out);  // stale bytes must never show
    ReadStageDialogue(file, stage, out);
    EXPECT_NE(std::memchr(out, 0, sizeof out), nullptr);
    return out;
  }
  TempDir dir;
};

TEST_F(StageDialogue, LineOfTheStageOrNothing) {
  EXPECT_EQ(Read("GameData\\ParaData\\ArcadeSerif\\Three.txt", 0), "zero");
  EXPECT_EQ(Read("GameData\\ParaData\\ArcadeSerif\\Three.txt", 2), "two");
  EXPECT_EQ(Read("GameData\\ParaData\\ArcadeSerif\\Three.txt", 3), "") << "a file shorter than the stage";
  EXPECT_EQ(Read("GameData\\ParaData\\ArcadeSerif\\Missing.txt", 0), "");
  EXPECT_EQ(Read("Exact.txt", 0), std::string(99, 'x'));
  EXPECT_EQ(Read("Exact.txt", 1), "next") << "a 99-byte line adds no empty line";
  const int before = KitLiveHandleCount(HandleType::File);
  const std::string first = Read("Long.txt", 0);
  EXPECT_EQ(first.size(), 98u) << "the piece ends before a character it would split";
  const std::string second = Read("Long.txt", 1);
  EXPECT_EQ(second.size(), 54u);
  EXPECT_EQ(static_cast<unsigned char>(second[0]), 0x82);
  EXPECT_EQ(Read("Long.txt", 2), "after");
  EXPECT_EQ(KitLiveHandleCount(HandleType::File), before) << "the file is closed";
}

}  // namespace
