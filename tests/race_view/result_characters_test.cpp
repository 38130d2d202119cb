// Characters of the VS screen and the result pages: ids inside and outside
// the table, the auras of a bust-up, the route closing lines, the partners'
// records in a rival's comment file, the course logos' spacing, the mode band.
#include <cstring>

#include "tests/race_view/result_test_env.h"

namespace {

class CharacterTest : public ResultTest {
 protected:
  std::vector<std::string> Registered() const { return ImageRegistry.paths; }
  bool Loaded(const std::string& path) const {
    for (size_t i = 0; i < ImageRegistry.paths.size(); ++i)
      if (ImageRegistry.paths[i] == path && *ImageRegistry.slots[i] != -1) return true;
    return false;
  }
  static std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const DrawRecord& r : KitDrawLogCurrent())
      if (r.op == DrawOp::Text) out.emplace_back(r.text);
    return out;
  }
  // A rival's comment file: record n (1..records) has the title "title n" and
  // four lines "n.k".
  static std::string VsFile(int records) {
    std::vector<std::string> lines;
    for (int n = 1; n <= records; ++n) {
      lines.push_back("title " + std::to_string(n));
      for (int k = 0; k < 4; ++k) lines.push_back(std::to_string(n) + "." + std::to_string(k));
    }
    return CrLfLines(lines);
  }
};

// Ids outside 0..25 (street rivals and peers are -1) load nothing; 23 is
// drawn as 0, 24 as 9, 25 has its own pictures and Nozomi's comments.
TEST_F(CharacterTest, IdsOutsideTheTableMeanNone) {
  for (const char* p : {"BustUp_Zovu.png", "BustUp_Sougo.png", "BustUp_Nozomi2.png", "BustUp_Mikage.png"})
    AddPicture(std::string("GameData\\Graph\\Chara\\BustUp\\") + p);
  for (const char* p : {"Skill_Zovu01.png", "Skill_Zovu02.png", "Skill_Sougo01.png", "Skill_Nozomi02.png", "Skill_Mikage01.png"})
    AddPicture(std::string("GameData\\Graph\\Load\\Skill\\") + p);
  AddPicture("GameData\\Graph\\Race\\Graph_Effect_Aura.png");
  AddText("VSComm_Nozomi.txt", VsFile(21));
  AddText("VSComm_Zovu_Special.txt", VsFile(21));
  Start();
  struct Case {
    int id, variant;
    const char* skill;   // null: none
    bool comment;
  };
  const Case cases[] = {
      {-1, 0, nullptr, false},           {26, 0, nullptr, false},         {1000, 0, nullptr, false},
      {22, 0, "Skill_Mikage01.png", false},  // no comment file in this pack
      {23, 1, "Skill_Zovu02.png", true},  {24, 0, "Skill_Sougo01.png", false},
      {25, 0, "Skill_Nozomi02.png", true}, {0, 7, "Skill_Zovu01.png", false},  // variant 7: no comment file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SkillCutInRecord cut;
    LoadSkillCutIn(&cut, c.id, c.variant);
    EXPECT_EQ(cut.characterId, c.id);
    if (c.skill) {
      EXPECT_EQ(ImageRegistry.paths.back(), std::string("GameData\\Graph\\Load\\Skill\\") + c.skill);
    }
    if (!c.skill || c.id == 0) {
      EXPECT_EQ(cut.image == -1, c.skill == nullptr);
    }
    SetUpVsComment(1, c.id, c.variant, 0);
    EXPECT_EQ(ReadVsComment(0), c.comment ? 1 : 0);
    if (!c.comment) {
      EXPECT_STREQ(VsComment.lines[0], "");
    }
    ReleaseSkillCutIn(&cut);
  }
  // Skill cut-in alpha blends with the kit's clamp.
  SkillCutInRecord cut;
  LoadSkillCutIn(&cut, 24, 0);
  KitDrawLogClear();
  DrawSkillCutIn(100, 100, 20 * 255, &cut, 1.0);
  ASSERT_EQ(KitDrawLogCurrent().size(), 1u);
  EXPECT_EQ(KitDrawLogCurrent()[0].factor, 255);
  ReleaseSkillCutIn(&cut);
  EXPECT_EQ(cut.image, -1);
}

