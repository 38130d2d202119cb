// Numbers on clear ground: every screen that prints numbers over the demo
// pictures (the result pages, the target-time, time and VS panels, the login
// bonus, the tuning shop's counter and price), drawn headless from the built
// packs, prints them where the pictures beneath show no caption; the race
// panels' names too. The generator keeps the ink box of each caption it draws
// inside the picture file (tools/datagen/canvas.h); a draw record names the
// picture's bytes, so each frame's draw list gives both the caption boxes on
// the screen (through the record's corners) and the boxes of the printed
// digit cells and text lines.
//
// The menu screens' own pictures stay in sight too, at 960 x 540, 1280 x 800
// and 1920 x 1080: no caption (or mark, as a graph's plot or a figure's
// face) leaves the screen or lies under a later picture, caption or line,
// and no line of text lies under a later picture: the handling setting, the
// tuning texts beside their graphs, the demo race's overlay, the ticker
// under the header bands and the challenge's boss above its gauge. The
// result pages against a rival, the arcade route select and the course
// select (its first step and the step after the first Accel, with the
// play-record gauges beside the course's banner) are drawn at the three
// sizes as well, and nothing they show (caption or printed value) lies under
// a later picture of theirs that covers it at half strength or more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/button_guide.h"
#include "foundation/course_logos.h"
#include "foundation/digit_fonts.h"
#include "foundation/image_registry.h"
#include "foundation/input_pacing.h"
#include "foundation/menu_look.h"
#include "foundation/point_widgets.h"
#include "foundation/profile.h"
#include "foundation/record_book.h"
#include "foundation/record_gauges.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "frontend/arcade.h"
#include "frontend/challenge.h"
#include "frontend/challenge_rivals.h"
#include "frontend/course_select.h"
#include "frontend/course_select_panels.h"
#include "frontend/main_menu.h"
#include "frontend/setting.h"
#include "game/program.h"
#include "garage/garage.h"
#include "garage/garage_mode.h"
#include "garage/tuning_shop.h"
#include "platform/draw_log.h"
#include "platform/headless.h"
#include "platform/kit.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_frame.h"
#include "race/race_settings.h"
#include "race_view/banners.h"
#include "race_view/credits.h"
#include "race_view/hud.h"
#include "race_view/race_sounds.h"
#include "race_view/result_pages.h"
#include "race_view/time_panel.h"
#include "race_view/vs_panel.h"
#include "tests/data/built_packs_screen.h"
#include "tests/data/data_files.h"
#include "tests/support/test_support.h"
#include "tools/datagen/canvas.h"

namespace {

namespace fs = std::filesystem;

struct Box {
  float x0, y0, x1, y1;
};

bool Overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

std::string Str(const Box& b) {
  char s[96];
  std::snprintf(s, sizeof s, "(%.0f, %.0f)-(%.0f, %.0f)", b.x0, b.y0, b.x1, b.y1);
  return s;
}

uint32_t Be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The caption boxes a PNG file carries in its text chunk (none for other files).
std::vector<Box> CaptionBoxes(const void* bytes, int size) {
  std::vector<Box> out;
  const auto* p = static_cast<const unsigned char*>(bytes);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!p || size < 8 || std::memcmp(p, kSignature, 8) != 0) return out;
  const std::string key = kCaptionChunkKey;
  for (size_t at = 8; at + 12 <= size_t(size);) {
    const size_t length = Be32(p + at);
    if (length > size_t(size) - at - 12) break;
    const unsigned char* type = p + at + 4;
    const char* data = reinterpret_cast<const char*>(p + at + 8);
    if (std::memcmp(type, "tEXt", 4) == 0 && length > key.size() && std::memcmp(data, key.c_str(), key.size() + 1) == 0) {
      std::istringstream in(std::string(data + key.size() + 1, length - key.size() - 1));
      std::string item;
      while (std::getline(in, item, ';')) {
        Box b{};
        if (std::sscanf(item.c_str(), "%f %f %f %f", &b.x0, &b.y0, &b.x1, &b.y1) == 4) out.push_back(b);
      }
    }
    if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
    at += length + 12;
  }
  return out;
}

// A box in the drawn part of a picture, on the screen: the bounds of its
// corners placed through the record's quad.
Box OnScreen(const DrawRecord& r, Box b) {
  b.x0 = std::max(b.x0, float(r.srcX));
  b.y0 = std::max(b.y0, float(r.srcY));
  b.x1 = std::min(b.x1, float(r.srcX + r.srcW));
  b.y1 = std::min(b.y1, float(r.srcY + r.srcH));
  if (b.x1 <= b.x0 || b.y1 <= b.y0 || r.srcW <= 0 || r.srcH <= 0) return Box{0, 0, 0, 0};
  Box s{1e9f, 1e9f, -1e9f, -1e9f};
  for (float px : {b.x0, b.x1})
    for (float py : {b.y0, b.y1}) {
      const float u = (px - float(r.srcX)) / float(r.srcW), v = (py - float(r.srcY)) / float(r.srcH);
      const float x = r.x[0] + u * (r.x[1] - r.x[0]) + v * (r.x[3] - r.x[0]);
      const float y = r.y[0] + u * (r.y[1] - r.y[0]) + v * (r.y[3] - r.y[0]);
      s = Box{std::min(s.x0, x), std::min(s.y0, y), std::max(s.x1, x), std::max(s.y1, y)};
    }
  return s;
}

Box Quad(const DrawRecord& r) {
  return Box{*std::min_element(r.x, r.x + 4), *std::min_element(r.y, r.y + 4), *std::max_element(r.x, r.x + 4),
             *std::max_element(r.y, r.y + 4)};
}

bool IsDigitCell(int handle) {
  if (handle == -1) return false;
  const int* sets[] = {DigitFonts.Num, DigitFonts.Num1, DigitFonts.Num2, DigitFonts.Num3, DigitFonts.Num4};
  for (const int* set : sets)
    if (std::find(set, set + 10, handle) != set + 10) return true;
  return std::find(DigitFonts.Num_Symbol, DigitFonts.Num_Symbol + 5, handle) != DigitFonts.Num_Symbol + 5 ||
         std::find(DigitFonts.Num_Symbol1, DigitFonts.Num_Symbol1 + 5, handle) != DigitFonts.Num_Symbol1 + 5;
}

// What the game prints: digit cells, and with `text` lines of text too,
// seen (not drawn at a zero factor).
bool Printed(const DrawRecord& r, bool text) {
  if (r.target != -2 || (r.blend != 0 && r.factor == 0)) return false;
  return (r.op == DrawOp::Image && IsDigitCell(r.handle)) || (text && r.op == DrawOp::Text && r.width > 0);
}

// The decoded pictures of the frame being checked, by their bytes (emptied
// for every frame: bytes of a closed pack may lie at the same address later).
std::map<const void*, data_files::Picture> g_decoded;

const data_files::Picture& Decoded(const DrawRecord& r) {
  std::map<const void*, data_files::Picture>& cache = g_decoded;
  auto it = cache.find(r.source);
  if (it != cache.end()) return it->second;
  data_files::Picture p;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&img, r.source, size_t(r.sourceSize))) {
    img.format = PNG_FORMAT_RGBA;
    p.rgba.resize(PNG_IMAGE_SIZE(img));
    if (png_image_finish_read(&img, nullptr, p.rgba.data(), 0, nullptr)) {
      p.w = int(img.width);
      p.h = int(img.height);
    } else {
      p.rgba.clear();
    }
  }
  return cache.emplace(r.source, std::move(p)).first->second;
}

