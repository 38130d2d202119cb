/*
 * Keeps the race's input log. RecordInputFrame stores each frame's keys and analogue steering into
 * record 0 at the cursor's frame, and CurrentDriveInputs and StoredDriveInputs read them back, so
 * the simulation drives from the log whether it was just recorded or loaded from a file.
 * WriteReplayHeaders fills both records' headers from the race settings and the opponent.
 * EncodeReplayData and DecodeReplayData convert the block to and from its little-endian file form,
 * field by field. The loaders accept a file only when it decodes at the exact size and passes
 * CheckReplayHeaders; loads and clears both put the cursor back to frame 0 with recording on.
 */
#include "race/race_frame.h"
#include "race/replay.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "foundation/input_pacing.h"
#include "foundation/number_plate.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "foundation/save_file.h"
#include "platform/kit.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_random.h"
#include "race/race_settings.h"

ReplayDataRecord ReplayData;
// The same state ResetCursor restores: frame 0, recording on, log not full.
ReplayCursorRecord ReplayCursor = {0, 1, 0};
DriveInputs ReplayLiveFrame;

const char* const ReplayFileName = "ReplayData/ReplayData.dat";
// Not const, so the path can be pointed away from the default name; LoadReplayFile always reads
// through this pointer.
const char* ReplayFilePath = ReplayFileName;
// Pack-file names read by LoadDemoReplay, which chooses one per load through GetRandomUpTo(4).
const char* const DemoReplayPaths[5] = {
    "GameData\\Replay\\DEMO\\DEMO_001.dat", "GameData\\Replay\\DEMO\\DEMO_002.dat",
    "GameData\\Replay\\DEMO\\DEMO_004.dat", "GameData\\Replay\\DEMO\\DEMO_005.dat",
    "GameData\\Replay\\DEMO\\DEMO_006.dat",
};

namespace {

// ---- little-endian field codec -------------------------------------------------

struct Writer {
  // A reference to the caller's string, so every encoded byte is appended straight to the caller's
  // buffer.
  std::string& out;
  void U8(uint8_t v) { out.push_back(static_cast<char>(v)); }
  // Low byte first: -2 is 0xFFFE and is written as FE then FF.
  void I16(int16_t v) {
    const uint16_t u = static_cast<uint16_t>(v);
    U8(static_cast<uint8_t>(u));
    U8(static_cast<uint8_t>(u >> 8));
  }
  void I32(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    // Shifts of 0, 8, 16 and 24 bits put the low byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(u >> (8 * i)));
  }
  void Bytes(const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }
};

struct Reader {
  // No end pointer and no bounds checks; the caller must guarantee enough bytes, which
  // DecodeReplayData does by demanding the exact block size.
  const unsigned char* p;
  uint8_t U8() { return *p++; }
  int16_t I16() {
    // Builds the unsigned value and then reinterprets it as signed, so bytes FE FF read back as
    // -2.
    const uint16_t u = static_cast<uint16_t>(p[0] | (p[1] << 8));
    p += 2;
    return static_cast<int16_t>(u);
  }
  int32_t I32() {
    // Each byte is widened to uint32 before shifting, so p[3] << 24 cannot overflow a signed int.
    const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    p += 4;
    return static_cast<int32_t>(u);
  }
  void Bytes(void* out, size_t n) {
    std::memcpy(out, p, n);
    p += n;
  }
};

// The header's int32 fields before the plate, and after it up to 188.
int32_t* HeadInts(ReplayHeader& h, int i) { return &h.course + i; }  // 0..22 (offsets 0..88)

// Layout traced: 23 ints take offsets 0..91, the 60 plate bytes 92..151, the nine tail ints
// 152..187, genericDriver 188 and the padding 189..191, for 192 bytes in all.
void EncodeHeader(Writer& w, const ReplayHeader& h) {
  // Treats course..plateType as one array of 23 ints; this works only because those fields are
  // consecutive int32s with no padding, as the header's offset asserts pin.
  const int32_t* head = &h.course;
  for (int i = 0; i < 23; ++i) w.I32(head[i]);
  w.Bytes(h.plate, sizeof h.plate);
  const int32_t tail[9] = {h.aura, h.aura2, h.timeAttack, h.bgmTrack, h.bgmAlbum,
                           h.storyChapter, h.level, h.characterId, h.variant};
  for (int32_t v : tail) w.I32(v);
  w.U8(h.genericDriver);
  w.Bytes(h.pad189, sizeof h.pad189);
}

// Must read in exactly the order EncodeHeader writes; changing one of the two without the other
// shifts every later field.
void DecodeHeader(Reader& r, ReplayHeader& h) {
  for (int i = 0; i < 23; ++i) *HeadInts(h, i) = r.I32();
  r.Bytes(h.plate, sizeof h.plate);
  int32_t* tail[9] = {&h.aura, &h.aura2, &h.timeAttack, &h.bgmTrack, &h.bgmAlbum,
                      &h.storyChapter, &h.level, &h.characterId, &h.variant};
  for (int32_t* v : tail) *v = r.I32();
  h.genericDriver = r.U8();
  r.Bytes(h.pad189, sizeof h.pad189);
}

// Every successful load and every clear leaves the cursor in this state.
void ResetCursor() {
  ReplayCursor.replayFrame = 0;
  ReplayCursor.recording = 1;
  ReplayCursor.replayFull = 0;
}

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The four plate strings go in the order place name, class number, hiragana, serial, matching the
// header's plate rows.
void CopyPlate(char (&out)[4][15], const NumberPlate& plate) {
  CopyPlateText(out[0], plate.placeName);
  CopyPlateText(out[1], plate.classNumber);
  CopyPlateText(out[2], plate.hiragana);
  CopyPlateText(out[3], plate.serial);
}

}  // namespace

