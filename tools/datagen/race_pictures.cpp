#include "tools/datagen/race_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

const float kPi = 3.14159265f;

std::string Get(const ManifestEntry& e, const std::string& key, const std::string& def = "") {
  auto it = e.settings.find(key);
  return it == e.settings.end() ? def : it->second;
}

float Number(const ManifestEntry& e, const std::string& key, float def) {
  std::string v = Get(e, key);
  if (v.empty()) return def;
  char* end = nullptr;
  float f = std::strtof(v.c_str(), &end);
  return (end && *end == 0) ? f : def;
}

Rgba Colour(const ManifestEntry& e, const std::string& key, const std::string& def) {
  return ParseColour(Get(e, key, def), ParseColour(def, Rgba{1, 1, 1, 1}));
}

struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed * 2654435761u + 999u) {}
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s & 0xFFFFFF) / float(0x1000000);
  }
};

uint32_t Hash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

void Fill(Image& img, Rgba c) {
  for (Rgba& p : img.px) p = c;
}

// A soft round blob: alpha falls from the centre to the edge.
void SoftBlob(Image& img, Rgba c, float power) {
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      float u = (x + 0.5f) / float(img.w) * 2 - 1, v = (y + 0.5f) / float(img.h) * 2 - 1;
      float d = std::sqrt(u * u + v * v);
      float a = d < 1 ? std::pow(1 - d, power) : 0;
      img.at(x, y) = WithAlpha(c, a * c.a);
    }
}

// ---- model textures --------------------------------------------------------------

void CarTexture(const ManifestEntry& e, Font& font, Image& img) {
  std::string what = Get(e, "what", "paint");
  float W = float(img.w), H = float(img.h);
  Rng rng(Hash(e.bareName));
  if (what == "paint") {
    Rgba c = Colour(e, "c", "E8E8EC");
    for (Rgba& p : img.px) {
      float n = (rng.next() - 0.5f) * 0.03f;
      p = Rgba{std::clamp(c.r + n, 0.f, 1.f), std::clamp(c.g + n, 0.f, 1.f), std::clamp(c.b + n, 0.f, 1.f), 1};
    }
  } else if (what == "detail") {
    // Tail-lamp lens: red cells with lighter centres.
    Fill(img, Rgba{0.55f, 0.04f, 0.04f, 1});
    for (int cy = 0; cy < 4; ++cy)
      for (int cx = 0; cx < 4; ++cx)
        FillDisc(img, (float(cx) + 0.5f) * W / 4, (float(cy) + 0.5f) * H / 4, W / 10, Rgba{1, 0.35f, 0.3f, 0.8f});
  } else if (what == "plate") {
    // A number plate filling the whole square: the plate view renders into
    // an opaque square of this size (shown as it is in the dress-up shop and
    // squeezed onto the car's plate), so nothing of it is left bare. The rim
    // colour fills the corners round the plate; two bolts above the texts.
    Rgba c1 = Colour(e, "c1", "F8F8F0"), c2 = Colour(e, "c2", "D8D8D0"), rim = Colour(e, "edge", "207020");
    Fill(img, WithAlpha(rim, 1));
    const float lw = W * 0.03f;
    FillRoundRect(img, lw, lw, W - lw, H - lw, W * 0.05f, WithAlpha(c1, 1), WithAlpha(c2, 1));
    for (float x : {W * 0.2f, W * 0.8f}) {
      FillDisc(img, x, H * 0.1f, W * 0.03f, Mix(WithAlpha(c2, 1), Rgba{0, 0, 0, 1}, 0.35f));
      FillDisc(img, x, H * 0.1f, W * 0.016f, Mix(WithAlpha(c1, 1), Rgba{1, 1, 1, 1}, 0.5f));
    }
    const std::string text = Get(e, "text");
    if (!text.empty()) {
      TextStyle st;
      st.fill = st.fill2 = Colour(e, "tc", "1A4C1A");
      st.edgeWidth = 0;
      st.size = int(H * 0.3f);
      DrawTextLine(img, font, text, W / 2, H / 2, int(W * 0.9f), int(H * 0.4f), st);
    }
  } else if (what == "tyre") {
    // Rows of the tyre profile run down the picture; the tread (middle
    // rows) has blocks, the sidewalls a lettering band.
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        float v = (y + 0.5f) / H;
        float g = 0.1f;
        if (v > 0.4f && v < 0.6f) g = ((x / 8 + y / 8) % 2) ? 0.16f : 0.07f;
        if ((v > 0.08f && v < 0.14f) || (v > 0.86f && v < 0.92f)) g = (x % 32 < 20) ? 0.3f : 0.12f;
        img.at(x, y) = Rgba{g, g, g * 1.05f, 1};
      }
  } else if (what == "flame") {
    // Along v from the pipe (0) to the tip (1): white-hot core to orange
    // and a transparent tip; across u a soft edge.
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        float u = (x + 0.5f) / W * 2 - 1, v = (y + 0.5f) / H;
        float width = 1 - v * 0.85f;
        float a = std::clamp(1 - std::fabs(u) / std::max(0.05f, width), 0.f, 1.f) * (1 - v);
        Rgba c = Mix(Rgba{1, 1, 0.85f, 1}, Rgba{1, 0.35f, 0.05f, 1}, std::min(1.f, v * 1.6f + std::fabs(u) * 0.5f));
        img.at(x, y) = WithAlpha(c, a);
      }
  } else if (what == "shadow") {
    // A blurred dark rounded rectangle (the car's footprint runs along y).
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        float u = std::fabs((x + 0.5f) / W * 2 - 1), v = std::fabs((y + 0.5f) / H * 2 - 1);
        float dx = std::max(0.f, u - 0.55f) / 0.45f, dy = std::max(0.f, v - 0.75f) / 0.25f;
        float d = std::sqrt(dx * dx + dy * dy);
        float a = 0.75f * std::clamp(1 - d, 0.f, 1.f);
        img.at(x, y) = Rgba{0, 0, 0, a * a * (3 - 2 * a)};
      }
  } else if (what == "floor") {
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        bool line = (x % 64) < 2 || (y % 64) < 2;
        float g = line ? 0.55f : 0.28f + 0.03f * rng.next();
        img.at(x, y) = Rgba{g, g, g * 1.08f, 1};
      }
  }
}

