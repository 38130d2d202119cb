// The pictures of the race loading screen and of the race banners, as small
// solid PNGs under their bare names, for the start-and-finish tests; and the
// race fixture's packs with them added.
#pragma once

#include <string>

#include "tests/support/pack_builder.h"

// The banner pictures ("FINISH!.png" ... "TimeUpdate2.png"), 16 x 8 each.
PackFiles BannerPictureFiles();
// The loading screen's pictures of course 0 at the three times of day and
// the special rival's background, the mode logos, the band, the now-loading
// texts and the two tyres, 16 x 8 each.
PackFiles LoadingScreenPictureFiles();

// The race fixture's "0001.mvkr", "0002.mvkr" and "0003.mvkr" in `dir`, with
// both sets of pictures added to the image pack.
void WriteStartFinishPacks(const std::string& dir);
