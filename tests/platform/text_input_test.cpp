/*
 * Tests for text input fields run headless: each test queues scripted typing events (commits, IME
 * compositions, editing and ending keys) for the current frame, and a single PumpMessages delivers
 * them to whichever input holds the focus. Commits arrive as UTF-8 while the stored text, read
 * back through CopyTextInput, is CP932. The tests check byte limits and character filters, editing
 * by whole characters, how Enter and Escape set an input's state, how bad handles are rejected,
 * and what a draw call records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw_log.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/text_input.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace {

// CP932 bytes of a few characters.
const std::string A = "\x82\xA0";   // あ
const std::string I = "\x82\xA2";   // い
const std::string HalfKa = "\xB1";  // half-width ｱ

// SetUp resets the headless state so no inputs or scripted events carry over; TearDown drops the
// focus even when a test fails partway.
class TextInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitHeadlessReset();
  }
  void TearDown() override { FocusTextInput(-1); }
  // Delivers the events through the frame's PumpMessages.
  void Type(std::vector<std::pair<KitTextEventKind, std::string>> events) {
    // Every event is scheduled for the current frame, so the one PumpMessages call that follows
    // delivers them all, in order.
    for (auto& [kind, text] : events) KitHeadlessScriptText(KitHeadlessFrameIndex(), kind, text);
    PumpMessages();
  }
  std::string Text(int h) {
    // The largest byte limit used here is 12, so the text and its terminator fit easily.
    char buf[64];
    EXPECT_EQ(CopyTextInput(h, buf), 0);
    return buf;
  }
};

TEST_F(TextInputTest, ByteLimitsAndCharacterClasses) {
  struct Case {
    const char* what;
    int maxBytes, single, digits, dbl;
    std::vector<std::string> commits;  // UTF-8
    std::string text;                  // CP932
  } cases[] = {
      {"six full-width in 12 bytes", 12, 0, 0, 0, {"あいうえおかき"}, A + I + "\x82\xA4\x82\xA6\x82\xA8\x82\xA9"},
      {"a 2-byte char is never split", 4, 0, 0, 0, {"aあい", "b"}, "a" + A + "b"},
      {"digits only", 3, 1, 1, 0, {"1a2あ3", "4"}, "123"},
      {"single-byte only", 8, 1, 0, 0, {"aｱあ"}, "a" + HalfKa},
      {"double-byte only", 8, 0, 0, 1, {"aあｱい"}, A + I},
      {"no controls, no chars outside CP932", 8, 0, 0, 0, {"x\ty\x7F", "\xF0\x9F\x98\x80", "z"}, "xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Arguments are the byte limit, 0, the single-byte, digit and double-byte flags, then 0.
    int h = CreateTextInput(c.maxBytes, 0, c.single, c.digits, c.dbl, 0);
    ASSERT_GT(h, 0);
    FocusTextInput(h);
    for (const std::string& s : c.commits) Type({{KitTextEventKind::Commit, s}});
    EXPECT_EQ(Text(h), c.text);
    EXPECT_EQ(DeleteTextInput(h), 0);
  }
  // A zero byte limit is refused with -1.
  EXPECT_EQ(CreateTextInput(0, 0, 0, 0, 0, 0), -1);
}

TEST_F(TextInputTest, EditingKeysWorkOnWholeCharacters) {
  int h = CreateTextInput(12, 0, 0, 0, 0, 0);
  FocusTextInput(h);
  // Left steps the caret back over the whole two-byte あ, so Backspace removes both of its bytes
  // and leaves "ab".
  Type({{KitTextEventKind::Commit, "aあb"}, {KitTextEventKind::Left, ""}, {KitTextEventKind::Backspace, ""}});
  EXPECT_EQ(Text(h), "ab");
  // Home then Delete removes "a"; End moves the caret past "b", so い is appended after it.
  Type({{KitTextEventKind::Home, ""}, {KitTextEventKind::Delete, ""}, {KitTextEventKind::End, ""},
        {KitTextEventKind::Commit, "い"}});
  EXPECT_EQ(Text(h), "b" + I);
  Type({{KitTextEventKind::Backspace, ""}});
  EXPECT_EQ(Text(h), "b");
  DeleteTextInput(h);
}

TEST_F(TextInputTest, StatesEnterEscAndTheImeComposition) {
  int plate = CreateTextInput(10, 0, 0, 0, 0, 0);
  int octet = CreateTextInput(3, 1, 1, 1, 0, 0);
  EXPECT_EQ(GetTextInputState(plate), 0);

  FocusTextInput(plate);
  Type({{KitTextEventKind::Escape, ""}});
  EXPECT_EQ(GetTextInputState(plate), 0);  // Esc does not end this one
  // While a composition is open, Enter goes to the IME, and so does the Enter that arrives with
  // the commit; only the third Enter ends the input.
  Type({{KitTextEventKind::Preedit, "か"}, {KitTextEventKind::Enter, ""}});
  EXPECT_EQ(GetTextInputState(plate), 0);  // Enter belongs to the composition
  Type({{KitTextEventKind::Commit, "か"}, {KitTextEventKind::Enter, ""}});
  EXPECT_EQ(GetTextInputState(plate), 0);  // the Enter that committed it
  Type({{KitTextEventKind::Enter, ""}});
  EXPECT_EQ(GetTextInputState(plate), 1);
  EXPECT_EQ(Text(plate), "\x82\xA9");
  Type({{KitTextEventKind::Commit, "x"}});
  EXPECT_EQ(Text(plate), "\x82\xA9");  // ended: no more typing

  // Focusing an ended input makes it editable again and keeps its text.
  FocusTextInput(plate);  // re-armed with its text, caret at the end
  EXPECT_EQ(GetTextInputState(plate), 0);
  Type({{KitTextEventKind::Commit, "x"}});
  EXPECT_EQ(Text(plate), "\x82\xA9x");

  FocusTextInput(octet);  // only one input has the focus
  Type({{KitTextEventKind::Commit, "19"}, {KitTextEventKind::Escape, ""}});
  EXPECT_EQ(GetTextInputState(octet), 2);
  EXPECT_EQ(Text(plate), "\x82\xA9x");
  EXPECT_EQ(Text(octet), "19");

  DeleteTextInput(plate);
  DeleteTextInput(octet);
}

TEST_F(TextInputTest, BadHandlesReportAndLeaveBuffersAlone) {
  int h = CreateTextInput(4, 0, 0, 0, 0, 0);
  FocusTextInput(h);
  EXPECT_TRUE(KitTextInputEditing());
  EXPECT_EQ(DeleteTextInput(h), 0);
  EXPECT_FALSE(KitTextInputEditing());  // the focus went with it
  char buf[8] = " ";
  // A deleted handle is rejected just like handles that were never valid.
  for (int bad : {-1, 0, 4242, h}) {
    EXPECT_EQ(GetTextInputState(bad), -1);
    EXPECT_EQ(CopyTextInput(bad, buf), -1);
    EXPECT_EQ(DeleteTextInput(bad), -1);
    EXPECT_EQ(DrawTextInput(0, 0, bad), -1);
  }
  // The buffer is unchanged, so a failed copy writes nothing into it.
  EXPECT_STREQ(buf, " ");
  EXPECT_EQ(FocusTextInput(4242), -1);
}

TEST_F(TextInputTest, DrawRecordsTheTextWithTheComposition) {
  int h = CreateTextInput(8, 0, 0, 0, 0, 0);
  FocusTextInput(h);
  // The caret sits between "a" and "b", so the uncommitted composition is drawn there.
  Type({{KitTextEventKind::Commit, "ab"}, {KitTextEventKind::Left, ""}, {KitTextEventKind::Preedit, "あ"}});
  KitDrawLogClear();
  DrawTextInput(10, 20, h);
  PresentFrame();
  const DrawFrame* f = KitDrawLogLastFrame();
  ASSERT_NE(f, nullptr);
  ASSERT_FALSE(f->records.empty());
  EXPECT_STREQ(f->records[0].name, "DrawTextInput");
  EXPECT_EQ(f->records[0].text, "a" + A + "b");
  EXPECT_EQ(f->records[0].textUtf8, "aあb");
  DeleteTextInput(h);
}

}  // namespace
