/*
 * Turns a comment kind and tuner, or a car id, into a pack path, then reads a fixed number of
 * lines from that file into the shared buffers TunerCommentLines or CarTextLines. ReadLines
 * empties the buffer before it reads, so a null path, a failed open or a short file leaves empty
 * lines and never the text of an earlier read. Car paths are built on first request and kept. Both
 * read functions return 0 whatever happens, so a caller cannot tell a failed read apart.
 */
#include "garage/tuning_texts.h"

#include <cstdio>
#include <cstring>

#include "foundation/resource_pack.h"
#include "platform/kit.h"

// Each read overwrites these buffers; the screens draw from them until the next read.
char TunerCommentLines[TunerCommentLineCount][TuningTextLineBytes];
char CarTextLines[CarTextLineCount][TuningTextLineBytes];

namespace {

// Rows are the four comment kinds and columns the tuners 0..2; the tuner-change row points all
// three tuners at one file.
const char* const kCommentFiles[4][TunerCount] = {
    {"GameData\\ParaData\\Tuning_CharaComment\\01 Sogo_NormalTune.txt",
     "GameData\\ParaData\\Tuning_CharaComment\\01 Mio_NormalTune.txt",
     "GameData\\ParaData\\Tuning_CharaComment\\01 Jesta_NormalTune.txt"},
    {"GameData\\ParaData\\Tuning_CharaComment\\02 Sogo_SpecialTune.txt",
     "GameData\\ParaData\\Tuning_CharaComment\\02 Mio_SpecialTune.txt",
     "GameData\\ParaData\\Tuning_CharaComment\\02 Jesta_SpecialTune.txt"},
    {"GameData\\ParaData\\Tuning_CharaComment\\03 Sogo_Maintenance.txt",
     "GameData\\ParaData\\Tuning_CharaComment\\03 Mio_Maintenance.txt",
     "GameData\\ParaData\\Tuning_CharaComment\\03 Jesta_Maintenance.txt"},
    {"GameData\\ParaData\\Tuning_CharaComment\\04 TunerChange.txt",
     "GameData\\ParaData\\Tuning_CharaComment\\04 TunerChange.txt",
     "GameData\\ParaData\\Tuning_CharaComment\\04 TunerChange.txt"},
};

// Ids 0..68; CarTextPath returns null for any id outside this range.
constexpr int kCarTextCars = 69;

// By car id; null where a car has no text.
const char* const kCarTextFiles[kCarTextCars] = {
    "000 SPIRIT TypeR.txt",   "001 FUTURE-86.txt",        "002 Ilia spec-K.txt",
    "003 SPRINT-86 3door.txt", "004 GT 340R.txt",         "005 Evolution Ver7.txt",
    "006 Revive-X.txt",       "007 Estia TypeX.txt",      "008 Moca.txt",
    "009 Actor.txt",          "010 CREST Ver6.txt",       "011 Supremacy.txt",
    "012 MR-X.txt",           "013 Ilia spec-Q.txt",      "014 SPIRIT TypeS.txt",
    "015 Ilia spec-R.txt",    "016 Evolution Ver10.txt",  "017 S2.txt",
    "018 GT 320R.txt",        "019 CREST TypeC.txt",      "020 Extreme A.txt",
    "021 MR-X TypeR.txt",     "022 Spyder-G.txt",         "023 Lightning-86 3door.txt",
    "024 Lightning-86 2door.txt", "025 SPRINT-86 2door.txt", "026 Ilitia.txt",
    nullptr,                  "028 Citizen.txt",          "029 SPIRIT TypeRB.txt",
    "030 Evolution Ver9.txt", "031 AHIRU.txt",            "032 GT 350R.txt",
    "033 RENESAS.txt",        "034 Revive-Z.txt",         "035 CREST TYpeR.txt",
    "036 STARLIGHT.txt",      "037 Citizen TypeR.txt",    "038 Gift.txt",
    "039 Spyder-S.txt",       "040 Noble.txt",            "041 FUTURE-86 G Beta.txt",
    "042 Economy.txt",        "043 Devils A.txt",         "044 Live Shot.txt",
    "045 Quinta.txt",         "046 Evolution Ver5.txt",   "047 CREST TypeF.txt",
    "048 Lightning-85.txt",   nullptr,                    "050 Spyder-GT.txt",
    "051 Citizen TypeV.txt",  "052 Pulse.txt",            "053 Lightning-111.txt",
    "054 SPRINT-92.txt",      nullptr,                    nullptr,
    "057 Atlas SX.txt",       "058 Cosmic.txt",           "059 Atlas VX.txt",
    "060 Boxer-Z.txt",        "061 Compact.txt",          "062 Evolution Ver6.txt",
    "063 CREST TypeA.txt",    "064 GT 330R.txt",          "065 STARLIGHT GT.txt",
    "066 Ilia spec-J.txt",    "067 Evolution Turbo.txt",  "068 Celeste.txt",
};

// The car text paths, built once from the folder and the table.
char g_carTextPaths[kCarTextCars][80];

// Empties the buffer, then reads `count` lines of the file at `path` into it
// (a line past the end of the file stays empty).
void ReadLines(const char* path, char (*lines)[TuningTextLineBytes], int count) {
  // The buffer is cleared before the path is checked, so every early return below still leaves the
  // buffer empty.
  for (int i = 0; i < count; ++i) std::memset(lines[i], 0, TuningTextLineBytes);
  if (path == nullptr) return;
  const int handle = OpenPackFile(path);
  // A handle of 0 is taken as a failed open, and the buffer stays empty.
  if (handle == 0) return;
  for (int i = 0; i < count; ++i) {
    // A failed or past-the-end read (negative result) leaves only that line empty, and the loop
    // goes on to the lines after it.
    if (ReadTextLine(lines[i], TuningTextLineBytes, handle) < 0) lines[i][0] = 0;
  }
  // The handle is released only after all `count` lines have been read.
  DeleteHandle(handle);
}

}  // namespace

