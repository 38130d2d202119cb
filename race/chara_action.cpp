/*
 * Runs the special actions of rivals 14, 17, 20 and 21, and the rival-line sound of 14, 17 and 20,
 * on the single CharaActionState record. LoadCharaAction reads five trigger points per race from a
 * pack text file, and ResetCharaAction clears the per-round words. Each frame, StepCharaAction and
 * then StepRivalLineSound pass in the opponent's and player's values. The action goes from Idle to
 * Triggered near a trigger point, to Running on a rival's counter value, and back to Idle when the
 * counter ends; the sound step then reads that state.
 */
#include "race/chara_action.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/course_names.h"
#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "platform/kit.h"
#include "race/opponent.h"
#include "race/player_car.h"
#include "race/race_settings.h"
#include "race/rival_tuning.h"

CharaActionStateRecord CharaActionState;

namespace {

constexpr const char* kRedLinePicture = "GameData\\Graph\\Race\\Graph_Effect_RedShadow.png";

// The trigger file of a rival: the course word and the direction with the
// extension fill the two fields.
const char* PathFormat(int id) {
  switch (id) {
    case 14:
      return "GameData\\ParaData\\CharaAction\\SyoumaLine\\Syouma_%s%s";
    case 17:
    case 20:
      return "GameData\\ParaData\\CharaAction\\HarukoGhost\\Haruko_%s%s";
    case 21:
      return "GameData\\ParaData\\CharaAction\\NozomiDark\\Nozomi_%s%s";
    default:
      return nullptr;
  }
}

}  // namespace

bool HasCharaAction(int characterId) {
  return characterId == 14 || characterId == 17 || characterId == 20 || characterId == 21;
}

bool CharaActionPath(int characterId, int course, int direction, char* out, int outBytes) {
  const char* format = PathFormat(characterId);
  if (format == nullptr || out == nullptr || outBytes <= 0) return false;
  int n;
  // Courses 0..12 fill in the course word and "_DH.txt" for direction 0 or "_HC.txt" otherwise;
  // any other course fills in an empty word and ".txt".
  if (course >= 0 && course <= 12)
    n = std::snprintf(out, static_cast<size_t>(outBytes), format, CourseName(course, CourseSpelling::ByClass),
                      direction == 0 ? "_DH.txt" : "_HC.txt");
  else
    n = std::snprintf(out, static_cast<size_t>(outBytes), format, "", ".txt");
  // A negative count (encoding error) or a count of outBytes or more (truncated output) gives
  // false.
  return n > 0 && n < outBytes;
}

void LoadCharaAction(int characterId, const DrivingLine* line, int course, int direction) {
  CharaActionStateRecord& a = CharaActionState;
  // Cleared first, so slots that the file does not fill parse from empty text rather than from the
  // last race's text.
  std::memset(a.triggerText, 0, sizeof a.triggerText);
  if (!HasCharaAction(characterId)) return;
  a.line = line;
  if (characterId == 14)
    a.redLineImage = LoadPackImage(kRedLinePicture, &a.redLineImage);
  else
    a.redLineImage = -1;
  char path[128];
  if (CharaActionPath(characterId, course, direction, path, sizeof path))
    ReadPackLines(path, &a.triggerText[0][0], CharaTriggerTextBytes, CharaTriggerCount);
  // Only a point within one of a line index can trigger: the values are held
  // where comparing them stays in range and meets the same indices.
  for (int k = 0; k < CharaTriggerCount; ++k)
    a.triggers[k] = std::clamp(ParseRivalNumber(a.triggerText[k]), -2, DrivingLinePointCount + 1);
}

void ResetCharaAction() {
  CharaActionState.state = CharaActionIdle;
  CharaActionState.visible = 0;
  CharaActionState.alpha = 0;
  CharaActionState.redLineShown = 0;
  CharaActionState.rivalLineState = 0;
  CharaActionState.rivalLineFrames = 0;
  CharaActionState.rivalLineSoundRequest = 0;
}