// True when a picture drawn plainly (no additive blend, at least 80 %
// opaque) hides the screen point (x, y) behind a nearly opaque pixel.
bool Hides(const DrawRecord& r, float x, float y) {
  if (r.op != DrawOp::Image || !r.source || r.blend >= 2 || (r.blend == 1 && r.factor < 204)) return false;
  // Screen to picture: solve the quad's affine map.
  const float ax = r.x[1] - r.x[0], ay = r.y[1] - r.y[0], bx = r.x[3] - r.x[0], by = r.y[3] - r.y[0];
  const float det = ax * by - ay * bx;
  if (std::fabs(det) < 1e-6f) return false;
  const float u = ((x - r.x[0]) * by - (y - r.y[0]) * bx) / det, v = (ax * (y - r.y[0]) - ay * (x - r.x[0])) / det;
  if (u < 0 || u >= 1 || v < 0 || v >= 1) return false;
  const data_files::Picture& p = Decoded(r);
  const int px = r.srcX + int(u * float(r.srcW)), py = r.srcY + int(v * float(r.srcH));
  if (p.w == 0 || px < 0 || py < 0 || px >= p.w || py >= p.h) return false;
  return p.At(px, py)[3] >= 230;
}

std::string PictureName(int handle) {
  for (size_t i = ImageRegistry.slots.size(); i-- > 0;)
    if (ImageRegistry.slots[i] && *ImageRegistry.slots[i] == handle) return ImageRegistry.paths[i];
  return "picture " + std::to_string(handle);
}

// Records a check leaves out: pieces of a screen whose places are fixed
// over each other whatever their pictures show.
using Apart = std::function<bool(const DrawRecord&)>;

// Every caption of a picture that a printed digit lies over, one line each,
// with the bounds of the digits over it. A part of a caption that a nearly
// opaque picture drawn between them hides is no longer there.
std::vector<std::string> Clashes(const std::vector<DrawRecord>& records, bool text, const Apart& apart = nullptr) {
  g_decoded.clear();
  struct Caption {
    Box box;
    size_t drawn;  // the record's index
    std::string picture;
    int over;
    Box printed;
  };
  std::vector<Caption> captions;
  for (size_t i = 0; i < records.size(); ++i) {
    const DrawRecord& r = records[i];
    if (r.target != -2 || (apart && apart(r))) continue;
    if (Printed(r, text)) {
      const Box b = Quad(r);
      for (Caption& c : captions) {
        if (!Overlap(b, c.box)) continue;
        // Sample the shared part; one point seen is a clash.
        const Box o{std::max(b.x0, c.box.x0), std::max(b.y0, c.box.y0), std::min(b.x1, c.box.x1), std::min(b.y1, c.box.y1)};
        bool seen = false;
        for (int sy = 0; sy < 5 && !seen; ++sy)
          for (int sx = 0; sx < 5 && !seen; ++sx) {
            const float x = o.x0 + (o.x1 - o.x0) * (float(sx) + 0.5f) / 5, y = o.y0 + (o.y1 - o.y0) * (float(sy) + 0.5f) / 5;
            bool hidden = false;
            for (size_t k = c.drawn + 1; k < i && !hidden; ++k) hidden = records[k].target == -2 && Hides(records[k], x, y);
            seen = !hidden;
          }
        if (!seen) continue;
        ++c.over;
        c.printed = Box{std::min(c.printed.x0, b.x0), std::min(c.printed.y0, b.y0), std::max(c.printed.x1, b.x1),
                        std::max(c.printed.y1, b.y1)};
      }
    } else if (r.op == DrawOp::Image && r.source && (r.blend == 0 || r.factor > 0)) {
      for (const Box& b : CaptionBoxes(r.source, r.sourceSize)) {
        const Box on = OnScreen(r, b);
        if (on.x1 > on.x0)
          captions.push_back(Caption{on, i, PictureName(r.handle) + " " + Str(b), 0, Box{1e9f, 1e9f, -1e9f, -1e9f}});
      }
    }
  }
  std::vector<std::string> out;
  for (const Caption& c : captions)
    if (c.over > 0)
      out.push_back(std::to_string(c.over) + " printed boxes in " + Str(c.printed) + " over the caption " + Str(c.box) +
                    " of " + c.picture);
  return out;
}

// How much a picture drawn after something else covers the screen point
// (x, y), 0..1: its pixel's alpha there, weighed by an alpha blend's factor;
// a picture drawn without its transparency covers its whole quad. Glows
// (additive) and subtractive copies cover nothing.
float Coverage(const DrawRecord& r, float x, float y) {
  if (r.op != DrawOp::Image || r.target != -2 || r.blend >= 2) return 0;
  const float ax = r.x[1] - r.x[0], ay = r.y[1] - r.y[0], bx = r.x[3] - r.x[0], by = r.y[3] - r.y[0];
  const float det = ax * by - ay * bx;
  if (std::fabs(det) < 1e-6f) return 0;
  const float u = ((x - r.x[0]) * by - (y - r.y[0]) * bx) / det, v = (ax * (y - r.y[0]) - ay * (x - r.x[0])) / det;
  if (u < 0 || u >= 1 || v < 0 || v >= 1) return 0;
  const float factor = r.blend == 1 ? float(r.factor) / 255 : 1;
  if (!r.transparent) return factor;
  if (!r.source) return 0;
  const data_files::Picture& p = Decoded(r);
  const int px = r.srcX + int(u * float(r.srcW)), py = r.srcY + int(v * float(r.srcH));
  if (p.w == 0 || px < 0 || py < 0 || px >= p.w || py >= p.h) return 0;
  return factor * float(p.At(px, py)[3]) / 255;
}

// Pieces of one widget that its places lay over each other whatever their
// pictures show: `over` drawn on `under` counts as no cover.
using Together = std::function<bool(const DrawRecord& under, const DrawRecord& over)>;