const char* TunerCommentPath(int kind, int tuner) {
  // Guards both table indices; a kind or tuner out of range gives null, which ReadLines turns into
  // an empty buffer.
  if (kind < 0 || kind > 3 || tuner < 0 || tuner >= TunerCount) return nullptr;
  return kCommentFiles[kind][tuner];
}

const char* CarTextPath(int carId) {
  // Ids with no entry (27, 49, 55, 56) and ids out of range both give null.
  if (carId < 0 || carId >= kCarTextCars || kCarTextFiles[carId] == nullptr) return nullptr;
  char* path = g_carTextPaths[carId];
  // The static buffer starts zeroed, so a first byte of 0 means the path is not built yet. Each
  // path is formatted once and reused after that. The longest entry plus the folder comes to about
  // 60 bytes, within the 80.
  if (path[0] == 0) {
    std::snprintf(path, sizeof g_carTextPaths[carId], "GameData\\ParaData\\Tuning_CarData\\%s",
                  kCarTextFiles[carId]);
  }
  return path;
}

// Maintenance has a single text for every car and tuner.
const char* MaintenanceTextPath() { return "GameData\\ParaData\\Tuning_MaintData\\01 Maintenance.txt"; }

// Fills all 15 comment lines, three per bar, from the file for (kind, tuner).
int ReadTunerComments(int kind, int tuner) {
  ReadLines(TunerCommentPath(kind, tuner), TunerCommentLines, TunerCommentLineCount);
  return 0;
}

// Any kind other than 0 reads the maintenance text and ignores `carId`.
int ReadCarComments(int carId, int kind) {
  ReadLines(kind == 0 ? CarTextPath(carId) : MaintenanceTextPath(), CarTextLines, CarTextLineCount);
  return 0;
}
