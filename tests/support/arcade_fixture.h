// The arcade's pictures, sounds and dialogue files for tests: every picture
// the route select and the next-stage screen load, each a solid colour of
// its own (ArcadeFixtureColour) at a size of its kind, the start-aura sound
// and the twenty dialogue files (line n of "RouteNN.txt" reads
// "Route NN stage n").
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/pack_builder.h"

// The colour (RGBA) of a fixture picture by its bare file name.
uint32_t ArcadeFixtureColour(const std::string& bareName);

// The pictures (for the image pack), including the dialogue files. Needs the
// headless kit (the course-logo names are taken from their loader).
PackFiles ArcadeFixturePictures();
// The sounds (for the sound pack).
PackFiles ArcadeFixtureSounds();
