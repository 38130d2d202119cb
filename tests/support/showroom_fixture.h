// Packs for the showroom and the car shop: the floor, the shadow, the body
// models of a few cars, the stock wheels and one wheel brand's six numbers
// (models); the glow picture, the cars' colour swatches and, for the shop,
// its bars, logos, panel and step pictures (pictures).
#pragma once

#include <cstdint>
#include <string>

#include "foundation/car_models.h"
#include "foundation/car_paint.h"
#include "tests/support/car_model_fixture.h"
#include "tests/support/pack_builder.h"
#include "tests/support/picture_fixtures.h"

// The bare file name of a pack path (the pack finds files by it).
inline std::string BareName(const std::string& path) {
  const size_t cut = path.rfind('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

inline void AddUnique(PackFiles& files, const std::string& name, const std::string& bytes) {
  for (const auto& f : files)
    if (f.first == name) return;
  files.push_back({name, bytes});
}

// Models: floor, shadow, both bodies of each car, stock wheels and brand 2.
inline PackFiles ShowroomModelFiles(std::initializer_list<int> cars) {
  PackFiles files = {{"Menu_Floor.mqo", SimpleFixtureMqo(1)}, {"Shadow2.mqo", SimpleFixtureMqo(1)}};
  for (int car : cars)
    for (int tuned = 0; tuned < 2; ++tuned)
      AddUnique(files, std::string(CarModelCode(car, tuned)) + ".mqo", CarBodyFixtureMqo());
  char path[160];
  for (int side : {WheelSideRight, WheelSideLeft}) {
    WheelModelPath(0, 0, side, path, sizeof path);
    AddUnique(files, BareName(path), SimpleFixtureMqo(2));
    for (int n = 0; n < 6; ++n) {
      WheelModelPath(2, n, side, path, sizeof path);
      AddUnique(files, BareName(path), SimpleFixtureMqo(3));
    }
  }
  return files;
}

// Pictures: the glow and the ten slots' swatches of each car, each swatch a
// small picture of its own colour (from the file name).
inline PackFiles ShowroomImageFiles(std::initializer_list<int> cars) {
  PackFiles files = {{"Graph_Effect_Aura2.png", SolidPng(8, 8, 0xFFFFFFFFu)}};
  for (int car : cars) {
    for (int slot = 0; slot < 10; ++slot) {
      const char* first = nullptr;
      const char* second = nullptr;
      SwatchPaths(car, slot, &first, &second);
      for (const char* p : {first, second}) {
        if (p == nullptr) continue;
        const std::string name = BareName(p);
        uint32_t h = 2166136261u;
        for (char ch : name) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
        AddUnique(files, name, SolidPng(16, 16, (h & 0xFFFFFF00u) | 0xFFu));
      }
    }
  }
  return files;
}
