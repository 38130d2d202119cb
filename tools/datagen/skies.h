// Sky domes of the demo data set: a half sphere seen from inside, in bands
// of emissive colour from the zenith down to the horizon and a skirt below
// it, written as Metasequoia text. The race scales a dome by 15 to 96.5 in
// the scene and 7.2 to 38 in the mirror; its radius of 150 model units keeps
// it inside the shortest far clip of either (8000 and 1200).
#pragma once

#include <string>

#include "tools/datagen/manifest.h"

// Kind "sky": top=RRGGBB (zenith), horizon=RRGGBB, below=RRGGBB (the skirt).
bool IsSkyKind(const std::string& kind);
bool MakeSky(const ManifestEntry& e, std::string& mqo, std::string& error);
