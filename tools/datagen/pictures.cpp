#include "tools/datagen/pictures.h"

#include "tools/datagen/menu_pictures.h"
#include "tools/datagen/race_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

[[maybe_unused]] const float kPi = 3.14159265358979f;

std::string Get(const ManifestEntry& e, const std::string& key, const std::string& def = "") {
  auto it = e.settings.find(key);
  return it == e.settings.end() ? def : it->second;
}

Rgba Colour(const ManifestEntry& e, const std::string& key, const std::string& def) {
  return ParseColour(Get(e, key, def), ParseColour(def, Rgba{1, 1, 1, 1}));
}

float Number(const ManifestEntry& e, const std::string& key, float def) {
  std::string v = Get(e, key);
  if (v.empty()) return def;
  char* end = nullptr;
  float f = std::strtof(v.c_str(), &end);
  return (end && *end == 0) ? f : def;
}

// Text values hold line breaks as the two characters "\n".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = text.find("\\n", start);
    out.push_back(text.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 2;
  }
  return out;
}

// Small deterministic generator, so every build gives the same bytes.
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s & 0xFFFFFF) / float(0x1000000);
  }
};

Rgba Darker(Rgba c, float k) { return Rgba{c.r * k, c.g * k, c.b * k, c.a}; }
Rgba Lighter(Rgba c, float k) {
  return Rgba{c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

// ---- kinds ---------------------------------------------------------------------

// A full-screen picture: sky gradient, optional stars, mountain ridges and
// light bands, optional caption.
void Scene(const ManifestEntry& e, Font& font, Image& img) {
  Rgba top = Colour(e, "c1", "101830"), bottom = Colour(e, "c2", "405080");
  FillVertical(img, top, bottom);
  Rng rng(uint32_t(Number(e, "seed", 1)));
  float W = float(img.w), H = float(img.h);
  if (Get(e, "stars") == "1")
    for (int i = 0; i < 140; ++i)
      FillDisc(img, rng.next() * W, rng.next() * H * 0.55f, 0.6f + rng.next() * 1.2f,
               Rgba{1, 1, 0.9f, 0.4f + 0.6f * rng.next()});
  if (Get(e, "bands") == "1")
    for (int i = 0; i < 5; ++i) {
      float x = rng.next() * W * 1.4f - W * 0.2f, wdt = 30 + rng.next() * 120;
      FillPolygon(img, {x, 0, x + wdt, 0, x + wdt - H * 0.6f, H, x - H * 0.6f, H},
                  Rgba{1, 1, 1, 0.05f + 0.07f * rng.next()});
    }
  std::string hills = Get(e, "hills", "none");
  if (hills != "none") {
    Rgba hc = ParseColour(hills, Rgba{0.1f, 0.12f, 0.2f, 1});
    for (int layer = 0; layer < 3; ++layer) {
      float base = H * (0.55f + 0.13f * float(layer));
      float amp = H * (0.16f - 0.03f * float(layer));
      float p1 = rng.next() * 6.3f, p2 = rng.next() * 6.3f, p3 = rng.next() * 6.3f;
      std::vector<float> poly;
      for (int x = 0; x <= img.w; x += 8) {
        float t = float(x) / W;
        float y = base - amp * (0.55f * std::sin(t * 5.1f + p1) + 0.3f * std::sin(t * 11.7f + p2) +
                                0.15f * std::sin(t * 23.f + p3));
        poly.push_back(float(x));
        poly.push_back(y);
      }
      poly.insert(poly.end(), {W, H, 0, H});
      FillPolygon(img, poly, Darker(Lighter(hc, 0.25f - 0.12f * float(layer)), 1.f - 0.25f * float(layer)));
    }
    if (Get(e, "road") == "1") {
      // A pass road winding up to the ridge, with its centre line.
      std::vector<float> pts;
      for (int i = 0; i <= 40; ++i) {
        float t = float(i) / 40.f;
        pts.push_back(W * (0.5f + 0.32f * std::sin(t * 7.f + 1.f) * (1.f - t * 0.7f)));
        pts.push_back(H - t * H * 0.42f);
      }
      for (size_t i = 0; i + 3 < pts.size(); i += 2) {
        float wdt = 60.f * (1.f - float(i) / float(pts.size())) + 4.f;
        StrokeLine(img, pts[i], pts[i + 1], pts[i + 2], pts[i + 3], wdt, Rgba{0.16f, 0.16f, 0.18f, 1});
      }
      for (size_t i = 0; i + 3 < pts.size(); i += 4)
        StrokeLine(img, pts[i], pts[i + 1], pts[i + 2], pts[i + 3], 2.f, Rgba{1, 0.85f, 0.3f, 0.9f});
    }
  }
  std::string text = Get(e, "text");
  if (!text.empty()) {
    TextStyle st;
    st.size = int(H / 9);
    st.fill = Colour(e, "tc", "FFFFFF");
    st.fill2 = Colour(e, "tc2", "C8D8FF");
    st.edge = Rgba{0, 0, 0, 0.85f};
    st.edgeWidth = 3;
    DrawTextLine(img, font, text, W / 2, H * 0.42f, int(W * 0.9f), int(H / 6), st);
    std::string sub = Get(e, "sub");
    if (!sub.empty()) {
      st.size = int(H / 18);
      st.fill2 = st.fill;
      DrawTextLine(img, font, sub, W / 2, H * 0.56f, int(W * 0.9f), int(H / 10), st);
    }
  }
}

// A transparent full-screen page of text: a title and lines beneath it.
void Page(const ManifestEntry& e, Font& font, Image& img) {
  float W = float(img.w), H = float(img.h);
  // A dark sheet behind the text keeps it readable over any picture.
  FillRoundRect(img, W * 0.06f, H * 0.14f, W * 0.94f, H * 0.86f, 24, Rgba{0, 0, 0, 0.55f},
                Rgba{0, 0, 0, 0.7f});
  StrokeRoundRect(img, W * 0.06f, H * 0.14f, W * 0.94f, H * 0.86f, 24, 3, Colour(e, "frame", "FFD040"));
  TextStyle st;
  st.fill = Colour(e, "title_c", "FFD040");
  st.fill2 = Colour(e, "title_c2", "FF9020");
  st.edge = Rgba{0, 0, 0, 1};
  st.edgeWidth = 3;
  st.size = int(H / 11);
  DrawTextLine(img, font, Get(e, "title"), W / 2, H * 0.25f, int(W * 0.8f), int(H / 8), st);
  std::vector<std::string> lines = Lines(Get(e, "text"));
  st.fill = st.fill2 = Colour(e, "tc", "FFFFFF");
  st.edgeWidth = 2;
  st.size = int(H / 20);
  float y = H * 0.40f, step = std::min(H * 0.085f, H * 0.42f / float(std::max<size_t>(1, lines.size())));
  for (const std::string& l : lines) {
    if (!l.empty()) DrawTextLine(img, font, l, W / 2, y, int(W * 0.82f), int(step), st);
    y += step;
  }
}

// Styled text on transparency; glow=R gives the blurred glow picture of the
// same logo; course=<0..13|random> writes the course's name as the bars do.
void Logo(const ManifestEntry& e, Font& font, Image& img) {
  float W = float(img.w), H = float(img.h);
  std::string text = Get(e, "text"), sub = Get(e, "sub");
  if (e.settings.count("course")) {
    const std::string course = Get(e, "course");
    text = CourseCaption(course == "random" ? -1 : std::atoi(course.c_str()));
  }
  TextStyle st;
  st.fill = Colour(e, "fill", "FFFFFF");
  st.fill2 = Colour(e, "fill2", Get(e, "fill", "C0C0C0"));
  st.edge = Colour(e, "edge", "000000");
  st.edgeWidth = std::max(2, int(H / 28));
  st.glow = int(Number(e, "glow", 0));
  st.slant = Number(e, "slant", 0.18f);
  st.bold = int(Number(e, "bold", std::max(1.f, H / 60)));
  if (st.glow > 0) {
    st.edgeWidth = 0;
    st.fill2 = st.fill;
  }
  // th, ty, sy: the letters' height and the centre lines of text and sub
  // text, as fractions of the picture's height; tx, tw and sx, sw: the
  // centres and widest widths of text and sub text as fractions of the
  // picture's width.
  float textH = H * Number(e, "th", sub.empty() ? 0.9f : 0.6f);
  st.size = int(textH * 0.85f);
  float cy = H * Number(e, "ty", sub.empty() ? 0.5f : 0.36f);
  DrawTextLine(img, font, text, W * Number(e, "tx", 0.5f), cy, int(W * Number(e, "tw", 0.96f)), int(textH * 0.9f),
               st);
  if (!sub.empty()) {
    TextStyle s2 = st;
    float subH = H * Number(e, "sh", 0.3f);
    s2.size = int(subH * 0.87f);
    s2.slant = 0;
    if (st.glow == 0) s2.fill = s2.fill2 = Colour(e, "subc", "FFFFFF");
    s2.edgeWidth = st.glow > 0 ? 0 : std::max(2, int(H / 40));
    DrawTextLine(img, font, sub, W * Number(e, "sx", 0.5f), H * Number(e, "sy", 0.8f), int(W * Number(e, "sw", 0.9f)),
                 int(subH), s2);
  }
}

// A rounded plate with a gradient, a border, a gloss and a caption.
void Panel(const ManifestEntry& e, Font& font, Image& img) {
  float W = float(img.w), H = float(img.h);
  float r = Number(e, "radius", H * 0.2f);
  float lw = Number(e, "lw", std::max(2.f, H / 24));
  float in = lw + 1;
  Rgba c1 = Colour(e, "c1", "304070"), c2 = Colour(e, "c2", "101830");
  FillRoundRect(img, in, in, W - in, H - in, r, c1, c2);
  if (Get(e, "gloss", "1") == "1")
    FillRoundRect(img, in + lw, in + lw, W - in - lw, H * 0.48f, std::max(0.f, r - lw),
                  Rgba{1, 1, 1, 0.22f}, Rgba{1, 1, 1, 0.04f});
  StrokeRoundRect(img, in, in, W - in, H - in, r, lw, Colour(e, "edge", "E0E8FF"));
  std::string text = Get(e, "text"), sub = Get(e, "sub");
  TextStyle st;
  st.fill = Colour(e, "tc", "FFFFFF");
  st.fill2 = Colour(e, "tc2", Get(e, "tc", "FFFFFF"));
  st.edge = Colour(e, "tedge", "000000");
  st.edgeWidth = std::max(1, int(H / 40));
  st.slant = Number(e, "slant", 0);
  st.bold = int(Number(e, "bold", H >= 100 ? 1 : 0));
  bool left = Get(e, "align") == "left";
  float pad = Number(e, "pad", r * 0.6f + lw * 2 + 6);
  // th, sh, ty, sy: the heights and the centre lines of caption and sub
  // caption, as fractions of the height; tx, tw: the centre (or with
  // align=left the left edge) and the widest width of both, as fractions of
  // the width. A panel the game prints a value on keeps its caption in a
  // strip of its own this way.
  float textH = H * Number(e, "th", sub.empty() ? 0.62f : 0.44f);
  float cy = H * Number(e, "ty", sub.empty() ? 0.5f : 0.36f);
  st.size = int(textH * 0.9f);
  int maxW = e.settings.count("tw") ? int(W * Number(e, "tw", 1)) : int(W - 2 * pad);
  float tx = left ? Number(e, "tx", pad / W) * W : Number(e, "tx", 0.5f) * W;
  if (!text.empty()) {
    if (left) DrawTextLineLeft(img, font, text, tx, cy, maxW, int(textH), st);
    else DrawTextLine(img, font, text, tx, cy, maxW, int(textH), st);
  }
  if (!sub.empty()) {
    TextStyle s2 = st;
    float subH = H * Number(e, "sh", 0.3f);
    s2.size = int(subH * 0.87f);
    s2.fill = s2.fill2 = Colour(e, "subc", "FFE080");
    float sy = H * Number(e, "sy", 0.74f);
    if (left) DrawTextLineLeft(img, font, sub, tx, sy, maxW, int(subH), s2);
    else DrawTextLine(img, font, sub, tx, sy, maxW, int(subH), s2);
  }
}

void Frame(const ManifestEntry& e, Font&, Image& img) {
  float W = float(img.w), H = float(img.h);
  float lw = Number(e, "lw", std::max(3.f, H / 16));
  float r = Number(e, "radius", H * 0.18f);
  std::string fill = Get(e, "fill");
  if (!fill.empty()) {
    Rgba f = ParseColour(fill, Rgba{1, 1, 1, 0.2f});
    FillRoundRect(img, lw, lw, W - lw, H - lw, r, f, WithAlpha(f, f.a * 0.4f));
  }
  Rgba c = Colour(e, "c", "FFFFFF");
  // A soft outer glow, the frame line, and small corner marks.
  Image glow(img.w, img.h);
  StrokeRoundRect(glow, lw, lw, W - lw, H - lw, r, lw * 2.2f, WithAlpha(c, 0.35f));
  for (size_t i = 0; i < img.px.size(); ++i)
    img.Blend(int(i % size_t(img.w)), int(i / size_t(img.w)), glow.px[i], 1.f);
  StrokeRoundRect(img, lw, lw, W - lw, H - lw, r, lw, c);
}

// An arrow head pointing right, or with point=up pointing up (the screens
// turn an up arrow by pi for the down arrow).
void Arrow(const ManifestEntry& e, Font&, Image& img) {
  float W = float(img.w), H = float(img.h);
  Rgba c = Colour(e, "c", "FFFFFF");
  const bool up = Get(e, "point") == "up";
  // The outline in the right-pointing frame (along, across), as fractions.
  auto shape = [&](std::vector<float> uv) {
    std::vector<float> xy;
    for (size_t i = 0; i + 1 < uv.size(); i += 2) {
      xy.push_back(up ? W * uv[i + 1] : W * uv[i]);
      xy.push_back(up ? H * (1 - uv[i]) : H * uv[i + 1]);
    }
    return xy;
  };
  FillPolygon(img, shape({0.12f, 0.06f, 0.92f, 0.5f, 0.12f, 0.94f, 0.36f, 0.5f}), Rgba{0, 0, 0, 0.8f});
  FillPolygon(img, shape({0.2f, 0.14f, 0.82f, 0.5f, 0.2f, 0.86f, 0.42f, 0.5f}), c);
}

// A round button with its key caption.
void Button(const ManifestEntry& e, Font& font, Image& img) {
  float W = float(img.w), H = float(img.h);
  float R = std::min(W, H) / 2 - 4;
  Rgba c = Colour(e, "c", "4060C0");
  FillDisc(img, W / 2, H / 2, R, Rgba{0, 0, 0, 0.9f});
  FillDisc(img, W / 2, H / 2, R * 0.9f, Lighter(c, 0.5f));
  FillDisc(img, W / 2, H / 2, R * 0.8f, c);
  FillDisc(img, W / 2, H * 0.42f, R * 0.6f, Rgba{1, 1, 1, 0.18f});
  TextStyle st;
  st.size = int(R * 1.1f);
  st.edgeWidth = std::max(2, int(R / 14));
  DrawTextLine(img, font, Get(e, "text"), W / 2, H / 2, int(R * 1.5f), int(R * 1.3f), st);
}

// Soft lights: ellipse, horizontal line, diagonal streak, star emblem, header bar.
void Glow(const ManifestEntry& e, Font&, Image& img) {
  float W = float(img.w), H = float(img.h);
  Rgba c = Colour(e, "c", "FFFFFF");
  std::string shape = Get(e, "shape", "ellipse");
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      float u = (x + 0.5f) / W * 2 - 1, v = (y + 0.5f) / H * 2 - 1;
      float a = 0;
      if (shape == "ellipse") {
        float d = u * u + v * v;
        a = d < 1 ? (1 - d) * (1 - d) : 0;
      } else if (shape == "hline") {
        a = std::exp(-v * v * 12.f) * std::clamp((1 - std::fabs(u)) * 4.f, 0.f, 1.f);
      } else if (shape == "diag") {
        float d = (u - v) / 1.4142f;
        float along = (u + v) / 2.8284f;
        a = std::exp(-d * d * 180.f) * std::clamp((0.7071f - std::fabs(along)) * 3.f, 0.f, 1.f);
      } else if (shape == "star") {
        float r = std::sqrt(u * u + v * v), ang = std::atan2(v, u);
        float rays = std::pow(std::fabs(std::cos(ang * 4.f)), 24.f) * std::clamp(1 - r, 0.f, 1.f);
        float ring = std::exp(-(r - 0.62f) * (r - 0.62f) * 400.f);
        float core = std::exp(-r * r * 30.f);
        a = std::min(1.f, rays * 0.9f + ring * 0.9f + core);
      }
      if (a > 0) img.Blend(x, y, c, a);
    }
  if (shape == "bar") {
    // The header bar: a metal band with a lightning line, white so that
    // the game's brightness tints it. The screens draw it about its row 100
    // (half the height) at 70 %, at the top upside down at y 50: the band
    // (rows 50..116) then covers y 38..85, below the ticker strip (y 0..36).
    FillPolygon(img, {0, H * 0.25f, W, H * 0.25f, W, H * 0.58f, 0, H * 0.58f}, Rgba{0.55f, 0.55f, 0.6f, 0.85f});
    FillPolygon(img, {0, H * 0.25f, W, H * 0.25f, W, H * 0.33f, 0, H * 0.33f}, Rgba{1, 1, 1, 0.6f});
    StrokeLine(img, 0, H * 0.575f, W, H * 0.575f, 3, Rgba{1, 1, 1, 0.9f});
    Rng rng(7);
    float px = 0, py = H * 0.42f;
    while (px < W) {
      float nx = px + 20 + rng.next() * 40, ny = H * (0.31f + rng.next() * 0.22f);
      StrokeLine(img, px, py, nx, ny, 6, Rgba{1, 1, 1, 0.35f});
      StrokeLine(img, px, py, nx, ny, 2.5f, Rgba{1, 1, 1, 1});
      px = nx;
      py = ny;
    }
  }
}

// Full-screen overlays: the ticker strip, its edge mask, the menu base.
void Overlay(const ManifestEntry& e, Font&, Image& img) {
  float W = float(img.w), H = float(img.h);
  std::string shape = Get(e, "shape");
  float strip = H * 0.067f;  // 36 of 540: the ticker text sits at y 14
  if (shape == "ticker") {
    FillPolygon(img, {0, 0, W, 0, W, strip, 0, strip}, Rgba{0, 0, 0.05f, 0.6f});
    StrokeLine(img, 0, strip, W, strip, 2, Colour(e, "c", "FFC040"));
  } else if (shape == "tickermask") {
    for (int y = 0; y < int(strip); ++y)
      for (int x = 0; x < img.w; ++x) {
        float d = std::min(float(x), W - float(x)) / (W * 0.1f);
        if (d < 1) img.Blend(x, y, Rgba{0, 0, 0.05f, 1}, 1 - d);
      }
  } else if (shape == "vignette") {
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        float u = (x + 0.5f) / W * 2 - 1, v = (y + 0.5f) / H * 2 - 1;
        float d = std::clamp((u * u + v * v - 0.5f) * 0.6f, 0.f, 0.6f);
        img.Blend(x, y, Rgba{0, 0, 0, 1}, d);
      }
    for (float y = H * 0.1f; y < H; y += H * 0.1f)
      StrokeLine(img, 0, y, W, y, 1, Rgba{1, 1, 1, 0.05f});
  }
}

