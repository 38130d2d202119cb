// Race-time grading, the award tables, the affinity, the partner comment
// files (missing, short, long lines, no line end), the standing picture's
// code, the rank animation and the partner-change file.
#include <climits>
#include <cstring>

#include "tests/race_view/result_test_env.h"

namespace {

TEST(Grading, TimesAgainstTheTargetTable) {
  struct Case {
    int course, direction, ms, grade;
  };
  const Case cases[] = {
      {0, 0, 134999, 2}, {0, 0, 135000, 3}, {0, 0, 199999, 3}, {0, 0, 200000, 4}, {0, 0, 500000, 4},
      {0, 0, -1, 5},     {0, 0, 0, 2},      {9, 1, 199999, 2}, {9, 1, 200000, 3}, {13, 1, 285000, 4},
      {14, 0, 1000, 5},  {-1, 0, 1000, 5},  {3, 2, 1000, 5},
  };
  for (const Case& c : cases) {
    GradeRaceTime(c.course, c.direction, c.ms);
    EXPECT_EQ(TargetDisplay.grade, c.grade) << c.course << "/" << c.direction << " " << c.ms;
    EXPECT_EQ(ResultPageState.grade, c.grade);
  }
  GradeRaceTime(9, 1, 1);
  const int want[5] = {184000, 192000, 200000, 270000, 360000};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(TargetDisplay.times[i], want[i]);
  GradeRaceTime(14, 0, 1);  // no row: the display keeps its times
  EXPECT_EQ(TargetDisplay.times[2], 200000);
  for (int c = 0; c < 14; ++c)
    for (int d = 0; d < 2; ++d) EXPECT_EQ(TargetTimeTable[c][d][4], 360000);
}

TEST(Grading, AwardTables) {
  const int level[] = {0, 20, 100, 150, 300, 400, 600, 850, 1000};
  const int recordByLevel[] = {5, 40, 70, 50, 100, 50, 120, 135, 50};
  for (int l = 0; l <= 8; ++l) {
    EXPECT_EQ(LevelAward(l), level[l]);
    EXPECT_EQ(RecordAmountByLevel(l), recordByLevel[l]);
  }
  EXPECT_EQ(LevelAward(9), 0);
  EXPECT_EQ(LevelAward(-1), 0);
  const int grade[] = {600, 500, 400, 200, 100, 0};
  const int recordByGrade[] = {135, 120, 95, 80, 60, 50};
  for (int g = 0; g <= 5; ++g) {
    EXPECT_EQ(GradeAward(g), grade[g]);
    EXPECT_EQ(RecordAmountByGrade(g), recordByGrade[g]);
  }
  EXPECT_EQ(GradeAward(-3), 0);
  EXPECT_EQ(RecordAmountByGrade(77), 50);
}

// ---- partner comments ----------------------------------------------------------------

class PartnerTest : public ResultTest {
 protected:
  // A comment file of `records` records; record r's lines name their record.
  static std::string CommentFile(int records, const std::string& picture = "Kouji00") {
    std::vector<std::string> lines;
    for (int r = 0; r < records; ++r) {
      lines.push_back(picture);
      lines.push_back("first " + std::to_string(r));
      lines.push_back("second " + std::to_string(r));
    }
    return CrLfLines(lines);
  }
};

// The affinity is read and written under the mapped partner: no partner and
// the random ones count as partner 3 and gain 1, a chosen one gains 3, grade
// 5 gains nothing; a partner value out of range is no partner.
TEST_F(PartnerTest, AffinityByPartnerAndGrade) {
  Start();
  struct Case {
    int partner, grade, stored, gained, mapped;
  };
  const Case cases[] = {
      {0, 2, 3, 1, 3}, {5, 2, 5, 3, 5}, {22, 4, 3, 1, 3}, {24, 0, 3, 1, 3},
      {99, 3, 3, 1, 3}, {-4, 3, 3, 1, 3}, {5, 5, 5, 0, 5}, {21, 1, 21, 3, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.partner);
    for (int& a : Profile.partnerAffinity) a = 10;
    EXPECT_EQ(MapPartner(c.partner), c.mapped);
    SetUpTimeAttackRank(c.grade, c.partner, Profile.partnerAffinity[MapPartner(c.partner)]);
    for (int p = 0; p < 25; ++p) EXPECT_EQ(Profile.partnerAffinity[p], 10) << p;  // asked for, not written
    StorePartnerAffinity();  // as the race session driver does after the drawing
    for (int p = 0; p < 25; ++p) EXPECT_EQ(Profile.partnerAffinity[p], p == c.stored ? 10 + c.gained : 10) << p;
    EXPECT_EQ(TaRankState.rankPartner, c.mapped);
  }
  Profile.partnerAffinity[5] = INT_MAX;
  SetUpTimeAttackRank(2, 5, INT_MAX);
  StorePartnerAffinity();
  EXPECT_EQ(Profile.partnerAffinity[5], INT_MAX);
}

TEST_F(PartnerTest, CommentFilesAreReadBoundedAndTheirPictureCodesDetected) {
  std::string longLine;
  while (longLine.size() < 83) longLine += "x";
  longLine += "\x83\x41\x83\x41";  // a double-byte character across byte 84
  std::vector<std::string> kouji;
  for (int r = 0; r < 24; ++r) {
    kouji.push_back(r == 2 ? "pic 00" : r == 3 ? "pic 06" : "pic 05");
    kouji.push_back(r == 2 ? longLine : "first " + std::to_string(r));
    kouji.push_back("second " + std::to_string(r));
  }
  AddText("03_Kouji.txt", CrLfLines(kouji));
  AddText("05_Rie.txt", "pic 01\r\nonly\r\n");                  // short
  AddText("06_Takuya.txt", "pic 02\nA\nB\npic 03\nC\nD\nno 04");  // LF only, no line end at the end
  AddPicture("GameData\\Graph\\Chara\\Stand\\Stand_Kouji00.png");
  AddPicture("GameData\\Graph\\Chara\\Stand\\Stand_Rie00.png");
  AddPicture("GameData\\Graph\\Chara\\Stand\\Stand_Takuya00.png");
  Start();

  // Grade 2 of partner 3 (partner 0 maps to 3): the long line is cut at 83
  // bytes, before the character that would cross the limit.
  SetUpTimeAttackRank(2, 0, 0);
  EXPECT_EQ(std::string(TaComments.firstLines[2]), std::string(83, 'x'));
  EXPECT_EQ(std::string(TaComments.secondLines[2]), "second 2");
  EXPECT_EQ(std::string(TaComments.firstLines[23]), "first 23");
  EXPECT_NE(TaRankState.standPicture, -1);
  // Grade 3 names "06": no picture.
  SetUpTimeAttackRank(3, 3, 0);
  EXPECT_EQ(TaRankState.standPicture, -1);
  // A short file: what it holds, then empty lines (no stale text).
  SetUpTimeAttackRank(0, 5, 0);
  EXPECT_STREQ(TaComments.pictureLines[0], "pic 01");
  EXPECT_STREQ(TaComments.firstLines[0], "only");
  EXPECT_STREQ(TaComments.secondLines[0], "");
  EXPECT_STREQ(TaComments.firstLines[1], "");
  EXPECT_NE(TaRankState.standPicture, -1);
  // No line end at the end of the file: the last line still counts.
  SetUpTimeAttackRank(2, 6, 0);
  EXPECT_STREQ(TaComments.pictureLines[2], "no 04");
  EXPECT_NE(TaRankState.standPicture, -1);
  // A missing file leaves the texts as they were; no picture without a file's code.
  std::strcpy(TaComments.firstLines[0], "kept");
  SetUpTimeAttackRank(0, 7, 0);
  EXPECT_STREQ(TaComments.firstLines[0], "kept");
  // The comment box draws the two lines of the grade's record, bounded.
  SetUpTimeAttackRank(2, 3, 0);
  KitDrawLogClear();
  DrawPartnerComment(200, 300);
  std::vector<std::string> texts;
  for (const DrawRecord& r : KitDrawLogCurrent())
    if (r.op == DrawOp::Text) texts.emplace_back(r.text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], std::string(83, 'x'));
  EXPECT_EQ(texts[1], "second 2");
}

