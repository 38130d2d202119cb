/*
 * Software drawing for the data generator: pictures hold float RGBA pixels, and every mark reaches
 * them through Image::Blend, either straight from a shape's per-pixel coverage or from a float
 * Mask painted with PaintMask. Text flows from FreeType glyphs into a Font::Line mask, is
 * optionally sheared, shrunk until it fits, padded and grown by dilation or blur for edge, bold or
 * glow, and is then painted. Each drawn line's ink bounds are appended to Image::captions, which
 * WritePng stores in a text chunk. WriteJpeg has no alpha and folds it into the colours.
 */
#include "tools/datagen/canvas.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

// Each channel is two hex digits over 255 ("FF" gives 1, "80" gives 128/255, about 0.502); six
// digits give an opaque colour.
Rgba ParseColour(const std::string& hex, Rgba fallback) {
  if (hex.size() != 6 && hex.size() != 8) return fallback;
  for (char ch : hex)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return fallback;
  auto byte = [&](int i) { return float(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)) / 255.f; };
  return Rgba{byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.f};
}

// t is not clamped, so values outside 0..1 extrapolate past a or b.
Rgba Mix(Rgba a, Rgba b, float t) {
  return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
              a.a + (b.a - a.a) * t};
}

Rgba WithAlpha(Rgba c, float a) {
  c.a = a;
  return c;
}

// Non-premultiplied source-over: the new alpha is sa + da(1 - sa), and each colour is the
// alpha-weighted mix divided by it. White at sa 0.5 over opaque black gives alpha 1 and r 0.5.
void Image::Blend(int x, int y, Rgba c, float cov) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  float sa = std::clamp(c.a * cov, 0.f, 1.f);
  // Zero coverage leaves the pixel alone and also keeps the division below away from a zero alpha.
  if (sa <= 0.f) return;
  Rgba& d = at(x, y);
  float oa = sa + d.a * (1.f - sa);
  if (oa <= 0.f) return;
  float k = d.a * (1.f - sa);
  d.r = (c.r * sa + d.r * k) / oa;
  d.g = (c.g * sa + d.g * k) / oa;
  d.b = (c.b * sa + d.b * k) / oa;
  d.a = oa;
}

// Each output pixel is the strongest input within a disc, each offset weighted by clamp(radius +
// 0.5 - distance). For radius 1 the centre weighs 1, the four neighbours 0.5 and the diagonals
// about 0.09, so the grown edge stays antialiased.
Mask Dilate(const Mask& m, int radius) {
  if (radius <= 0) return m;
  Mask out(m.w, m.h);
  std::vector<std::pair<int, int>> offs;
  std::vector<float> weight;
  // The loop reaches one beyond radius to catch the fractional rim of the disc.
  for (int dy = -radius - 1; dy <= radius + 1; ++dy)
    for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
      float d = std::sqrt(float(dx * dx + dy * dy));
      float wgt = std::clamp(radius + 0.5f - d, 0.f, 1.f);
      if (wgt > 0.f) {
        offs.emplace_back(dx, dy);
        weight.push_back(wgt);
      }
    }
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      float best = 0.f;
      // The scan stops early once best reaches 1.
      for (size_t i = 0; i < offs.size() && best < 1.f; ++i)
        best = std::max(best, m.get(x + offs[i].first, y + offs[i].second) * weight[i]);
      out.at(x, y) = best;
    }
  return out;
}

// One box filter of width 2r + 1 along every row (horizontal) or column; samples beyond the line
// count as zero, so values fade near the border. The running sum drops the sample leaving the
// window and adds the one entering, so each line costs O(n) whatever r is. Results go to a scratch
// line because the sum still reads the unfiltered values.
static void BoxPass(std::vector<float>& v, int w, int h, int r, bool horizontal) {
  std::vector<float> line(size_t(std::max(w, h)));
  int n = horizontal ? w : h;
  int lines = horizontal ? h : w;
  for (int l = 0; l < lines; ++l) {
    auto idx = [&](int i) { return horizontal ? size_t(l) * w + i : size_t(i) * w + l; };
    float sum = 0.f;
    for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < n) ? v[idx(i)] : 0.f;
    for (int i = 0; i < n; ++i) {
      line[size_t(i)] = sum / float(2 * r + 1);
      int out = i - r, in = i + r + 1;
      if (out >= 0) sum -= v[idx(out)];
      if (in < n) sum += v[idx(in)];
    }
    for (int i = 0; i < n; ++i) v[idx(i)] = line[size_t(i)];
  }
}

