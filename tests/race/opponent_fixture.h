// Small models for the opponent tests: quads written as .mqo text, and a
// straight course along +z with the frames the opponent probes (0 road, 2 and
// 3 the goal-line pair, 4 and 5 the halfway pair, 12 a gutter strip).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/kit.h"

using Quad = std::vector<Vec3f>;

// A model with one object per entry of `frames`, each object the given quads.
inline int QuadModel(const std::vector<std::vector<Quad>>& frames) {
  // Four materials, as a car body has (paint, lamps, glass, plate).
  std::string s =
      "Metasequoia Document\nFormat Text Ver 1.0\n\nMaterial 4 {\n\t\"a\" col(1 1 1 1)\n\t\"b\" col(1 1 1 1)\n"
      "\t\"c\" col(1 1 1 1)\n\t\"d\" col(1 1 1 1)\n}\n";
  char b[160];
  for (const auto& quads : frames) {
    s += "Object \"o\" {\n\tvertex " + std::to_string(quads.size() * 4) + " {\n";
    for (const auto& q : quads)
      for (Vec3f p : q) {
        std::snprintf(b, sizeof b, "\t\t%.4f %.4f %.4f\n", p.x, p.y, p.z);
        s += b;
      }
    s += "\t}\n\tface " + std::to_string(quads.size()) + " {\n";
    for (size_t k = 0; k < quads.size(); ++k) {
      std::snprintf(b, sizeof b, "\t\t4 V(%zu %zu %zu %zu) M(0)\n", 4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 3);
      s += b;
    }
    s += "\t}\n}\n";
  }
  s += "Eof\n";
  static std::vector<std::string> keep;
  keep.push_back(s);
  return LoadModelFromMemory(keep.back().data(), static_cast<int>(keep.back().size()), nullptr, nullptr, nullptr);
}

// A flat square at height y, `half` to each side of (x0, z0), facing up.
inline Quad Flat(float y, float half, float x0 = 0.0f, float z0 = 0.0f) {
  return {{x0 - half, y, z0 - half}, {x0 - half, y, z0 + half}, {x0 + half, y, z0 + half}, {x0 + half, y, z0 - half}};
}

// A strip across the road (x -500..500) from z to z + 100, on the ground:
// deeper than a frame's travel, so a car cannot pass it between two frames.
inline Quad Strip(float z) { return {{-500, 0, z}, {-500, 0, z + 100}, {500, 0, z + 100}, {500, 0, z}}; }

// The straight course: road 0 from z -1000 to 50000; the goal-line pair A, B
// from z `goal` and the halfway pair C, D from z `half`, each pair two
// touching strips in driving order along +z.
inline int StraightCourse(float goal, float half) {
  std::vector<std::vector<Quad>> frames(13);
  frames[0] = {{{-500, 0, -1000}, {-500, 0, 50000}, {500, 0, 50000}, {500, 0, -1000}}};
  frames[2] = {Strip(goal)};
  frames[3] = {Strip(goal + 100)};
  frames[4] = {Strip(half)};
  frames[5] = {Strip(half + 100)};
  return QuadModel(frames);
}
