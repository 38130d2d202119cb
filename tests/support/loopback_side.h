// The game folder of one side of a loopback test that runs the whole program
// (mvkr-connect-side): the race fixture's three packs with the game font, and
// a registered profile under the side's name.
#pragma once

#include <functional>
#include <string>

// The font the game's 0001.mvkr carries; the tests skip when it is missing.
inline constexpr const char* kLoopbackFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Writes the packs and the profile into `dir` (made when missing). `adjust`,
// when given, changes the fresh profile before it is saved.
void PrepareLoopbackSide(const std::string& dir, const char* name, const std::function<void()>& adjust = {});