// Reads record 0 only, the player's. A frame outside 0..17999 gives zero-initialised inputs rather
// than touching the arrays.
DriveInputs StoredDriveInputs(int frame) {
  DriveInputs in{};
  if (frame < 0 || frame >= ReplayFrameCount) return in;
  const ReplayRecord& r = ReplayData.records[0];
  in.leftSteer = r.leftSteer[frame];
  in.rightSteer = r.rightSteer[frame];
  in.shiftUp = r.shiftUp[frame];
  in.shiftDown = r.shiftDown[frame];
  in.accel = r.accel[frame];
  in.brake = r.brake[frame];
  in.lightHold = r.lightHold[frame];
  in.framePhase = r.framePhase[frame];
  return in;
}

DriveInputs CurrentDriveInputs() {
  const int f = ReplayCursor.replayFrame;
  // A negative frame also lands here, and StoredDriveInputs returns zero input for it.
  if (f < ReplayFrameCount) return StoredDriveInputs(f);
  return RaceSettings.playback ? DriveInputs{} : ReplayLiveFrame;
}

void ClearReplayData() {
  // A byte-wise clear is valid because the block is trivially copyable, which the header asserts.
  std::memset(static_cast<void*>(&ReplayData), 0, sizeof ReplayData);
  ReplayLiveFrame = DriveInputs{};
  ResetCursor();
}