// ---- swatches, badges, portraits ------------------------------------------------

void Swatch(const ManifestEntry& e, Font&, Image& img) {
  Rgba c = Colour(e, "c", "808080");
  bool metallic = Get(e, "metallic", "1") == "1";
  // Metallic paint: a soft diagonal sheen (smooth, so a large swatch packs small).
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      float n = metallic ? 0.03f * std::sin((float(x) / float(img.w) + float(y) / float(img.h)) * kPi * 2) : 0;
      float shade = 1.0f - 0.06f * float(y) / float(img.h);
      img.at(x, y) = Rgba{std::clamp(c.r * shade + n, 0.f, 1.f), std::clamp(c.g * shade + n, 0.f, 1.f),
                          std::clamp(c.b * shade + n, 0.f, 1.f), 1};
    }
}

void Badge(const ManifestEntry& e, Font& font, Image& img) {
  float W = float(img.w), H = float(img.h);
  Rgba c = Colour(e, "c", "C0C0C0");
  // An emblem: a shield of two tones with a rim and the rank code.
  std::vector<float> shield{W * 0.5f, H * 0.04f, W * 0.92f, H * 0.18f, W * 0.86f, H * 0.62f,
                            W * 0.5f, H * 0.96f, W * 0.14f, H * 0.62f, W * 0.08f, H * 0.18f};
  FillPolygon(img, shield, Rgba{0, 0, 0, 0.9f});
  std::vector<float> inner;
  for (size_t i = 0; i < shield.size(); i += 2) {
    inner.push_back(W * 0.5f + (shield[i] - W * 0.5f) * 0.88f);
    inner.push_back(H * 0.5f + (shield[i + 1] - H * 0.5f) * 0.88f);
  }
  FillPolygon(img, inner, c);
  FillPolygon(img, {inner[0], inner[1], inner[2], inner[3], inner[4], inner[5], W * 0.5f, H * 0.5f},
              Rgba{1, 1, 1, 0.25f});
  TextStyle st;
  st.fill = Rgba{1, 1, 1, 1};
  st.fill2 = Colour(e, "c2", "FFE080");
  st.edgeWidth = std::max(3, int(H / 40));
  st.bold = 2;
  // ty, th: the rank code's centre line and height as fractions of the
  // height (a screen that hangs something over the badge's top keeps the
  // code lower and smaller).
  const float codeH = H * Number(e, "th", 0.45f);
  st.size = int(std::min(H * 0.4f, codeH * 0.89f));
  DrawTextLine(img, font, Get(e, "text"), W / 2, H * Number(e, "ty", 0.48f), int(W * 0.7f), int(codeH), st);
  std::string sub = Get(e, "sub");
  if (!sub.empty()) {
    // Small letters keep a thin edge, or the edge fills them in.
    st.size = int(H * 0.1f);
    st.fill2 = st.fill;
    st.edgeWidth = std::max(2, int(H / 64));
    st.bold = 1;
    DrawTextLine(img, font, sub, W / 2, H * 0.76f, int(W * 0.5f), int(H * 0.12f), st);
  }
}

