// Picture kinds of the race: model textures, paint swatches, rank badges,
// character pictures, meter parts and particles.
#pragma once

#include <string>

#include "tools/datagen/canvas.h"
#include "tools/datagen/manifest.h"

// Kinds: cartex (what=detail|paint|plate|tyre|flame|shadow|floor), swatch,
// badge, portrait (style=bust|stand|figure|skill), gauge
// (shape=dial|plate|ring|hbar|track|needle|icon), sprite
// (shape=soft|squeal|uniform|tyre).
bool IsRacePictureKind(const std::string& kind);
// Draws into `img`, which already has the entry's size.
void MakeRacePicture(const ManifestEntry& e, Font& font, Image& img);