TEST_F(PartnerTest, StandPictureCodes) {
  AddPicture("GameData\\Graph\\Chara\\Stand\\Stand_Zovu00.png");
  Start();
  struct Case {
    const char* line;
    int partner;
    bool loads;
  };
  const Case cases[] = {{"00", 1, true},   {"face05 happy", 1, true}, {"06", 1, false}, {"", 1, false},
                        {"0 0", 1, false}, {"03", 0, false},         {"03", 22, false}};
  for (const Case& c : cases) {
    TaRankState.rankPartner = c.partner;
    LoadPartnerStandPicture(c.line);
    EXPECT_EQ(TaRankState.standPicture != -1, c.loads) << c.line << " / " << c.partner;
  }
  LoadPartnerStandPicture(nullptr);
  EXPECT_EQ(TaRankState.standPicture, -1);
}

// The rank's animation: logo slide, letter zoom, then the glow flashes twice
// every 180 frames; nothing moves while held; grade 5 draws nothing.
TEST_F(PartnerTest, RankAnimationPhasesAndHold) {
  AddPicture("GameData\\Graph\\Race\\TimeRank\\TimeRankLogo.png");
  AddPicture("GameData\\Graph\\Race\\TimeRank\\Rank_A.png");
  Start();
  SetUpTimeAttackRank(2, 3, 0);
  for (int i = 0; i < 50; ++i) DrawTimeAttackRank(480, 400, 1);
  EXPECT_EQ(TaRankState.phase, 0);
  EXPECT_EQ(TaRankState.logoSlide, 100);
  EXPECT_DOUBLE_EQ(TaRankState.rankScale, 2.0);
  int frames = 0;
  while (TaRankState.phase == 0) {
    DrawTimeAttackRank(480, 400, 0);
    ++frames;
  }
  EXPECT_EQ(frames, 4);  // 100 - 4 x 30 < 1
  while (TaRankState.phase == 1) DrawTimeAttackRank(480, 400, 0);
  EXPECT_NEAR(TaRankState.rankScale, 0.4, 1e-9);
  EXPECT_EQ(TaRankState.rankAlpha, 255);
  frames = 0;
  while (TaRankState.phase == 2) {
    DrawTimeAttackRank(480, 400, 0);
    ++frames;
  }
  EXPECT_EQ(frames, 181);
  int flashes = 0;
  while (TaRankState.phase != 5) {
    const int before = TaRankState.phase;
    DrawTimeAttackRank(480, 400, 0);
    if (before == 3 && TaRankState.phase == 4) ++flashes;
  }
  EXPECT_EQ(flashes, 2);
  while (TaRankState.phase != 2) DrawTimeAttackRank(480, 400, 0);
  EXPECT_DOUBLE_EQ(TaRankState.glowScale, 0.4);
  EXPECT_EQ(TaRankState.timer, 0);

  SetUpTimeAttackRank(5, 3, 0);
  EXPECT_EQ(TaRankState.rankPicture, -1);
  KitDrawLogClear();
  DrawTimeAttackRank(480, 400, 0);
  EXPECT_TRUE(KitDrawLogCurrent().empty());
}

