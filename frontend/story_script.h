// Story scripts: the text files in the image pack that describe a story
// scene, and the reader that fills a StoryScene from one.
//
// A script is CP932 text, one entry per line (CR LF or LF), read into an
// 80-byte field (a longer line comes as two lines, never split inside a
// character). The first two bytes decide:
//   "--" name        speaker of the next text line (at most 19 bytes kept)
//   "[[" n,n,n,n,n   the five character ids     } the first item goes to
//   "]]" n,n,n,n,n   the five background numbers} slot 4, the last to slot 0
//   "::" n           the scene's BGM number
//   "^^" ddddd       expressions of the next text line   } the first digit
//   "@@" ddddd       positions of the next text line     } goes to slot 4
//   ";;" ddddd       effects of the next text line       }
//   ".." n           background slot 0..4 of the next text line
//   ",," n           speaking slot of the next text line (n names slot n - 1, 0 none)
//   "//" ...         a comment; an empty line is ignored too
//   "\"              the end of the script
//   anything else    a text line (the next line of dialogue)
// Numbers are read with strtod from the third byte and truncated. The values
// of a text line are those given since the previous text line (0 otherwise);
// the scene values may stand anywhere, the last one wins.
//
// Whatever the file holds, the reader stays inside the record and ends:
// - reading stops at "\", at the end of the file or after 80 text lines; the
//   last-line index is then the last text line read (0 when there is none);
// - a list with fewer than five numbers gives 0 for the missing ones; a
//   negative id or background number counts as 0, a huge one is cut to
//   StoryNumberMax;
// - a digit field takes one digit character per slot (a non-digit or a
//   missing one counts as 0), so every digit is 0..9;
// - a ".." outside 0..4 or a ",," outside 0..5 is ignored (the line keeps 0);
// - a missing script leaves the zeroed scene: one blank line, last index 0.
#pragma once

#include <type_traits>

constexpr int StorySlotCount = 5;
constexpr int StoryLineCount = 80;
constexpr int StoryTextBytes = 80;     // a text line with its zero
constexpr int StorySpeakerBytes = 20;  // a speaker name with its zero
constexpr int StoryNumberMax = 999999;

// One line of dialogue and what is shown with it (values by slot).
struct StoryLine {
  char text[StoryTextBytes];        // CP932, zero-ended
  char speaker[StorySpeakerBytes];  // CP932, zero-ended
  int expression[StorySlotCount];   // digit 0..9: 1..7 expression picture 00..06
  int position[StorySlotCount];     // digit 0..9: the position codes of the scene player
  int effect[StorySlotCount];       // digit 0..9: 1..5 a glow aura
  int backgroundSlot;               // 0..4
  int speakingSlot;                 // 0 none, 1..5 slot n - 1
};

// A whole scene as read from one script. Zeroed before each reading.
struct StoryScene {
  int background[StorySlotCount];  // 0 none, 1..989 a picture, 990 or more the composed background
  int character[StorySlotCount];   // 0 none, 1..28 a character (above 28: the fallback character)
  int bgm;                         // 0 none, 1..8 and 10 a story track, 9 the race's music
  StoryLine lines[StoryLineCount];
  int lastLine;                    // 0..79
};

static_assert(std::is_trivially_copyable_v<StoryScene>);

// The script's path for chapter and episode (from 0) and part (0 before the
// race, 1 after a won race): "GameData\ParaData\StoryText\StoryCC\StoryCC-EE-PP.txt"
// with chapter + 1, episode + 1 and the part; for chapter 5, episode 6 the
// name ends in "_TT.txt" with the profile's tuner (cut to 0..2). Chapter and
// episode are cut to 0..98. Writes at most `bytes` bytes.
void StoryScriptPath(char* out, int bytes, int chapter, int episode, int part);

// Reads the script of chapter, episode and part into `scene`, which the
// caller has zeroed.
void ReadStoryScript(StoryScene* scene, int chapter, int episode, int part);
