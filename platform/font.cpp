/*
 * Converts CP932 text to code points and UTF-8 and back, resolves font names to FreeType faces,
 * and records text draws into the frame's draw list. A face comes from fonts registered from
 * memory, then fontconfig unless headless, else synthetic metrics. Glyphs are rasterised on demand
 * into shared 1024-pixel coverage pages packed in shelves. Each face caches glyph placements
 * tagged with an atlas generation, so ResetAllFonts can empty the atlas and every cache refills.
 * Layout turns text into glyph quads, with edge quads first when the font has an edge.
 */
#include "platform/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include <iconv.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/draw_log.h"
#include "platform/draw_pool.h"
#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/headless.h"

// ---- CP932 <-> code points ---------------------------------------------------------

namespace {

// Bytes 0xA0..0xDF fall between the two lead ranges and are read as single bytes.
bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// Any byte 0x40..0xFC except 0x7F may follow a lead; any other byte makes the pair invalid.
bool IsTrail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Converts one CP932 character to one UTF-32LE code point. The state is reset first so no earlier
// call affects this one; a failure, leftover input or no output gives U+FFFD.
char32_t IconvOne(iconv_t cd, const char* in, size_t inLen) {
  char buf[8];
  char* ip = const_cast<char*>(in);
  char* op = buf;
  size_t il = inLen, ol = sizeof buf;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 || op == buf) return 0xFFFD;
  // Decode the single UTF-32LE unit.
  const unsigned char* u = reinterpret_cast<const unsigned char*>(buf);
  // Little-endian: the bytes 0x42 0x30 0x00 0x00 give 0x3042.
  return static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<unsigned>(u[3]) << 24));
}

// Tables built once: single maps each byte, and dbl maps lead*256+trail, with unset entries
// holding U+FFFD. Without a CP932 converter, bytes below 0x80 still map to themselves and every
// other byte gives U+FFFD.
struct Cp932Table {
  char32_t single[256];
  std::vector<char32_t> dbl;  // [lead][trail], lead index 0..255
  Cp932Table() : dbl(256 * 256, 0xFFFD) {
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    for (int b = 0; b < 256; ++b) {
      char c = static_cast<char>(b);
      single[b] = b < 0x80 ? static_cast<char32_t>(b)
                           : (cd == reinterpret_cast<iconv_t>(-1) ? 0xFFFD : IconvOne(cd, &c, 1));
      // A lead byte is no character by itself; the decoder reads it only through the pair table.
      if (IsLead(static_cast<unsigned char>(b))) single[b] = 0xFFFD;
    }
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    for (int l = 0x81; l <= 0xFC; ++l) {
      if (!IsLead(static_cast<unsigned char>(l))) continue;
      for (int t = 0x40; t <= 0xFC; ++t) {
        if (!IsTrail(static_cast<unsigned char>(t))) continue;
        char pair[2] = {static_cast<char>(l), static_cast<char>(t)};
        // Lead 0x82 with trail 0xA0 lands at 0x82*256+0xA0 = 33440.
        dbl[l * 256 + t] = IconvOne(cd, pair, 2);
      }
    }
    iconv_close(cd);
  }
};

// Function-local static: the tables are built on the first conversion, not at startup.
const Cp932Table& Table932() {
  static Cp932Table table;
  return table;
}

// Writes one to four UTF-8 bytes; U+3042 is below 0x10000 and gives E3 81 82.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u32string KitCp932ToCodepoints(const char* bytes, int length) {
  std::u32string out;
  KitCp932ToCodepointsInto(bytes, length, out);
  return out;
}

// Stops at the first zero byte or after length bytes. out is cleared first, so a reused string
// keeps its capacity.
void KitCp932ToCodepointsInto(const char* bytes, int length, std::u32string& out) {
  out.clear();
  if (!bytes || length <= 0) return;
  const Cp932Table& t = Table932();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes);
  for (int i = 0; i < length && p[i]; ++i) {
    unsigned char c = p[i];
    if (IsLead(c)) {
      if (i + 1 >= length || p[i + 1] == 0) break;  // a lone lead byte at the end: dropped
      if (IsTrail(p[i + 1])) {
        out += t.dbl[c * 256 + p[i + 1]];
        ++i;
        continue;
      }
      // A lead followed by a byte that cannot trail gives U+FFFD, and the next byte is decoded on
      // its own: 0x81 0x31 yields U+FFFD, then '1'.
      out += U'\uFFFD';
      continue;
    }
    out += t.single[c];
  }
}

