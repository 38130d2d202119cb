// Pieces of the pixel stores that come after decoding.
#include <algorithm>

#include "platform/gl_share.h"

void KitMeasurePicture(DecodedPicture& p) {
  p.boxKnown = true;
  p.translucent = false;
  // Without alpha, or with fewer than w*h*4 bytes, the box is the whole picture and it counts as
  // opaque.
  if (!p.hasAlpha || p.rgba.size() < static_cast<size_t>(p.w) * p.h * 4) {
    p.box[0] = p.box[1] = 0;
    p.box[2] = p.w;
    p.box[3] = p.h;
    return;
  }
  // A half-open box that starts empty; each row with a nonzero alpha widens it, e.g. on a 4x4
  // picture where only texel (1, 2) shows, it ends as 1, 2, 2, 3.
  int x0 = p.w, y0 = p.h, x1 = 0, y1 = 0;
  const uint8_t* px = p.rgba.data();
  for (int y = 0; y < p.h; ++y) {
    const uint8_t* row = px + static_cast<size_t>(y) * p.w * 4;
    int first = -1, last = -1;
    for (int x = 0; x < p.w; ++x) {
      uint8_t a = row[x * 4 + 3];
      if (a != 255) p.translucent = true;
      if (a != 0) {
        if (first < 0) first = x;
        last = x;
      }
    }
    if (first < 0) continue;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last + 1);
    if (y0 > y) y0 = y;
    y1 = y + 1;
  }
  // If no texel has a nonzero alpha, x1 = 0 <= x0 and the box becomes all zeros.
  if (x1 <= x0) x0 = y0 = x1 = y1 = 0;
  p.box[0] = x0, p.box[1] = y0, p.box[2] = x1, p.box[3] = y1;
}
