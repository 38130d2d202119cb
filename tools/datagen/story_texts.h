// The demo chapter's story scripts: chapter 1, episode 1 of the story scenes
// that frame a race (the scene before it and the scene after a won race),
// written for this game's demo data set.
#pragma once

#include <string>

#include "tools/datagen/manifest.h"

// Kind "storytext": the script named by the entry's bare file name.
bool IsStoryTextKind(const std::string& kind);
// The script's text in UTF-8 with LF line ends. Every text line fits the
// reader's 79 bytes and every speaker its 19 bytes once converted to CP932
// (checked here); false with `error` for a name that has no script.
bool MakeStoryText(const ManifestEntry& e, std::string& utf8, std::string& error);
