// Small maths the race tests share: pi, degrees to radians, and whether a
// vector is finite.
#pragma once

#include <cmath>

#include "platform/math3d.h"

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kDegToRad = kPi / 180;

inline bool Finite(Vec3f v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
