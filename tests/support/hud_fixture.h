// The race fixture packs (tests/support/race_fixture.h) with the pictures of
// the race HUD added to the image pack as small plain pictures of the demo
// data's sizes: the meters of the three designs, the time panel, the
// mini-map (course 0's map), the VS and target-time panels, the digit strips,
// a rank badge, the BGM plates and the course logos and maps.
#pragma once

#include <string>

#include "tests/support/pack_builder.h"

// The HUD's pictures under their bare names.
PackFiles HudPictureFiles();

// Writes the three race fixture packs with the HUD pictures into `dir`.
void WriteHudFixturePacks(const std::string& dir);
