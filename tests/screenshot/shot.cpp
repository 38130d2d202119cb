/*
 * Holds pixels read back from the renderer and the measures the screenshot tests make on them.
 * Every measure reads pixels through At, which clamps coordinates, so a rectangle reaching past an
 * edge counts the edge pixels again. Mean feeds MeanAround and Brightness, and Count feeds Bright.
 * GrabScreenshot reads the back buffer and then writes a PNG copy. ProjectWithCamera works from
 * whatever camera the last draw left.
 */
#include "tests/screenshot/shot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/camera_light.h"
#include "platform/renderer.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_support.h"

double Hue(const Rgb& c) {
  const double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  if (hi - lo < 1e-9) return 0;
  // Hue sector by the brightest channel: for r=255, g=0, b=128, red is highest, giving (0-128)/255
  // = -0.502, then -30.1 degrees, wrapped to 329.9.
  double h = hi == c.r ? (c.g - c.b) / (hi - lo) : hi == c.g ? 2 + (c.b - c.r) / (hi - lo) : 4 + (c.r - c.g) / (hi - lo);
  h *= 60;
  return h < 0 ? h + 360 : h;
}

double HueDistance(const Rgb& a, const Rgb& b) {
  const double d = std::fabs(Hue(a) - Hue(b));
  // Takes the shorter way round the circle: hues 350 and 10 differ by 340, so 20 is returned.
  return std::min(d, 360 - d);
}

const unsigned char* Shot::At(int x, int y) const {
  x = std::clamp(x, 0, w - 1);
  y = std::clamp(y, 0, h - 1);
  // The index is computed in size_t so that y * w * 4 cannot overflow int on large pictures.
  return &px[(static_cast<size_t>(y) * w + x) * 4];
}

Rgb Shot::ColourAt(int x, int y) const {
  const unsigned char* p = At(x, y);
  return Rgb{double(p[0]), double(p[1]), double(p[2])};
}

Rgb Shot::Mean(int x0, int y0, int x1, int y1) const {
  Rgb s;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned char* p = At(x, y);
      s.r += p[0], s.g += p[1], s.b += p[2], ++n;
    }
  // An empty rectangle (x1 <= x0 or y1 <= y0) returns black instead of dividing by zero.
  return n ? Rgb{s.r / n, s.g / n, s.b / n} : s;
}

Rgb Shot::MeanAround(int x, int y, int r) const { return Mean(x - r, y - r, x + r + 1, y + r + 1); }

double Shot::Brightness(int x0, int y0, int x1, int y1) const { return Mean(x0, y0, x1, y1).Sum() / 3; }

int Shot::Count(int x0, int y0, int x1, int y1, const std::function<bool(const unsigned char*)>& test) const {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += test(At(x, y)) ? 1 : 0;
  return n;
}

int Shot::Bright(int x0, int y0, int x1, int y1, int level) const {
  return Count(x0, y0, x1, y1,
               [level](const unsigned char* p) { return p[0] > level && p[1] > level && p[2] > level; });
}

Shot ReadBackBuffer(int w, int h) {
  Shot s;
  s.w = w, s.h = h;
  s.px.assign(static_cast<size_t>(w) * h * 4, 0);
  int bw = 0, bh = 0;
  // A failed read or a size mismatch is recorded as a test failure, but the zero-filled shot is
  // still returned.
  EXPECT_TRUE(KitRendererReadBackBuffer(&bw, &bh, s.px.data(), static_cast<int>(s.px.size())));
  EXPECT_EQ(bw, w);
  EXPECT_EQ(bh, h);
  return s;
}

void KeepScreenshot(const Shot& shot, const std::string& name) {
  const char* bin = std::getenv("MVKR_BINARY_DIR");
  if (!bin) return;
  const std::filesystem::path folder = std::filesystem::path(bin) / "screenshots";
  std::filesystem::create_directories(folder);
  WriteWholeFile((folder / (name + ".png")).string(), EncodePng(shot.w, shot.h, shot.px));
}

Shot GrabScreenshot(int w, int h, const std::string& name) {
  Shot s = ReadBackBuffer(w, h);
  KeepScreenshot(s, name);
  return s;
}

ScreenPoint ProjectWithCamera(Vec3f p, int w, int h) {
  const Vec3f eye = GetCameraEye();
  const Vec3f forward = NormalizeVector(SubtractVectors(GetCameraLookAt(), eye));
  const Vec3f right = NormalizeVector(CrossVectors(GetCameraUp(), forward));
  const Vec3f up = CrossVectors(forward, right);
  const Vec3f d = SubtractVectors(p, eye);
  const double t = std::tan(GetCameraFieldOfView() / 2);
  const double z = DotVectors(d, forward);
  // Rejects points behind or within 1 of the eye, where the divisions below would blow up or flip
  // sign.
  if (z <= 1) return ScreenPoint{0, 0, false};
  const double x = DotVectors(d, right) / (z * t * w / h);
  const double y = DotVectors(d, up) / (z * t);
  // Maps -1..1 to 0..w and flips y, because screen rows grow downward: y = 1 lands on row 0.
  return ScreenPoint{(x + 1) / 2 * w, (1 - y) / 2 * h, true};
}
