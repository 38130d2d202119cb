// The story script reader over small fixture scripts in a test pack.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "foundation/cp932_text.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "frontend/story_script.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "tests/support/pack_builder.h"
#include "tests/support/test_support.h"

namespace {

// Fixture for the reader tests: each test runs headless with freshly reset input and the default
// profile, and Read builds a new pack for every script it is given.
class StoryScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Headless mode and its reset come before anything else, so the pack and file-handle checks in
    // Read see no state left by an earlier test.
    KitSetHeadless(true);
    KitHeadlessReset();
    // Runs before every test, including ScriptPaths, which sets Profile.tuner itself before it
    // reads.
    DefaultProfile();
  }
  // Reads `script` stored as the file of chapter 0, episode 0, part 0.
  const StoryScene& Read(const std::string& script, const char* name = "Story01-01-00.txt", int chapter = 0,
                         int episode = 0, int part = 0) {
    // "other.txt" is always stored, so the pack still has a file when the script is empty; an
    // empty script therefore stands for a missing story file, as the "a missing file" case uses.
    PackFiles files = {{"other.txt", "x"}};
    if (!script.empty()) files.push_back({name, script});
    // Every call writes the pack again under the same name and reopens it into ImagePack, so a
    // loop of cases never reads a script from an earlier case.
    const std::string path = WriteTestPack(dir_.path, "0001.mvkr", files);
    EXPECT_EQ(OpenPack(&ImagePack, path.c_str()), 0);
    // Clearing the scene first means any field the reader leaves alone reads as zero or empty.
    scene_ = StoryScene{};
    ReadStoryScript(&scene_, chapter, episode, part);
    // The reader has to close every file it opens, including when the file is missing or the
    // script ends early.
    EXPECT_EQ(KitLiveHandleCount(HandleType::File), 0);
    // The reference points at scene_, so the next Read overwrites it; each case below checks its
    // result before the loop reads again.
    return scene_;
  }
  TempDir dir_;
  StoryScene scene_{};
};

// `head` followed by `n` copies of `s`.
std::string Repeat(const std::string& s, int n, const std::string& head = "") {
  std::string out = head;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Checks slots 0 to 4 in index order, so the arguments read left to right as slot 0 first.
void ExpectSlots(const int (&v)[StorySlotCount], int s0, int s1, int s2, int s3, int s4) {
  EXPECT_EQ(v[0], s0);
  EXPECT_EQ(v[1], s1);
  EXPECT_EQ(v[2], s2);
  EXPECT_EQ(v[3], s3);
  EXPECT_EQ(v[4], s4);
}

}  // namespace

TEST_F(StoryScriptTest, ListsAndDigitsFillTheSlotsInReverse) {
  const StoryScene& s = Read(
      "[[1,2,3,4,5\r\n]]10,20,30,40,50\r\n::3\r\n^^12345\r\n@@67890\r\n;;01234\r\n..4\r\n,,1\r\n--ナオト\r\n"
      "こんばんは\r\n\\\r\nafter the end\r\n");
  // The first value in a list lands in slot 4 and each later one goes one slot lower, so
  // "1,2,3,4,5" ends up as 5,4,3,2,1.
  ExpectSlots(s.character, 5, 4, 3, 2, 1);
  ExpectSlots(s.background, 50, 40, 30, 20, 10);
  EXPECT_EQ(s.bgm, 3);
  const StoryLine& l = s.lines[0];
  ExpectSlots(l.expression, 5, 4, 3, 2, 1);
  // The digits fill the slots in the same reversed order: "67890" puts 6 in slot 4 and 0 in slot
  // 0.
  ExpectSlots(l.position, 0, 9, 8, 7, 6);
  ExpectSlots(l.effect, 4, 3, 2, 1, 0);
  EXPECT_EQ(l.backgroundSlot, 4);
  EXPECT_EQ(l.speakingSlot, 1);  // names slot 0: the last character listed
  EXPECT_STREQ(l.speaker, "ナオト");
  EXPECT_STREQ(l.text, "こんばんは");
  EXPECT_EQ(s.lastLine, 0);
  EXPECT_STREQ(s.lines[1].text, "");
}

TEST_F(StoryScriptTest, PerLineValuesStartFromZeroAtEveryTextLine) {
  // The second line has no "@@": everyone is hidden; nor a speaker.
  const StoryScene& s = Read("--ユイ\r\n@@44444\r\n^^11111\r\nA\r\nB\r\n\\\r\n");
  ExpectSlots(s.lines[0].position, 4, 4, 4, 4, 4);
  ExpectSlots(s.lines[1].position, 0, 0, 0, 0, 0);
  ExpectSlots(s.lines[1].expression, 0, 0, 0, 0, 0);
  EXPECT_STREQ(s.lines[1].speaker, "");
  // Line B starts again from zero: "@@" and "--" apply only up to the next text line.
  EXPECT_EQ(s.lastLine, 1);
}