std::string KitCodepointsToUtf8(const std::u32string& text) {
  std::string out;
  // Three bytes per code point covers everything below U+10000.
  out.reserve(text.size() * 3);
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

std::string KitCp932ToUtf8(const char* bytes, int length) {
  return KitCodepointsToUtf8(KitCp932ToCodepoints(bytes, length));
}

// Converts one UTF-8 sequence at a time, its length taken from the lead byte, so a character CP932
// lacks becomes '?' and conversion goes on. A truncated tail is cut to the bytes left. With no
// converter the result is empty.
std::string KitUtf8ToCp932(const std::string& utf8) {
  std::string out;
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // C0..DF: 2 bytes, E0..EF: 3, F0 and up: 4; a stray continuation byte counts as 1.
    size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (i + n > utf8.size()) n = utf8.size() - i;
    char buf[8];
    char* ip = const_cast<char*>(utf8.data() + i);
    char* op = buf;
    size_t il = n, ol = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0)
      out += '?';
    else
      out.append(buf, op);
    i += n;
  }
  iconv_close(cd);
  return out;
}

// ---- FreeType faces --------------------------------------------------------------------

struct KitFontFace {
  // Taken from g_fontSerial, which rises by one for each font made.
  int serial = 0;
  FT_Face face = nullptr;  // null: synthetic metrics (half-width size/2, full-width size)
  std::shared_ptr<std::vector<uint8_t>> bytes;  // memory the face reads
  int size = 16;
  bool bold = false, edge = false, antialias = true;
  int edgeSize = 1;
  // Whole pixels, rounded up from the 26.6 metrics; without a face both equal size.
  int ascent = 0, lineHeight = 0;
  // Advance cache per code point; atlas resets leave it intact.
  std::unordered_map<char32_t, int> advances;
  struct Glyph {
    // page -1 means nothing to draw. x and y give the atlas position; left and top give the
    // bearing from the pen and the baseline, top measured upwards.
    int page = -1, x = 0, y = 0, w = 0, h = 0, left = 0, top = 0;
  };
  // Keys with bit 31 set hold edge glyphs (see RasterEdge).
  std::unordered_map<char32_t, Glyph> glyphs;
  // The g_atlasGeneration these placements were made under; a mismatch means their atlas positions
  // are gone.
  int atlasGeneration = -1;
  ~KitFontFace() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

// Initialised once on first use; null if FreeType fails, and each caller then falls back.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// One face of a font file registered from memory; all faces of a collection share the same bytes.
struct RegisteredFace {
  std::shared_ptr<std::vector<uint8_t>> bytes;
  int index = 0;
  std::vector<std::string> folded;  // folded family names
};
std::vector<RegisteredFace> g_registered;
// Bumped by every registration and forget, so the default font is rebuilt against the new set.
int g_registerGeneration = 0;

// Makes names comparable: full-width ASCII becomes ASCII, spaces (ideographic too) and tabs are
// dropped, and A..Z is lowered, so 'ＭＳ' and 'M S' both fold to 'ms'.
std::string FoldName(const std::u32string& name) {
  std::string out;
  for (char32_t c : name) {
    if (c >= 0xFF01 && c <= 0xFF5E) c = c - 0xFF01 + 0x21;  // full-width ASCII
    if (c == 0x3000 || c == U' ' || c == U'\t') continue;
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    AppendUtf8(out, c);
  }
  // The same face under its Japanese and its Latin names.
  if (out == "msゴシック") return "msgothic";
  if (out == "msp ゴシック" || out == "mspゴシック") return "mspgothic";
  return out;
}

// Big-endian UTF-16 name strings; a high surrogate is joined with the unit after it, and an odd
// last byte is dropped.
std::u32string Utf16Be(const FT_Byte* p, FT_UInt len) {
  std::u32string s;
  for (FT_UInt i = 0; i + 1 < len; i += 2) {
    char32_t u = (p[i] << 8) | p[i + 1];
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < len) {
      char32_t lo = (p[i + 2] << 8) | p[i + 3];
      u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
      i += 2;
    }
    s += u;
  }
  return s;
}

