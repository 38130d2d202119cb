// Reading a number back from what the last presented frame drew: the digit
// cells of one strip (foundation/digit_fonts.h) drawn centred at one height.
#pragma once

#include <cmath>
#include <map>

#include "platform/draw_log.h"

// The number spelt by the cells of `strip` (its ten digit handles) that the
// last presented frame drew centred at height `y` and right of `fromX`, read
// left to right; a place drawn twice (a number drawn again for its glow)
// counts once. -1 when no such cell was drawn.
inline long long ShownNumber(const int (&strip)[10], float y, float fromX) {
  const DrawFrame* f = KitDrawLogLastFrame();
  if (f == nullptr) return -1;
  std::map<float, int> digitAtX;
  for (const DrawRecord& r : f->records) {
    if (r.op != DrawOp::Image || r.handle == -1) continue;
    const float cx = (r.x[0] + r.x[2]) / 2, cy = (r.y[0] + r.y[2]) / 2;
    if (std::abs(cy - y) > 1 || cx < fromX) continue;
    for (int d = 0; d < 10; ++d)
      if (r.handle == strip[d]) digitAtX[std::round(cx)] = d;
  }
  if (digitAtX.empty()) return -1;
  long long value = 0;
  for (const auto& place : digitAtX) value = value * 10 + place.second;
  return value;
}