// A mode illustration: a light band across the lower right of the screen
// (below the intro caption, above the header bar) with the mode's name in
// large letters.
void Illust(const ManifestEntry& e, Font& font, Image& img) {
  float W = float(img.w), H = float(img.h);
  Rgba c = Colour(e, "c", "FF40FF");
  float top = H * 0.44f, bottom = H * 0.82f;
  FillPolygon(img, {W * 0.5f, top, W, top, W, bottom, W * 0.42f, bottom},
              WithAlpha(Darker(c, 0.5f), 0.45f));
  StrokeLine(img, W * 0.5f, top, W, top, 3, WithAlpha(c, 0.9f));
  StrokeLine(img, W * 0.42f, bottom, W, bottom, 3, WithAlpha(c, 0.9f));
  TextStyle st;
  st.fill = Rgba{1, 1, 1, 0.95f};
  st.fill2 = Lighter(c, 0.4f);
  st.edge = Rgba{0, 0, 0, 0.8f};
  st.edgeWidth = 4;
  st.bold = 2;
  st.slant = 0.2f;
  st.size = int(H * 0.15f);
  DrawTextLine(img, font, Get(e, "text"), W * 0.73f, H * 0.56f, int(W * 0.48f), int(H * 0.16f), st);
  st.size = int(H * 0.07f);
  st.slant = 0;
  st.bold = 1;
  st.fill = st.fill2 = Rgba{1, 1, 1, 1};
  st.edgeWidth = 3;
  DrawTextLine(img, font, Get(e, "sub"), W * 0.73f, H * 0.73f, int(W * 0.48f), int(H * 0.09f), st);
}