// Collects FreeType's family name (bytes read as code points) plus every family and
// typographic-family name in the name table, so a face matches under a name in any language it
// lists.
std::vector<std::string> FamilyNames(FT_Face face) {
  std::vector<std::string> names;
  if (face->family_name) {
    std::u32string s;
    for (const char* c = face->family_name; *c; ++c) s += static_cast<unsigned char>(*c);
    names.push_back(FoldName(s));
  }
  FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName n;
    if (FT_Get_Sfnt_Name(face, i, &n) != 0) continue;
    if (n.name_id != TT_NAME_ID_FONT_FAMILY && n.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY) continue;
    std::u32string s;
    if (n.platform_id == TT_PLATFORM_MICROSOFT || n.platform_id == TT_PLATFORM_APPLE_UNICODE) {
      s = Utf16Be(n.string, n.string_len);
    } else if (n.platform_id == TT_PLATFORM_MACINTOSH && n.encoding_id == TT_MAC_ID_ROMAN) {
      // Mac Roman: only ASCII is kept; any other byte becomes '?'.
      for (FT_UInt k = 0; k < n.string_len; ++k) s += n.string[k] < 0x80 ? n.string[k] : U'?';
    } else {
      continue;
    }
    names.push_back(FoldName(s));
  }
  return names;
}

int g_fontSerial = 0;
int g_atlasGeneration = 0;
std::vector<KitAtlasPage> g_atlas;
// Shelf cursor on the last atlas page: x along the current shelf, y of the shelf's top, and the
// height of its tallest entry.
int g_shelfX = 0, g_shelfY = 0, g_shelfH = 0;
constexpr int kAtlasSide = 1024;

// Derives whole-pixel ascent and line height by rounding 26.6 values up: an ascender of 900 (about
// 14.06 px) gives 15. The line is never shorter than the size. Returns false when the pixel size
// cannot be set.
bool SetupFace(KitFontFace& f) {
  if (!f.face) {
    f.ascent = f.size;
    f.lineHeight = f.size;
    return true;
  }
  if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(f.size)) != 0) return false;
  f.ascent = static_cast<int>((f.face->size->metrics.ascender + 63) >> 6);
  f.lineHeight = static_cast<int>((f.face->size->metrics.height + 63) >> 6);
  if (f.lineHeight < f.size) f.lineHeight = f.size;
  return true;
}

// The face reads the vector in place, which is why KitFontFace holds a reference to the same
// bytes.
FT_Face OpenMemoryFace(const std::shared_ptr<std::vector<uint8_t>>& bytes, int index) {
  FT_Face face = nullptr;
  if (!Library() ||
      FT_New_Memory_Face(Library(), bytes->data(), static_cast<FT_Long>(bytes->size()), index, &face) != 0)
    return nullptr;
  return face;
}

// Resolves a face name: an installed face by family, else the first installed
// face, else fontconfig (never headless), else synthetic metrics.
void ResolveFace(const std::string& nameUtf8, KitFontFace& f) {
  std::u32string name32;
  {
    // nameUtf8 is UTF-8 here; fold it through code points.
    size_t i = 0;
    // Hand-decodes UTF-8 into code points; continuation bytes past the end of the string are not
    // read.
    while (i < nameUtf8.size()) {
      unsigned char c = static_cast<unsigned char>(nameUtf8[i]);
      char32_t cp;
      size_t n;
      if (c < 0x80) cp = c, n = 1;
      else if (c >= 0xF0) cp = c & 0x07, n = 4;
      else if (c >= 0xE0) cp = c & 0x0F, n = 3;
      else cp = c & 0x1F, n = 2;
      for (size_t k = 1; k < n && i + k < nameUtf8.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(nameUtf8[i + k]) & 0x3F);
      name32 += cp;
      i += n;
    }
  }
  std::string folded = FoldName(name32);
  const RegisteredFace* pick = nullptr;
  for (const RegisteredFace& r : g_registered)
    if (std::find(r.folded.begin(), r.folded.end(), folded) != r.folded.end()) {
      pick = &r;
      break;
    }
  // An unmatched name takes the first registered face before fontconfig is tried.
  if (!pick && !g_registered.empty()) pick = &g_registered.front();
  if (pick) {
    f.bytes = pick->bytes;
    f.face = OpenMemoryFace(pick->bytes, pick->index);
    if (f.face) return;
  }
  // If nothing opens, f.face stays null and SetupFace gives synthetic metrics.
  if (KitIsHeadless() || !Library()) return;
  FcPattern* pat = FcPatternCreate();
  if (!nameUtf8.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(nameUtf8.c_str()));
  // The family and language added after the requested name steer the match towards a
  // Japanese-capable face when that name is unknown.
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
  FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  if (match) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      FT_Face face = nullptr;
      // A face opened from a file reads from disk, so f.bytes stays empty.
      if (FT_New_Face(Library(), reinterpret_cast<const char*>(file), index, &face) == 0) f.face = face;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
}

