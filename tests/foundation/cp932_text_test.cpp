// CP932 helpers: whole-character lengths and copies, and the line reader that
// keeps a bounded head of each line and stays on line boundaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/cp932_text.h"
#include "platform/headless.h"
#include "platform/kit.h"

namespace {

const std::string kKana = "\x83\x41";  // one double-byte character

TEST(Cp932Text, FitLengthKeepsWholeCharacters) {
  struct Case {
    std::string text;
    int max;
    int want;
  };
  const Case cases[] = {
      {"abc", 10, 3},
      {"abcdef", 4, 4},
      {"a" + kKana, 2, 1},          // the character would cross the limit
      {"a" + kKana, 3, 3},
      {std::string("a\x83", 2), 5, 1},  // a lead byte with nothing after it
      {kKana + kKana, 3, 2},
      {"", 5, 0},
      {"abc", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp932FitLength(c.text.c_str(), c.max), c.want) << c.text << " / " << c.max;
  EXPECT_EQ(Cp932FitLength(nullptr, 5), 0);
  char out[4] = {'x', 'x', 'x', 'x'};
  CopyCp932Text(out, sizeof out, ("ab" + kKana).c_str(), 10);
  EXPECT_STREQ(out, "ab");
  CopyCp932Text(out, sizeof out, nullptr, 10);
  EXPECT_STREQ(out, "");
}

TEST(Cp932Text, LinesAreCutAndTheRestOfALongLineIsDropped) {
  KitSetHeadless(true);
  KitHeadlessReset();
  std::string longLine;
  while (longLine.size() < 83) longLine += "a";
  longLine += kKana;  // bytes 83 and 84: cut before it
  while (longLine.size() < 600) longLine += kKana;
  const std::string file = "first\r\n" + longLine + "\r\n\r\nlast" + std::string("\x00tail", 5) + "\nend";
  const int h = OpenMemoryFileHandle(file.data(), static_cast<int>(file.size()));
  ASSERT_NE(h, 0);
  char line[85];
  std::vector<std::string> got;
  int n;
  while ((n = ReadCutTextLine(h, line, sizeof line)) >= 0) got.push_back(line);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], "first");
  EXPECT_EQ(got[1], std::string(83, 'a'));
  EXPECT_EQ(got[2], "");
  EXPECT_EQ(got[3], "last");  // text ends at its first zero byte
  EXPECT_EQ(got[4], "end");   // the last line without a line end
  EXPECT_EQ(ReadCutTextLine(h, line, sizeof line), -1);
  EXPECT_STREQ(line, "");
  DeleteHandle(h);
  EXPECT_EQ(ReadCutTextLine(h, line, sizeof line), -1);
  EXPECT_EQ(ReadCutTextLine(0, line, sizeof line), -1);
}

}  // namespace