// What a later picture of the frame covers: every caption and every printed
// box drawn from record `first` on that a picture drawn after it, before
// record `last`, covers at half strength or more (Coverage) or letters over
// with a caption of its own. (A picture drawn again at the same place is the
// same picture; additive light neither shows a caption of its own nor covers
// one.)
std::vector<std::string> Covered(const std::vector<DrawRecord>& records, size_t first, size_t last,
                                 const Apart& apart = nullptr, const Together& together = nullptr) {
  g_decoded.clear();
  last = std::min(last, records.size());
  struct Shown {
    Box box;
    size_t drawn;
    std::string what;
  };
  std::vector<Shown> shown;
  for (size_t i = first; i < last; ++i) {
    const DrawRecord& r = records[i];
    if (r.target != -2 || r.blend >= 2 || (apart && apart(r))) continue;
    if (Printed(r, true)) {
      const std::string what = r.op == DrawOp::Text ? "the text \"" + r.textUtf8 + "\"" : "a digit";
      shown.push_back(Shown{Quad(r), i, what + " " + Str(Quad(r))});
    } else if (r.op == DrawOp::Image && r.source && (r.blend == 0 || r.factor > 0)) {
      for (const Box& b : CaptionBoxes(r.source, r.sourceSize)) {
        const Box on = OnScreen(r, b);
        if (on.x1 > on.x0) shown.push_back(Shown{on, i, "the caption " + Str(on) + " of " + PictureName(r.handle)});
      }
    }
  }
  std::vector<std::string> out;
  for (const Shown& s : shown) {
    const DrawRecord& own = records[s.drawn];
    for (size_t j = s.drawn + 1; j < last; ++j) {
      const DrawRecord& r = records[j];
      if (r.target != -2 || r.op != DrawOp::Image || !r.source || r.blend >= 2 || (r.blend == 1 && r.factor == 0) ||
          (apart && apart(r)))
        continue;
      if (r.handle == own.handle && std::equal(r.x, r.x + 4, own.x) && std::equal(r.y, r.y + 4, own.y)) continue;
      if (together && together(own, r)) continue;
      std::string by;
      for (const Box& b : CaptionBoxes(r.source, r.sourceSize)) {
        const Box on = OnScreen(r, b);
        if (on.x1 > on.x0 && Overlap(on, s.box)) by = "the caption " + Str(on) + " of ";
      }
      for (int sy = 0; sy < 5 && by.empty(); ++sy)
        for (int sx = 0; sx < 5 && by.empty(); ++sx) {
          const float x = s.box.x0 + (s.box.x1 - s.box.x0) * (float(sx) + 0.5f) / 5;
          const float y = s.box.y0 + (s.box.y1 - s.box.y0) * (float(sy) + 0.5f) / 5;
          if (Coverage(r, x, y) >= 0.5f) by = "the ground of ";
        }
      if (!by.empty()) out.push_back(s.what + " lies under " + by + PictureName(r.handle));
    }
  }
  return out;
}

// Counts the captions the frame's pictures carry.
int CaptionCount(const std::vector<DrawRecord>& records) {
  int n = 0;
  for (const DrawRecord& r : records)
    if (r.op == DrawOp::Image && r.target == -2 && r.source) n += int(CaptionBoxes(r.source, r.sourceSize).size());
  return n;
}

// Counts what a frame prints.
int PrintedCount(const std::vector<DrawRecord>& records, bool text) {
  return int(std::count_if(records.begin(), records.end(), [text](const DrawRecord& r) { return Printed(r, text); }));
}

// Whether a picture drawn after record `after` shows at half strength or
// more on one of 5 x 5 points of a box. The same picture drawn again does
// not count, nor the ticker's mask (it fades the ticker's own line at the
// screen's edges).
bool CoveredAfter(const std::vector<DrawRecord>& records, size_t after, const Box& b, std::string* by) {
  for (int sy = 0; sy < 5; ++sy)
    for (int sx = 0; sx < 5; ++sx) {
      const float x = b.x0 + (b.x1 - b.x0) * (float(sx) + 0.5f) / 5, y = b.y0 + (b.y1 - b.y0) * (float(sy) + 0.5f) / 5;
      for (size_t k = after + 1; k < records.size(); ++k)
        if (records[k].handle != records[after].handle && records[k].handle != MenuBackdrop.tickerMask &&
            Coverage(records[k], x, y) >= 0.5f) {
          *by = PictureName(records[k].handle);
          return true;
        }
    }
  return false;
}

// What a frame leaves out of sight, one line each: a caption (or mark) of
// the pictures `which` names that leaves the w x h screen, that a later
// picture's caption, a printed value or a line that `lines` names lies
// over, or that a later picture covers; a line of text that `lines` names
// that a later picture covers. Glows count neither way. `seen` counts the
// captions and lines looked at.
std::vector<std::string> OutOfSight(const std::vector<DrawRecord>& records, int w, int h,
                                    const std::function<bool(const std::string&)>& which,
                                    const std::function<bool(const DrawRecord&)>& lines, int* seen) {
  g_decoded.clear();
  struct Caption {
    Box box;
    size_t drawn;
    std::string picture;
  };
  std::vector<Caption> captions;
  for (size_t i = 0; i < records.size(); ++i) {
    const DrawRecord& r = records[i];
    if (r.target != -2 || r.op != DrawOp::Image || !r.source || r.blend >= 2 || (r.blend == 1 && r.factor == 0))
      continue;
    for (const Box& b : CaptionBoxes(r.source, r.sourceSize)) {
      const Box on = OnScreen(r, b);
      if (on.x1 > on.x0) captions.push_back(Caption{on, i, PictureName(r.handle) + " " + Str(b)});
    }
  }
  std::vector<std::string> out;
  *seen = 0;
  std::string by;
  for (const Caption& c : captions) {
    if (!which(c.picture)) continue;
    ++*seen;
    if (c.box.x0 < 0 || c.box.y0 < 0 || c.box.x1 > float(w) || c.box.y1 > float(h))
      out.push_back("the caption " + Str(c.box) + " of " + c.picture + " leaves the screen");
    for (const Caption& d : captions)
      if (d.drawn > c.drawn && records[d.drawn].handle != records[c.drawn].handle && Overlap(c.box, d.box))
        out.push_back("the caption " + Str(c.box) + " of " + c.picture + " lies under " + Str(d.box) + " of " + d.picture);
    for (size_t k = c.drawn + 1; k < records.size(); ++k) {
      const DrawRecord& r = records[k];
      if (Printed(r, true) && (r.op != DrawOp::Text || lines(r)) && Overlap(c.box, Quad(r)))
        out.push_back("the caption " + Str(c.box) + " of " + c.picture + " lies under the printed " +
                      (r.op == DrawOp::Text ? "line \"" + r.textUtf8 + "\" " : std::string("digit ")) + Str(Quad(r)));
    }
    if (CoveredAfter(records, c.drawn, c.box, &by))
      out.push_back("the caption " + Str(c.box) + " of " + c.picture + " lies under " + by);
  }
  for (size_t i = 0; i < records.size(); ++i) {
    const DrawRecord& r = records[i];
    if (!Printed(r, true) || r.op != DrawOp::Text || !lines(r)) continue;
    ++*seen;
    if (CoveredAfter(records, i, Quad(r), &by))
      out.push_back("the line \"" + r.textUtf8 + "\" " + Str(Quad(r)) + " lies under " + by);
  }
  return out;
}

class ClearGround : public BuiltPacksScreen {
 protected:
  // The last presented frame's records, checked: its digits, and with
  // `text` its lines of text.
  static void ExpectClear(const char* screen, int minimumPrinted, bool text = false, const Apart& apart = nullptr) {
    const DrawFrame* f = KitDrawLogLastFrame();
    ASSERT_NE(f, nullptr) << screen;
    EXPECT_GE(PrintedCount(f->records, text), minimumPrinted) << screen << ": the values are printed";
    EXPECT_GT(CaptionCount(f->records), 0) << screen << ": the pictures tell where their captions are";
    for (const std::string& c : Clashes(f->records, text, apart)) ADD_FAILURE() << screen << ": " << c;
  }