// A whole figure standing in the picture, its head at the top. The screens
// that show it at half size hang a name and a gauge across its middle, so
// the face keeps to the top sixth; its box is kept as a mark beside the
// captions. The body is coloured as the standing picture's at the same
// share of the height.
void Figure(Image& img, Rgba c, Rng& rng) {
  float W = float(img.w), H = float(img.h), cx = W / 2;
  Rgba body = Mix(c, Rgba{0.1f, 0.1f, 0.15f, 1}, 0.35f);
  Rgba skin{0.96f, 0.84f, 0.74f, 1};
  Rgba hair = Mix(c, Rgba{0.05f, 0.05f, 0.08f, 1}, 0.6f + 0.3f * rng.next());
  float headR = W * 0.12f, headY = H * 0.09f;
  FillRoundRect(img, cx - W * 0.2f, H * 0.58f, cx + W * 0.2f, H * 0.99f, W * 0.04f, Mix(body, c, 0.2f),
                Mix(body, c, 0.4f));
  FillRoundRect(img, cx - W * 0.27f, H * 0.2f, cx + W * 0.27f, H * 0.62f, W * 0.09f, body, Mix(body, c, 0.2f));
  FillRoundRect(img, cx - headR * 0.35f, headY + headR * 0.8f, cx + headR * 0.35f, H * 0.21f, 3, skin, skin);
  FillDisc(img, cx, headY + headR * 0.1f, headR * 1.12f, hair);
  FillDisc(img, cx, headY + headR * 0.18f, headR * 0.92f, skin);
  FillPolygon(img, {cx - headR * 1.1f, headY, cx + headR * 1.1f, headY, cx + headR * 0.8f, headY - headR * 0.9f,
                    cx - headR * 0.8f, headY - headR * 0.9f},
              hair);
  FillDisc(img, cx - headR * 0.32f, headY + headR * 0.25f, headR * 0.09f, Rgba{0.1f, 0.1f, 0.15f, 1});
  FillDisc(img, cx + headR * 0.32f, headY + headR * 0.25f, headR * 0.09f, Rgba{0.1f, 0.1f, 0.15f, 1});
  const float face = headR * 0.92f, faceY = headY + headR * 0.18f;
  img.captions.push_back(InkBox{int(cx - face), int(faceY - face), int(std::ceil(cx + face)),
                                int(std::ceil(faceY + face))});
}