TEST_F(StoryScriptTest, WhatCountsAsATextLine) {
  struct Case {
    const char* name;
    std::string script;
    int lastLine;
    std::vector<std::string> texts;
    std::vector<std::string> speakers;
  } cases[] = {
      {"a speaker line is never dialogue", "--これは台詞のつもり\r\ntext\r\n\\\r\n", 0, {"text"}, {"これは台詞のつもり"}},
      {"comments and empty lines never count", "//c\r\n\r\nA\r\n//d\r\n\r\n\r\nB\r\n\\\r\n", 1, {"A", "B"}, {"", ""}},
      {"LF alone ends a line too", "--K\nA\n\nB\n\\\n", 1, {"A", "B"}, {"K", ""}},
      {"the end of the file ends a script without \\", "A\r\nB\r\nC", 2, {"A", "B", "C"}, {"", "", ""}},
      {"a script that ends at once", "\\\r\nA\r\n", 0, {""}, {""}},
      {"a one-byte line is dialogue", "-\r\n\\\r\n", 0, {"-"}, {""}},
      {"a missing file", "", 0, {""}, {""}},
      {"a file of nothing but codes", "[[1,2\r\n--X\r\n//x\r\n", 0, {""}, {"X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StoryScene& s = Read(c.script);
    EXPECT_EQ(s.lastLine, c.lastLine);
    // Only the lines a case lists are checked; lastLine gives how many lines the reader filled.
    for (size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_EQ(std::string(s.lines[i].text), c.texts[i]);
      EXPECT_EQ(std::string(s.lines[i].speaker), c.speakers[i]);
    }
  }
}

// Worked cut: "a" plus 39 double-byte characters is 79 bytes. For the line of い alone, 79 bytes
// would split the 40th character, so the cut falls at 78 bytes (39 characters), leaving 11
// characters.
TEST_F(StoryScriptTest, ALongLineBecomesTwoLinesCutBetweenCharacters) {
  // 101 bytes: "a" and fifty double-byte characters; then 100 bytes of them
  // alone, where the 79-byte cut would fall inside a character.
  const StoryScene& s = Read(Repeat("あ", 50, "--ミユ\r\na") + Repeat("い", 50, "\r\n") + "\r\n\\\r\n");
  ASSERT_EQ(s.lastLine, 3);
  EXPECT_EQ(std::string(s.lines[0].text), Repeat("あ", 39, "a"));
  EXPECT_EQ(std::string(s.lines[1].text), Repeat("あ", 11));
  EXPECT_EQ(std::string(s.lines[2].text), Repeat("い", 39));
  EXPECT_EQ(std::string(s.lines[3].text), Repeat("い", 11));
  EXPECT_STREQ(s.lines[0].speaker, "ミユ");
  // The continuation line made by the cut has no speaker of its own.
  EXPECT_STREQ(s.lines[1].speaker, "");
}

TEST_F(StoryScriptTest, MoreThanEightyTextLinesStopAtEighty) {
  std::string script;
  for (int i = 0; i < 100; ++i) script += "@@11111\r\n--S" + std::to_string(i) + "\r\nline " + std::to_string(i) + "\r\n";
  const StoryScene& s = Read(script);
  EXPECT_EQ(s.lastLine, StoryLineCount - 1);
  EXPECT_STREQ(s.lines[StoryLineCount - 1].text, "line 79");
  EXPECT_STREQ(s.lines[StoryLineCount - 1].speaker, "S79");
}

TEST_F(StoryScriptTest, OutOfRangeValuesAreCutToTheRecord) {
  struct Case {
    const char* name;
    std::string script;
    std::function<void(const StoryScene&)> check;
  } cases[] = {
      {"a speaker of 25 bytes keeps 19, whole characters", Repeat("か", 12, "--a") + "\r\nT\r\n",
       [](const StoryScene& s) { EXPECT_EQ(std::string(s.lines[0].speaker), Repeat("か", 9, "a")); }},
      {"a speaker of 20 single bytes keeps 19", "--abcdefghijklmnopqrst\r\nT\r\n",
       [](const StoryScene& s) { EXPECT_STREQ(s.lines[0].speaker, "abcdefghijklmnopqrs"); }},
      {"a list of three numbers", "[[7,8,9\r\n]]1\r\nT\r\n",
       [](const StoryScene& s) {
         // With only three numbers, 7 goes to slot 4, 8 to slot 3 and 9 to slot 2, and slots 0 and
         // 1 stay 0.
         ExpectSlots(s.character, 0, 0, 9, 8, 7);
         ExpectSlots(s.background, 0, 0, 0, 0, 1);
       }},
      {"a list of seven numbers keeps five", "[[1,2,3,4,5,6,7\r\nT\r\n",
       [](const StoryScene& s) { ExpectSlots(s.character, 5, 4, 3, 2, 1); }},
      {"two digits", "^^12\r\nT\r\n", [](const StoryScene& s) { ExpectSlots(s.lines[0].expression, 0, 0, 0, 2, 1); }},
      {"nines stay single digits", "^^99999\r\n@@123456789\r\n;;9x9\r\nT\r\n",
       [](const StoryScene& s) {
         ExpectSlots(s.lines[0].expression, 9, 9, 9, 9, 9);
         ExpectSlots(s.lines[0].position, 5, 4, 3, 2, 1);
         // In "9x9" the x yields 0 for slot 3. In "@@123456789" only the first five digits are
         // used.
         ExpectSlots(s.lines[0].effect, 0, 0, 9, 0, 9);
       }},
      {"negative numbers count as 0", "[[-3,2,-1,0,5\r\n]]-990,1\r\n::-2\r\n..-1\r\n,,-4\r\nT\r\n",
       [](const StoryScene& s) {
         // "-3,2,-1,0,5" fills slots 4 down to 0, and each negative number becomes 0.
         ExpectSlots(s.character, 5, 0, 0, 2, 0);
         ExpectSlots(s.background, 0, 0, 0, 1, 0);
         EXPECT_EQ(s.bgm, 0);
         EXPECT_EQ(s.lines[0].backgroundSlot, 0);
         EXPECT_EQ(s.lines[0].speakingSlot, 0);
       }},
      {"a speaking slot above 5 and a background slot above 4 are ignored", ",,9\r\n..7\r\nT\r\n,,5\r\n..4.9\r\nU\r\n",
       [](const StoryScene& s) {
         EXPECT_EQ(s.lines[0].speakingSlot, 0);
         EXPECT_EQ(s.lines[0].backgroundSlot, 0);
         EXPECT_EQ(s.lines[1].speakingSlot, 5);
         EXPECT_EQ(s.lines[1].backgroundSlot, 4);
       }},
      {"huge and no numbers", "::1e300\r\n[[nan,inf,99999999999,x,2.7\r\nT\r\n",
       [](const StoryScene& s) {
         EXPECT_EQ(s.bgm, StoryNumberMax);
         // From "nan,inf,99999999999,x", nan lands in slot 4 and x in slot 1 as 0, while inf and
         // the eleven-digit number are capped at StoryNumberMax.
         ExpectSlots(s.character, 0, 0, StoryNumberMax, StoryNumberMax, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(Read(c.script));
  }
}

TEST_F(StoryScriptTest, ScriptPaths) {
  char path[128];
  StoryScriptPath(path, sizeof path, 0, 0, 0);
  // Chapter and episode are zero-based arguments written one-based in two digits: (0,0,0) gives
  // Story01-01-00.
  EXPECT_STREQ(path, "GameData\\ParaData\\StoryText\\Story01\\Story01-01-00.txt");
  StoryScriptPath(path, sizeof path, 2, 10, 1);
  EXPECT_STREQ(path, "GameData\\ParaData\\StoryText\\Story03\\Story03-11-01.txt");
  // Chapter 5, episode 6 has one script per tuner; a stored tuner out of range counts as the nearest.
  for (int tuner : {1, 7, -3}) {
    Profile.tuner = tuner;
    StoryScriptPath(path, sizeof path, 5, 6, 1);
    // A tuner of 1 gives "_01", one above 2 gives "_02" and one below 0 gives "_00".
    const std::string want = std::string("GameData\\ParaData\\StoryText\\Story06\\Story06-07-01_0") +
                             (tuner == 1 ? "1" : tuner > 2 ? "2" : "0") + ".txt";
    EXPECT_EQ(std::string(path), want);
  }
  // The tuner's variant is read.
  Profile.tuner = 2;
  EXPECT_STREQ(Read("Mio\r\n", "Story06-07-00_02.txt", 5, 6, 0).lines[0].text, "Mio");
  // Only the "_02" file is read for tuner 2; a pack holding just "_01" reads as a missing script.
  EXPECT_STREQ(Read("Mio\r\n", "Story06-07-00_01.txt", 5, 6, 0).lines[0].text, "");
}
