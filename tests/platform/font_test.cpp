/*
 * Covers the kit's text path: converting between CP932 and Unicode, measuring width with a
 * registered face or with synthetic metrics, choosing a face by name, the fields of a text draw
 * record, and laying glyphs out into the atlas. The fixture clears registered faces and font
 * handles before and after each test, so every test starts with no installed face. Each test that
 * needs a font file from the system reads it first and skips when the read comes back empty.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/draw2d.h"
#include "platform/draw_log.h"
#include "platform/font.h"
#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/headless.h"

namespace {

// ReadFile returns an empty string when a path cannot be opened, and the tests treat that as the
// font not being installed.
const char kGothic[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const char kPGothic[] = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf";

// Reads the whole file in binary mode, so the font bytes reach the kit unchanged.
std::string ReadFile(const char* path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Game text is CP932; the test sources are UTF-8.
std::string Sjis(const char* utf8) { return KitUtf8ToCp932(utf8); }

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetHeadless(true);
    KitFontForgetRegistered();
    ResetAllFonts();
    KitDrawLogClear();
  }
  void TearDown() override {
    ResetAllFonts();
    KitFontForgetRegistered();
    KitDrawLogClear();
  }
  // Registers the monospaced face from memory. It returns false when the file is missing or when
  // registration gives a nonzero result, and callers skip on false.
  bool InstallGothic() {
    std::string bytes = ReadFile(kGothic);
    if (bytes.empty()) return false;
    return KitFontRegisterMemory(bytes.data(), static_cast<int>(bytes.size())) == 0;
  }
};

// Each case passes an explicit byte count, so bytes after an embedded NUL are inside the range and
// the NUL case shows that decoding stops there anyway. A lead byte with no trail at the end is
// dropped. A lead byte before an invalid trail gives a replacement character and keeps the trail
// byte as its own character.
TEST_F(FontTest, Cp932Decoding) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u32string want;
  };
  const Case cases[] = {
      {"ascii", "A%b", U"A%b"},
      {"kanji", "\x8A\xBF\x8E\x9A", U"漢字"},
      {"half-width kana", "\xB1\xB2", U"ｱｲ"},
      {"full-width space", "\x81\x40", U"\u3000"},
      {"lone lead at the end", std::string("\x82\xA0\x82", 3), U"あ"},
      {"lead before a bad trail", std::string("\x82\x0A" "b", 3), U"\uFFFD\nb"},
      {"undefined byte", "\xA0x", U"\uFFFDx"},
      {"stops at NUL", std::string("ab\0cd", 5), U"ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(KitCp932ToCodepoints(c.bytes.data(), static_cast<int>(c.bytes.size())), c.want);
  }
  EXPECT_EQ(Sjis("ようこそ"), "\x82\xE6\x82\xA4\x82\xB1\x82\xBB");
  EXPECT_EQ(KitCp932ToUtf8("\x82\xE6\x82\xA4", 4), "よう");
  // A codepoint with no CP932 form is written as a single '?', so the bytes around it keep their
  // places.
  EXPECT_EQ(Sjis("a\xF0\x9F\x98\x80" "b"), "a?b");  // no CP932 form
}

// At size 16 a half-width character measures 8 and a full-width one measures 16. With a newline
// the widest line counts: "ab" is 16 and "あいう" is 48, so the result is 48. The width of the drawn
// record must equal the measured width.
TEST_F(FontTest, MeasuringWithARealFaceMatchesTheDrawnWidth) {
  if (!InstallGothic()) GTEST_SKIP() << "IPA Gothic is not installed";
  int font = CreateFontToHandle(Sjis("MS ゴシック").c_str(), 16, -1, 3);
  ASSERT_NE(font, -1);
  struct Case {
    const char* utf8;
    int width;
  };
  const Case cases[] = {
      {"a", 8}, {"ab", 16}, {"あ", 16}, {"漢字ab", 48}, {"　", 16}, {"ab\nあいう", 48}, {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string s = Sjis(c.utf8);
    EXPECT_EQ(MeasureTextWidth(s.data(), static_cast<int>(s.size()), font), c.width);
    ASSERT_EQ(DrawTextFormattedWithFont(3, 4, MakeScreenColor(255, 255, 255), font, "%s", s.c_str()), 0);
    EXPECT_EQ(KitDrawLogCurrent().back().width, c.width);
  }
  // The byte length: -1 measures up to the terminator, a length inside a
  // double-byte character leaves that character out.
  const std::string text = Sjis("aあb");
  struct Length {
    int bytes;
    int width;
  };
  // "aあb" is 4 CP932 bytes, since あ takes two. A length of -1 or 4 gives 8+16+8=32. A length of 1
  // or 2 gives 8, because 2 ends inside あ. A length of 3 gives 8+16=24. The two measuring entry
  // points and the byte-length draw must all agree.
  const Length lengths[] = {{-1, 32}, {0, 0}, {4, 32}, {1, 8}, {2, 8}, {3, 24}};
  for (const Length& l : lengths) {
    SCOPED_TRACE(l.bytes);
    EXPECT_EQ(MeasureTextWidth(text.c_str(), l.bytes, font), l.width);
    EXPECT_EQ(KitMeasureTextBytes(text.c_str(), l.bytes, font), l.width);
    ASSERT_EQ(KitDrawTextBytes(0, 0, 0, font, text.c_str(), l.bytes, "DrawText"), 0);
    EXPECT_EQ(KitDrawLogCurrent().back().width, l.width);
  }
  // A font value of -1 and a value that was never handed out both make measuring return -1 rather
  // than a width.
  EXPECT_EQ(MeasureTextWidth("ab", 2, -1), -1);
  EXPECT_EQ(MeasureTextWidth("ab", 2, 12345), -1);
}

TEST_F(FontTest, FaceNameFallback) {
  std::string gothic = ReadFile(kGothic), pgothic = ReadFile(kPGothic);
  if (gothic.empty() || pgothic.empty()) GTEST_SKIP() << "IPA fonts are not installed";
  // Without an installed font, headless text has synthetic metrics.
  int synthetic = CreateFontToHandle(Sjis("MS ゴシック").c_str(), 20, -1, 2);
  std::string mixed = Sjis("iあ");
  EXPECT_EQ(MeasureTextWidth(mixed.data(), static_cast<int>(mixed.size()), synthetic), 10 + 20);

  // The proportional face first, so "first installed face" and "by name" differ.
  ASSERT_EQ(KitFontRegisterMemory(pgothic.data(), static_cast<int>(pgothic.size())), 0);
  ASSERT_EQ(KitFontRegisterMemory(gothic.data(), static_cast<int>(gothic.size())), 0);
  gothic.assign(gothic.size(), '\0');  // the kit keeps its own copy
  std::string iii = "iii";
  struct Case {
    std::string name;
    bool monospace;
  };
  // At size 16 the monospaced face measures "iii" as 3×8=24, and the proportional face gives less.
  // An unknown name or an empty name falls back to the first registered face, which is the
  // proportional one here.
  const Case cases[] = {
      {"IPAGothic", true},
      {Sjis("ＩＰＡゴシック"), true},  // the Japanese family name, width folded
      {Sjis("IPA ゴシック"), true},
      {"IPAPGothic", false},
      {Sjis("MS ゴシック"), false},  // no such family here: the first installed face
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int f = CreateFontToHandle(c.name.c_str(), 16, -1, 2);
    ASSERT_NE(f, -1);
    int w = MeasureTextWidth(iii.data(), 3, f);
    if (c.monospace)
      EXPECT_EQ(w, 24);
    else
      EXPECT_LT(w, 24);
  }
}

// "%12s" pads the argument to 12 bytes of CP932. The name is two double-byte characters, 4 bytes,
// so 8 spaces come before it. The record keeps both the CP932 bytes and their UTF-8 form, along
// with the blend, factor and colour in force at the time.
TEST_F(FontTest, TextRecordsCarryBytesStateAndFormatting) {
  int font = CreateFontToHandle("x", 16, 7, 3);
  SetDrawBlend(BlendAdd, 200);
  std::string greeting = Sjis("ようこそ%12sさん！");
  std::string name = Sjis("太郎");
  ASSERT_EQ(DrawTextFormattedWithFont(10, 20, MakeScreenColor(255, 0, 0), font, greeting.c_str(), name.c_str()), 0);
  const DrawRecord& r = KitDrawLogCurrent().back();
  EXPECT_EQ(r.op, DrawOp::Text);
  EXPECT_EQ(r.font, font);
  EXPECT_EQ(r.colour, 0xFF0000u);
  EXPECT_EQ(r.blend, BlendAdd);
  EXPECT_EQ(r.factor, 200);
  EXPECT_FLOAT_EQ(r.x[0], 10);
  EXPECT_FLOAT_EQ(r.y[0], 20);
  EXPECT_EQ(r.textUtf8, "ようこそ        太郎さん！");
  EXPECT_EQ(r.text, Sjis("ようこそ        太郎さん！"));

  // A '%' that arrives through an argument is copied as it is and not read as a second format.
  std::string percent = "100% done";
  DrawTextFormattedWithFont(0, 0, 0, font, "%s", percent.c_str());
  EXPECT_EQ(KitDrawLogCurrent().back().text, percent);

  // The default font needs no handle and survives ResetAllFonts.
  EXPECT_EQ(DrawTextFormatted(0, 0, MakeScreenColor(255, 255, 255), "%s", Sjis("通信待機中").c_str()), 0);
  EXPECT_EQ(KitDrawLogCurrent().back().textUtf8, "通信待機中");
  // ResetAllFonts deletes the handle, so drawing with it fails. Drawing with the default font
  // still formats and records.
  ResetAllFonts();
  EXPECT_EQ(KitHandleType(font), HandleType::None);
  EXPECT_EQ(DrawTextFormattedWithFont(0, 0, 0, font, "x"), -1);
  EXPECT_EQ(DrawTextFormatted(0, 0, 0, "Ver%.2f", 1.5), 0);
  EXPECT_EQ(KitDrawLogCurrent().back().text, "Ver1.50");
  SetDrawBlend(BlendNone, 0);
}

// The font created with a last argument of 3 lays out an outline quad under each glyph, and each
// outline comes before its glyph, which gives 4 quads for 2 glyphs against 2 for the plain font.
// The second glyph starts at or beyond the 8-pixel advance of the half-width "A".
TEST_F(FontTest, LayoutRasterisesGlyphsIntoTheAtlas) {
  if (!InstallGothic()) GTEST_SKIP() << "IPA Gothic is not installed";
  int plain = CreateFontToHandle("", 16, -1, 2);
  int edged = CreateFontToHandle("", 16, -1, 3);
  for (int f : {plain, edged}) DrawTextFormattedWithFont(0, 0, 0, f, "%s", Sjis("Aあ").c_str());
  const auto& recs = KitDrawLogCurrent();
  std::vector<KitGlyphQuad> a, b;
  KitFontLayout(static_cast<const Kit2DDetail*>(recs[recs.size() - 2].detail.get())->font.get(), U"Aあ", a);
  KitFontLayout(static_cast<const Kit2DDetail*>(recs.back().detail.get())->font.get(), U"Aあ", b);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(b.size(), 2u * 2);  // a grown black copy under each glyph
  EXPECT_TRUE(b.front().outline);
  EXPECT_FALSE(b.back().outline);
  EXPECT_GE(a[1].x0, 8.0f);  // the second glyph starts after the half-width advance
  EXPECT_FALSE(KitFontAtlas().empty());
}

}  // namespace
