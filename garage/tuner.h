// The tuner who fronts the tuning and maintenance shops (0 Sogo, 1 Mio,
// 2 Jesta, as the Profile stores it): the five portrait slots the shops draw
// beside their bars, and the fifteen comment lines read from the tuner's
// comment files (three lines for each of up to five bars).
//
// The slots and the lines are shared: the tuning and maintenance shops fill
// them for the current tuner, the item shop's tuner page for all three
// tuners. Whoever loads them releases them (ReleaseTunerPortraits), which
// leaves every slot -1, so the next screen loads afresh.
#pragma once

constexpr int TunerCount = 3;
constexpr int TunerPortraitSlots = 5;
constexpr int TunerCommentLines = 15;
constexpr int TunerCommentLineBytes = 70;  // 69 bytes of CP932 and the zero

// Which comment file ReadTunerComments reads.
enum TunerCommentKind : int {
  TunerCommentNormalTune = 0,
  TunerCommentSpecialTune = 1,
  TunerCommentMaintenance = 2,
  TunerCommentTunerChange = 3,  // one file that speaks for all three tuners
};

// Picture handles, -1 when empty.
extern int TunerPortraits[TunerPortraitSlots];
// Zero-ended CP932 lines; line group g (lines 3g..3g + 2) belongs to bar g.
extern char TunerComments[TunerCommentLines][TunerCommentLineBytes];

// The standing picture of `tuner` into portrait slot `slot` (what it held is
// released first). A slot outside 0..4 loads nothing; a tuner outside 0..2
// leaves the slot empty.
void LoadTunerPortrait(int slot, int tuner);
// The tuner's standing picture into all five slots (every bar of the tuning
// and maintenance screens shows the same one). The special flag changes
// nothing: both screens show the same picture.
void LoadTunerPortraits(int specialFlag, int tuner);
// Releases the five slots by slot and leaves them -1.
void ReleaseTunerPortraits();

// Reads the fifteen comment lines of the file of `kind` (and `tuner` 0..2)
// with the kit's line reader: a line longer than 69 bytes continues in the
// next buffer line. The lines are emptied first, so a missing file, a short
// file, a kind outside 0..3 or a tuner outside 0..2 leave empty lines, never
// an earlier file's. Returns 0, or -1 when no file was read.
int ReadTunerComments(int kind, int tuner);

// The path of the comment file of `kind` and `tuner`, or null outside the
// tables.
const char* TunerCommentPath(int kind, int tuner);