// Abstract character art: a gradient card, a head-and-shoulders silhouette
// in the character's colour, the name, and for cut-ins the skill name.
void Portrait(const ManifestEntry& e, Font& font, Image& img) {
  float W = float(img.w), H = float(img.h);
  Rgba c = Colour(e, "c", "4060C0");
  std::string style = Get(e, "style", "bust");
  Rng rng(Hash(Get(e, "text")));
  if (style == "figure") {
    Figure(img, c, rng);
    return;
  }
  if (style == "skill") {
    FillPolygon(img, {0, H * 0.18f, W, H * 0.08f, W, H * 0.92f, 0, H * 0.82f}, WithAlpha(c, 0.85f));
    for (int i = 0; i < 14; ++i) {
      float y = H * (0.15f + 0.7f * rng.next());
      StrokeLine(img, 0, y, W, y - H * 0.1f, 1.5f + 3 * rng.next(), Rgba{1, 1, 1, 0.25f});
    }
  } else {
    FillRoundRect(img, 4, 4, W - 4, H - 4, std::min(W, H) * 0.06f, WithAlpha(c, 0.0f), WithAlpha(c, 0.0f));
  }
  // Silhouette: shoulders and head, hair in a darker tone.
  float cx = style == "skill" ? W * 0.28f : W * 0.5f;
  float scale = style == "stand" ? W * 0.42f : (style == "skill" ? H * 0.42f : W * 0.36f);
  float base = style == "skill" ? H * 0.9f : H;
  Rgba body = Mix(c, Rgba{0.1f, 0.1f, 0.15f, 1}, 0.35f);
  Rgba skin{0.96f, 0.84f, 0.74f, 1};
  Rgba hair = Mix(c, Rgba{0.05f, 0.05f, 0.08f, 1}, 0.6f + 0.3f * rng.next());
  if (style == "stand") {
    FillRoundRect(img, cx - scale * 0.55f, H * 0.42f, cx + scale * 0.55f, H, scale * 0.2f, body, Mix(body, c, 0.5f));
  } else {
    FillPolygon(img, {cx - scale * 1.1f, base, cx - scale * 0.9f, base - scale * 0.75f, cx + scale * 0.9f,
                      base - scale * 0.75f, cx + scale * 1.1f, base},
                body);
  }
  float headY = style == "stand" ? H * 0.28f : base - scale * 1.3f;
  float headR = style == "stand" ? scale * 0.32f : scale * 0.45f;
  FillDisc(img, cx, headY + headR * 0.1f, headR * 1.12f, hair);
  FillDisc(img, cx, headY + headR * 0.18f, headR * 0.92f, skin);
  FillPolygon(img, {cx - headR * 1.1f, headY, cx + headR * 1.1f, headY, cx + headR * 0.8f, headY - headR * 0.9f,
                    cx - headR * 0.8f, headY - headR * 0.9f},
              hair);
  FillDisc(img, cx - headR * 0.32f, headY + headR * 0.25f, headR * 0.09f, Rgba{0.1f, 0.1f, 0.15f, 1});
  FillDisc(img, cx + headR * 0.32f, headY + headR * 0.25f, headR * 0.09f, Rgba{0.1f, 0.1f, 0.15f, 1});
  TextStyle st;
  st.fill = Rgba{1, 1, 1, 1};
  st.fill2 = Mix(c, Rgba{1, 1, 1, 1}, 0.6f);
  st.edgeWidth = std::max(2, int(H / 120));
  st.bold = 1;
  std::string text = Get(e, "text"), sub = Get(e, "sub");
  if (style == "skill") {
    st.size = int(H * 0.16f);
    st.slant = 0.2f;
    DrawTextLine(img, font, sub, W * 0.7f, H * 0.45f, int(W * 0.55f), int(H * 0.2f), st);
    st.size = int(H * 0.09f);
    st.slant = 0;
    DrawTextLine(img, font, text, W * 0.7f, H * 0.65f, int(W * 0.5f), int(H * 0.12f), st);
  } else {
    st.size = int(H * (style == "stand" ? 0.06f : 0.07f));
    // A standing picture stands on the bottom of the screen, where the
    // screens put their button guide: its name goes on the chest.
    DrawTextLine(img, font, text, W / 2, H * (style == "stand" ? 0.52f : 0.93f), int(W * 0.8f), int(H * 0.09f), st);
  }
}

// ---- meters ----------------------------------------------------------------------------

// Angle convention of the meters: 0 points left, angles grow clockwise on
// screen (y down), in degrees.
float DirX(float deg) { return -std::cos(deg * kPi / 180); }
float DirY(float deg) { return -std::sin(deg * kPi / 180); }

