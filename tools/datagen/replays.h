// Demo replays: the input log of a solo run, in the replay block format.
#pragma once

#include <map>
#include <string>

// The 504,384-byte replay block of a time-attack run with the accelerator
// held throughout: settings course, direction, car (default 0) and steer (a
// constant analogue x, -1000..1000, default 0).
std::string MakeDemoReplay(const std::map<std::string, std::string>& settings);