Mask Blur(const Mask& m, int radius) {
  Mask out = m;
  if (radius <= 0) return out;
  // Three horizontal and vertical passes of a box with half the requested radius (at least 1)
  // approximate a Gaussian; radius 5 uses r 2, a window of 5.
  int r = std::max(1, radius / 2);
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(out.v, out.w, out.h, r, true);
    BoxPass(out.v, out.w, out.h, r, false);
  }
  return out;
}

Mask Pad(const Mask& m, int border) {
  // The result is 2 × border larger each way with the input in the middle and zeros around it,
  // room for dilation or blur to spread unclipped.
  Mask out(m.w + 2 * border, m.h + 2 * border);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) out.at(x + border, y + border) = m.v[size_t(y) * m.w + x];
  return out;
}

void PaintMask(Image& img, const Mask& m, int x, int y, Rgba c1, Rgba c2, float opacity) {
  for (int j = 0; j < m.h; ++j) {
    // The gradient runs by mask row, first row c1 and last row c2; a one-row mask takes c1.
    Rgba c = Mix(c1, c2, m.h > 1 ? float(j) / float(m.h - 1) : 0.f);
    for (int i = 0; i < m.w; ++i) {
      float cov = m.v[size_t(j) * m.w + i] * opacity;
      if (cov > 0.f) img.Blend(x + i, y + j, c, cov);
    }
  }
}

void FillVertical(Image& img, Rgba top, Rgba bottom) {
  for (int y = 0; y < img.h; ++y) {
    Rgba c = Mix(top, bottom, img.h > 1 ? float(y) / float(img.h - 1) : 0.f);
    for (int x = 0; x < img.w; ++x) img.at(x, y) = c;
  }
}

// Signed distance to a rounded rectangle (negative inside).
static float RoundRectDistance(float px, float py, float x0, float y0, float x1, float y1, float r) {
  // The box is shrunk by r about its centre, the distance to that inner box is taken (Euclidean
  // outside, the nearest face inside, as a negative value), and r is subtracted, which rounds the
  // corners.
  float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
  float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
  float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

void FillRoundRect(Image& img, float x0, float y0, float x1, float y1, float radius, Rgba top,
                   Rgba bottom) {
  // Capping the radius at half the smaller side keeps the shrunken inner box from turning inside
  // out.
  radius = std::min({radius, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
  // The scan reaches one pixel past the shape to catch its antialiased fringe, clamped to the
  // picture.
  int ya = std::max(0, int(y0) - 1), yb = std::min(img.h - 1, int(y1) + 1);
  int xa = std::max(0, int(x0) - 1), xb = std::min(img.w - 1, int(x1) + 1);
  for (int y = ya; y <= yb; ++y) {
    Rgba c = Mix(top, bottom, std::clamp((y + 0.5f - y0) / std::max(1.f, y1 - y0), 0.f, 1.f));
    for (int x = xa; x <= xb; ++x) {
      float d = RoundRectDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius);
      // Coverage 0.5 - d ramps over one pixel: a centre on the edge gets half, half a pixel inside
      // gets full.
      img.Blend(x, y, c, std::clamp(0.5f - d, 0.f, 1.f));
    }
  }
}

void StrokeRoundRect(Image& img, float x0, float y0, float x1, float y1, float radius, float width,
                     Rgba c) {
  radius = std::min({radius, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
  int ya = std::max(0, int(y0 - width) - 1), yb = std::min(img.h - 1, int(y1 + width) + 1);
  int xa = std::max(0, int(x0 - width) - 1), xb = std::min(img.w - 1, int(x1 + width) + 1);
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      // The absolute distance makes a band about the outline: with width 2 the coverage 1.5 - |d|
      // is full at |d| 0.5, half at 1 and none at 1.5.
      float d = std::fabs(RoundRectDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius));
      img.Blend(x, y, c, std::clamp(width * 0.5f + 0.5f - d, 0.f, 1.f));
    }
}

void FillPolygon(Image& img, const std::vector<float>& xy, Rgba c) {
  // 4x4 supersampled even-odd fill.
  size_t n = xy.size() / 2;
  // xy holds x, y pairs; fewer than three points draw nothing, and an odd trailing value is
  // ignored.
  if (n < 3) return;
  float minY = 1e9f, maxY = -1e9f;
  for (size_t i = 0; i < n; ++i) {
    minY = std::min(minY, xy[2 * i + 1]);
    maxY = std::max(maxY, xy[2 * i + 1]);
  }
  int ya = std::max(0, int(minY)), yb = std::min(img.h - 1, int(maxY) + 1);
  std::vector<float> cov(size_t(img.w));
  // Each pixel row is sampled on four subrows. On each subrow the sorted edge crossings pair into
  // spans, each column gains the width of its overlap with a span times 1/4, so a pixel fully
  // inside reaches 4 × 0.25 = 1.
  for (int y = ya; y <= yb; ++y) {
    std::fill(cov.begin(), cov.end(), 0.f);
    for (int s = 0; s < 4; ++s) {
      float sy = y + (s + 0.5f) / 4.f;
      std::vector<float> xs;
      for (size_t i = 0; i < n; ++i) {
        float ax = xy[2 * i], ay = xy[2 * i + 1];
        float bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
        // The half-open test counts a vertex shared by two edges once and skips horizontal edges,
        // so by - ay is never zero below.
        if ((ay <= sy && by > sy) || (by <= sy && ay > sy))
          xs.push_back(ax + (sy - ay) * (bx - ax) / (by - ay));
      }
      std::sort(xs.begin(), xs.end());
      for (size_t k = 0; k + 1 < xs.size(); k += 2)
        for (int x = std::max(0, int(xs[k]) - 1); x <= std::min(img.w - 1, int(xs[k + 1]) + 1); ++x) {
          float l = std::max(xs[k], float(x)), r = std::min(xs[k + 1], float(x + 1));
          if (r > l) cov[size_t(x)] += (r - l) / 4.f;
        }
    }
    for (int x = 0; x < img.w; ++x)
      if (cov[size_t(x)] > 0.f) img.Blend(x, y, c, std::min(1.f, cov[size_t(x)]));
  }
}

void StrokeLine(Image& img, float x0, float y0, float x1, float y1, float width, Rgba c) {
  float dx = x1 - x0, dy = y1 - y0;
  float len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0.f) return;
  // (nx, ny) is the unit normal times half the width; the segment becomes a quad offset both ways,
  // and the two discs round its ends.
  float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
  FillPolygon(img, {x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny}, c);
  FillDisc(img, x0, y0, width * 0.5f, c);
  FillDisc(img, x1, y1, width * 0.5f, c);
}

void FillDisc(Image& img, float cx, float cy, float radius, Rgba c) {
  int ya = std::max(0, int(cy - radius) - 1), yb = std::min(img.h - 1, int(cy + radius) + 1);
  int xa = std::max(0, int(cx - radius) - 1), xb = std::min(img.w - 1, int(cx + radius) + 1);
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) {
      // Coverage is full out to radius - 0.5 from the pixel centre and fades to none at radius +
      // 0.5.
      float d = std::sqrt((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy));
      img.Blend(x, y, c, std::clamp(radius + 0.5f - d, 0.f, 1.f));
    }
}