void RecordInputFrame() {
  const int f = ReplayCursor.replayFrame;
  DriveInputs in{};
  // Accel and brake record 1 for every frame the key is held.
  in.accel = RaceKeyHold(RaceKeyAccel) > 0 ? 1 : 0;
  in.brake = RaceKeyHold(RaceKeyBrake) > 0 ? 1 : 0;
  // Shifts record 1 only when the hold count is exactly 1, so a held key logs a single shift, not
  // one per frame.
  in.shiftUp = RaceKeyHold(RaceKeyShiftUp) == 1 ? 1 : 0;
  in.shiftDown = RaceKeyHold(RaceKeyShiftDown) == 1 ? 1 : 0;
  const int light = RaceKeyHold(RaceKeyLight);
  // Clamped to 0..1000: a hold count of 1500 stores 1000, 37 stores 37, and 0 or a negative count
  // stores 0.
  in.lightHold = static_cast<int16_t>(light >= ReplayLightHoldMax ? ReplayLightHoldMax : (light >= 1 ? light : 0));
  const int x = Input.analogX;
  // The analogue x is split into two non-negative halves: x = 300 gives right 300 and left 0, and
  // x = -1200 gives left 1000 and right 0.
  in.rightSteer = static_cast<int16_t>(x > 0 ? (x > 1000 ? 1000 : x) : 0);
  in.leftSteer = static_cast<int16_t>(x < 0 ? (x < -1000 ? 1000 : -x) : 0);
  in.framePhase = FramePacer.frameIndex;
  // Marks the log full once recording reaches the end of the arrays, and in any round where
  // ExtraRace is 1 or more.
  if (ReplayCursor.recording == 1 && (f >= ReplayFrameCount || ExtraRace >= 1)) ReplayCursor.replayFull = 1;
  // Frames with no array slot keep only this frame in the live slot, which CurrentDriveInputs
  // returns in a live race.
  if (f >= ReplayFrameCount || f < 0) {
    ReplayLiveFrame = in;
    return;
  }
  ReplayRecord& r = ReplayData.records[0];
  r.accel[f] = in.accel;
  r.brake[f] = in.brake;
  r.shiftUp[f] = in.shiftUp;
  r.shiftDown[f] = in.shiftDown;
  r.lightHold[f] = in.lightHold;
  r.rightSteer[f] = in.rightSteer;
  r.leftSteer[f] = in.leftSteer;
  // The frame phase is overwritten only while recording is 1; when recording is not 1, the phase
  // stored earlier for this frame is kept.
  if (ReplayCursor.recording == 1) r.framePhase[f] = in.framePhase;
}

// Copies only the 13 dress-up words; every other CarDressUp field stays zero.
CarDressUp ToDressUp(const ReplayHeader& h) {
  CarDressUp d{};
  d.colorSlot = h.colorSlot;
  d.paintType = h.paintType;
  d.completeAero = h.completeAero;
  d.aeroSet = h.aeroSet;
  d.bonnet = h.bonnet;
  d.rearSpoiler = h.rearSpoiler;
  d.wheelBrand = h.wheelBrand;
  d.wheelNumber = h.wheelNumber;
  d.special1 = h.special1;
  d.special2 = h.special2;
  d.lights = h.lights;
  d.plateType = h.plateType;
  d.aura = h.aura;
  return d;
}

// Writes only the dress-up words, so the header's course, levels, seed and plate are left as they
// were.
void FromDressUp(ReplayHeader* h, const CarDressUp& d) {
  h->colorSlot = d.colorSlot;
  h->paintType = d.paintType;
  h->completeAero = d.completeAero;
  h->aeroSet = d.aeroSet;
  h->bonnet = d.bonnet;
  h->rearSpoiler = d.rearSpoiler;
  h->wheelBrand = d.wheelBrand;
  h->wheelNumber = d.wheelNumber;
  h->special1 = d.special1;
  h->special2 = d.special2;
  h->lights = d.lights;
  h->plateType = d.plateType;
  h->aura = d.aura;
}