void ArcBand(Image& img, float cx, float cy, float r0, float r1, float a0, float a1, Rgba c) {
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float r = std::sqrt(dx * dx + dy * dy);
      if (r < r0 - 1 || r > r1 + 1) continue;
      // Back to the meter angle: direction (-cos, -sin).
      float deg = std::atan2(-dy, -dx) * 180 / kPi;
      while (deg < a0 - 180) deg += 360;
      while (deg > a0 + 180) deg -= 360;
      if (deg < a0 - 0.5f) deg += 360;
      if (deg < a0 || deg > a1) continue;
      float cov = std::clamp(std::min(r - r0 + 0.5f, r1 - r + 0.5f), 0.f, 1.f);
      img.Blend(x, y, c, cov);
    }
}

void Gauge(const ManifestEntry& e, Font& font, Image& img) {
  float W = float(img.w), H = float(img.h);
  std::string shape = Get(e, "shape", "dial");
  Rgba c = Colour(e, "c", "FFFFFF");
  float hx = W / 2 + Number(e, "hubx", 0), hy = H / 2 + Number(e, "huby", 0);
  float R = Number(e, "r", std::min(W, H) * 0.45f);
  float start = Number(e, "start", -30), range = Number(e, "range", 240);
  if (shape == "dial") {
    // Face: ticks and numbers from start to start + range, zones in colour.
    float green = Number(e, "green", -1), red = Number(e, "red", -1), over = Number(e, "over", -1);
    if (green >= 0) ArcBand(img, hx, hy, R * 0.78f, R * 0.9f, green, red, Rgba{0.2f, 0.85f, 0.3f, 0.8f});
    if (red >= 0) ArcBand(img, hx, hy, R * 0.78f, R * 0.9f, red, over, Rgba{1, 0.6f, 0.1f, 0.85f});
    if (over >= 0) ArcBand(img, hx, hy, R * 0.74f, R * 0.92f, over, start + range, Rgba{1, 0.1f, 0.1f, 0.95f});
    int marks = int(Number(e, "marks", 9));
    TextStyle st;
    st.fill = st.fill2 = c;
    st.edgeWidth = 2;
    st.bold = 1;
    st.size = int(R * 0.2f);
    for (int i = 0; i <= marks * 2; ++i) {
      float deg = start + range * float(i) / float(marks * 2);
      bool major = i % 2 == 0;
      float r0 = major ? R * 0.8f : R * 0.86f;
      StrokeLine(img, hx + DirX(deg) * r0, hy + DirY(deg) * r0, hx + DirX(deg) * R, hy + DirY(deg) * R,
                 major ? R * 0.035f : R * 0.018f, c);
      if (major)
        DrawTextLine(img, font, std::to_string(i / 2), hx + DirX(deg) * R * 0.62f, hy + DirY(deg) * R * 0.62f,
                     int(R * 0.3f), int(R * 0.24f), st);
    }
    st.size = int(R * 0.12f);
    DrawTextLine(img, font, Get(e, "text", "x1000rpm"), hx, hy + R * 0.42f, int(R), int(R * 0.15f), st);
    if (e.settings.count("winx0")) {
      // The plate's read-out window lies over this part of the scale.
      float pad = R * 0.03f;
      int x0 = int(Number(e, "winx0", 0) - pad), y0 = int(Number(e, "winy0", 0) - pad);
      int x1 = int(Number(e, "winx1", 0) + pad), y1 = int(Number(e, "winy1", 0) + pad);
      for (int y = std::max(0, y0); y < std::min(img.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.w, x1); ++x) img.at(x, y) = Rgba{0, 0, 0, 0};
    }
  } else if (shape == "plate") {
    Rgba c2 = Colour(e, "c2", "101418");
    FillDisc(img, hx, hy, R, Rgba{0, 0, 0, 0.85f});
    FillDisc(img, hx, hy, R * 0.96f, c2);
    StrokeRoundRect(img, hx - R * 0.96f, hy - R * 0.96f, hx + R * 0.96f, hy + R * 0.96f, R * 0.96f, R * 0.03f, c);
    if (e.settings.count("winx0")) {
      // A read-out window joined to the dial: one outline round both, plain
      // ground inside, so digits printed there never sit on a rim.
      float x0 = Number(e, "winx0", 0), y0 = Number(e, "winy0", 0), x1 = Number(e, "winx1", 0),
            y1 = Number(e, "winy1", 0), round = (y1 - y0) * 0.18f;
      FillRoundRect(img, x0 - R * 0.04f, y0 - R * 0.04f, x1 + R * 0.04f, y1 + R * 0.04f, round, Rgba{0, 0, 0, 0.85f},
                    Rgba{0, 0, 0, 0.85f});
      FillRoundRect(img, x0, y0, x1, y1, round, c2, c2);
      StrokeRoundRect(img, x0, y0, x1, y1, round, R * 0.03f, c);
      FillDisc(img, hx, hy, R * 0.945f, c2);
      FillRoundRect(img, x0 + R * 0.03f, y0 + R * 0.03f, x1 - R * 0.03f, y1 - R * 0.03f, round, c2, c2);
    }
    FillDisc(img, hx, hy, R * 0.08f, Rgba{0.3f, 0.3f, 0.32f, 1});
  } else if (shape == "hscale") {
    // A straight scale along a bar meter: ticks from x0 to x1 standing on the
    // line y, their numbers just below, the top of the scale red.
    float x0 = Number(e, "x0", W * 0.1f), x1 = Number(e, "x1", W * 0.9f), y = Number(e, "y", H * 0.5f);
    float red = Number(e, "red", 0.8f), tall = Number(e, "tall", H * 0.05f);
    int marks = int(Number(e, "marks", 9));
    TextStyle st;
    st.fill = st.fill2 = c;
    st.edgeWidth = 2;
    st.bold = 1;
    st.size = int(tall * 2);
    for (int i = 0; i <= marks * 2; ++i) {
      float t = float(i) / float(marks * 2), x = x0 + (x1 - x0) * t;
      bool major = i % 2 == 0;
      StrokeLine(img, x, y - (major ? tall : tall * 0.5f), x, y, major ? 3.f : 2.f,
                 t >= red ? Rgba{1, 0.15f, 0.1f, 1} : c);
      if (major)
        DrawTextLine(img, font, std::to_string(i / 2), x, y + tall * 1.6f, int(tall * 2.4f), int(tall * 2.2f), st);
    }
  } else if (shape == "ring") {
    // The rev bar: a full band that the game tints and cuts.
    ArcBand(img, hx, hy, R * 0.9f, R, start, start + range, c);
  } else if (shape == "hbar") {
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        float u = (x + 0.5f) / W, v = (y + 0.5f) / H;
        float edge = std::clamp(std::min(v, 1 - v) * 6, 0.f, 1.f);
        Rgba col = Mix(c, Rgba{1, 1, 1, 1}, 0.3f * (1 - std::fabs(v - 0.35f) * 2));
        img.at(x, y) = WithAlpha(col, edge * (0.6f + 0.4f * u));
      }
  } else if (shape == "track") {
    // A gauge's ground, drawn before its fill: a dark rounded track with a
    // step mark at every tenth and a light rim, so an empty gauge reads as
    // one and hides what lies behind it.
    float lw = Number(e, "lw", 3), round = Number(e, "radius", H * 0.25f);
    FillRoundRect(img, lw, lw, W - lw, H - lw, round, Rgba{0.06f, 0.07f, 0.12f, 0.92f}, Rgba{0.02f, 0.02f, 0.05f, 0.92f});
    for (int i = 1; i < 10; ++i) {
      float x = W * float(i) / 10;
      StrokeLine(img, x, H * 0.3f, x, H * 0.7f, 2, WithAlpha(c, 0.3f));
    }
    StrokeRoundRect(img, lw, lw, W - lw, H - lw, round, lw, c);
  } else if (shape == "needle") {
    // Points left from the pivot at the centre.
    float len = Number(e, "len", W * 0.44f), width = Number(e, "width", H * 0.04f);
    FillPolygon(img, {hx - len, hy, hx, hy - width, hx + len * 0.15f, hy, hx, hy + width}, Rgba{0, 0, 0, 0.6f});
    FillPolygon(img, {hx - len + 2, hy, hx, hy - width * 0.7f, hx + len * 0.13f, hy, hx, hy + width * 0.7f}, c);
    FillDisc(img, hx, hy, width * 1.3f, Rgba{0.15f, 0.15f, 0.15f, 1});
    FillDisc(img, hx, hy, width * 0.8f, Rgba{0.6f, 0.6f, 0.62f, 1});
  } else if (shape == "dot") {
    // A small round marker with a dark rim, the same at every turn.
    FillDisc(img, hx, hy, R + 2, Rgba{0, 0, 0, 0.9f});
    FillDisc(img, hx, hy, R, c);
    FillDisc(img, hx - R * 0.3f, hy - R * 0.3f, R * 0.35f, Mix(c, Rgba{1, 1, 1, 1}, 0.6f));
  } else if (shape == "icon") {
    SoftBlob(img, WithAlpha(c, 1), 1.2f);
    FillDisc(img, hx, hy, R * 0.45f, c);
    TextStyle st;
    st.fill = st.fill2 = Rgba{1, 1, 1, 1};
    st.size = int(R * 0.4f);
    DrawTextLine(img, font, Get(e, "text", "REV"), hx, hy, int(R * 0.8f), int(R * 0.5f), st);
  }
}