// ---- text -------------------------------------------------------------------

Font::Font(const std::string& path) {
  // On any failure face_ stays null, so ok() is false and Line returns an empty 1×1 mask; lib_ is
  // nulled so the destructor does not release it.
  if (FT_Init_FreeType(&lib_) != 0) {
    lib_ = nullptr;
    return;
  }
  if (FT_New_Face(lib_, path.c_str(), 0, &face_) != 0) face_ = nullptr;
}

Font::~Font() {
  if (face_) FT_Done_Face(face_);
  if (lib_) FT_Done_FreeType(lib_);
}

// The lead byte sets how many continuation bytes follow and their low six bits are shifted in:
// 0xC3 then 0xA9 gives (0x03 << 6) | 0x29 = 0xE9. Bytes below 0xC0 pass through as their own
// values, and a sequence cut off at the end keeps the bits read so far.
static std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = c;
    int extra = 0;
    if (c >= 0xF0) { cp = c & 0x07; extra = 3; }
    else if (c >= 0xE0) { cp = c & 0x0F; extra = 2; }
    else if (c >= 0xC0) { cp = c & 0x1F; extra = 1; }
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    out.push_back(cp);
  }
  return out;
}

Mask Font::Line(const std::string& utf8, int pixelSize) {
  if (!face_) return Mask(1, 1);
  // Sizes below 4 become 4. Metrics are 26.6 fixed point, so >> 6 gives whole pixels; the
  // descender is negative and is negated.
  FT_Set_Pixel_Sizes(face_, 0, FT_UInt(std::max(4, pixelSize)));
  int asc = int(face_->size->metrics.ascender >> 6);
  int desc = int(-(face_->size->metrics.descender >> 6));
  std::vector<uint32_t> cps = DecodeUtf8(utf8);
  // The first pass only measures. A glyph that fails to load is skipped in both passes, so the
  // summed width and the pen always agree.
  int width = 0;
  for (uint32_t cp : cps) {
    if (FT_Load_Char(face_, cp, FT_LOAD_DEFAULT) != 0) continue;
    width += int(face_->glyph->advance.x >> 6);
  }
  Mask m(std::max(1, width), std::max(1, asc + desc));
  int pen = 0;
  for (uint32_t cp : cps) {
    if (FT_Load_Char(face_, cp, FT_LOAD_RENDER) != 0) continue;
    FT_GlyphSlot g = face_->glyph;
    const FT_Bitmap& bm = g->bitmap;
    // The baseline lies asc rows down and bitmap_top counts up from it, so the glyph's first row
    // lands at asc - bitmap_top; ink beyond the mask is clipped.
    int ox = pen + g->bitmap_left, oy = asc - g->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row)
      for (unsigned col = 0; col < bm.width; ++col) {
        int x = ox + int(col), y = oy + int(row);
        if (x < 0 || y < 0 || x >= m.w || y >= m.h) continue;
        float v = float(bm.buffer[row * unsigned(bm.pitch) + col]) / 255.f;
        // Overlapping glyphs keep the stronger coverage rather than adding.
        m.at(x, y) = std::max(m.at(x, y), v);
      }
    pen += int(g->advance.x >> 6);
  }
  return m;
}

