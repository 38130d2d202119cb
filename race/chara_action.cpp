#include "race/chara_action.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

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

// Course words of the trigger files, courses 0..12.
constexpr const char* kCourseWords[13] = {"Beginner", "Advanced",  "Ohtarumi", "Usui",   "Akagi",
                                          "Shigasaka", "Sadamine", "Misaka",   "Haruna", "Matsuhime",
                                          "Tsubaki",  "Nagao",     "Yabitsu"};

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

constexpr int kRedLineQuads = 150;

}  // namespace

bool HasCharaAction(int characterId) {
  return characterId == 14 || characterId == 17 || characterId == 20 || characterId == 21;
}

bool CharaActionPath(int characterId, int course, int direction, char* out, int outBytes) {
  const char* format = PathFormat(characterId);
  if (format == nullptr || out == nullptr || outBytes <= 0) return false;
  int n;
  if (course >= 0 && course <= 12)
    n = std::snprintf(out, static_cast<size_t>(outBytes), format, kCourseWords[course],
                      direction == 0 ? "_DH.txt" : "_HC.txt");
  else
    n = std::snprintf(out, static_cast<size_t>(outBytes), format, "", ".txt");
  return n > 0 && n < outBytes;
}

void LoadCharaAction(int characterId, const DrivingLine* line, int course, int direction) {
  CharaActionStateRecord& a = CharaActionState;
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
    a.alpha += 5;
    if (a.alpha > 255) a.alpha = 255;
  } else {
    a.alpha -= 10;
    if (a.alpha < 0) a.alpha = 0;
  }
  // 2. A trigger point within one point of the rival.
  if (a.state == CharaActionIdle) {
    for (int t : a.triggers) {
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
    int& c = RivalTuning.phases[phase].burstCounter;
    c -= 1;
    if (c < 0) c = 0;
  }
  // 7, 8. Start and end by the counter value passed in.
  if ((characterId == 14 && counter == 180) || ((characterId == 20 || characterId == 17) && counter == 410) ||
      characterId == 21)
    a.state = CharaActionRunning;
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
  if (a.rivalLineFrames > 0) --a.rivalLineFrames;
  if (!HasRivalLineSound(characterId)) return;
  if (a.state == CharaActionIdle || a.state == CharaActionRunning) {
    a.rivalLineState = 0;
    return;
  }
  const bool section = characterId != 20 || (checkpointCount == 2 && halfSectionFlag == 1);
  if (a.state == CharaActionTriggered && a.rivalLineFrames == 0 && a.rivalLineState == 0 && section) {
    a.rivalLineSoundRequest = 1;
    a.rivalLineFrames = RivalLineSoundFrames;
    a.rivalLineState = 1;
  }
}

void StepRivalLineSound() {
  const RaceSettingsRecord& s = RaceSettings;
  if (s.playback || s.extraRace == 1 || s.timeAttack) {
    CharaActionState.rivalLineSoundRequest = 0;
    return;
  }
  UpdateRivalLineSound(OpponentDriver.characterId, PlayerCar.goalPasses, PlayerCar.halfwayPassed);
}

void DrawCharaActionRedLine() {
  const CharaActionStateRecord& a = CharaActionState;
  if (a.redLineShown == 0 || a.line == nullptr) return;
  const DrivingLine& l = *a.line;
  const Mat4f left = MakeRotationMatrixY(-1.5707963267948966f);
  const Mat4f right = MakeRotationMatrixY(1.5707963267948966f);
  const ColorU8 red{255, 0, 0, static_cast<unsigned char>(a.alpha < 0 ? 0 : (a.alpha > 255 ? 255 : a.alpha))};
  static Vertex3D vertices[kRedLineQuads * 4];
  static unsigned short indices[kRedLineQuads * 6];
  int quads = 0;
  for (int q = 0; q < kRedLineQuads; ++q) {
    int k = a.redLineFrom + q;
    if (k < 0) k = 0;
    if (k > DrivingLinePointCount - 1) k = DrivingLinePointCount - 1;
    const int k1 = k + 1 > DrivingLinePointCount - 1 ? DrivingLinePointCount - 1 : k + 1;
    const Vec3f p0 = SubtractVectors(l.pointPosition[k], {0.0f, 10.0f, 0.0f});
    const Vec3f p1 = SubtractVectors(l.pointPosition[k1], {0.0f, 10.0f, 0.0f});
    const Vec3f d = NormalizeVector(SubtractVectors(p1, p0));
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) continue;  // no length: nothing to lay
    const Vec3f toLeft = ScaleVector(TransformDirection(d, left), 5.0f);
    const Vec3f toRight = ScaleVector(TransformDirection(d, right), 5.0f);
    const Vec3f corners[4] = {AddVectors(p0, toLeft), AddVectors(p0, toRight), AddVectors(p1, toLeft),
                              AddVectors(p1, toRight)};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int c = 0; c < 4; ++c) {
      // An upward normal keeps the line lit like the road it lies on.
      vertices[quads * 4 + c] = Vertex3D{corners[c], {0.0f, 1.0f, 0.0f}, red, {0, 0, 0, 0}, uv[c][0], uv[c][1], 0, 0};
    }
    const unsigned short b = static_cast<unsigned short>(quads * 4);
    const unsigned short tri[6] = {b, static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 2),
                                   static_cast<unsigned short>(b + 2), static_cast<unsigned short>(b + 1),
                                   static_cast<unsigned short>(b + 3)};
    std::memcpy(&indices[quads * 6], tri, sizeof tri);
    ++quads;
  }
  SetDepthTest3D(1);
  SetDepthWrite3D(1);
  if (quads > 0) DrawIndexedTriangles3D(vertices, quads * 4, indices, quads * 2, a.redLineImage, 1);
  SetDepthTest3D(0);
  SetDepthWrite3D(0);
}
