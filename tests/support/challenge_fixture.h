// The challenge screen's pictures for tests: the arcade fixture's (which hold
// the rivals' portraits under their bare names) and the challenge menu's own,
// the driver-rank badges and the digit strips, each a solid colour of its own
// (ArcadeFixtureColour).
#pragma once

#include "tests/support/pack_builder.h"

// The pictures (for the image pack). Needs the headless kit.
PackFiles ChallengeFixturePictures();