  // The last presented frame's records from `first` on, before `last`:
  // nothing that one of them shows lies under a later one.
  static void ExpectUncovered(const std::string& screen, size_t first = 0, size_t last = SIZE_MAX,
                              const Apart& apart = nullptr, const Together& together = nullptr) {
    const DrawFrame* f = KitDrawLogLastFrame();
    ASSERT_NE(f, nullptr) << screen;
    for (const std::string& c : Covered(f->records, first, last, apart, together)) ADD_FAILURE() << screen << ": " << c;
  }

  // The last presented frame at w x h: what `which` and `lines` name is in
  // sight (OutOfSight), at least `minimum` of it.
  static void ExpectInSight(const std::string& screen, int w, int h, const std::function<bool(const std::string&)>& which,
                            const std::function<bool(const DrawRecord&)>& lines, int minimum) {
    const DrawFrame* f = KitDrawLogLastFrame();
    ASSERT_NE(f, nullptr) << screen;
    int seen = 0;
    for (const std::string& c : OutOfSight(f->records, w, h, which, lines, &seen)) ADD_FAILURE() << screen << ": " << c;
    EXPECT_GE(seen, minimum) << screen << ": the pictures and lines looked at";
  }

};

// The screen sizes the game draws at: the window's own 960 x 540 and the two
// larger ones.
struct ScreenSize {
  int w, h;
  std::string Name(const char* screen) const {
    return std::string(screen) + " at " + std::to_string(w) + " x " + std::to_string(h);
  }
};
const ScreenSize kScreens[] = {{960, 540}, {1280, 800}, {1920, 1080}};

// ---- the result pages of a time attack ---------------------------------------------

int g_frame = 0;
int g_timeAttack = 1;

void ResultFrame(bool accel) {
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  const int code = RaceSettings.raceKeys[RaceKeyAccel];
  Input.hold[code] = accel ? Input.hold[code] + 1 : 0;
  RaceTimers.framesSinceResult = g_frame;
  StepResultPagesGate();
  RunResultPages(g_timeAttack, RaceResult, g_frame, RaceSettings.arcade, RaceSettings.arcadeStage);
  if (RaceSettings.endState == RaceEndMenuReached) RaceSettings.endState = RaceEndSaved;
  PresentFrame();
  ++g_frame;
}

TEST_F(ClearGround, ResultPagesOfATimeAttack) {
  Profile.driPoints = 123456;
  GarageCar& car = Profile.garage[Profile.selectedCar];
  car.totalDistance = 123456;
  car.maintenanceDistance = 4321;
  car.maintenanceLevel = 3;
  RaceSettings = RaceSettingsRecord{};
  RaceSettings.timeAttack = 1;
  RaceSettings.course = 0;
  RaceSettings.carId = Profile.selectedCar;
  RaceSettings.driPointsAfter = Profile.driPoints;
  RaceSettings.deadZone = 0.35f;
  CopyRaceKeys(Profile.keyBindings, RaceSettings.raceKeys);
  OpponentDriver = OpponentDriverRecord{};
  PlayerCar = PlayerCarRecord{};
  PlayerCar.boostMeter = 420;
  PlayerCar.topShownSpeed = 187;
  PlayerCar.shiftScoreShown = 33;
  PlayerCar.mileage = 5234;
  RaceTimers = RaceTimersRecord{};
  RaceTimers.totalMs = 188888;
  for (int i = 0; i < 4; ++i) RaceTimers.sectionMs[i] = 47222;
  RaceHud = RaceHudStateRecord{};
  RaceHud.overallBest = TimeRecord{199999, {49999, 49999, 49999, 49999}};
  RaceResult = RaceWin;
  RacePhase = RacePhaseFinished;
  AfterRaceAction = 0;
  RaceSoundRequests = RaceSoundRequestRecord{};
  ResultInit();

  g_frame = 0;
  g_timeAttack = 1;
  for (int i = 0; i < 1200 && !(ResultPageState.pageState == ResultPageRun && ResultPageState.pageSlide == 0 &&
                                ResultPageState.headerSlide == 0);
       ++i)
    ResultFrame(false);
  ASSERT_EQ(ResultPageState.pageState, ResultPageRun);
  for (int i = 0; i < 30; ++i) ResultFrame(false);
  ExpectClear("result page 1", 30);

  ResultFrame(true);
  ResultFrame(false);
  ASSERT_EQ(ResultPageState.pageState, ResultPagePoints);
  for (int i = 0; i < 400 && ResultPageState.totalPoints > 0; ++i) ResultFrame(false);
  for (int i = 0; i < 40; ++i) ResultFrame(false);
  ExpectClear("points page", 10);

  for (int i = 0; i < 10 && ResultPageState.pageState == ResultPagePoints; ++i) {
    ResultFrame(true);
    ResultFrame(false);
  }
  ASSERT_EQ(ResultPageState.pageState, ResultPageRecord);
  for (int i = 0; i < 60; ++i) ResultFrame(false);
  ExpectClear("mileage page", 10);
  ResultEnd();
}

// ---- the result pages against a rival, at every screen size -----------------------

// A race against the character `rival` that ended in `result`, an arcade
// race being stage `stage` of route `route` with the stages before it
// booked: the pages' state at the round start (ResultInit) on a screen of
// `size`.
void StartRaceAgainstARival(const ScreenSize& size, int result, int arcade, int stage, int level, int rival = 5,
                            int route = 0) {
  Profile.screenWidth = size.w;
  Profile.screenHeight = size.h;
  RaceSettings = RaceSettingsRecord{};
  RaceSettings.arcade = arcade;
  RaceSettings.arcadeStage = stage;
  RaceSettings.course = 3;
  RaceSettings.carId = Profile.selectedCar;
  RaceSettings.driPointsAfter = Profile.driPoints;
  RaceSettings.deadZone = 0.35f;
  CopyRaceKeys(Profile.keyBindings, RaceSettings.raceKeys);
  OpponentDriver = OpponentDriverRecord{};
  OpponentDriver.characterId = rival;
  OpponentDriver.genericDriver = 0;
  OpponentDriver.level = level;
  PlayerCar = PlayerCarRecord{};
  PlayerCar.boostMeter = 420;
  PlayerCar.topShownSpeed = 187;
  PlayerCar.shiftScoreShown = 33;
  RaceTimers = RaceTimersRecord{};
  RaceTimers.totalMs = 154321;
  RaceHud = RaceHudStateRecord{};
  ResultArcade = ResultArcadeFigures{};
  ResultArcade.route = route;
  ResultArcade.stage = stage;
  ResultArcade.stagesBooked = stage;
  for (int i = 0; i < stage && i < 4; ++i) {
    ResultArcade.stageTimes[i] = 123456 + 11111 * i;
    ResultArcade.stageTimeSum += ResultArcade.stageTimes[i];
  }
  RaceResult = result;
  RacePhase = RacePhaseFinished;
  AfterRaceAction = 0;
  RaceSoundRequests = RaceSoundRequestRecord{};
  ResultInit();
  g_frame = 0;
  g_timeAttack = 0;
}

