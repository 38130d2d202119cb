#include "tools/datagen/menu_pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/car_texts.h"
#include "foundation/course_names.h"
#include "tools/datagen/cars.h"
#include "tools/datagen/course_build.h"
#include "tools/datagen/pictures.h"
#include "tools/datagen/race_pictures.h"
#include "tools/datagen/texts.h"

namespace {

const float kPi = 3.14159265358979f;

Rgba Colour(const ManifestEntry& e, const std::string& key, const std::string& def) {
  return ParseColour(ManifestSetting(e, key, def), ParseColour(def, Rgba{1, 1, 1, 1}));
}

Rgba Darker(Rgba c, float k) { return Rgba{c.r * k, c.g * k, c.b * k, c.a}; }

std::string Hex(Rgba c) {
  char buf[8];
  auto b = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", b(c.r), b(c.g), b(c.b));
  return buf;
}

// Draws `src` over `dst` with its top-left corner at (x, y).
void Paste(Image& dst, const Image& src, int x, int y) {
  for (int sy = 0; sy < src.h; ++sy)
    for (int sx = 0; sx < src.w; ++sx) {
      int dx = x + sx, dy = y + sy;
      if (dx < 0 || dy < 0 || dx >= dst.w || dy >= dst.h) continue;
      const Rgba& p = src.px[size_t(sy) * size_t(src.w) + size_t(sx)];
      if (p.a > 0) dst.Blend(dx, dy, Rgba{p.r, p.g, p.b, 1}, p.a);
    }
}

// ---- catalogues --------------------------------------------------------------

// The characters, in the colours of their bust-ups and standing pictures.
const CharacterLook kLooks[] = {
    {"Zovu", "ゾヴ", "C03030"},       {"Yui", "ユイ", "F080B0"},        {"Kouji", "コウジ", "3060C0"},
    {"Naoto", "ナオト", "40A0A0"},    {"Rie", "リエ", "E06020"},        {"Rie2", "リエ", "E09040"},
    {"Takuya", "タクヤ", "506080"},   {"Miyu", "ミユ", "FFB0D0"},       {"Nozomi", "ノゾミ", "8080F0"},
    {"Nozomi2", "ノゾミ", "A0A0FF"},  {"Nozomi_Dark", "ノゾミ", "301040"}, {"Yuduki", "ユヅキ", "6040A0"},
    {"Sougo", "ソウゴ", "305030"},    {"Kei", "ケイ", "A0A0B0"},        {"Takaomi", "タカオミ", "806030"},
    {"Koharu", "コハル", "F0C060"},   {"Koharu2", "コハル", "F0A040"},  {"Akina", "アキナ", "D04060"},
    {"Syouma", "ショウマ", "202040"}, {"Ryo", "リョウ", "2080D0"},      {"Ryo_Dark", "リョウ", "101830"},
    {"Mio", "ミオ", "60C080"},        {"Kagekuni", "カゲクニ", "604040"}, {"Jesta", "ジェスタ", "C0A020"},
    {"Gouma", "ゴウマ", "803020"},    {"Haruko", "ハルコ", "C06080"},   {"Mikage", "ミカゲ", "7020A0"},
};

// Other spellings the file names use.
const char* const kAliases[][2] = {{"Sogo", "Sougo"}, {"Syoma", "Syouma"}, {"Goma", "Gouma"}};

bool SameWord(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

int CourseSetting(const ManifestEntry& e) {
  std::string v = ManifestSetting(e, "course", "random");
  if (v == "random") return -1;
  int c = std::atoi(v.c_str());
  return c >= 0 && c < 14 ? c : -1;
}

// ---- kinds ---------------------------------------------------------------------

// A menu bar: the plate of the main menu's bars with a caption from a
// catalogue, and the level as five pips.
void MenuBar(const ManifestEntry& e, Font& font, Image& img) {
  ManifestEntry plate = e;
  plate.kind = "panel";
  Rgba c = Colour(e, "c", "3070C0");
  plate.settings["c1"] = Hex(Darker(c, 0.8f));
  plate.settings["c2"] = Hex(Darker(c, 0.3f));
  plate.settings["edge"] = ManifestSetting(e, "edge", Hex(Mix(c, Rgba{1, 1, 1, 1}, 0.5f)));
  if (!e.settings.count("slant")) plate.settings["slant"] = "0.12";
  if (e.settings.count("car")) {
    int id = std::atoi(ManifestSetting(e, "car").c_str());
    plate.settings["text"] = CarNameUtf8(id);
    if (!e.settings.count("sub")) plate.settings["sub"] = "CAR No." + std::to_string(id);
  } else if (e.settings.count("course")) {
    plate.settings["text"] = CourseCaption(CourseSetting(e));
  }
  int level = int(ManifestNumber(e, "level", 0));
  if (level > 0) {
    plate.settings["sub"] = ManifestSetting(e, "sub", "") + (e.settings.count("sub") ? "  " : "") + "Lv." + std::to_string(level);
    // The captions keep clear of the pips at the right end.
    plate.settings["pad"] = std::to_string(int(float(e.height) * 0.45f));
  }
  std::string error;
  Image out;
  if (!MakePicture(plate, font, out, error)) return;
  img = out;
  if (level > 0) {
    // Five pips stacked at the right end, lit from the bottom up to the level.
    float size = LevelPipSize(img.h), x = LevelPipX(img.w, img.h);
    for (int i = 0; i < 5; ++i) {
      float y = LevelPipY(img.h, i);
      FillRoundRect(img, x, y, x + size, y + size, 2, Rgba{0, 0, 0, 0.7f}, Rgba{0, 0, 0, 0.7f});
      if (i < level)
        FillRoundRect(img, x + 2, y + 2, x + size - 2, y + size - 2, 1, Rgba{1, 0.9f, 0.3f, 1}, Rgba{1, 0.6f, 0.1f, 1});
    }
  }
}

// The portrait kind of the race set, in the character's look.
void DrawLook(const CharacterLook& look, const std::string& style, Font& font, Image& img) {
  ManifestEntry p;
  p.kind = "portrait";
  p.bareName = look.word;
  p.width = img.w;
  p.height = img.h;
  p.settings["style"] = style;
  p.settings["text"] = look.name;
  p.settings["c"] = look.colour;
  MakeRacePicture(p, font, img);
}

// One of the seven expressions over a standing picture's face.
void Expression(Image& img, Font& font, int expr, const CharacterLook& look) {
  float W = float(img.w), H = float(img.h);
  float cx = W * 0.5f, scale = W * 0.42f, headY = H * 0.28f, headR = scale * 0.32f;
  Rgba skin{0.96f, 0.84f, 0.74f, 1}, ink{0.1f, 0.1f, 0.15f, 1};
  Rgba c = ParseColour(look.colour, Rgba{0.5f, 0.5f, 0.8f, 1});
  float eyeY = headY + headR * 0.25f, ex = headR * 0.32f, er = headR * 0.09f;
  float mouthY = headY + headR * 0.62f, mw = headR * 0.28f, lw = std::max(2.f, headR * 0.06f);
  auto closeEyes = [&] {
    for (float s : {-1.f, 1.f}) FillDisc(img, cx + s * ex, eyeY, er * 1.3f, skin);
  };
  auto brows = [&](float inner, float outer) {  // y offsets of the brows' inner and outer ends
    for (float s : {-1.f, 1.f})
      StrokeLine(img, cx + s * ex * 0.5f, eyeY - headR * 0.22f + inner, cx + s * ex * 1.5f,
                 eyeY - headR * 0.22f + outer, lw, ink);
  };
  auto arc = [&](float y, float w, float bend) {  // bend > 0: corners up (smile)
    const int n = 10;
    for (int i = 0; i < n; ++i) {
      float t0 = float(i) / n * 2 - 1, t1 = float(i + 1) / n * 2 - 1;
      StrokeLine(img, cx + t0 * w, y - bend * (t0 * t0 - 1) * -1 - bend, cx + t1 * w,
                 y - bend * (t1 * t1 - 1) * -1 - bend, lw, ink);
    }
  };
  switch (expr) {
    case 0:  // calm
      StrokeLine(img, cx - mw * 0.7f, mouthY, cx + mw * 0.7f, mouthY, lw, ink);
      break;
    case 1:  // smile
      arc(mouthY, mw, -headR * 0.1f);
      brows(-headR * 0.02f, -headR * 0.02f);
      break;
    case 2:  // laugh: eyes shut, mouth open
      closeEyes();
      for (float s : {-1.f, 1.f}) {
        StrokeLine(img, cx + s * ex - er * 1.2f, eyeY + er * 0.5f, cx + s * ex, eyeY - er, lw, ink);
        StrokeLine(img, cx + s * ex, eyeY - er, cx + s * ex + er * 1.2f, eyeY + er * 0.5f, lw, ink);
      }
      FillPolygon(img, {cx - mw, mouthY - headR * 0.05f, cx + mw, mouthY - headR * 0.05f, cx, mouthY + headR * 0.25f},
                  Rgba{0.6f, 0.1f, 0.15f, 1});
      break;
    case 3:  // angry
      brows(headR * 0.1f, -headR * 0.08f);
      arc(mouthY + headR * 0.05f, mw * 0.8f, headR * 0.08f);
      FillPolygon(img, {cx + headR * 0.55f, headY - headR * 0.5f, cx + headR * 0.75f, headY - headR * 0.45f,
                        cx + headR * 0.62f, headY - headR * 0.3f},
                  Rgba{0.9f, 0.1f, 0.1f, 1});
      break;
    case 4:  // sad
      brows(-headR * 0.1f, headR * 0.06f);
      arc(mouthY + headR * 0.05f, mw * 0.7f, headR * 0.07f);
      FillDisc(img, cx + ex, eyeY + er * 2.6f, er * 0.8f, Rgba{0.4f, 0.7f, 1, 0.9f});
      break;
    case 5:  // surprised
      brows(-headR * 0.12f, -headR * 0.12f);
      FillDisc(img, cx, mouthY + headR * 0.04f, headR * 0.12f, ink);
      FillDisc(img, cx, mouthY + headR * 0.04f, headR * 0.07f, Rgba{0.6f, 0.1f, 0.15f, 1});
      break;
    default:  // embarrassed: blush and a wavy mouth
      for (float s : {-1.f, 1.f}) FillDisc(img, cx + s * ex * 1.5f, eyeY + headR * 0.28f, headR * 0.13f, Rgba{1, 0.4f, 0.45f, 0.6f});
      for (int i = 0; i < 4; ++i) {
        float x0 = cx - mw + float(i) * mw * 0.5f;
        StrokeLine(img, x0, mouthY + (i % 2 ? 3.f : -3.f), x0 + mw * 0.5f, mouthY + (i % 2 ? -3.f : 3.f), lw, ink);
      }
      break;
  }
  // The expression's number on a mark in the character's colour, so a
  // developer can tell the seven pictures apart at a glance.
  FillDisc(img, W - 28, 28, 20, Rgba{0, 0, 0, 0.7f});
  FillDisc(img, W - 28, 28, 16, c);
  TextStyle st;
  st.size = 22;
  st.edgeWidth = 2;
  DrawTextLine(img, font, std::to_string(expr), W - 28, 28, 24, 26, st);
}

void Chara(const ManifestEntry& e, Font& font, Image& img) {
  float W = float(img.w), H = float(img.h);
  std::string who = ManifestSetting(e, "who", "Unknown"), style = ManifestSetting(e, "style", "thumb");
  CharacterLook look{"Unknown", "？？？", "404048"};
  bool known = FindCharacterLook(who, &look);
  Rgba c = ParseColour(look.colour, Rgba{0.3f, 0.3f, 0.35f, 1});
  TextStyle st;
  st.fill = Rgba{1, 1, 1, 1};
  st.fill2 = Mix(c, Rgba{1, 1, 1, 1}, 0.5f);
  st.edge = Rgba{0, 0, 0, 1};
  st.bold = 1;
  if (style == "name") {
    // The name alone, in the upper part and the middle of the picture: the
    // route panel draws it over a rival's card between the panel's route
    // marks, with the stage's course right under it.
    st.edgeWidth = std::max(2, int(H / 16));
    st.size = int(H * 0.56f);
    st.slant = 0.12f;
    DrawTextLine(img, font, known ? look.name : "？？？", W / 2, H * 0.36f, int(W * 0.38f), int(H * 0.56f), st);
    return;
  }
  if (style == "bar") {
    // A bar of the bar wheel in the character's colour with the name.
    ManifestEntry bar;
    bar.kind = "menubar";
    bar.bareName = e.bareName;
    bar.width = img.w;
    bar.height = img.h;
    std::string word = known ? look.word : "UNKNOWN";
    for (char& ch : word) ch = ch == '_' ? ' ' : char(std::toupper(static_cast<unsigned char>(ch)));
    bar.settings = {{"text", known ? look.name : "？？？"}, {"sub", word}, {"c", look.colour}};
    MenuBar(bar, font, img);
    return;
  }
  if (style == "thumb") {
    // A card in the character's colour with the face in its upper half. The
    // lower half is a plain dark band: the route panel writes the rival's
    // name picture and the stage's course over it, so the card carries no
    // name of its own.
    FillRoundRect(img, 3, 3, W - 3, H - 3, W * 0.08f, Darker(c, 0.9f), Darker(c, 0.35f));
    const float band = H * 0.52f;
    if (known) {
      CharacterLook bare = look;
      bare.name = "";
      const int side = int(H * 0.62f);
      Image bust(side, side);
      DrawLook(bare, "bust", font, bust);
      const int left = (img.w - side) / 2, top = int(band) - side;
      Paste(img, bust, left, top);
      // The face must stay in sight: its box is kept with the captions. (The
      // bust's head as the portrait kind draws it: hair over the head's
      // disc.)
      const float cx = float(left) + float(side) / 2, headR = float(side) * 0.36f * 0.45f;
      const float headY = float(top) + float(side) - float(side) * 0.36f * 1.3f;
      img.captions.push_back(InkBox{int(cx - headR * 1.12f), int(headY - headR * 0.9f), int(cx + headR * 1.12f) + 1,
                                    int(headY + headR * 1.22f) + 1});
    } else {
      st.size = int(H * 0.4f);
      st.edgeWidth = 4;
      DrawTextLine(img, font, "?", W / 2, H * 0.27f, int(W * 0.6f), int(H * 0.4f), st);
    }
    FillRoundRect(img, 6, band, W - 6, H - 6, W * 0.05f, Rgba{0, 0, 0, 0.72f}, Rgba{0, 0, 0, 0.72f});
    StrokeRoundRect(img, 3, 3, W - 3, H - 3, W * 0.08f, std::max(3.f, W / 40), Mix(c, Rgba{1, 1, 1, 1}, 0.6f));
    return;
  }
  if (style == "special") {
    // A full-screen picture of the last rival: the colour, rays, the bust.
    FillVertical(img, Darker(c, 0.15f), Darker(c, 0.6f));
    for (int i = 0; i < 16; ++i) {
      float a = 2 * kPi * float(i) / 16;
      FillPolygon(img, {W * 0.62f, H * 0.45f, W * 0.62f + std::cos(a) * W, H * 0.45f + std::sin(a) * W,
                        W * 0.62f + std::cos(a + 0.1f) * W, H * 0.45f + std::sin(a + 0.1f) * W},
                  Rgba{1, 1, 1, 0.06f});
    }
    int side = int(H);
    Image bust(side, side);
    DrawLook(look, "bust", font, bust);
    Paste(img, bust, int(W * 0.62f) - side / 2, 0);
    st.size = int(H * 0.14f);
    st.edgeWidth = 4;
    st.slant = 0.15f;
    DrawTextLine(img, font, look.name, W * 0.2f, H * 0.78f, int(W * 0.36f), int(H * 0.18f), st);
    return;
  }
  // portrait: the whole figure (the challenge screen and the arcade's VS
  // show it at half size); expr: the standing picture of the race set.
  DrawLook(look, style == "portrait" ? "figure" : "stand", font, img);
  if (style == "expr") Expression(img, font, std::clamp(int(ManifestNumber(e, "expr", 0)), 0, 6), look);
}

// A tuning graph: five bars that grow left to right, lit up to the level.
// The bars stand in the upper part under the title: the screens print two
// lines of text across the lower part (from 0.75 of the height down), where
// the ground is plain. The plot's box is kept with the captions, so a data
// test can keep those lines off it.
void Graph(const ManifestEntry& e, Font& font, Image& img) {
  float W = float(img.w), H = float(img.h);
  std::string what = ManifestSetting(e, "what", "power");
  int level = std::clamp(int(ManifestNumber(e, "level", 1)), 0, 5);
  Rgba c = what == "steer" ? Rgba{0.3f, 0.8f, 1, 1}
           : what == "body" ? Rgba{0.4f, 1, 0.4f, 1}
           : what == "full" ? Rgba{1, 0.85f, 0.2f, 1}
           : what == "sp"   ? Rgba{1, 0.4f, 1, 1}
           : what == "maint" ? Rgba{0.9f, 0.9f, 0.9f, 1}
                            : Rgba{1, 0.35f, 0.25f, 1};
  FillRoundRect(img, 2, 2, W - 2, H - 2, 14, Rgba{0.04f, 0.05f, 0.1f, 0.92f}, Rgba{0.02f, 0.02f, 0.05f, 0.92f});
  StrokeRoundRect(img, 2, 2, W - 2, H - 2, 14, 3, Mix(c, Rgba{1, 1, 1, 1}, 0.4f));
  TextStyle st;
  st.size = int(H * 0.13f);
  st.fill = Rgba{1, 1, 1, 1};
  st.fill2 = c;
  st.edgeWidth = 2;
  DrawTextLine(img, font, ManifestSetting(e, "text", what), W / 2, H * 0.12f, int(W * 0.9f), int(H * 0.16f), st);
  float left = W * 0.1f, right = W * 0.9f, bottom = H * 0.68f, top = H * 0.24f;
  float step = (right - left) / 5;
  for (int i = 0; i < 5; ++i) {
    float x0 = left + step * float(i) + step * 0.12f, x1 = x0 + step * 0.76f;
    float y0 = bottom - (bottom - top) * float(i + 1) / 5;
    if (i < level) {
      FillRoundRect(img, x0, y0, x1, bottom, 4, Mix(c, Rgba{1, 1, 1, 1}, 0.3f), Darker(c, 0.6f));
    } else {
      StrokeRoundRect(img, x0, y0, x1, bottom, 4, 2, Rgba{1, 1, 1, 0.25f});
    }
  }
  StrokeLine(img, left, bottom, right, bottom, 2, Rgba{1, 1, 1, 0.7f});
  img.captions.push_back(InkBox{int(left), int(top), int(std::ceil(right)), int(std::ceil(bottom + 1))});
}

void Veil(const ManifestEntry& e, Font&, Image& img) {
  Rgba c = Colour(e, "c", "000000A0");
  std::fill(img.px.begin(), img.px.end(), c);
}

// The length of the generated road, in kilometres.
void LengthPlate(const ManifestEntry& e, Font& font, Image& img) {
  float W = float(img.w), H = float(img.h);
  int course = CourseSetting(e);
  std::string text = "? . ? ? km";
  if (course >= 0) {
    std::string error;
    const CourseBuild* b = GetCourseBuild(course, &error);
    if (b) {
      // 25 world units a frame at 60 frames a second is 100 km/h.
      double metres = b->geometry.length * (100.0 / 3.6) / (25.0 * 60.0);
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f km", metres / 1000.0);
      text = buf;
    }
  }
  TextStyle st;
  st.fill = Rgba{1, 1, 1, 1};
  st.fill2 = Rgba{0.7f, 0.85f, 1, 1};
  st.edgeWidth = 3;
  st.bold = 1;
  st.size = int(H * 0.6f);
  DrawTextLine(img, font, text, W * 0.58f, H * 0.5f, int(W * 0.78f), int(H * 0.7f), st);
  st.size = int(H * 0.3f);
  st.fill2 = st.fill;
  DrawTextLine(img, font, "全長", W * 0.1f, H * 0.5f, int(W * 0.18f), int(H * 0.4f), st);
}

// The face of a wheel model seen from the side.
void WheelThumb(const ManifestEntry& e, Font& font, Image& img) {
  float W = float(img.w), H = float(img.h), cx = W / 2, cy = H / 2;
  WheelLook w = GetWheelLook(int(ManifestNumber(e, "brand", 1)), int(ManifestNumber(e, "number", 0)));
  Rgba rim{w.r, w.g, w.b, 1};
  FillDisc(img, cx, cy, W * 0.47f, Rgba{0.07f, 0.07f, 0.08f, 1});
  FillDisc(img, cx, cy, W * 0.36f, Mix(rim, Rgba{1, 1, 1, 1}, 0.25f));
  FillDisc(img, cx, cy, W * 0.33f, Rgba{0.42f, 0.42f, 0.45f, 1});  // the brake disc behind the spokes
  int count = w.twin ? w.spokes * 2 : w.spokes;
  for (int k = 0; k < count; ++k) {
    float step = 2 * kPi / float(w.spokes);
    float a = w.twin ? step * float(k / 2) + (k % 2 ? 0.12f : -0.12f) : step * float(k);
    float half = step * w.spokeWidth * (w.twin ? 0.35f : 0.5f);
    float r0 = W * 0.07f, r1 = W * 0.34f;
    FillPolygon(img, {cx + std::cos(a - half * 0.5f) * r0, cy + std::sin(a - half * 0.5f) * r0,
                      cx + std::cos(a - half) * r1, cy + std::sin(a - half) * r1,
                      cx + std::cos(a + half) * r1, cy + std::sin(a + half) * r1,
                      cx + std::cos(a + half * 0.5f) * r0, cy + std::sin(a + half * 0.5f) * r0},
                rim);
  }
  FillDisc(img, cx, cy, W * 0.09f, Darker(rim, 0.8f));
  FillDisc(img, cx, cy, W * 0.04f, rim);
  std::string text = ManifestSetting(e, "text");
  if (!text.empty()) {
    TextStyle st;
    st.size = int(H * 0.1f);
    st.edgeWidth = 3;
    DrawTextLine(img, font, text, cx, H * 0.93f, int(W * 0.9f), int(H * 0.12f), st);
  }
}

void MeterFace(const ManifestEntry& e, Font& font, Image& img);

// A meter face as an option bar of the dress-up list: a bar of the menu's
// bars in the meter's colour with its name, the face small at the left end.
void MeterFaceBar(const ManifestEntry& e, Font& font, Image& img, const char* colour) {
  ManifestEntry bar = e;
  bar.kind = "menubar";
  bar.settings = {{"text", ManifestSetting(e, "text", "METER")}, {"c", colour}, {"tx", "0.62"}, {"tw", "0.6"}};
  MenuBar(bar, font, img);
  const int side = img.h - 12;
  ManifestEntry face = e;
  face.width = face.height = side;
  face.settings.erase("text");
  Image dial(side, side);
  MeterFace(face, font, dial);
  Paste(img, dial, int(float(img.w) * 0.06f), 6);
}

// A meter face in the style of the race meters: design 0 the round meter
// of the race set's first meter, 1 the large round one, 2 the wide panel.
// A picture wider than it is tall is the face's option bar.
void MeterFace(const ManifestEntry& e, Font& font, Image& img) {
  int design = std::clamp(int(ManifestNumber(e, "design", 0)), 0, 2);
  int variant = std::max(0, int(ManifestNumber(e, "variant", 0)));
  static const char* const colours[3][5] = {{"C0C8D8", "FFD040", "", "", ""},
                                            {"C0C8D8", "FF6040", "40C0FF", "60FF80", "F0F0F0"},
                                            {"A0B0D0", "FFB0A0", "", "", ""}};
  const char* colour = colours[design][std::min(variant, 4)];
  if (!*colour) colour = colours[design][0];
  if (img.w > img.h * 3 / 2) {
    MeterFaceBar(e, font, img, colour);
    return;
  }
  float W = float(img.w), H = float(img.h);
  ManifestEntry plate;
  plate.kind = "gauge";
  plate.bareName = e.bareName;
  plate.width = img.w;
  plate.height = img.h;
  plate.settings = {{"shape", "plate"}, {"c", colour}, {"c2", design == 2 ? "180C0C" : "101418"},
                    {"r", std::to_string(int(std::min(W, H) * 0.47f))}};
  MakeRacePicture(plate, font, img);
  ManifestEntry dial = plate;
  // The zones sit at the same share of the sweep on every design.
  const float start = design == 1 ? -90.f : (design == 2 ? -45.f : -30.f);
  const float range = design == 0 ? 240.f : 270.f;
  auto at = [&](float share) { return std::to_string(int(start + range * share)); };
  dial.settings = {{"shape", "dial"}, {"c", colour}, {"r", std::to_string(int(std::min(W, H) * 0.44f))},
                   {"start", std::to_string(int(start))}, {"range", std::to_string(int(range))},
                   {"marks", design == 1 ? "9" : "10"}, {"green", at(0.5f)}, {"red", at(0.75f)}, {"over", at(0.85f)}};
  MakeRacePicture(dial, font, img);
  std::string text = ManifestSetting(e, "text");
  if (!text.empty()) {
    FillRoundRect(img, W * 0.12f, H * 0.83f, W * 0.88f, H * 0.98f, H * 0.04f, Rgba{0, 0, 0, 0.8f}, Rgba{0, 0, 0, 0.8f});
    TextStyle st;
    st.size = int(H * 0.11f);
    st.edgeWidth = 2;
    st.fill2 = ParseColour(colour, Rgba{1, 1, 1, 1});
    DrawTextLine(img, font, text, W / 2, H * 0.905f, int(W * 0.72f), int(H * 0.13f), st);
  }
}

// The time-attack ranking's list frame, drawn full-screen over the course
// picture: a plate for the best record at the top and nine rows 37 pixels
// apart whose text lines (y 200 + 37 r) stay clear of any line or mark.
void RankFrame(const ManifestEntry&, Font& font, Image& img) {
  float W = float(img.w);
  FillRoundRect(img, 40, 60, W - 40, 180, 18, Rgba{0, 0, 0, 0.62f}, Rgba{0, 0, 0, 0.5f});
  StrokeRoundRect(img, 40, 60, W - 40, 180, 18, 3, Rgba{1, 0.82f, 0.25f, 1});
  TextStyle st;
  st.size = 22;
  st.fill = Rgba{1, 0.85f, 0.3f, 1};
  st.fill2 = Rgba{1, 0.6f, 0.1f, 1};
  st.edgeWidth = 2;
  DrawTextLineLeft(img, font, "1st", 56, 80, 80, 30, st);
  for (int r = 0; r < 9; ++r) {
    float top = 194 + 37.f * float(r), bottom = top + 33;
    float a = r % 2 ? 0.42f : 0.52f;
    FillRoundRect(img, 40, top, W - 40, bottom, 6, Rgba{0, 0, 0, a}, Rgba{0, 0, 0, a});
    st.size = 16;
    st.fill = st.fill2 = Rgba{0.8f, 0.9f, 1, 1};
    DrawTextLineLeft(img, font, std::to_string(r + 2), 48, top + 16, 40, 24, st);
  }
}

}  // namespace

bool FindCharacterLook(const std::string& word, CharacterLook* out) {
  std::string w = word;
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& a : kAliases)
      if (SameWord(w, a[0])) w = a[1];
    for (const CharacterLook& l : kLooks)
      if (SameWord(w, l.word)) {
        *out = l;
        return true;
      }
    // "Takaomi1_", "Jesta2_", "mikage1": the word without its trailing
    // number and underscore.
    while (!w.empty() && (w.back() == '_' || std::isdigit(static_cast<unsigned char>(w.back())))) w.pop_back();
  }
  return false;
}

