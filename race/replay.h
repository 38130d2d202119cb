// The replay log: the driving inputs of every race frame, from which the car
// simulation reads its inputs back, so a race replays exactly when the log is
// loaded from a file instead of being recorded.
//
// The block is the byte format of the replay file "ReplayData/ReplayData.dat"
// and of the demo files in the image pack: 504,384 bytes, two records (0 the
// player, 1 the opponent) of 18,000 frames each followed by a 192-byte header,
// little-endian. Files are read and written through EncodeReplayData /
// DecodeReplayData, field by field; the in-memory layout below matches it
// (pinned by static_asserts) but no file code relies on it.
//
// Frames from 18000 on have no slot in the arrays: their inputs go to the
// one-frame ReplayLiveFrame, which the simulation reads instead; in playback
// such frames read zero input. The stored arrays and headers are never
// written past frame 17999.
//
// Lifetime: per race (cleared by InitRaceSettings) and, except in playback,
// per round (cleared again by PlaceCarsOnGrid): the block holds the last round.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "foundation/car_dress_up.h"

constexpr int ReplayFrameCount = 18000;
constexpr int ReplayHeaderBytes = 192;
constexpr int ReplayRecordBytes = 252192;
constexpr int ReplayDataBytes = 504384;
constexpr int ReplayLightHoldMax = 1000;

// The settings of the recorded race (int32 fields). Record 1 also holds the
// opponent's level, character, variant and generic flag.
struct ReplayHeader {
  int32_t course;           // 0..13
  int32_t direction;        // 0..1
  int32_t timeOfDay;        // 0..2
  int32_t carId;            // 0..68
  int32_t colorSlot;        // 0..9
  int32_t paintType;        // 0..2
  int32_t transmission;     // read as 16 bits
  int32_t handlingSetting;  // 0..14
  int32_t powerLevel, steerLevel, bodyLevel;  // 0..5
  int32_t specialTune;
  int32_t completeAero, aeroSet, bonnet, rearSpoiler;
  int32_t wheelNumber, wheelBrand;
  int32_t special1, special2, lights;
  int32_t raceSeed;         // the race's random seed (RaceSeed), which a playback starts from
  int32_t plateType;        // 0..4
  char plate[4][15];        // place name, class number, hiragana, serial (may lack the zero)
  int32_t aura;
  int32_t aura2;
  int32_t timeAttack;
  int32_t bgmTrack;
  int32_t bgmAlbum;
  int32_t storyChapter;
  int32_t level;            // record 1: the opponent's computer level (read as 16 bits)
  int32_t characterId;      // record 1
  int32_t variant;          // record 1
  uint8_t genericDriver;    // record 1: non-zero = no rival character behaviour
  uint8_t pad189[3];
};

struct ReplayRecord {
  int32_t framePhase[ReplayFrameCount];  // the frame pacer's frame index 0..59
  int16_t leftSteer[ReplayFrameCount];   // -x when the analogue x is below 0
  int16_t rightSteer[ReplayFrameCount];  // x when it is above 0
  uint8_t shiftUp[ReplayFrameCount];     // 1 in the frame ShiftUp went down
  uint8_t shiftDown[ReplayFrameCount];
  uint8_t accel[ReplayFrameCount];       // 1 while Accel is held
  uint8_t brake[ReplayFrameCount];
  int16_t lightHold[ReplayFrameCount];   // the Light key's hold count, 0..1000
  ReplayHeader header;
};

struct ReplayDataRecord {
  ReplayRecord records[2];
};

// The dress-up words a header holds (a replay records no meter words: they
// read as 0), and the header's words set from `dressUp`; its other fields
// are kept.
CarDressUp ToDressUp(const ReplayHeader& header);
void FromDressUp(ReplayHeader* header, const CarDressUp& dressUp);

