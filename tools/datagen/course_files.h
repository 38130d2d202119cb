// The manifest kinds that the course builder makes: stage models and their
// textures, skies, driving lines, rolling starts, trigger files, race maps
// and menu course maps.
#pragma once

#include <string>

#include "tools/datagen/manifest.h"

bool IsCourseKind(const std::string& kind);
// Writes the file of a course-kind entry to `dest`. Returns "" or the error.
std::string MakeCourseEntry(const ManifestEntry& e, const std::string& dest);