// A rival with an aura, then one without: the second draws no aura particles.
TEST_F(CharacterTest, ABustUpWithoutAnAuraDrawsNone) {
  AddPicture("GameData\\Graph\\Chara\\BustUp\\BustUp_Takuya.png");
  AddPicture("GameData\\Graph\\Chara\\BustUp\\BustUp_Yui.png");
  AddPicture("GameData\\Graph\\Chara\\BustUp\\BustUp_Koharu.png");
  AddPicture("GameData\\Graph\\Race\\Graph_Effect_Aura.png");
  Start();
  auto drawn = [] {
    KitDrawLogClear();
    DrawBustUp(300, 300, 255, 0.5);
    return KitDrawLogCurrent().size();
  };
  LoadBustUp(5, 0);  // blue auras
  EXPECT_EQ(drawn(), 41u);  // four auras of ten particles, then the bust-up
  LoadBustUp(1, 0);  // none
  EXPECT_EQ(drawn(), 1u);
  LoadBustUp(12, 0);  // Koharu: auras only in variant 1
  EXPECT_EQ(drawn(), 1u);
  LoadBustUp(12, 1);
  EXPECT_EQ(drawn(), 41u);
  LoadBustUp(-1, 0);
  EXPECT_EQ(drawn(), 0u);  // no picture, no auras
}

// The route's closing line: file number route + 1 with two digits; only the
// fifth line stays; a missing file reads nothing and says so.
TEST_F(CharacterTest, RouteClosingLines) {
  for (int number : {1, 9, 10, 20}) {
    char name[32];
    std::snprintf(name, sizeof name, "Route%02d.txt", number);
    AddText(name, CrLfLines({"1", "2", "3", "4", "closing of " + std::to_string(number), "6"}));
  }
  AddText("Route05.txt", CrLfLines({"only", "four", "lines", "here"}));
  Start();
  struct Case {
    int route;
    int read;
    const char* line;
  };
  const Case cases[] = {{0, 1, "closing of 1"},  {8, 1, "closing of 9"}, {9, 1, "closing of 10"},
                        {19, 1, "closing of 20"}, {4, 0, ""},             {2, 0, ""},
                        {20, 0, ""},             {-1, 0, ""}};
  for (const Case& c : cases) {
    ResultArcade.route = c.route;
    SetUpVsComment(3, 5, 0, 1);
    EXPECT_EQ(ReadVsComment(1), c.read) << c.route;
    EXPECT_STREQ(VsComment.lines[0], c.line) << c.route;
  }
}