static_assert(offsetof(ReplayHeader, transmission) == 24);
static_assert(offsetof(ReplayHeader, handlingSetting) == 28);
static_assert(offsetof(ReplayHeader, specialTune) == 44);
static_assert(offsetof(ReplayHeader, completeAero) == 48);
static_assert(offsetof(ReplayHeader, wheelNumber) == 64);
static_assert(offsetof(ReplayHeader, special1) == 72);
static_assert(offsetof(ReplayHeader, raceSeed) == 84);
static_assert(offsetof(ReplayHeader, plateType) == 88);
static_assert(offsetof(ReplayHeader, plate) == 92);
static_assert(offsetof(ReplayHeader, aura) == 152);
static_assert(offsetof(ReplayHeader, timeAttack) == 160);
static_assert(offsetof(ReplayHeader, bgmTrack) == 164);
static_assert(offsetof(ReplayHeader, bgmAlbum) == 168);
static_assert(offsetof(ReplayHeader, storyChapter) == 172);
static_assert(offsetof(ReplayHeader, level) == 176);
static_assert(offsetof(ReplayHeader, characterId) == 180);
static_assert(offsetof(ReplayHeader, variant) == 184);
static_assert(offsetof(ReplayHeader, genericDriver) == 188);
static_assert(sizeof(ReplayHeader) == ReplayHeaderBytes);
static_assert(offsetof(ReplayRecord, leftSteer) == 72000);
static_assert(offsetof(ReplayRecord, rightSteer) == 108000);
static_assert(offsetof(ReplayRecord, shiftUp) == 144000);
static_assert(offsetof(ReplayRecord, shiftDown) == 162000);
static_assert(offsetof(ReplayRecord, accel) == 180000);
static_assert(offsetof(ReplayRecord, brake) == 198000);
static_assert(offsetof(ReplayRecord, lightHold) == 216000);
static_assert(offsetof(ReplayRecord, header) == 252000);
static_assert(sizeof(ReplayRecord) == ReplayRecordBytes);
static_assert(sizeof(ReplayDataRecord) == ReplayDataBytes);
static_assert(std::is_trivially_copyable_v<ReplayDataRecord>);

extern ReplayDataRecord ReplayData;

// The cursor that walks the log (directly after the block in the original
// layout; in memory only).
struct ReplayCursorRecord {
  int32_t replayFrame;  // 0..18000
  uint8_t recording;    // 1 = inputs are recorded (set whenever the block is cleared)
  uint8_t replayFull;   // 1 once the log is full, and always in the extra round
};

extern ReplayCursorRecord ReplayCursor;

// The driving inputs of one frame, as the car simulation reads them.
struct DriveInputs {
  int16_t leftSteer;   // 0..1000
  int16_t rightSteer;  // 0..1000
  uint8_t shiftUp;
  uint8_t shiftDown;
  uint8_t accel;
  uint8_t brake;
  int16_t lightHold;   // 0..1000
  int32_t framePhase;  // the frame pacer's frame index when recorded
};

// The live slot of the frames from 18000 on (live races only).
extern DriveInputs ReplayLiveFrame;

// The inputs of the current replay frame of record 0: the stored arrays for
// frames 0..17999; from 18000 on the live slot in a live race and zero input
// in playback. The one door through which the simulation reads its inputs.
DriveInputs CurrentDriveInputs();
// The inputs of frame `frame` of record 0 (zero outside 0..17999).
DriveInputs StoredDriveInputs(int frame);

// Zeroes the block and resets the cursor (replayFrame 0, recording 1,
// replayFull 0).
void ClearReplayData();

// Records the frame's inputs (through RaceSettings.raceKeys and Input) at
// replayFrame, or into the live slot from frame 18000 on.
void RecordInputFrame();

// Writes both headers from the race's settings and the opponent (at the start
// of every recorded round), so a recording replays faithfully.
void WriteReplayHeaders();

// The block as the file holds it (504,384 bytes), field by field.
std::string EncodeReplayData(const ReplayDataRecord& data);
// Decodes exactly 504,384 bytes; -1 (and `out` untouched) for any other size.
int DecodeReplayData(const void* bytes, size_t size, ReplayDataRecord* out);
// 0 when the headers hold values the race can use (course 0..13, direction
// 0..1, time of day 0..2, car 0..68, colour 0..9, paint 0..2, transmission
// 0..1, handling 0..14, tuning levels 0..5, plate type 0..4, opponent car
// 0..68 and level 0..8), else -1.
int CheckReplayHeaders(const ReplayDataRecord& data);

// The replay file: "ReplayData/ReplayData.dat" in the working folder (the
// race runner points it elsewhere).
extern const char* const ReplayFileName;
extern const char* ReplayFilePath;
// The demo files in the image pack, by GetRandomUpTo(4).
extern const char* const DemoReplayPaths[5];

// Reads the replay file into ReplayData. 0; -1 when the file is missing,
// not exactly 504,384 bytes or its headers are out of range: the block is
// then zeroed, the cursor reset and RaceRequest.replaySource set to 1 (so the
// demo follows). Sets replaySource 0 first.
int LoadReplayFile();
// Reads a random demo file from the image pack. 0; -1 when it is missing or
// refused (the block is then zeroed and the cursor reset). Sets replaySource 1.
int LoadDemoReplay();
// Writes ReplayData to `path` whole (through a temporary file). 0, or -1.
int SaveReplayFile(const char* path);
// Reads `path` into ReplayData with the checks of LoadReplayFile (the block
// is left as it was on failure). 0, or -1.
int LoadReplayFrom(const char* path);