// A size of 0 or less becomes 16, and sizes are capped at 512. Thickness 7 and up means bold, and
// the edge size is kept to 1..4. Returns null only when the pixel size cannot be set.
std::shared_ptr<KitFontFace> MakeFont(const std::string& nameUtf8, int size, int thickness, int type,
                                      int edgeSize) {
  auto f = std::make_shared<KitFontFace>();
  f->serial = ++g_fontSerial;
  f->size = size <= 0 ? 16 : std::min(size, 512);
  f->bold = thickness >= 7;
  f->edge = (type & FontTypeEdge) != 0;
  f->antialias = (type & FontTypeAntialias) != 0;
  f->edgeSize = edgeSize <= 0 ? 1 : std::min(edgeSize, 4);
  ResolveFace(nameUtf8, *f);
  if (!SetupFace(*f)) return nullptr;
  return f;
}

// A missing character falls back to the face's U+FFFD glyph, then '?', then index 0.
FT_UInt GlyphIndex(FT_Face face, char32_t c) {
  FT_UInt idx = FT_Get_Char_Index(face, c);
  if (!idx && c != 0xFFFD) idx = FT_Get_Char_Index(face, 0xFFFD);
  if (!idx) idx = FT_Get_Char_Index(face, '?');
  return idx;
}

FT_Int32 LoadFlags(const KitFontFace& f) {
  return f.antialias ? FT_LOAD_DEFAULT : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
}

// Without a face, ASCII and U+FF61..U+FF9F take size/2 and anything else takes size: at 16, 'A' is
// 8 and U+3042 is 16. Otherwise the 26.6 advance is rounded to the nearest pixel. A glyph that
// fails to load advances 0.
int Advance(KitFontFace& f, char32_t c) {
  auto it = f.advances.find(c);
  if (it != f.advances.end()) return it->second;
  int adv;
  if (!f.face) {
    bool half = c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F);
    adv = half ? f.size / 2 : f.size;
  } else if (FT_Load_Glyph(f.face, GlyphIndex(f.face, c), LoadFlags(f)) == 0) {
    adv = static_cast<int>((f.face->glyph->advance.x + 32) >> 6);
  } else {
    adv = 0;
  }
  f.advances.emplace(c, adv);
  return adv;
}

// Returns the widest line: for 'ab\ncde' with synthetic size 16 the lines are 16 and 24, so 24.
int MeasureCodepoints(KitFontFace& f, const std::u32string& text) {
  int best = 0, line = 0;
  for (char32_t c : text) {
    if (c == U'\n') {
      best = std::max(best, line);
      line = 0;
      continue;
    }
    line += Advance(f, c);
  }
  return std::max(best, line);
}

// Shelf packing with a 1-pixel gutter on every side, so a w x h glyph uses w+2 by h+2. A full
// shelf starts a new one below its tallest entry. A full page, or no page yet, adds a fresh zeroed
// page. Anything wider or taller than 1022 never fits.
bool PlaceInAtlas(int w, int h, int* page, int* x, int* y) {
  if (w + 2 > kAtlasSide || h + 2 > kAtlasSide) return false;
  if (g_atlas.empty() || g_shelfX + w + 2 > kAtlasSide) {
    g_shelfX = 0;
    g_shelfY += g_shelfH;
    g_shelfH = 0;
  }
  if (g_atlas.empty() || g_shelfY + h + 2 > kAtlasSide) {
    KitAtlasPage p;
    p.w = p.h = kAtlasSide;
    p.coverage.assign(static_cast<size_t>(kAtlasSide) * kAtlasSide, 0);
    g_atlas.push_back(std::move(p));
    g_shelfX = g_shelfY = g_shelfH = 0;
  }
  *page = static_cast<int>(g_atlas.size()) - 1;
  *x = g_shelfX + 1;
  *y = g_shelfY + 1;
  // A 10x12 glyph at shelf x 0 sits at x 1, moves the cursor to 12, and makes the shelf at least
  // 14 high.
  g_shelfX += w + 2;
  g_shelfH = std::max(g_shelfH, h + 2);
  return true;
}