// Record n of a rival's file belongs to partner n; no partner (and the random
// ones) count as partner 3; a file shorter than the partner's record shows
// nothing.
TEST_F(CharacterTest, PartnersRecordsInTheRivalsFile) {
  AddText("VSComm_Takuya.txt", VsFile(21));
  AddText("VSComm_Miyu.txt", VsFile(5));
  AddText("VSComm_Mikage.txt", VsFile(21));
  AddPicture("GameData\\Graph\\Chara\\BustUp\\BustUp_Kouji.png");
  AddPicture("GameData\\Graph\\Chara\\BustUp\\BustUp_Gouma.png");
  AddPicture("GameData\\Graph\\Chara\\BustUp\\BustUp_Nozomi_Dark.png");
  AddPicture("GameData\\Graph\\Race\\ResultVS\\VSResultComment_Base.png");
  AddPicture("GameData\\Graph\\Race\\ResultVS\\MikageComment_Base.png");
  Start();
  struct Case {
    int partner;
    int rival;
    int read;
    const char* first;
  };
  const Case cases[] = {{0, 5, 1, "3.0"},  {22, 5, 1, "3.0"}, {24, 5, 1, "3.0"}, {18, 5, 1, "18.0"},
                        {21, 5, 1, "21.0"}, {5, 6, 1, "5.0"},  {6, 6, 0, ""},     {99, 6, 1, "3.0"}};
  for (const Case& c : cases) {
    SetUpVsComment(c.partner, c.rival, 0, 0);
    EXPECT_EQ(ReadVsComment(0), c.read) << c.partner << " / " << c.rival;
    EXPECT_STREQ(VsComment.lines[0], c.first) << c.partner << " / " << c.rival;
  }
  // Partner 0 shows partner 3's bust-up; partner 18 is Gouma's.
  SetUpVsComment(0, 5, 0, 0);
  EXPECT_TRUE(Loaded("GameData\\Graph\\Chara\\BustUp\\BustUp_Kouji.png"));
  EXPECT_EQ(VsComment.overlay, -1);
  SetUpVsComment(18, 5, 0, 0);
  EXPECT_TRUE(Loaded("GameData\\Graph\\Chara\\BustUp\\BustUp_Gouma.png"));
  // The last stage shows the rival's bust-up (rivals 0..21 only).
  SetUpVsComment(18, 21, 0, 1);
  EXPECT_TRUE(Loaded("GameData\\Graph\\Chara\\BustUp\\BustUp_Nozomi_Dark.png"));
  SetUpVsComment(18, 22, 0, 1);
  EXPECT_EQ(VsComment.bustUp, -1);
  // Rival 22's comment is drawn with the overlay, its four lines bounded.
  SetUpVsComment(3, 22, 0, 0);
  ASSERT_EQ(ReadVsComment(0), 1);
  EXPECT_NE(VsComment.overlay, -1);
  KitDrawLogClear();
  DrawVsComment(300, 0, 255, 480, 1.0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"3.0", "3.1", "3.2", "3.3"}));
  EXPECT_EQ(KitDrawLogCurrent().back().handle, VsComment.overlay);
  ReleaseVsComment();
  EXPECT_EQ(VsComment.overlay, -1);
  EXPECT_STREQ(VsComment.lines[0], "");
}

// Over-long comment lines are cut at 99 bytes on a character boundary and the
// file's records stay in step.
TEST_F(CharacterTest, LongCommentLinesKeepTheRecordsInStep) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 3; ++n) {
    lines.push_back("title");
    for (int k = 0; k < 4; ++k) lines.push_back(n == 1 ? std::string(400, 'L') : std::to_string(n) + "." + std::to_string(k));
  }
  AddText("VSComm_Takuya.txt", CrLfLines(lines));
  Start();
  SetUpVsComment(1, 5, 0, 0);
  ASSERT_EQ(ReadVsComment(0), 1);
  EXPECT_EQ(std::string(VsComment.lines[3]), std::string(99, 'L'));
  SetUpVsComment(3, 5, 0, 0);
  ASSERT_EQ(ReadVsComment(0), 1);
  EXPECT_STREQ(VsComment.lines[2], "3.2");
}

