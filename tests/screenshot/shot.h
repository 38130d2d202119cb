// A picture read back from the renderer's back buffer, the pixel measures the
// screenshot tests check, and the copy kept in the build folder for a person
// to look at.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math3d.h"

// A mean colour (0..255 per channel).
struct Rgb {
  double r = 0, g = 0, b = 0;
  double Sum() const { return r + g + b; }
};

// Hue of a colour in degrees (0..360; 0 for a grey), and the angle between
// the hues of two colours (0..180).
double Hue(const Rgb& c);
double HueDistance(const Rgb& a, const Rgb& b);

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // RGBA, top row first

  // The pixel at (x, y), clamped to the picture.
  const unsigned char* At(int x, int y) const;
  Rgb ColourAt(int x, int y) const;
  // Mean colour of the rectangle [x0, x1) x [y0, y1).
  Rgb Mean(int x0, int y0, int x1, int y1) const;
  // Mean colour of the square of side 2 r + 1 around (x, y).
  Rgb MeanAround(int x, int y, int r = 3) const;
  // Mean brightness (0..255) of a rectangle: the mean of (r + g + b) / 3.
  double Brightness(int x0, int y0, int x1, int y1) const;
  // Pixels of a rectangle for which `test` holds.
  int Count(int x0, int y0, int x1, int y1, const std::function<bool(const unsigned char*)>& test) const;
  // Pixels of a rectangle brighter than `level` on every channel.
  int Bright(int x0, int y0, int x1, int y1, int level) const;
};

// Reads the back buffer, which must be w x h.
Shot ReadBackBuffer(int w, int h);

// Writes the shot to "<MVKR_BINARY_DIR>/screenshots/<name>.png" when
// MVKR_BINARY_DIR is set (ctest sets it to the build folder).
void KeepScreenshot(const Shot& shot, const std::string& name);

// ReadBackBuffer, then KeepScreenshot.
Shot GrabScreenshot(int w, int h, const std::string& name);

// Where a world point lands on a w x h screen with the camera the last draw
// left (its eye, look-at, up and field of view): x and y in pixels, not
// clamped to the screen; `ahead` is false for a point less than 1 in front
// of the eye.
struct ScreenPoint {
  double x, y;
  bool ahead;
};
ScreenPoint ProjectWithCamera(Vec3f p, int w, int h);