void WriteReplayHeaders() {
  const RaceSettingsRecord& s = RaceSettings;
  ReplayHeader& h = ReplayData.records[0].header;
  // Starts from a zeroed header, so fields the player's record never sets (level, characterId,
  // variant, genericDriver) are written as 0.
  h = ReplayHeader{};
  h.course = s.course;
  h.direction = s.direction;
  h.timeOfDay = s.timeOfDay;
  h.carId = s.carId;
  // RaceSettings is passed as the CarDressUp source, so its dress-up words become the player's.
  FromDressUp(&h, s);
  // The transmission is taken from the player car, not from the race settings.
  h.transmission = PlayerCar.transmission;
  h.handlingSetting = s.handlingSetting;
  h.powerLevel = s.powerLevel;
  h.steerLevel = s.steerLevel;
  h.bodyLevel = s.bodyLevel;
  h.specialTune = s.specialTune;
  h.raceSeed = static_cast<int32_t>(RaceSeed);
  // Guarded lookup: when the car id is outside the garage, aura2 and the plate stay zero.
  if (s.carId >= 0 && s.carId < GarageCarCount) {
    h.aura2 = Profile.garage[s.carId].aura2;
    CopyPlate(h.plate, Profile.garage[s.carId].plate);
  }
  h.timeAttack = s.timeAttack;
  h.bgmTrack = RaceSettings.bgmTrack;
  h.bgmAlbum = RaceSettings.bgmAlbum;
  h.storyChapter = s.storyChapter;

  ReplayHeader& o = ReplayData.records[1].header;
  o = ReplayHeader{};
  // In time attack the opponent header stays zeroed; CheckReplayHeaders does not inspect record 1
  // in that case.
  if (s.timeAttack) return;
  const OpponentDriverRecord& d = OpponentDriver;
  o.course = s.course;
  o.direction = s.direction;
  o.timeOfDay = s.timeOfDay;
  o.carId = d.carId;
  // The round trip through ToDressUp copies only the 13 dress-up words from the opponent driver.
  FromDressUp(&o, ToDressUp(d));
  // Power and body come from the opponent car; steer level and special tune come from the driver
  // record.
  o.powerLevel = OpponentCar.powerLevel;
  o.steerLevel = d.steerLevel;
  o.bodyLevel = OpponentCar.bodyLevel;
  o.specialTune = d.specialTune;
  CopyPlate(o.plate, OpponentCar.plate);
  o.aura2 = d.auraSecond;
  o.level = d.level;
  o.characterId = d.characterId;
  o.variant = d.variant;
  // Normalised to 0 or 1.
  o.genericDriver = d.genericDriver ? 1 : 0;
}

// Per record the order is framePhase, leftSteer, rightSteer, shiftUp, shiftDown, accel, brake,
// lightHold, header: 72000 + 2×36000 + 4×18000 + 36000 + 192 = 252192 bytes, twice over for
// 504384.
std::string EncodeReplayData(const ReplayDataRecord& data) {
  std::string out;
  // Reserving the full size up front avoids reallocating while about half a megabyte is appended.
  out.reserve(ReplayDataBytes);
  Writer w{out};
  for (const ReplayRecord& r : data.records) {
    for (int32_t v : r.framePhase) w.I32(v);
    for (int16_t v : r.leftSteer) w.I16(v);
    for (int16_t v : r.rightSteer) w.I16(v);
    // Single-byte arrays have no byte order, so they are copied raw.
    w.Bytes(r.shiftUp, sizeof r.shiftUp);
    w.Bytes(r.shiftDown, sizeof r.shiftDown);
    w.Bytes(r.accel, sizeof r.accel);
    w.Bytes(r.brake, sizeof r.brake);
    for (int16_t v : r.lightHold) w.I16(v);
    EncodeHeader(w, r.header);
  }
  return out;
}

int DecodeReplayData(const void* bytes, size_t size, ReplayDataRecord* out) {
  // The Reader never checks bounds, so an exact size is the only thing keeping the reads inside
  // the buffer; on failure `out` is not touched.
  if (bytes == nullptr || out == nullptr || size != static_cast<size_t>(ReplayDataBytes)) return -1;
  Reader r{static_cast<const unsigned char*>(bytes)};
  for (ReplayRecord& rec : out->records) {
    for (int32_t& v : rec.framePhase) v = r.I32();
    for (int16_t& v : rec.leftSteer) v = r.I16();
    for (int16_t& v : rec.rightSteer) v = r.I16();
    r.Bytes(rec.shiftUp, sizeof rec.shiftUp);
    r.Bytes(rec.shiftDown, sizeof rec.shiftDown);
    r.Bytes(rec.accel, sizeof rec.accel);
    r.Bytes(rec.brake, sizeof rec.brake);
    for (int16_t& v : rec.lightHold) v = r.I16();
    DecodeHeader(r, rec.header);
  }
  return 0;
}