std::string CarNameUtf8(int carId) {
  FormatCarText(carId, 0, 0, 0, 0, -1, 0);
  std::string utf8;
  return FromGameText(carNameText, utf8) ? utf8 : std::string();
}

std::string CourseCaption(int course) {
  return course >= 0 && course < CourseNameCount ? CourseName(course, CourseSpelling::Capitals) : "RANDOM";
}

float LevelPipSize(int height) { return float(height) * 0.1f; }
float LevelPipX(int width, int height) { return float(width) - float(height) * 0.3f; }
float LevelPipY(int height, int pip) {
  float size = LevelPipSize(height);
  return float(height) * 0.85f - float(pip + 1) * size - float(pip) * size * 0.5f;
}

bool IsMenuPictureKind(const std::string& kind) {
  return kind == "menubar" || kind == "chara" || kind == "graph" || kind == "veil" || kind == "lengthplate" ||
         kind == "wheelthumb" || kind == "meterface" || kind == "rankframe";
}

void MakeMenuPicture(const ManifestEntry& e, Font& font, Image& img) {
  if (e.kind == "menubar") MenuBar(e, font, img);
  else if (e.kind == "chara") Chara(e, font, img);
  else if (e.kind == "graph") Graph(e, font, img);
  else if (e.kind == "veil") Veil(e, font, img);
  else if (e.kind == "lengthplate") LengthPlate(e, font, img);
  else if (e.kind == "wheelthumb") WheelThumb(e, font, img);
  else if (e.kind == "meterface") MeterFace(e, font, img);
  else if (e.kind == "rankframe") RankFrame(e, font, img);
}