void UpdateCharaAction(int characterId, int rivalIndex, int playerIndex, Vec3f /*playerPosition*/,
                       int counter, int phase) {
  CharaActionStateRecord& a = CharaActionState;
  a.redLineShown = 0;
  if (!HasCharaAction(characterId)) return;

  // 1. The red line's alpha follows `visible`.
  if (a.visible == 1) {
    // Alpha goes up 5 per frame and down 10, so a full fade-in takes 51 frames and a fade-out from
    // 255 takes 26.
    a.alpha += 5;
    if (a.alpha > 255) a.alpha = 255;
  } else {
    a.alpha -= 10;
    if (a.alpha < 0) a.alpha = 0;
  }
  // 2. A trigger point within one point of the rival.
  if (a.state == CharaActionIdle) {
    for (int t : a.triggers) {
      // A trigger at 300 fires for rival indices 299 to 301.
      if (rivalIndex >= t - 1 && rivalIndex <= t + 1) {
        a.state = CharaActionTriggered;
        break;
      }
    }
  }
  a.visible = 1;
  if (a.state == CharaActionIdle) return;
  // 5. An action starts only while the rival chases the player.
  if (playerIndex < rivalIndex && a.state == CharaActionTriggered) {
    a.state = CharaActionIdle;
    return;
  }
  // 6. The phase's counter counts down (a phase past the table has none).
  if (phase >= 0 && phase < TuningPhaseCount) {
    // The tuning record is counted down in place while `counter` keeps the value from before, so
    // the start and end tests below see the old count.
    int& c = RivalTuning.phases[phase].burstCounter;
    c -= 1;
    if (c < 0) c = 0;
  }
  // 7, 8. Start and end by the counter value passed in.
  if ((characterId == 14 && counter == 180) || ((characterId == 20 || characterId == 17) && counter == 410) ||
      characterId == 21)
    a.state = CharaActionRunning;
  // A counter that was already 0 before this frame ends the action and drops visible, so alpha
  // fades from the next frame on.
  if (counter <= 0 && (a.state == CharaActionTriggered || a.state == CharaActionRunning)) {
    a.state = CharaActionIdle;
    a.visible = 0;
  }
  // 9. Rival 14 shows its red line from its own point on.
  if (characterId == 14) {
    a.redLineShown = 1;
    a.redLineFrom = rivalIndex;
  }
}

void StepCharaAction() {
  const OpponentDriverRecord& o = OpponentDriver;
  const int phase = o.phase;
  // Read before UpdateCharaAction counts this phase's counter down, which is the value its
  // `counter` parameter takes.
  const int counter = (phase >= 0 && phase < TuningPhaseCount) ? RivalTuning.phases[phase].burstCounter : 0;
  UpdateCharaAction(o.characterId, o.lineIndex, PlayerCar.lineIndex, PlayerCar.position, counter, phase);
}

bool HasRivalLineSound(int characterId) { return characterId == 14 || characterId == 17 || characterId == 20; }

int RivalLineSoundFrames = 0;

void SetRivalLineSoundLength(int lengthMs) {
  RivalLineSoundFrames = SoundLengthFrames(lengthMs);
}

void UpdateRivalLineSound(int characterId, int checkpointCount, int halfSectionFlag) {
  CharaActionStateRecord& a = CharaActionState;
  a.rivalLineSoundRequest = 0;
  // The count runs down for every rival and every state, so a request with RivalLineSoundFrames =
  // 90 blocks another for the next 90 frames.
  if (a.rivalLineFrames > 0) --a.rivalLineFrames;
  if (!HasRivalLineSound(characterId)) return;
  if (a.state == CharaActionIdle || a.state == CharaActionRunning) {
    a.rivalLineState = 0;
    return;
  }
  // True for rivals 14 and 17; rival 20 also needs checkpoint count 2 and half-section flag 1.
  const bool section = characterId != 20 || (checkpointCount == 2 && halfSectionFlag == 1);
  if (a.state == CharaActionTriggered && a.rivalLineFrames == 0 && a.rivalLineState == 0 && section) {
    a.rivalLineSoundRequest = 1;
    a.rivalLineFrames = RivalLineSoundFrames;
    a.rivalLineState = 1;
  }
}

void StepRivalLineSound() {
  const RaceSettingsRecord& s = RaceSettings;
  // Here the request is only cleared; the playing-time count and rivalLineState keep their values.
  if (s.playback || s.extraRace == 1 || s.timeAttack) {
    CharaActionState.rivalLineSoundRequest = 0;
    return;
  }
  UpdateRivalLineSound(OpponentDriver.characterId, PlayerCar.goalPasses, PlayerCar.halfwayPassed);
}
