// Car models of the demo data set: bodies with their switchable part frames,
// wheels, turbo flames, the race and showroom shadows and the showroom floor,
// written as Metasequoia text from the car parameter table.
#pragma once

#include <string>

#include "tools/datagen/manifest.h"

// Kinds: "carbody" (id=, aero=0|1), "wheel" (brand=, number=, side=R|L),
// "flame" (id=, aero=, exits=), "shadow" (plane=xy|xz), "floor".
bool IsModelKind(const std::string& kind);
bool MakeModel(const ManifestEntry& e, std::string& mqo, std::string& error);

// The look of a wheel design (brand 0..4, number 0..5) as the wheel models
// are made: spoke count and width, paired spokes, rim colour (0..1).
struct WheelLook {
  int spokes = 5;
  float spokeWidth = 0.3f;
  bool twin = false;
  float r = 0.8f, g = 0.8f, b = 0.82f;
};
WheelLook GetWheelLook(int brand, int number);