// Courses 0, 1 and 2 stand 20 x scale pixels further apart; other values draw
// the Unknown logos; the route index follows the course's route kind.
TEST_F(CharacterTest, CourseLogosSpacingAndRouteIndex) {
  for (const char* w : {"tensenkyo", "ohtarumi", "usui", "Unknown", "NormalRoute", "BackRoute", "DownHill"}) {
    AddPicture(std::string("GameData\\Graph\\Race\\Course\\Logo_") + w + ".png", 40, 20);
    AddPicture(std::string("GameData\\Graph\\Race\\Course\\Effect\\LogoEffect_") + w + ".png", 40, 20);
  }
  AddPicture("GameData\\Graph\\Race\\Course\\CourseFontBack.png", 120, 17);
  Start();
  LoadResultCourseLogos();
  ResetResultCourseLogo();
  for (int i = 0; i < 40; ++i) TickResultCourseLogo();
  auto logoXs = [](int course, int route, double scale) {
    KitDrawLogClear();
    DrawResultCourseLogo(course, route, 480, 200, scale, 255);
    std::vector<float> xs;
    for (const DrawRecord& r : KitDrawLogCurrent())
      if (r.op == DrawOp::Image) xs.push_back((r.x[0] + r.x[1] + r.x[2] + r.x[3]) / 4);
    return xs;
  };
  std::vector<float> c0 = logoXs(0, 0, 1.0);
  std::vector<float> c3 = logoXs(3, 2, 1.0);
  ASSERT_EQ(c0.size(), 7u);  // backing, course effect, logo, effect, route effect, logo, effect
  ASSERT_EQ(c3.size(), 7u);
  EXPECT_NEAR(c0[2], 480 - 140, 0.5);
  EXPECT_NEAR(c0[5], 480 + 140, 0.5);
  EXPECT_NEAR(c3[2], 480 - 120, 0.5);
  std::vector<float> c2 = logoXs(2, 1, 1.0);  // the last course of the wider three
  ASSERT_EQ(c2.size(), 7u);
  EXPECT_NEAR(c2[2], 480 - 140, 0.5);
  EXPECT_NEAR(c2[5], 480 + 140, 0.5);
  EXPECT_NEAR(logoXs(0, 0, 0.5)[2], 480 - 70, 0.5);
  EXPECT_EQ(logoXs(40, 9, 1.0).size(), 7u);  // the Unknown logos
  EXPECT_EQ(RouteLogoIndex(0, 0), 0);
  EXPECT_EQ(RouteLogoIndex(2, 1), 1);
  EXPECT_EQ(RouteLogoIndex(3, 0), 2);
  EXPECT_EQ(RouteLogoIndex(13, 1), 3);
  EXPECT_EQ(RouteLogoIndex(5, 0), 4);
  EXPECT_EQ(RouteLogoIndex(6, 1), 5);
}

TEST_F(CharacterTest, ModeBandKindsAndTints) {
  for (const char* m : {"Arcadelogo", "Storylogo", "Challengelogo", "TimeAttacklogo", "Connectlogo"}) {
    AddPicture(std::string("GameData\\Graph\\Race\\ModeLogo\\") + m + ".png");
    AddPicture(std::string("GameData\\Graph\\Race\\ModeLogo\\") + m + "_Effect.png");
  }
  AddPicture("GameData\\Graph\\Race\\Lightning3.png", 96, 20);
  Start();
  struct Case {
    int ta, arcade, story, network;
    const char* logo;
    int r, g, b;
  };
  const Case cases[] = {{1, 0, 0, 0, "TimeAttacklogo", 255, 50, 50}, {1, 0, 1, 0, "Storylogo", 50, 50, 255},
                        {0, 1, 1, 1, "Arcadelogo", 255, 50, 255},    {0, 0, 1, 1, "Storylogo", 50, 50, 255},
                        {0, 0, 0, 1, "Connectlogo", 255, 150, 50},   {0, 0, 0, 0, "Challengelogo", 255, 255, 50}};
  for (const Case& c : cases) {
    SetVsModeKind(c.ta, c.arcade, c.story, c.network);
    LoadVsModeLogo();
    EXPECT_TRUE(Loaded(std::string("GameData\\Graph\\Race\\ModeLogo\\") + c.logo + ".png")) << c.logo;
    ResetVsHeader();
    KitDrawLogClear();
    DrawVsHeader(960, 540);
    const DrawRecord& band = KitDrawLogCurrent().at(0);
    EXPECT_EQ(band.brightR, c.r);
    EXPECT_EQ(band.brightG, c.g);
    EXPECT_EQ(band.brightB, c.b);
  }
}

}  // namespace
