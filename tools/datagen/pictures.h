// Picture kinds of the demo data set: placeholders drawn from the settings of
// a manifest line (colours, captions) at the size the line gives.
#pragma once

#include <string>

#include "tools/datagen/canvas.h"
#include "tools/datagen/manifest.h"

// True when kind names a picture style.
bool IsPictureKind(const std::string& kind);
// Draws the picture of the entry. Returns false with a message for an
// unknown kind or a missing size.
bool MakePicture(const ManifestEntry& e, Font& font, Image& out, std::string& error);