// Puts a coverage bitmap into the atlas; false when it does not fit.
bool StoreCoverage(const std::vector<uint8_t>& cov, int w, int h, KitFontFace::Glyph& g) {
  if (w <= 0 || h <= 0 || !PlaceInAtlas(w, h, &g.page, &g.x, &g.y)) return false;
  g.w = w;
  g.h = h;
  KitAtlasPage& page = g_atlas[g.page];
  // Copied row by row because the page's row stride is its width, not w.
  for (int row = 0; row < h; ++row)
    std::copy(&cov[static_cast<size_t>(row) * w], &cov[static_cast<size_t>(row) * w] + w,
              &page.coverage[static_cast<size_t>(g.y + row) * page.w + g.x]);
  page.dirty = true;
  return true;
}

// The glyph's coverage grown by `e` pixels every way: the black edge.
KitFontFace::Glyph EdgeGlyph(const KitFontFace::Glyph& g, int e) {
  KitFontFace::Glyph out;
  if (g.page < 0) return out;
  int w = g.w + 2 * e, h = g.h + 2 * e;
  std::vector<uint8_t> src(static_cast<size_t>(g.w) * g.h), cov(static_cast<size_t>(w) * h, 0);
  const KitAtlasPage& page = g_atlas[g.page];
  for (int row = 0; row < g.h; ++row)
    std::copy(&page.coverage[static_cast<size_t>(g.y + row) * page.w + g.x],
              &page.coverage[static_cast<size_t>(g.y + row) * page.w + g.x] + g.w,
              &src[static_cast<size_t>(row) * g.w]);
  // Dilation: each pixel takes the strongest coverage within e pixels in x and y, a square, so
  // with e = 1 a 1-pixel stroke grows to 3.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t best = 0;
      for (int dy = -e; dy <= e; ++dy)
        for (int dx = -e; dx <= e; ++dx) {
          int sx = x - e + dx, sy = y - e + dy;
          if (sx >= 0 && sy >= 0 && sx < g.w && sy < g.h) best = std::max(best, src[static_cast<size_t>(sy) * g.w + sx]);
        }
      cov[static_cast<size_t>(y) * w + x] = best;
    }
  // The edge is its own atlas entry; if there is no room it gets page -1 and is not drawn.
  if (!StoreCoverage(cov, w, h, out)) return KitFontFace::Glyph{};
  // Starting e further left and e higher keeps the grown bitmap centred on the glyph.
  out.left = g.left - e;
  out.top = g.top + e;
  return out;
}

const KitFontFace::Glyph& RasterGlyph(KitFontFace& f, char32_t c);

const KitFontFace::Glyph& RasterEdge(KitFontFace& f, char32_t c) {
  const char32_t key = c | 0x80000000u;  // code points stay below 0x110000
  auto it = f.glyphs.find(key);
  // The generation is checked here too, so a stale edge entry is never returned before RasterGlyph
  // clears the map.
  if (it != f.glyphs.end() && f.atlasGeneration == g_atlasGeneration) return it->second;
  // Runs first so that a new generation clears the map and the plain glyph is in the atlas to grow
  // from. g is a copy because the emplace below may rehash the map.
  KitFontFace::Glyph g = RasterGlyph(f, c);
  return f.glyphs.emplace(key, EdgeGlyph(g, f.edgeSize)).first->second;
}

