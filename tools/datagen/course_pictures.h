// Pictures of the courses: the model textures of the stages and skies, the
// sky dome models, the race map pictures (drawn through each course's
// mini-map transform) and the course maps of the menus.
#pragma once

#include <string>

#include "tools/datagen/canvas.h"
#include "tools/datagen/course_build.h"

// A stage texture by its style name ("asphalty", "grass", ...). False for an
// unknown style.
bool MakeCourseTexture(const std::string& style, int w, int h, Image& out);
// A sky texture by style ("day", "day1", "day2", "cloudy", "dusk", "night",
// "rednight").
bool MakeSkyTexture(const std::string& style, int w, int h, Image& out);
// A sky dome of radius 370 model units, seen from inside, with texture `tex`.
std::string SkyModelText(const std::string& tex);

// The race map: 1024 x 1024, the road drawn where the mini-map transform
// puts it.
void DrawRaceMap(const CourseBuild& b, Image& img);
// A menu course map: the road fitted into the picture.
void DrawCourseMap(const CourseBuild& b, Image& img);