// The layers of the result banner (YOU WIN, YOU LOSE) lie over each other
// by their places.
bool OneBanner(const DrawRecord& under, const DrawRecord& over) {
  const auto layer = [](const DrawRecord& r, const int* slots) {
    return r.handle != -1 && std::find(slots, slots + 3, r.handle) != slots + 3;
  };
  return (layer(under, CountLogos.win) && layer(over, CountLogos.win)) ||
         (layer(under, CountLogos.lose) && layer(over, CountLogos.lose));
}

// The pages until page 1 has slid in, and 30 frames more.
void RunToPageOne() {
  for (int i = 0; i < 1200 && !(ResultPageState.pageState == ResultPageRun && ResultPageState.pageSlide == 0 &&
                                ResultPageState.headerSlide == 0);
       ++i)
    ResultFrame(false);
  for (int i = 0; i < 30; ++i) ResultFrame(false);
}

// Accel on page 1, then the points page until the award is counted over, and
// 40 frames more.
void RunToCountedPoints() {
  ResultFrame(true);
  ResultFrame(false);
  for (int i = 0; i < 400 && ResultPageState.totalPoints > 0; ++i) ResultFrame(false);
  for (int i = 0; i < 40; ++i) ResultFrame(false);
}

// A challenge race against a rival, lost and won, at every screen size:
// page 1 with the race time under its label (after a loss beside the
// partner's remark about the rival in its box, under YOU LOSE); the points
// page with the BONUS POINT panel's two figures above the SPECIAL POINT
// panel and its rows. Nothing a page shows lies under a later picture of it.
TEST_F(ClearGround, ResultPagesOfAChallenge) {
  CountLogoLoad();
  for (const int result : {RaceLose, RaceWin})
    for (const ScreenSize& size : kScreens) {
      const std::string race = result == RaceLose ? "challenge lost, " : "challenge won, ";
      StartRaceAgainstARival(size, result, 0, 0, 4);
      RunToPageOne();
      ASSERT_EQ(ResultPageState.pageState, ResultPageRun);
      if (result == RaceLose) {
        ASSERT_EQ(VsComment.read, 1);
      }
      ExpectClear(size.Name((race + "page 1").c_str()).c_str(), 9);
      ExpectUncovered(size.Name((race + "page 1").c_str()), 0, SIZE_MAX, nullptr, OneBanner);
      RunToCountedPoints();
      ASSERT_EQ(ResultPageState.pageState, ResultPagePoints);
      ExpectClear(size.Name((race + "points page").c_str()).c_str(), 10);
      ExpectUncovered(size.Name((race + "points page").c_str()));
      ResultEnd();
    }
  CountLogoRelease();
}

// An arcade run's stage against a rival of the lowest level (the points
// page caps the total and shows PENALTY beside it), at every screen size:
// a stage before the last lost (YOU LOSE above ARCADE TIME, the two booked
// stage times under it and dashes for the rest, the run's time under TOTAL
// TIME, the partner's remark about the rival in its box), the last stage won
// (the four stage times, the rival's closing line) and the last stage of the
// route whose rival's comment box wears an overlay lost. On the points page
// the RIVAL POINT panel's two figures above the SPECIAL POINT panel and its
// rows, TOTAL POINT's figure beside the PENALTY plate. Nothing a page shows
// lies under a later picture of it.
TEST_F(ClearGround, ResultPagesOfAnArcadeStage) {
  CountLogoLoad();
  struct Stage {
    const char* name;
    int result, stage, rival, route;
  };
  const Stage stages[] = {{"arcade stage 3 lost, ", RaceLose, 2, 5, 0},
                          {"arcade last stage won, ", RaceWin, 3, 5, 0},
                          {"arcade route 19's last stage lost to rival 22, ", RaceLose, 3, 22, 18}};
  for (const Stage& row : stages)
    for (const ScreenSize& size : kScreens) {
      const std::string race = row.name;
      StartRaceAgainstARival(size, row.result, 1, row.stage, 0, row.rival, row.route);
      RunToPageOne();
      ASSERT_EQ(ResultPageState.pageState, ResultPageRun);
      ASSERT_EQ(VsComment.read, 1);
      // The run's time and four stage rows (9 cells each) and the comment.
      ExpectClear(size.Name((race + "page 1").c_str()).c_str(), 5 * 9 + 1, true);
      ExpectUncovered(size.Name((race + "page 1").c_str()), 0, SIZE_MAX, nullptr, OneBanner);
      RunToCountedPoints();
      ASSERT_EQ(ResultPageState.pageState, ResultPagePoints);
      ASSERT_EQ(ResultPageState.penaltyShown, 1);
      ExpectClear(size.Name((race + "points page").c_str()).c_str(), 10);
      ExpectUncovered(size.Name((race + "points page").c_str()));
      ResultEnd();
    }
  CountLogoRelease();
}

// ---- the race's panels --------------------------------------------------------------

TEST_F(ClearGround, TargetTimeAndTimePanels) {
  RaceSettings = RaceSettingsRecord{};
  RaceSettings.timeAttack = 1;
  RaceSettings.carId = Profile.selectedCar;
  RaceHudLoad(0, 1);
  RaceHudInit();
  RaceHud.hudSlide = 0;
  for (int i = 0; i < 120; ++i) {
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    TargetTimeRank(0, 0, kW / 2, kH / 2);
    PresentFrame();
  }
  ExpectClear("target-time panel", 8 + 2, true);

  RaceHud.hudSlide = 0;
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  DrawTotalTimePanel(3, 0, 123.0f, 187654, 0);
  RaceTimePanel(1, 2, 60000, 120000, 180000, 0, 0, 0, 3, 1, 0, 0, 0.0);
  PresentFrame();
  ExpectClear("time panel, time attack", 16, true);
}

TEST_F(ClearGround, VsAndTimePanelsAgainstARival) {
  RaceSettings = RaceSettingsRecord{};
  RaceSettings.carId = Profile.selectedCar;
  OpponentDriver = OpponentDriverRecord{};
  OpponentDriver.characterId = 5;
  OpponentDriver.genericDriver = 0;
  std::strcpy(Profile.playerName, "PLAYER");
  RaceHudLoad(0, 0);
  RaceHudInit();
  RaceHud.hudSlide = 0;
  for (int i = 0; i < 300; ++i) {
    SetDrawTarget(DrawTargetBackBuffer);
    ClearDrawTarget();
    DrawVsPanel(0, 0, 0, kW / 2, kH / 2);
    PresentFrame();
  }
  ExpectClear("VS panel", 3, true);

  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  DrawTotalTimePanel(3, 0, 123.0f, 187654, 0);
  RaceTimePanel(0, 2, 0, 0, 0, 0, 0, 0, 3, 1, 300, 600, 123.4);
  PresentFrame();
  ExpectClear("time panel, against a rival", 9 + 2, true);
}

// ---- what the menu screens must leave in sight, at three screen sizes --------------

constexpr int kSizes[3][2] = {{960, 540}, {1280, 800}, {1920, 1080}};
constexpr int kBossStageRank = ChallengeTopRank - 1;  // the boss stage's first rank

bool Every(const std::string&) { return true; }
bool EveryLine(const DrawRecord&) { return true; }

std::string At(const char* screen, int w, int h) { return std::string(screen) + " at " + Str(Box{0, 0, float(w), float(h)}); }

int g_confirmOnly = 0;