const KitFontFace::Glyph& RasterGlyph(KitFontFace& f, char32_t c) {
  // A changed generation means the atlas was reset, so every cached position of this face is
  // dropped.
  if (f.atlasGeneration != g_atlasGeneration) {
    f.glyphs.clear();
    f.atlasGeneration = g_atlasGeneration;
  }
  auto it = f.glyphs.find(c);
  if (it != f.glyphs.end()) return it->second;
  KitFontFace::Glyph g;
  if (f.face && FT_Load_Glyph(f.face, GlyphIndex(f.face, c), LoadFlags(f)) == 0) {
    FT_GlyphSlot slot = f.face->glyph;
    // Thickens by size/24 pixels in 26.6 units, at least half a pixel: size 48 gives 128, two
    // pixels.
    if (f.bold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
      FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(32, f.size * 64 / 24));
    if (FT_Render_Glyph(slot, f.antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) == 0) {
      const FT_Bitmap& bm = slot->bitmap;
      int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      std::vector<uint8_t> cov(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0));
      for (int row = 0; row < h; ++row) {
        // pitch is the byte stride of a row. Mono bitmaps pack eight pixels per byte, most
        // significant bit first, and are expanded to 0 or 255.
        const unsigned char* src = bm.buffer + row * bm.pitch;
        for (int col = 0; col < w; ++col)
          cov[static_cast<size_t>(row) * w + col] =
              bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0) : src[col];
      }
      // A blank glyph such as a space, or one that does not fit, gets page -1: it still advances
      // the pen but draws nothing.
      if (!StoreCoverage(cov, w, h, g)) g.page = -1;
    }
  }
  // Failures are cached too, so a missing glyph is not retried until the next atlas reset.
  return f.glyphs.emplace(c, g).first->second;
}

// ---- handles and the default font -------------------------------------------------------

struct FontHandleObject {
  // What a font handle owns. A text record keeps its own reference to the face, so releasing the
  // handle leaves a queued draw's face alive.
  std::shared_ptr<KitFontFace> font;
};

void DestroyFont(void* p) { delete static_cast<FontHandleObject*>(p); }

// Built lazily and rebuilt whenever the registered set changes.
std::shared_ptr<KitFontFace> g_default;
int g_defaultGeneration = -1;

const char kDefaultFaceUtf8[] = "MS ゴシック";

std::shared_ptr<KitFontFace> DefaultFont() {
  if (!g_default || g_defaultGeneration != g_registerGeneration) {
    g_default = MakeFont(kDefaultFaceUtf8, 16, -1, FontTypeAntialias, -1);
    g_defaultGeneration = g_registerGeneration;
  }
  return g_default;
}

// Null for a handle that is not a live font; text draws then return -1.
std::shared_ptr<KitFontFace> LookupFont(int handle) {
  auto* obj = KitLookup<FontHandleObject>(handle, HandleType::Font);
  return obj ? obj->font : nullptr;
}

// Copies the bytes into a pooled detail that also holds the face and the decoded code points;
// r.text points into that copy. The recorded box spans the widest line and one line height per
// line: 'ab\ncd' at (10, 20) with a 16-pixel synthetic font spans 10..26 by 20..52.
int DrawBytes(int x, int y, int colour, int fontHandle, const std::shared_ptr<KitFontFace>& font,
              const char* name, const char* bytes, int n) {
  if (!font) return -1;
  DrawRecord r;
  r.op = DrawOp::Text;
  r.name = name;
  KitStampDrawState(r);
  r.handle = fontHandle;
  r.font = fontHandle;
  std::shared_ptr<Kit2DDetail> d = KitPool<Kit2DDetail>::Take();
  d->text.assign(bytes, static_cast<size_t>(n));
  r.text = d->text;
  d->target = KitDrawState().targetStore;
  d->font = font;
  KitCp932ToCodepointsInto(bytes, n, d->codepoints);
  if (KitIsHeadless()) r.textUtf8 = KitCodepointsToUtf8(d->codepoints);
  r.width = MeasureCodepoints(*font, d->codepoints);
  int lines = 1 + static_cast<int>(std::count(d->codepoints.begin(), d->codepoints.end(), U'\n'));
  float x1 = static_cast<float>(x) + static_cast<float>(r.width);
  float y1 = static_cast<float>(y) + static_cast<float>(lines) * static_cast<float>(font->lineHeight);
  r.x[0] = static_cast<float>(x), r.y[0] = static_cast<float>(y);
  r.x[1] = x1, r.y[1] = static_cast<float>(y);
  r.x[2] = x1, r.y[2] = y1;
  r.x[3] = static_cast<float>(x), r.y[3] = y1;
  // Only the 24 colour bits are kept.
  r.colour = static_cast<unsigned>(colour) & 0xFFFFFFu;
  r.transparent = true;
  r.detail = std::move(d);
  KitDrawLogAppend(std::move(r));
  return 0;
}

