// The texts of the tuning, special-tune, maintenance and tuner-change screens:
// the tuner's comments (three lines for each bar), the car's special-tune
// texts (two lines per special-tune kind 1..3) and the maintenance texts (two
// lines per maintenance item), read from the image pack into fixed buffers
// when a screen starts.
//
// Files are CP932 text with CR LF line ends. Each buffer line takes one text
// line of at most 69 bytes; a longer line is split (never inside a double-byte
// character) and its rest fills the next buffer line, shifting what follows.
//
// A read first empties its buffer: a file that is missing, a car without a
// text (27, 49, 55, 56), an id, tuner or kind outside its table, or a file
// shorter than the buffer leaves empty lines, never the text of an earlier
// read. Screens draw a line only as the argument of "%s".
#pragma once

constexpr int TuningTextLineBytes = 70;  // 69 bytes and the zero
constexpr int TunerCommentLineCount = 15;
constexpr int CarTextLineCount = 6;

// Kinds of ReadTunerComments.
enum TunerCommentKind : int {
  TunerCommentNormalTune = 0,
  TunerCommentSpecialTune = 1,
  TunerCommentMaintenance = 2,
  TunerCommentTunerChange = 3,
};

constexpr int TunerCount = 3;  // 0 Sogo, 1 Mio, 2 Jesta

// Line group g (lines 3g .. 3g + 2) belongs to bar g.
extern char TunerCommentLines[TunerCommentLineCount][TuningTextLineBytes];
// The car text of the current car, or the maintenance text.
extern char CarTextLines[CarTextLineCount][TuningTextLineBytes];

// The pack path of a tuner comment file, or null for a kind outside 0..3 or a
// tuner outside 0..2 (the tuner-change file is one for every tuner).
const char* TunerCommentPath(int kind, int tuner);
// The pack path of the car text of car 0..68, or null for a car without one.
const char* CarTextPath(int carId);
// "GameData\ParaData\Tuning_MaintData\01 Maintenance.txt".
const char* MaintenanceTextPath();

// Reads the 15 comment lines of the file of (kind, tuner). Returns 0.
int ReadTunerComments(int kind, int tuner);
// Reads the six lines of the car text of `carId` (kind 0) or of the
// maintenance text (any other kind). Returns 0.
int ReadCarComments(int carId, int kind);