// Each row moves right by slant × its height above the bottom row, so the bottom stays put and the
// top moves most, with linear resampling for fractional shifts. The mask widens by ceil(|slant| ×
// h); a negative slant adds that width to every shift so shifts stay non-negative. Slant 0.2 on 10
// rows gives 2 extra columns and a top shift of 1.8.
static Mask Shear(const Mask& m, float slant) {
  if (slant == 0.f) return m;
  int extra = int(std::ceil(std::fabs(slant) * m.h));
  Mask out(m.w + extra, m.h);
  for (int y = 0; y < m.h; ++y) {
    float shift = slant * float(m.h - 1 - y);
    if (slant < 0) shift += float(extra);
    for (int x = 0; x < out.w; ++x) {
      float sx = float(x) - shift;
      int ix = int(std::floor(sx));
      float f = sx - float(ix);
      out.at(x, y) = m.get(ix, y) * (1.f - f) + m.get(ix + 1, y) * f;
    }
  }
  return out;
}

// Renders and measures, and while the sheared line plus its margins overflows, shrinks the size by
// the smaller room-to-need ratio, at least one pixel per try. At size 8 the result is kept
// whatever it measures. The height check allows size/3 beyond maxHeight. Size 32, maxWidth 100,
// margin 2, a 150-wide line and a roomy height give k = 96/150 = 0.64 and a new size of 20.
static Mask FittedLine(Font& font, const std::string& utf8, int maxWidth, int maxHeight,
                       const TextStyle& st) {
  int margin = st.edgeWidth + st.glow + st.bold;
  int size = st.size;
  Mask m;
  for (;;) {
    m = Shear(font.Line(utf8, size), st.slant);
    if ((m.w + 2 * margin <= maxWidth && m.h + 2 * margin <= maxHeight + size / 3) || size <= 8) break;
    float k = std::min(float(maxWidth - 2 * margin) / float(m.w),
                       float(maxHeight + size / 3 - 2 * margin) / float(m.h));
    size = std::max(8, std::min(size - 1, int(float(size) * k)));
  }
  return m;
}

// Records where a painted mask left visible ink (coverage above a tenth)
// in the picture's list of captions.
static void RecordInk(Image& img, const Mask& m, int px, int py) {
  // The box starts inverted so the first inked pixel sets it; with no ink inside the picture
  // nothing is recorded.
  int x0 = img.w, y0 = img.h, x1 = 0, y1 = 0;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      if (m.v[size_t(y) * m.w + x] <= 0.1f) continue;
      int ix = px + x, iy = py + y;
      if (ix < 0 || iy < 0 || ix >= img.w || iy >= img.h) continue;
      x0 = std::min(x0, ix);
      y0 = std::min(y0, iy);
      x1 = std::max(x1, ix + 1);
      y1 = std::max(y1, iy + 1);
    }
  if (x1 > x0 && y1 > y0) img.captions.push_back(InkBox{x0, y0, x1, y1});
}

