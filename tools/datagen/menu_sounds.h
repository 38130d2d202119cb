// Sound effects of the front end's scenes: the story's earth tremor.
#pragma once

#include <string>
#include <vector>

#include "tools/datagen/manifest.h"

// Kind "storysfx" (recipe=earthtremor): a low rumble that swells and dies
// away over about six seconds, as long as the two story lines it spans.
bool IsMenuSoundKind(const std::string& kind);
bool SynthesizeMenuSound(const ManifestEntry& e, std::vector<float>& samples, std::string& error);
