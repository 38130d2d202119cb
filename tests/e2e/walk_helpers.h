// What the scripted walks through the whole program share: the game font
// their packs carry, and the pad bit of an action.
#pragma once

#include "foundation/input_pacing.h"

namespace mvkr_test {

inline constexpr const char* kFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// The pad bit that `action` is bound to.
inline int Key(int action) { return 1 << ActiveKeyBindings[action]; }

}  // namespace mvkr_test
