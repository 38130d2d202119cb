#include "garage/tuner.h"

#include <cstdio>
#include <cstring>

#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

int TunerPortraits[TunerPortraitSlots] = {-1, -1, -1, -1, -1};
char TunerComments[TunerCommentLines][TunerCommentLineBytes];

namespace {

const char* const kPortraitPaths[TunerCount] = {
    "GameData\\Graph\\Chara\\Stand\\Stand_Sougo00.png",
    "GameData\\Graph\\Chara\\Stand\\Stand_Mio00.png",
    "GameData\\Graph\\Chara\\Stand\\Stand_Jesta00.png",
};

const char* const kCommentPaths[3][TunerCount] = {
    {"GameData\\ParaData\\Tuning_CharaComment\\01 Sogo_NormalTune.txt",
     "GameData\\ParaData\\Tuning_CharaComment\\01 Mio_NormalTune.txt",
     "GameData\\ParaData\\Tuning_CharaComment\\01 Jesta_NormalTune.txt"},
    {"GameData\\ParaData\\Tuning_CharaComment\\02 Sogo_SpecialTune.txt",
     "GameData\\ParaData\\Tuning_CharaComment\\02 Mio_SpecialTune.txt",
     "GameData\\ParaData\\Tuning_CharaComment\\02 Jesta_SpecialTune.txt"},
    {"GameData\\ParaData\\Tuning_CharaComment\\03 Sogo_Maintenance.txt",
     "GameData\\ParaData\\Tuning_CharaComment\\03 Mio_Maintenance.txt",
     "GameData\\ParaData\\Tuning_CharaComment\\03 Jesta_Maintenance.txt"},
};
const char* const kTunerChangePath = "GameData\\ParaData\\Tuning_CharaComment\\04 TunerChange.txt";

}  // namespace

void LoadTunerPortrait(int slot, int tuner) {
  if (slot < 0 || slot >= TunerPortraitSlots) return;
  int* s = &TunerPortraits[slot];
  ReleaseImageSlot(s);
  if (tuner < 0 || tuner >= TunerCount) return;
  *s = LoadPackImage(kPortraitPaths[tuner], s, 0);
}

void LoadTunerPortraits(int, int tuner) {
  for (int slot = 0; slot < TunerPortraitSlots; ++slot) LoadTunerPortrait(slot, tuner);
}

void ReleaseTunerPortraits() {
  for (int& slot : TunerPortraits) ReleaseImageSlot(&slot);
}

const char* TunerCommentPath(int kind, int tuner) {
  if (tuner < 0 || tuner >= TunerCount) return nullptr;
  if (kind == TunerCommentTunerChange) return kTunerChangePath;
  if (kind < 0 || kind > TunerCommentMaintenance) return nullptr;
  return kCommentPaths[kind][tuner];
}

int ReadTunerComments(int kind, int tuner) {
  std::memset(TunerComments, 0, sizeof TunerComments);
  const char* path = TunerCommentPath(kind, tuner);
  if (path == nullptr) return -1;
  const int file = OpenPackFile(path);
  if (file == 0 || file == -1) return -1;
  for (char* line : TunerComments) ReadTextLine(line, TunerCommentLineBytes, file);
  DeleteHandle(file);
  return 0;
}