// A strip of 48 x 72 cells, one character per cell.
void Digits(const ManifestEntry& e, Font& font, Image& img) {
  std::vector<std::string> cells;
  std::string s = Get(e, "cells", "0123456789");
  for (size_t i = 0; i < s.size();) {
    size_t n = 1;
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    cells.push_back(s.substr(i, n));
    i += n;
  }
  TextStyle st;
  st.fill = Colour(e, "fill", "FFFFFF");
  st.fill2 = Colour(e, "fill2", "A0C0FF");
  st.edge = Colour(e, "edge", "000000");
  st.edgeWidth = 3;
  st.slant = Number(e, "slant", 0.1f);
  st.bold = int(Number(e, "bold", 2));
  st.size = 70;
  const int cw = 48, ch = 72;
  for (size_t i = 0; i < cells.size() && int(i) * cw < img.w; ++i) {
    if (cells[i] == "_") continue;  // an empty cell
    Image cell(cw, ch);
    DrawTextLine(cell, font, cells[i], cw / 2.f, ch / 2.f, cw, ch - 6, st);
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) img.at(int(i) * cw + x, y) = cell.at(x, y);
  }
}

// A course map: a winding road from a start dot to a goal dot.
void Map(const ManifestEntry& e, Font& font, Image& img) {
  float W = float(img.w), H = float(img.h);
  Rng rng(uint32_t(Number(e, "seed", 1)));
  std::vector<float> xs, ys;
  float x = 0, y = 0, ang = rng.next() * 6.28f, turn = 0;
  for (int i = 0; i < 160; ++i) {
    turn = std::clamp(turn * 0.85f + (rng.next() - 0.5f) * 0.3f, -0.22f, 0.22f);
    ang += turn;
    x += std::cos(ang);
    y += std::sin(ang);
    xs.push_back(x);
    ys.push_back(y);
  }
  float minX = *std::min_element(xs.begin(), xs.end()), maxX = *std::max_element(xs.begin(), xs.end());
  float minY = *std::min_element(ys.begin(), ys.end()), maxY = *std::max_element(ys.begin(), ys.end());
  float k = std::min((W * 0.8f) / std::max(1.f, maxX - minX), (H * 0.8f) / std::max(1.f, maxY - minY));
  auto px = [&](size_t i) { return W / 2 + (xs[i] - (minX + maxX) / 2) * k; };
  auto py = [&](size_t i) { return H / 2 + (ys[i] - (minY + maxY) / 2) * k; };
  Rgba c = Colour(e, "c", "FFFFFF");
  for (size_t i = 0; i + 1 < xs.size(); ++i)
    StrokeLine(img, px(i), py(i), px(i + 1), py(i + 1), W / 28, Rgba{0, 0, 0, 0.85f});
  for (size_t i = 0; i + 1 < xs.size(); ++i)
    StrokeLine(img, px(i), py(i), px(i + 1), py(i + 1), W / 60, c);
  FillDisc(img, px(0), py(0), W / 30, Rgba{0.2f, 1, 0.3f, 1});
  FillDisc(img, px(xs.size() - 1), py(xs.size() - 1), W / 30, Rgba{1, 0.25f, 0.2f, 1});
  std::string text = Get(e, "text");
  if (!text.empty()) {
    TextStyle st;
    st.size = int(H / 12);
    DrawTextLine(img, font, text, W / 2, H * 0.94f, int(W * 0.9f), int(H / 10), st);
  }
}