void Sprite(const ManifestEntry& e, Font&, Image& img) {
  std::string shape = Get(e, "shape", "soft");
  if (shape == "soft") {
    SoftBlob(img, Rgba{1, 1, 1, 1}, Number(e, "power", 2));
  } else if (shape == "squeal") {
    // Skid marks sample only texel (0, 0): dark and partly opaque.
    Fill(img, Rgba{20 / 255.f, 20 / 255.f, 20 / 255.f, 170 / 255.f});
  } else if (shape == "uniform") {
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        float v = (y + 0.5f) / float(img.h) * 2 - 1;
        img.at(x, y) = Rgba{1, 1, 1, 0.35f + 0.45f * (1 - v * v)};
      }
  } else if (shape == "tyre") {
    // A tyre seen from the side, for the loading screen.
    float W = float(img.w), H = float(img.h);
    Rgba c = Colour(e, "c", "FFFFFF");
    FillDisc(img, W / 2, H / 2, W * 0.48f, Rgba{0.08f, 0.08f, 0.09f, 1});
    FillDisc(img, W / 2, H / 2, W * 0.32f, Mix(c, Rgba{0.5f, 0.5f, 0.5f, 1}, 0.3f));
    FillDisc(img, W / 2, H / 2, W * 0.27f, Rgba{0.15f, 0.15f, 0.16f, 1});
    for (int k = 0; k < 5; ++k) {
      float a = 2 * kPi * float(k) / 5;
      StrokeLine(img, W / 2, H / 2, W / 2 + std::cos(a) * W * 0.3f, H / 2 + std::sin(a) * W * 0.3f, W * 0.06f, c);
    }
    FillDisc(img, W / 2, H / 2, W * 0.07f, c);
    for (int k = 0; k < 36; ++k) {
      float a = 2 * kPi * float(k) / 36;
      FillDisc(img, W / 2 + std::cos(a) * W * 0.44f, H / 2 + std::sin(a) * W * 0.44f, W * 0.02f,
               Rgba{0.2f, 0.2f, 0.22f, 1});
    }
  }
}

}  // namespace

bool IsRacePictureKind(const std::string& kind) {
  return kind == "cartex" || kind == "swatch" || kind == "badge" || kind == "portrait" || kind == "gauge" ||
         kind == "sprite";
}

void MakeRacePicture(const ManifestEntry& e, Font& font, Image& img) {
  if (e.kind == "cartex") CarTexture(e, font, img);
  else if (e.kind == "swatch") Swatch(e, font, img);
  else if (e.kind == "badge") Badge(e, font, img);
  else if (e.kind == "portrait") Portrait(e, font, img);
  else if (e.kind == "gauge") Gauge(e, font, img);
  else if (e.kind == "sprite") Sprite(e, font, img);
}
