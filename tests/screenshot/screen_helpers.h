// What several screenshot tests share: the font file their packs carry as the
// game's font, and the count of white text pixels in a shot.
#pragma once

#include "tests/screenshot/shot.h"

namespace mvkr_test {

// Packed as the game's font ("msgothic.ttc"); a test skips where it is missing.
inline constexpr const char* kFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// White text pixels in a rectangle.
inline int WhitePixels(const Shot& s, int x0, int y0, int x1, int y1) { return s.Bright(x0, y0, x1, y1, 235); }

}  // namespace mvkr_test