int DrawText(int x, int y, int colour, int fontHandle, const std::shared_ptr<KitFontFace>& font,
             const char* name, const char* format, va_list args) {
  if (!font) return -1;
  char buffer[1024];
  // Output longer than 1023 bytes is cut. A two-byte character split at the end leaves a lone lead
  // byte, which the decoder drops.
  int n = std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
  if (n < 0) n = 0;
  if (n >= static_cast<int>(sizeof buffer)) n = sizeof buffer - 1;
  return DrawBytes(x, y, colour, fontHandle, font, name, buffer, n);
}

}  // namespace

std::vector<KitAtlasPage>& KitFontAtlas() { return g_atlas; }

namespace {

// Lays out one pass of glyph quads (the glyphs, or their grown edges) along
// the text, lines broken at '\n'.
template <class RasterFn>
void LayoutPass(KitFontFace& font, const std::u32string& text, RasterFn raster, bool outline,
                std::vector<KitGlyphQuad>& out) {
  // Positions are pixels from the text origin. A glyph's top is lineTop + ascent - top: with
  // ascent 14, a bearing top of 10 starts at y 4 on the first line. UVs are the atlas box divided
  // by the page size.
  int pen = 0, lineTop = 0;
  for (char32_t c : text) {
    if (c == U'\n') {
      pen = 0;
      lineTop += font.lineHeight;
      continue;
    }
    const KitFontFace::Glyph& g = raster(font, c);
    // An unplaced glyph draws nothing but still advances the pen.
    if (g.page >= 0) {
      const KitAtlasPage& page = g_atlas[g.page];
      KitGlyphQuad q;
      q.page = g.page;
      q.x0 = static_cast<float>(pen + g.left);
      q.y0 = static_cast<float>(lineTop + font.ascent - g.top);
      q.x1 = q.x0 + g.w;
      q.y1 = q.y0 + g.h;
      q.u0 = static_cast<float>(g.x) / page.w;
      q.v0 = static_cast<float>(g.y) / page.h;
      q.u1 = static_cast<float>(g.x + g.w) / page.w;
      q.v1 = static_cast<float>(g.y + g.h) / page.h;
      q.outline = outline;
      out.push_back(q);
    }
    pen += Advance(font, c);
  }
}

}  // namespace

void KitFontLayout(KitFontFace* font, const std::u32string& text, std::vector<KitGlyphQuad>& out) {
  // A font with synthetic metrics, and no FreeType face, lays out no quads.
  if (!font || !font->face) return;
  size_t first = out.size();
  LayoutPass(*font, text, [](KitFontFace& f, char32_t c) -> const KitFontFace::Glyph& { return RasterGlyph(f, c); },
             false, out);
  if (!font->edge) return;
  // The edge: each glyph grown by the edge size, in black, under all the glyphs.
  static std::vector<KitGlyphQuad> edge;
  edge.clear();
  LayoutPass(*font, text, [](KitFontFace& f, char32_t c) -> const KitFontFace::Glyph& { return RasterEdge(f, c); },
             true, edge);
  // The edge quads go in before this call's glyph quads, so drawn in order they sit under them;
  // anything already in out stays first.
  out.insert(out.begin() + static_cast<long>(first), edge.begin(), edge.end());
}

// Copies the bytes and registers each face of the file, at most 64 of a collection, with its
// folded names; faces that fail to open are skipped. Returns -1 for no data, no FreeType, or bytes
// FreeType cannot open.
int KitFontRegisterMemory(const void* data, int size) {
  if (!data || size <= 0 || !Library()) return -1;
  auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<const uint8_t*>(data),
                                                      static_cast<const uint8_t*>(data) + size);
  FT_Face probe = OpenMemoryFace(bytes, 0);
  if (!probe) return -1;
  long faces = probe->num_faces;
  FT_Done_Face(probe);
  for (long i = 0; i < faces && i < 64; ++i) {
    FT_Face face = OpenMemoryFace(bytes, static_cast<int>(i));
    if (!face) continue;
    RegisteredFace r;
    r.bytes = bytes;
    r.index = static_cast<int>(i);
    r.folded = FamilyNames(face);
    FT_Done_Face(face);
    g_registered.push_back(std::move(r));
  }
  // Fonts already created keep their faces; only the default font and later lookups see the
  // change.
  ++g_registerGeneration;
  return 0;
}