void SettingScreenFrame() {
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  SettingFrame(g_confirmOnly);
  PresentFrame();
}

// The handling setting: each value's picture under the caption, between the
// arrows, above the gauge's box; the confirm form's question beside its
// Accel icon.
TEST_F(ClearGround, TheHandlingSettingsPicturesStayInSight) {
  ButtonGuideLoad();
  for (const auto& size : kSizes) {
    const int w = size[0], h = size[1];
    Profile.screenWidth = w;
    Profile.screenHeight = h;
    g_confirmOnly = 0;
    SettingInit(w, h);
    for (int value = 0; value <= SettingMaxValue; ++value) {
      SettingState.value = value;
      for (int i = 0; i < 30; ++i) SettingScreenFrame();
      ExpectInSight(At("the setting", w, h) + ", value " + std::to_string(value), w, h, Every, EveryLine, 10);
    }
    SettingEnd();
    g_confirmOnly = 1;
    SettingInit(w, h);
    for (int i = 0; i < 30; ++i) SettingScreenFrame();
    ExpectInSight(At("the confirm form", w, h), w, h, Every, EveryLine, 5);
    SettingEnd();
  }
}

// The special-tune and maintenance screens print two lines of text under
// their graph, on its plain ground below the plot.
TEST_F(ClearGround, TheTuningTextsStayOffTheGraphs) {
  Profile.selectedCar = 33;
  Profile.driPoints = 500000;
  Profile.couponCount = 2;
  GarageCar& car = Profile.garage[33];
  car.owned = 1;
  car.powerLevel = car.steerLevel = car.bodyLevel = 5;
  car.maintenanceDistance = 0;
  auto graph = [](const std::string& picture) { return picture.find("TuneGraph_") != std::string::npos; };
  for (const auto& size : kSizes) {
    const int w = size[0], h = size[1];
    Profile.screenWidth = w;
    Profile.screenHeight = h;
    LoadMenuBackdrop(0);
    LoadModeArt();
    ButtonGuideLoad();
    GarageInit();
    Garage.topChoice = 0;
    Garage.state = 2;
    for (int i = 0; i < 30; ++i) GarageFrame();
    ASSERT_EQ(Garage.state, 3);
    GarageMode.modeChoice = GarageModeTuning;
    GarageMode.modeStep = 1;
    for (int i = 0; i < 80; ++i) GarageFrame();
    ASSERT_EQ(TuningShopState.specialFlag, 1);
    for (int kind = 1; kind <= 3; ++kind) {
      TuningShopState.cursor = kind;
      for (int i = 0; i < 5; ++i) GarageFrame();
      ExpectInSight(At("special tune", w, h) + ", kind " + std::to_string(kind), w, h, graph, EveryLine, 2 + 2);
    }
    TuningShopState.purchaseState = -1;
    GarageFrame();
    GarageMode.modeChoice = GarageModeMaintenance;
    GarageMode.modeStep = 1;
    for (int i = 0; i < 80; ++i) GarageFrame();
    ASSERT_EQ(TuningShopState.maintenanceDue, 1);
    for (int item = 0; item <= 1; ++item) {
      TuningShopState.cursor = item;
      CouponState.inUse = item;  // item 1 is veiled without a coupon
      for (int i = 0; i < 5; ++i) GarageFrame();
      ExpectInSight(At("maintenance", w, h) + ", item " + std::to_string(item), w, h, graph, EveryLine, 2 + 2);
    }
    TuningShopState.purchaseState = -1;
    GarageFrame();
    GarageEnd();
    ReleaseMenuLook();
    ButtonGuideRelease();
  }
}

void DemoOverlayFrame() {
  SetDrawTarget(DrawTargetBackBuffer);
  ClearDrawTarget();
  VersionPanel();
  PresentFrame();
}

// The demo race's overlay in the lower left corner: the logo, the version
// line and the blinking prompt, one above the other on the screen.
TEST_F(ClearGround, TheDemoOverlayStaysOnTheScreenUnderItsVersionLine) {
  for (const auto& size : kSizes) {
    const int w = size[0], h = size[1];
    Profile.screenWidth = w;
    Profile.screenHeight = h;
    RaceSettings = RaceSettingsRecord{};
    RaceSettings.timeAttack = 1;
    RaceSettings.carId = Profile.selectedCar;
    RaceHudLoad(0, 1);
    RaceHudInit();
    for (int i = 0; i < 40; ++i) DemoOverlayFrame();
    ExpectInSight(At("the demo overlay", w, h), w, h, Every, EveryLine, 4 + 1);
    RaceHudRelease();
  }
}

// The header bands hang below the ticker strip: its line of text (y 14)
// runs over the whole width with nothing drawn over it.
TEST_F(ClearGround, TheHeaderBandsLeaveTheTickerInSight) {
  auto ticker = [](const DrawRecord& r) { return r.y[0] == 14.f; };
  auto none = [](const std::string&) { return false; };
  for (const auto& size : kSizes) {
    const int w = size[0], h = size[1];
    Profile.screenWidth = w;
    Profile.screenHeight = h;
    LoadMenuBackdrop(0);
    LoadModeArt();
    ButtonGuideLoad();
    LoadModeLogo("GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT.png",
                 "GameData\\Graph\\Race\\ModeLogo\\SelectName\\MODESELECT_Effect.png", 0);
    MainMenuInit();
    // A wide screen starts its first tip some frames late (the ticker
    // starts at x -2000, its end at -w - 320).
    for (int i = 0; i < 400 && !(i >= 60 && MenuBackdrop.tickerState == 1 && MenuBackdrop.tickerText[0]); ++i)
      MainMenuFrame();
    ASSERT_EQ(MenuBackdrop.tickerState, 1);
    ASSERT_NE(MenuBackdrop.tickerText[0], 0);
    MenuBackdrop.tickerX = 1;  // the line from the left edge on
    MainMenuFrame();
    ExpectInSight(At("the main menu's ticker", w, h), w, h, none, ticker, 1);
    MainMenuEnd();
    ReleaseMenuLook();
    ButtonGuideRelease();
  }
}

// The boss beside the challenge gauge: the face above the name (whose
// captions may not lie over it) and the gauge, the label clear of the gauge;
// below the boss stage and in it.
TEST_F(ClearGround, TheBossFaceStaysAboveItsNameAndTheChallengeGauge) {
  auto boss = [](const std::string& picture) {
    return picture.rfind("GameData\\Graph\\Chara\\", 0) == 0 || picture.find("CharaThum\\Boss") != std::string::npos;
  };
  auto none = [](const DrawRecord&) { return false; };
  MainMenu.mode = ModeChallenge;
  for (const auto& size : kSizes) {
    const int w = size[0], h = size[1];
    Profile.screenWidth = w;
    Profile.screenHeight = h;
    LoadMenuBackdrop(0);
    LoadModeArt();
    ButtonGuideLoad();
    for (int rank : {0, 12, kBossStageRank}) {
      CarChallengeRecord& record = Profile.challengeRecords[Profile.selectedCar];
      record = CarChallengeRecord{};
      record.driverRank = rank;
      record.gauge = 100;
      ChallengeInit();
      for (int i = 0; i < 120; ++i) ChallengeFrame();
      ASSERT_GE(BossPortrait.state, 2);
      ExpectInSight(At("the challenge boss", w, h) + ", rank " + std::to_string(rank), w, h, boss, none,
                    rank < kBossStageRank ? 1 + 1 : 1 + 2);
      ChallengeEnd();
    }
    ReleaseMenuLook();
    ButtonGuideRelease();
  }
}

