// A special-action trigger file, read from the image pack as a race set-up
// reads it: the first byte picks the rival (14, 17, 20 or 21), the course and
// the direction, the rest is the file. The triggers must come out where
// comparing them with a line index stays in range, and the action must step
// at every line index from the line's first point to its last.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/resource_pack.h"
#include "fuzz/fuzz_support.h"
#include "race/chara_action.h"
#include "race/driving_line.h"
#include "race/rival_tuning.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartKit();
  if (size < 2) return 0;  // an empty file is no file
  static const int kRivals[4] = {14, 17, 20, 21};
  const int rival = kRivals[data[0] & 3];
  const int direction = (data[0] >> 2) & 1;
  const int course = (data[0] >> 3) % 14;
  char path[128];
  if (!CharaActionPath(rival, course, direction, path, sizeof path)) FuzzFail("a rival without a trigger file");
  if (!FuzzImagePackOf(PackBareName(path), std::string(reinterpret_cast<const char*>(data) + 1, size - 1))) return 0;

  CharaActionState = CharaActionStateRecord{};
  LoadCharaAction(rival, &OpponentLine, course, direction);
  for (int t : CharaActionState.triggers)
    if (t < -2 || t > DrivingLinePointCount + 1) FuzzFail("a trigger held outside -2..14401");
  SetRivalTuning(rival, data[0] >> 7, 4, 0, course, direction);
  // The rival at each trigger, beside it and at the line's ends, the player level with it.
  for (int t : CharaActionState.triggers) {
    for (int i : {t - 1, t, t + 1, 0, DrivingLinePointCount - 1}) {
      if (i < 0 || i >= DrivingLinePointCount) continue;
      ResetCharaAction();
      for (int phase = 0; phase < TuningPhaseCount; ++phase)
        UpdateCharaAction(rival, i, i, Vec3f{0, 0, 0}, RivalTuning.phases[phase].burstCounter, phase);
    }
  }
  if (CharaActionState.alpha < 0 || CharaActionState.alpha > 255) FuzzFail("the red line's alpha left 0..255");
  return 0;
}