void KitFontForgetRegistered() {
  g_registered.clear();
  ++g_registerGeneration;
}

// The CP932 name is converted to UTF-8 for resolution, and a null name gives an empty one. The
// unnamed parameters are ignored.
int CreateFontToHandle(const char* name, int size, int thickness, int type, int, int edgeSize, int, int) {
  std::string nameUtf8 = name ? KitCp932ToUtf8(name, static_cast<int>(std::strlen(name))) : "";
  std::shared_ptr<KitFontFace> f = MakeFont(nameUtf8, size, thickness, type, edgeSize);
  if (!f) return -1;
  auto* obj = new FontHandleObject{std::move(f)};
  return KitNewHandle(HandleType::Font, obj, DestroyFont);
}

int DrawTextFormattedWithFont(int x, int y, int colour, int font, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // An unknown handle gives -1 and records nothing.
  int result = DrawText(x, y, colour, font, LookupFont(font), "DrawTextFormattedWithFont", format, args);
  va_end(args);
  return result;
}

int DrawTextFormatted(int x, int y, int colour, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Handle -1 in the record stands for the default font.
  int result = DrawText(x, y, colour, -1, DefaultFont(), "DrawTextFormatted", format, args);
  va_end(args);
  return result;
}

// A negative length means zero-terminated; a null pointer counts as 0 bytes.
int KitTextLength(const char* bytes, int length) {
  if (!bytes) return 0;
  return length < 0 ? static_cast<int>(std::strlen(bytes)) : length;
}

int KitDrawTextBytes(int x, int y, int colour, int font, const char* bytes, int length, const char* name) {
  // Font -1 selects the default font; null bytes draw as empty text.
  std::shared_ptr<KitFontFace> f = font == -1 ? DefaultFont() : LookupFont(font);
  length = KitTextLength(bytes, length);
  return DrawBytes(x, y, colour, font, f, name ? name : "DrawText", bytes ? bytes : "", length);
}

int KitMeasureTextBytes(const char* bytes, int length, int font) {
  std::shared_ptr<KitFontFace> f = font == -1 ? DefaultFont() : LookupFont(font);
  if (!f) return -1;
  return MeasureCodepoints(*f, KitCp932ToCodepoints(bytes, KitTextLength(bytes, length)));
}

int KitFontLineHeight(int font) {
  std::shared_ptr<KitFontFace> f = font == -1 ? DefaultFont() : LookupFont(font);
  return f ? f->lineHeight : -1;
}

int MeasureTextWidth(const char* text, int byteLength, int font) {
  // Unlike KitMeasureTextBytes, -1 does not select the default font here: only a live handle
  // measures.
  std::shared_ptr<KitFontFace> f = LookupFont(font);
  if (!f) return -1;
  return MeasureCodepoints(*f, KitCp932ToCodepoints(text, KitTextLength(text, byteLength)));
}

int ResetAllFonts() {
  // Page 0 is zeroed and kept. Later pages hand their textures to the GL graveyard and are
  // dropped, and the shelf restarts. The new generation makes each face, the default font
  // included, drop its cached placements on next use.
  KitReleaseAllOfType(HandleType::Font);
  // Glyphs are rasterised again on demand; the atlas starts empty.
  for (KitAtlasPage& p : g_atlas) {
    std::fill(p.coverage.begin(), p.coverage.end(), 0);
    p.dirty = true;
  }
  for (size_t i = 1; i < g_atlas.size(); ++i)
    if (g_atlas[i].texture) KitGlGraveyardPush(g_atlas[i].texture, nullptr, 0, 0, KitRendererGeneration());
  if (!g_atlas.empty()) g_atlas.resize(1);
  g_shelfX = g_shelfY = g_shelfH = 0;
  ++g_atlasGeneration;
  return 0;
}
