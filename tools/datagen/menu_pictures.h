// Picture kinds of the front end and the garage: menu bars whose captions
// come from the game's catalogues, character pictures in one look per
// character, tuning graphs, veils, wheel thumbnails and meter faces.
#pragma once

#include <string>

#include "tools/datagen/canvas.h"
#include "tools/datagen/manifest.h"

// Kinds:
// - menubar: a slanted bar with a caption; text= and sub=, or car=<id> (the
//   car's name from the car-name catalogue), or course=<0..13|random> (the
//   course's name); level=<1..5> adds the level; c= the bar's colour;
// - chara: who=<character>; style=thumb|name|bar|portrait|expr (expr=0..6)|
//   special; who=Unknown gives the hidden rival;
// - graph: what=power|steer|body|full|sp|maint; level=1..5; text=
// - veil: a flat translucent plate (c=RRGGBBAA);
// - lengthplate: course=<0..13|random>, the length of the generated road;
// - wheelthumb: brand=1..4; number=0..5, the face of that wheel model;
// - meterface: design=0..2; variant=; text= a caption (the previews); a
//   picture wider than it is tall is the face's option bar, text= its name;
// - rankframe: the ranking's list frame with its ten rows left clear.
bool IsMenuPictureKind(const std::string& kind);
// Draws into `img`, which already has the entry's size.
void MakeMenuPicture(const ManifestEntry& e, Font& font, Image& img);

// The characters' look: colour and the name shown, by file word (as
// "Zovu", "Nozomi_Dark", "Takaomi1"); false for an unknown word. The figure
// (hair, face) follows from the name as the race set's portraits draw it.
struct CharacterLook {
  const char* word;
  const char* name;    // the name in the game's texts (UTF-8)
  const char* colour;  // RRGGBB
};
bool FindCharacterLook(const std::string& word, CharacterLook* out);

// The caption of a course bar: course 0..13, or -1 for the Random bar.
std::string CourseCaption(int course);

// The car's name from the car-name catalogue, in UTF-8.
std::string CarNameUtf8(int carId);

// Where a level bar's five pips lie (top-left corner of pip 0..4, pip 0 at
// the bottom): the level is shown by the first `level` pips lit.
float LevelPipSize(int height);
float LevelPipX(int width, int height);
float LevelPipY(int height, int pip);