// ---- the main menu's login bonus and the garage -----------------------------------

TEST_F(ClearGround, LoginBonus) {
  Profile.loginBonusCount = 364;  // the next is the 365th: 100,000, the widest amount
  Profile.loginBonusDate = DateRecord{};
  Profile.loginBonusDate.year = 2000;
  Profile.loginBonusDate.month = 1;
  Profile.loginBonusDate.day = 1;
  LoadMenuBackdrop(0);
  LoadModeArt();
  ButtonGuideLoad();
  MainMenuInit();
  ASSERT_EQ(MainMenu.loginState, 1);
  for (int i = 0; i < 60; ++i) MainMenuFrame();
  ASSERT_GE(MainMenu.loginState, 3);
  ExpectClear("login bonus", 4);
  // The amount (the digits drawn after its panel) stays inside the panel.
  const DrawFrame* f = KitDrawLogLastFrame();
  Box panel{0, 0, 0, 0};
  int amountDigits = 0;
  for (const DrawRecord& r : f->records) {
    if (r.handle == MainMenu.amountLabel && r.handle != -1) panel = Quad(r);
    if (panel.x1 > panel.x0 && Printed(r, false)) {
      const Box b = Quad(r);
      ++amountDigits;
      EXPECT_GE(b.x0, panel.x0) << Str(b) << " leaves " << Str(panel);
      EXPECT_LE(b.x1, panel.x1) << Str(b) << " leaves " << Str(panel);
    }
  }
  EXPECT_EQ(amountDigits, 7) << "100,000";
  MainMenuEnd();
}

TEST_F(ClearGround, GarageCounterAndPricePanel) {
  Profile.selectedCar = 33;
  Profile.driPoints = 500000;
  GarageCar& car = Profile.garage[33];
  car.owned = 1;
  car.powerLevel = 2;
  car.maintenanceDistance = 100;
  LoadMenuBackdrop(0);
  LoadModeArt();
  ButtonGuideLoad();
  GarageInit();
  Garage.topChoice = 0;
  Garage.state = 2;
  for (int i = 0; i < 30; ++i) GarageFrame();
  ASSERT_EQ(Garage.state, 3);
  GarageMode.modeChoice = GarageModeTuning;
  GarageMode.modeStep = 1;
  for (int i = 0; i < 80; ++i) GarageFrame();
  ASSERT_EQ(TuningShopState.flowState, 1);
  ExpectClear("tuning shop: DriPoints and the price", 8);
}

// ---- the menus' panels at every screen size -----------------------------------------

const ScreenSize kLargerScreens[] = {{1280, 800}, {1920, 1080}};

// The index after the last record that draws one of `handles` (0 for none).
size_t After(const std::vector<DrawRecord>& records, std::initializer_list<int> handles) {
  size_t at = 0;
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].handle != -1 && std::find(handles.begin(), handles.end(), records[i].handle) != handles.end())
      at = i + 1;
  return at;
}

// The index of the first record that draws `handle` (the end for none).
size_t FirstOf(const std::vector<DrawRecord>& records, int handle) {
  for (size_t i = 0; i < records.size(); ++i)
    if (handle != -1 && records[i].handle == handle) return i;
  return records.size();
}

// The course's play-record gauge in the upper left corner: its count stands
// where its course logo is, whatever the pictures.
bool CourseRecordGauge(const DrawRecord& r) {
  const MenuKiokuGaugeState& g = MenuKiokuGauge;
  if (r.handle == -1) return false;
  const auto in = [&r](const int* first, const int* end) { return std::find(first, end, r.handle) != end; };
  return r.handle == g.courseBarBase || r.handle == g.courseBar || in(g.courseLogos, g.courseLogos + 14) ||
         in(g.courseLights, g.courseLights + 14) || in(DigitFonts.Num3, DigitFonts.Num3 + 10);
}

// A piece of either play-record gauge in the upper left corner, the mode's
// or the course's.
bool RecordGaugePiece(const DrawRecord& r) {
  const MenuKiokuGaugeState& g = MenuKiokuGauge;
  if (r.handle == -1) return false;
  const auto in = [&r](const int* first, const int* end) { return std::find(first, end, r.handle) != end; };
  return CourseRecordGauge(r) || r.handle == g.modeBarBase || in(g.modeLogos, g.modeLogos + 4) ||
         in(g.modeBars, g.modeBars + 4) || in(g.modeLights, g.modeLights + 4);
}

// A gauge's pieces lie over each other by their places (its count on its
// logo).
bool OneGauge(const DrawRecord& under, const DrawRecord& over) {
  return RecordGaugePiece(under) && RecordGaugePiece(over);
}

// The button guide at the foot of the screen: the bar list runs down to the
// right behind it.
bool ButtonGuidePicture(const DrawRecord& r) {
  return r.op == DrawOp::Image && PictureName(r.handle).find("\\Operation\\") != std::string::npos;
}

// The course step of a challenge: the written course name over its line
// beside the badge, the length plate and the selected bar; both directions'
// win counts beside their plates (a one-digit and a four-digit count).
TEST_F(ClearGround, CourseSelectOfAChallenge) {
  const int car = Profile.selectedCar;
  Profile.challengeRecords[car].courseWins[0] = 7;
  Profile.challengeRecords[car].courseWins[1] = 1234;
  for (const ScreenSize& size : kScreens) {
    Profile.screenWidth = size.w;
    Profile.screenHeight = size.h;
    MainMenu.mode = 1;
    CourseSelectInit();
    for (int i = 0; i < 60; ++i) {
      SetDrawTarget(DrawTargetBackBuffer);
      ClearDrawTarget();
      CourseSelectFrame();
      PresentFrame();
    }
    ASSERT_EQ(CourseSelect.step, 0);
    ASSERT_EQ(CourseSelectFades.spellAlpha, 255);
    ExpectClear(size.Name("course select").c_str(), 1 + 5, true, CourseRecordGauge);
    ExpectUncovered(size.Name("course select"), 0, SIZE_MAX, CourseRecordGauge);
    CourseSelectEnd();
  }
}

// One frame of the course select as its mode runs it: inside the
// challenge's frame (which draws the CHALLENGE gauge after it), or in time
// attack on its own (its backdrop and the TIME ATTACK gauge its own).
void CourseSelectModeFrame(int pad) {
  KitHeadlessScriptPad(KitHeadlessFrameIndex(), pad, 0, 0);
  if (MainMenu.mode == ModeChallenge) {
    ChallengeFrame();
  } else {
    CourseSelectFrame();
  }
}

