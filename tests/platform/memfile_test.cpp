/*
 * Tests memory file handles in headless mode: ReadTextLine's line-splitting contract,
 * ReadFileBytes and the read position, rejection of bad handles and arguments, and asynchronous
 * opens that stay pending until presents. OpenMemoryFileHandle returns 0 on failure; reads return
 * -1 for a bad handle or argument, or when ReadTextLine has no more lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/memfile.h"
#include "platform/window.h"

namespace {

class MemFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
  }
};

// Every call's result: the count and the text, "<eof>" for -1.
std::vector<std::string> ReadAll(const std::string& bytes, int bufSize) {
  int h = OpenMemoryFileHandle(bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_NE(h, 0);
  std::vector<std::string> out;
  std::vector<char> buf(static_cast<size_t>(bufSize) + 1, '#');
  for (int guard = 0; guard < 64; ++guard) {
    int n = ReadTextLine(buf.data(), bufSize, h);
    if (n < 0) {
      EXPECT_EQ(buf[0], '\0');
      out.push_back("<eof>");
      break;
    }
    EXPECT_EQ(buf[static_cast<size_t>(n)], '\0');
    out.push_back(std::string(buf.data(), static_cast<size_t>(n)));
  }
  DeleteHandle(h);
  return out;
}

TEST_F(MemFileTest, ReadTextLineContract) {
  const std::string kanji = "\x8A\xBF";  // a 2-byte CP932 character
  struct Case {
    const char* what;
    std::string bytes;
    int bufSize;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "ab\r\ncd\r\n", 10, {"ab", "cd", "<eof>"}},
      {"LF alone", "ab\ncd\n", 10, {"ab", "cd", "<eof>"}},
      {"lone CR is data", "a\rb\n", 10, {"a\rb", "<eof>"}},
      {"empty line", "a\r\n\r\nb", 10, {"a", "", "b", "<eof>"}},
      {"last line without an end", "ab\r\ncd", 10, {"ab", "cd", "<eof>"}},
      {"longer line in pieces", "abcdefgh\r\nz\r\n", 4, {"abc", "def", "gh", "z", "<eof>"}},
      {"exactly bufSize-1 takes its end", "abc\r\nd\r\n", 4, {"abc", "d", "<eof>"}},
      {"2-byte char at the cut", "ab" + kanji + "c\r\n", 4, {"ab", kanji + "c", "<eof>"}},
      {"2-byte char fits", "a" + kanji + "\r\n", 4, {"a" + kanji, "<eof>"}},
      {"one-byte buffer splits", kanji + "\n", 2, {"\x8A", "\xBF", "<eof>"}},
      {"NUL inside a line", std::string("a\0b\n", 4), 10, {std::string("a\0b", 3), "<eof>"}},
      {"only a line end", "\r\n", 10, {"", "<eof>"}},
      {"no room for a byte skips each line", "ab\r\n" + kanji + "\ncd", 1, {"", "", "", "<eof>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadAll(c.bytes, c.bufSize), c.lines);
  }
}

TEST_F(MemFileTest, BadHandlesAndArgumentsLeaveTheBufferAlone) {
  EXPECT_EQ(OpenMemoryFileHandle(nullptr, 4), 0);
  EXPECT_EQ(OpenMemoryFileHandle("x", 0), 0);
  char buf[8] = "keep";
  for (int h : {-1, 0, 12345}) {
    // Handles -1, 0 and 12345 are all rejected without writing to the buffer.
    EXPECT_EQ(ReadTextLine(buf, 8, h), -1);
    EXPECT_EQ(ReadFileBytes(buf, 8, h), -1);
    EXPECT_EQ(GetFileReadPosition(h), -1);
  }
  int h = OpenMemoryFileHandle("ab\n", 3);
  EXPECT_EQ(ReadTextLine(buf, 0, h), -1);
  EXPECT_EQ(ReadTextLine(nullptr, 8, h), -1);
  EXPECT_STREQ(buf, "keep");
  EXPECT_EQ(DeleteHandle(h), 0);
  EXPECT_EQ(ReadTextLine(buf, 8, h), -1);  // deleted
  EXPECT_STREQ(buf, "keep");
}

TEST_F(MemFileTest, ReadFileBytesAdvancesAndStopsAtTheEnd) {
  const char data[] = "0123456789";
  int h = OpenMemoryFileHandle(data, 10);
  char buf[16] = {};
  EXPECT_EQ(ReadFileBytes(buf, 4, h), 4);
  EXPECT_EQ(GetFileReadPosition(h), 4);
  // A short read returns what is left; at the end it returns 0, not -1.
  EXPECT_EQ(ReadFileBytes(buf, 16, h), 6);  // as far as it goes
  EXPECT_EQ(std::string(buf, 6), "456789");
  EXPECT_EQ(ReadFileBytes(buf, 16, h), 0);
  EXPECT_EQ(GetFileReadPosition(h), 10);
  DeleteHandle(h);
}

// Async loading is on only around the two opens, yet the handles stay pending; two presents finish
// a load, and deleting a pending load removes it from the count and the handle.
TEST_F(MemFileTest, AnAsynchronousOpenIsPendingUntilItsPresent) {
  KitHeadlessSetAsyncPresents(2);
  SetAsyncLoading(1);
  const char data[] = "line\n";
  int h = OpenMemoryFileHandle(data, 5);
  int gone = OpenMemoryFileHandle(data, 5);
  SetAsyncLoading(0);
  EXPECT_EQ(IsHandleLoading(h), 1);
  EXPECT_EQ(GetPendingAsyncLoadCount(), 2);
  EXPECT_EQ(DeleteHandle(gone), 0);  // a deleted pending load leaves the count
  EXPECT_EQ(GetPendingAsyncLoadCount(), 1);
  PresentFrame();
  EXPECT_EQ(IsHandleLoading(h), 1);
  PresentFrame();
  EXPECT_EQ(IsHandleLoading(h), 0);
  EXPECT_EQ(GetPendingAsyncLoadCount(), 0);
  EXPECT_EQ(IsHandleLoading(gone), -1);

  // A read waits for a pending open.
  SetAsyncLoading(1);
  int early = OpenMemoryFileHandle(data, 5);
  SetAsyncLoading(0);
  char buf[8];
  // The read waits for the pending open and returns the 4 bytes of "line".
  EXPECT_EQ(ReadTextLine(buf, 8, early), 4);
  EXPECT_EQ(IsHandleLoading(early), 0);
  DeleteHandle(h);
  DeleteHandle(early);
}

}  // namespace