// The padding covers edge, glow and bold growth, and the padded mask is placed margin pixels up
// and left so the letters' own top-left lands at (x, y). Glow mode paints only the blurred halo,
// boosted by 1.6 and capped at 1. Otherwise the dilated edge is painted first in one colour, then
// the letters on top with the fill gradient. The ink box comes from the edge when there is one,
// else from the letters. The return value is the fitted letters' width without padding.
static int DrawFitted(Image& img, const Mask& letters, int x, int y, const TextStyle& st) {
  int margin = st.edgeWidth + st.glow + st.bold + 2;
  Mask base = Pad(letters, margin);
  if (st.bold > 0) base = Dilate(base, st.bold);
  int px = x - margin, py = y - margin;
  if (st.glow > 0) {
    Mask glow = Blur(Dilate(base, std::max(1, st.glow / 3)), st.glow);
    for (float& v : glow.v) v = std::min(1.f, v * 1.6f);
    PaintMask(img, glow, px, py, st.fill, st.fill2);
    RecordInk(img, glow, px, py);
    return letters.w;
  }
  if (st.edgeWidth > 0) {
    Mask edge = Dilate(base, st.edgeWidth);
    PaintMask(img, edge, px, py, st.edge, st.edge);
    RecordInk(img, edge, px, py);
  } else {
    RecordInk(img, base, px, py);
  }
  PaintMask(img, base, px, py, st.fill, st.fill2);
  return letters.w;
}

int DrawTextLine(Image& img, Font& font, const std::string& utf8, float cx, float cy, int maxWidth,
                 int maxHeight, const TextStyle& style) {
  Mask m = FittedLine(font, utf8, maxWidth, maxHeight, style);
  // Centring uses the fitted, sheared mask's size rounded to whole pixels.
  return DrawFitted(img, m, int(std::lround(cx - m.w * 0.5f)), int(std::lround(cy - m.h * 0.5f)),
                    style);
}

int DrawTextLineLeft(Image& img, Font& font, const std::string& utf8, float x, float cy,
                     int maxWidth, int maxHeight, const TextStyle& style) {
  Mask m = FittedLine(font, utf8, maxWidth, maxHeight, style);
  return DrawFitted(img, m, int(std::lround(x)), int(std::lround(cy - m.h * 0.5f)), style);
}

// ---- files ------------------------------------------------------------------

static uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

bool WritePng(const std::string& path, const Image& img) {
  // The caption boxes' text, made before libpng may jump back past it.
  std::string boxes;
  for (const InkBox& b : img.captions) {
    if (!boxes.empty()) boxes += ';';
    boxes += std::to_string(b.x0) + ' ' + std::to_string(b.y0) + ' ' + std::to_string(b.x1) + ' ' +
             std::to_string(b.y1);
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // When libpng later reports an error it longjmps back here with a nonzero result; this branch
  // frees its structures, closes the file and returns false.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 6);
  png_set_IHDR(png, info, png_uint_32(img.w), png_uint_32(img.h), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_text text{};
  // Pictures without captions get no text chunk at all.
  if (!boxes.empty()) {
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>(kCaptionChunkKey);
    text.text = boxes.data();
    text.text_length = boxes.size();
    png_set_text(png, info, &text, 1);
  }
  png_write_info(png, info);
  // Rows are converted one at a time, clamped to 0..1 and rounded: 0.5 becomes 128.
  std::vector<uint8_t> row(size_t(img.w) * 4);
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      const Rgba& p = img.px[size_t(y) * img.w + x];
      row[size_t(x) * 4 + 0] = ToByte(p.r);
      row[size_t(x) * 4 + 1] = ToByte(p.g);
      row[size_t(x) * 4 + 2] = ToByte(p.b);
      row[size_t(x) * 4 + 3] = ToByte(p.a);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes are flushed at fclose, so a write failure can first appear here.
  return std::fclose(f) == 0;
}

bool WriteJpeg(const std::string& path, const Image& img, int quality) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  // The standard libjpeg error manager ends the process on a fatal error instead of returning, so
  // this function returns false only when fopen or fclose fails.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = JDIMENSION(img.w);
  cinfo.image_height = JDIMENSION(img.h);
  // These two fields must be set before jpeg_set_defaults, which reads them.
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // TRUE limits the quantisation tables to baseline values.
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(size_t(img.w) * 3);
  // jpeg_write_scanlines advances next_scanline, so rows go out top to bottom, one per call.
  while (cinfo.next_scanline < cinfo.image_height) {
    int y = int(cinfo.next_scanline);
    for (int x = 0; x < img.w; ++x) {
      // JPEG has no alpha: transparent parts come out black.
      const Rgba& p = img.px[size_t(y) * img.w + x];
      row[size_t(x) * 3 + 0] = ToByte(p.r * p.a);
      row[size_t(x) * 3 + 1] = ToByte(p.g * p.a);
      row[size_t(x) * 3 + 2] = ToByte(p.b * p.a);
    }
    JSAMPROW rp = row.data();
    jpeg_write_scanlines(&cinfo, &rp, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(f) == 0;
}