const std::map<std::string, std::function<void(const ManifestEntry&, Font&, Image&)>>& Kinds() {
  static const std::map<std::string, std::function<void(const ManifestEntry&, Font&, Image&)>> kinds{
      {"scene", Scene},   {"page", Page},     {"logo", Logo},       {"panel", Panel},
      {"frame", Frame},   {"arrow", Arrow},   {"button", Button},   {"glow", Glow},
      {"overlay", Overlay}, {"illust", Illust}, {"digits", Digits}, {"map", Map},
  };
  return kinds;
}

}  // namespace

bool IsPictureKind(const std::string& kind) {
  return Kinds().count(kind) != 0 || IsRacePictureKind(kind) || IsMenuPictureKind(kind);
}

bool MakePicture(const ManifestEntry& e, Font& font, Image& out, std::string& error) {
  // box=x0,y0,x1,y1: the picture drawn at the size of that box of the
  // canvas and placed in it, the rest of the canvas clear (a screen draws the
  // picture about its centre, and the box keeps its marks where nothing else
  // of the screen lies).
  const std::string box = ManifestSetting(e, "box");
  if (!box.empty()) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (std::sscanf(box.c_str(), "%d,%d,%d,%d", &x0, &y0, &x1, &y1) != 4 || x0 < 0 || y0 < 0 || x1 > e.width ||
        y1 > e.height || x1 <= x0 || y1 <= y0) {
      error = "box=" + box + " is not a box inside the picture";
      return false;
    }
    ManifestEntry inner = e;
    inner.settings.erase("box");
    inner.width = x1 - x0;
    inner.height = y1 - y0;
    Image part;
    if (!MakePicture(inner, font, part, error)) return false;
    out = Image(e.width, e.height);
    for (int y = 0; y < part.h; ++y)
      for (int x = 0; x < part.w; ++x) out.at(x0 + x, y0 + y) = part.at(x, y);
    for (InkBox b : part.captions) out.captions.push_back(InkBox{b.x0 + x0, b.y0 + y0, b.x1 + x0, b.y1 + y0});
    return true;
  }
  if (IsRacePictureKind(e.kind) || IsMenuPictureKind(e.kind)) {
    if (e.width <= 0 || e.height <= 0) {
      error = "a picture needs a size";
      return false;
    }
    out = Image(e.width, e.height);
    if (IsRacePictureKind(e.kind)) MakeRacePicture(e, font, out);
    else MakeMenuPicture(e, font, out);
    return true;
  }
  auto it = Kinds().find(e.kind);
  if (it == Kinds().end()) {
    error = "unknown picture kind " + e.kind;
    return false;
  }
  if (e.width <= 0 || e.height <= 0) {
    error = "a picture needs a size";
    return false;
  }
  out = Image(e.width, e.height);
  it->second(e, font, out);
  return true;
}
