// Game texts of the demo data set: the conversion of UTF-8 sources to the
// game's text form, and the generated comment files of the characters.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/datagen/manifest.h"

// UTF-8 text to the game's text form: CP932 bytes, lines ending in CR LF.
bool ToGameText(const std::string& utf8, std::string& out);
// CP932 bytes (a game text) to UTF-8.
bool FromGameText(const std::string& cp932, std::string& utf8);

// Checks that every line has a CP932 form shorter than `limit` bytes (a
// reader of `limit`-byte lines keeps one byte for the terminator); false with
// the first offending line in `error`.
bool CheckGameTextLines(const std::vector<std::string>& lines, size_t limit, std::string& error);

// Comment kinds: "tacomment" (name=: 24 records of a picture line and two
// comment lines), "partnerchange" (name=: 9 records of a picture line and
// three lines), "vscomment" (name= the rival: 21 records of a title and four
// lines, record n what partner n says after a race lost to that rival),
// "arcadeserif" (route=1..20: four stage lines and the closing line of the
// beaten last stage's rival).
bool IsCommentKind(const std::string& kind);
// The file's text in UTF-8 with LF line ends; every line fits the byte limit
// of its format once converted to CP932 (checked here).
bool MakeComments(const ManifestEntry& e, std::string& utf8, std::string& error);