// The course select after the first Accel, at every screen size, in a
// challenge and in time attack: the course's banner (the course logo on its
// backing across the screen's middle, the route logo joining it) comes in,
// and the play-record gauges in the upper left corner (the mode's and the
// course's, with their counts) stay in sight beside it, as do the difficulty
// badge under them and everything else the screen draws over the backdrop
// (the bar list aside where it runs down behind the button guide).
TEST_F(ClearGround, CourseSelectAfterTheFirstAccel) {
  const int accel = 1 << ActiveKeyBindings[ActionAccel];
  for (int m : {1, 2}) Profile.kiokuModeCount[m] = 1234;
  Profile.kiokuCourseCount[0] = 56;
  for (const int mode : {ModeChallenge, ModeTimeAttack})
    for (const ScreenSize& size : kScreens) {
      const std::string screen = size.Name(mode == ModeChallenge ? "challenge course select, step 1"
                                                                 : "time-attack course select, step 1");
      Profile.screenWidth = size.w;
      Profile.screenHeight = size.h;
      LoadMenuBackdrop(0);
      LoadModeArt();
      ButtonGuideLoad();
      MenuKiokuLoad();
      MenuKiokuFill();
      MainMenu.mode = mode;
      if (mode == ModeChallenge) {
        ChallengeInit();
        Challenge.choice = 0;
        Challenge.phase = 1;
      } else {
        CourseSelectInit();
      }
      for (int i = 0; i < 60; ++i) CourseSelectModeFrame(0);
      ASSERT_EQ(CourseSelect.step, 0) << screen;
      CourseSelectModeFrame(accel);
      ASSERT_EQ(CourseSelect.step, 1) << screen;
      for (int i = 0; i < 60; ++i) CourseSelectModeFrame(0);
      const DrawFrame* f = KitDrawLogLastFrame();
      ASSERT_NE(f, nullptr);
      // The screen's own drawing: after the backdrop's mode pictures.
      const int art = mode == ModeChallenge ? 1 : 2;
      const size_t first = After(f->records, {MenuBackdrop.illusts[art], MenuBackdrop.introIllusts[art]});
      ASSERT_GT(first, 0u) << screen;
      ExpectUncovered(screen, first, SIZE_MAX, ButtonGuidePicture, OneGauge);
      CourseSelectEnd();
      if (mode == ModeChallenge) ChallengeEnd();
      MenuKiokuRelease();
      ReleaseMenuLook();
      ButtonGuideRelease();
    }
}

// Where a drawn picture shows at half strength or more: the bounds of its
// pixels of alpha 128 and above in the drawn part, on the screen.
Box InkOnScreen(const DrawRecord& r) {
  const data_files::Picture& p = Decoded(r);
  Box ink{1e9f, 1e9f, -1e9f, -1e9f};
  for (int y = std::max(r.srcY, 0); y < std::min(r.srcY + r.srcH, p.h); ++y)
    for (int x = std::max(r.srcX, 0); x < std::min(r.srcX + r.srcW, p.w); ++x)
      if (p.At(x, y)[3] >= 128)
        ink = Box{std::min(ink.x0, float(x)), std::min(ink.y0, float(y)), std::max(ink.x1, float(x + 1)),
                  std::max(ink.y1, float(y + 1))};
  return ink.x1 > ink.x0 ? OnScreen(r, ink) : Box{0, 0, 0, 0};
}

// The route select: the four rivals' faces with their names and courses, the
// route's badge and number, the difficulty plate, the bars; for every
// difficulty. Each stage's course strip (its backing) stands inside its card,
// clear of the next card and strip.
TEST_F(ClearGround, ArcadeRouteSelect) {
  LoadMenuBackdrop(0);
  LoadModeArt();
  ButtonGuideLoad();
  for (const ScreenSize& size : kScreens)
    for (int difficulty = 0; difficulty < ArcadeDifficultyCount; ++difficulty) {
      const std::string screen = size.Name("route select") + ", difficulty " + std::to_string(difficulty);
      Profile.screenWidth = size.w;
      Profile.screenHeight = size.h;
      ArcadeRun = ArcadeRunState{};
      ArcadeInit();
      ArcadeMenu.difficulty = difficulty;
      for (int i = 0; i < 60; ++i) ArcadeFrame();
      ASSERT_EQ(RoutePanel.spacing, 150);
      ASSERT_EQ(RoutePanel.logoState, 2);
      const DrawFrame* f = KitDrawLogLastFrame();
      ASSERT_NE(f, nullptr);
      // The screen's own drawing: after the backdrop's mode pictures, before the header.
      const MenuBackdropState& b = MenuBackdrop;
      const size_t first = After(f->records, {b.illusts[0], b.introIllusts[0]});
      const size_t last = FirstOf(f->records, b.headerBar);
      ASSERT_LT(first, last);
      ExpectUncovered(screen, first, last, ButtonGuidePicture);
      g_decoded.clear();
      std::vector<Box> cards, strips;
      for (const DrawRecord& r : f->records) {
        const int* t = RoutePanel.thumbnails;
        if (r.op == DrawOp::Image && r.handle != -1 && std::find(t, t + ArcadeStageCount, r.handle) != t + ArcadeStageCount)
          cards.push_back(InkOnScreen(r));
        if (r.op == DrawOp::Image && r.handle != -1 && r.handle == CourseLogoImages.back) strips.push_back(InkOnScreen(r));
      }
      ASSERT_EQ(cards.size(), size_t(ArcadeStageCount)) << screen;
      ASSERT_EQ(strips.size(), size_t(ArcadeStageCount)) << screen;
      for (int i = 0; i < ArcadeStageCount; ++i) {
        EXPECT_GE(strips[i].x0, cards[i].x0) << screen << ": strip " << i << " " << Str(strips[i]) << ", card " << Str(cards[i]);
        EXPECT_LE(strips[i].x1, cards[i].x1) << screen << ": strip " << i << " " << Str(strips[i]) << ", card " << Str(cards[i]);
        if (i == 0) continue;
        EXPECT_FALSE(Overlap(strips[i - 1], strips[i])) << screen << ": strips " << i - 1 << " and " << i;
      }
      ArcadeEnd();
    }
}

// The VS start while the course band shows large, and once the emblem has
// landed under the small band and the cards have slid in.
TEST_F(ClearGround, VsStart) {
  RaceSettings = RaceSettingsRecord{};
  RaceSettings.carId = Profile.selectedCar;
  OpponentDriver = OpponentDriverRecord{};
  OpponentDriver.characterId = 5;
  OpponentDriver.genericDriver = 0;
  std::strcpy(RivalRecord.name, "タクヤ");
  std::strcpy(Profile.playerName, "PLAYER");
  RaceHudLoad(0, 0);
  for (const ScreenSize& size : kLargerScreens) {
    RaceHudInit();
    RaceHud.hudSlide = 0;
    for (int i = 0; i < 330; ++i) {
      SetDrawTarget(DrawTargetBackBuffer);
      ClearDrawTarget();
      DrawVsPanel(0, 0, 0, size.w / 2, size.h / 2);
      PresentFrame();
      if (i == 90) {
        ASSERT_EQ(VsPanelState.phase, 1);
        ExpectUncovered(size.Name("VS start, the course band"));
      }
    }
    ASSERT_EQ(VsPanelState.phase, 3);
    ASSERT_EQ(VsPanelState.cardOffset, 0);
    ExpectClear(size.Name("VS start, the cards").c_str(), 3, true);
    ExpectUncovered(size.Name("VS start, the cards"));
  }
}

}  // namespace