// Returns 0 or -1 and never changes the data.
int CheckReplayHeaders(const ReplayDataRecord& data) {
  const ReplayHeader& h = data.records[0].header;
  const bool player = InRange(h.course, 0, 13) && InRange(h.direction, 0, 1) && InRange(h.timeOfDay, 0, 2) &&
                      InRange(h.carId, 0, 68) && InRange(h.colorSlot, 0, 9) && InRange(h.paintType, 0, 2) &&
                      InRange(static_cast<int16_t>(h.transmission), 0, 1) && InRange(h.handlingSetting, 0, 14) &&
                      InRange(h.powerLevel, 0, 5) && InRange(h.steerLevel, 0, 5) && InRange(h.bodyLevel, 0, 5) &&
                      InRange(h.plateType, 0, 4) && InRange(h.timeAttack, 0, 1);
  if (!player) return -1;
  // Time-attack replays have no opponent, so record 1 is not checked.
  if (h.timeAttack) return 0;
  const ReplayHeader& o = data.records[1].header;
  const bool opponent = InRange(o.carId, 0, 68) && InRange(o.colorSlot, 0, 9) && InRange(o.paintType, 0, 2) &&
                        InRange(static_cast<int16_t>(o.level), 0, 8) && InRange(o.characterId, -1, 25) &&
                        InRange(o.variant, 0, 1) && InRange(o.plateType, 0, 4) && InRange(o.steerLevel, 0, 5) &&
                        InRange(o.bodyLevel, 0, 5);
  return opponent ? 0 : -1;
}

// Decodes into a scratch copy and assigns to ReplayData only after both checks pass.
int LoadReplayFrom(const char* path) {
  // Opened as the save files are: a regular file only, never waiting on a pipe.
  std::string bytes(static_cast<size_t>(ReplayDataBytes) + 1, '\0');
  // The buffer is one byte longer than the format, so a file that is too long yields more than
  // ReplayDataBytes and fails the exact-size check instead of being cut short.
  const long got = ReadSaveFile(path, bytes.data(), bytes.size());
  if (got < 0) return -1;
  // Static, so the half-megabyte record is not placed on the stack.
  static ReplayDataRecord decoded;
  if (DecodeReplayData(bytes.data(), static_cast<size_t>(got), &decoded) != 0 || CheckReplayHeaders(decoded) != 0)
    return -1;
  ReplayData = decoded;
  return 0;
}

// On success replaySource stays 0. On failure the block is cleared and replaySource becomes 1.
int LoadReplayFile() {
  RaceRequest.replaySource = 0;
  if (LoadReplayFrom(ReplayFilePath) == 0) {
    // A successful load clears the live slot and rewinds the cursor, so playback starts from frame
    // 0.
    ReplayLiveFrame = DriveInputs{};
    ResetCursor();
    return 0;
  }
  ClearReplayData();
  RaceRequest.replaySource = 1;
  return -1;
}

int LoadDemoReplay() {
  RaceRequest.replaySource = 1;
  const char* path = DemoReplayPaths[GetRandomUpTo(4)];
  const int size = PackFileSize(path);
  // The pack file is opened only when its size is exactly the block size; a handle of 0 means
  // nothing was opened and the load fails.
  const int file = size == ReplayDataBytes ? OpenPackFile(path) : 0;
  int result = -1;
  if (file != 0) {
    std::string bytes(static_cast<size_t>(ReplayDataBytes), '\0');
    const int got = ReadFileBytes(bytes.data(), ReplayDataBytes, file);
    // The handle is released before decoding, whatever the read returned.
    DeleteHandle(file);
    // Static for the same reason as in LoadReplayFrom, and decoded apart so a rejected demo never
    // reaches ReplayData.
    static ReplayDataRecord decoded;
    if (got == ReplayDataBytes && DecodeReplayData(bytes.data(), static_cast<size_t>(got), &decoded) == 0 &&
        CheckReplayHeaders(decoded) == 0) {
      ReplayData = decoded;
      result = 0;
    }
  }
  if (result != 0) {
    ClearReplayData();
    return -1;
  }
  ReplayLiveFrame = DriveInputs{};
  ResetCursor();
  return 0;
}

// Creates only the directory above the last '/', one level deep, and ignores mkdir's result, so an
// existing folder is fine: "ReplayData/ReplayData.dat" creates "ReplayData". The return value is
// WriteSaveFile's.
int SaveReplayFile(const char* path) {
  std::string dir = path;
  const size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos) mkdir(dir.substr(0, slash).c_str(), 0755);
  const std::string bytes = EncodeReplayData(ReplayData);
  return WriteSaveFile(path, bytes.data(), bytes.size());
}
