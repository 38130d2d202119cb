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