// The change file opens asynchronously; reading waits for it, reads once and
// closes it; later reads and a second release do nothing.
TEST_F(PartnerTest, PartnerChangeCommentsOpenReadAndCloseOnce) {
  std::vector<std::string> lines;
  for (int r = 0; r < 9; ++r) {
    lines.push_back(r == 4 ? "face 00" : "face");
    for (int k = 0; k < 3; ++k) lines.push_back("record " + std::to_string(r) + " line " + std::to_string(k));
  }
  AddText("Change_02_Yui.txt", CrLfLines(lines));
  AddPicture("GameData\\Graph\\Chara\\Stand\\Stand_Yui00.png");
  Start();
  EXPECT_EQ(OpenPartnerChangeComments(0), -1);
  EXPECT_EQ(OpenPartnerChangeComments(30), -1);
  EXPECT_EQ(OpenPartnerChangeComments(1), -1);  // no such file
  EXPECT_EQ(PartnerChangeComments.file, -1);
  EXPECT_EQ(ReadPartnerChangeComments(0), 0);    // nothing open: nothing happens
  KitHeadlessSetAsyncPresents(2);
  ASSERT_EQ(OpenPartnerChangeComments(2), 0);
  ReadPartnerChangeComments(4);
  EXPECT_NE(PartnerChangeComments.file, -1);  // still opening
  EXPECT_STREQ(PartnerChangeComments.lines[1], "");
  PresentFrame();
  PresentFrame();
  ReadPartnerChangeComments(4);
  EXPECT_EQ(PartnerChangeComments.file, -1);
  EXPECT_STREQ(PartnerChangeComments.lines[17], "record 4 line 0");
  PresentFrame();
  PresentFrame();
  EXPECT_NE(TaRankState.standPicture, -1);
  const int picture = TaRankState.standPicture;
  ReadPartnerChangeComments(4);
  EXPECT_EQ(TaRankState.standPicture, picture);
  // A record outside 0..8 loads no picture.
  KitHeadlessSetAsyncPresents(0);
  ASSERT_EQ(OpenPartnerChangeComments(2), 0);
  ReadPartnerChangeComments(9);
  EXPECT_EQ(TaRankState.standPicture, -1);
  ReleasePartnerComments();
  ReleasePartnerComments();
  EXPECT_EQ(PartnerChangeComments.file, -1);
}

}  // namespace
