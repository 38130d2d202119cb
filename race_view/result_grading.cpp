// Race-time grading, the time-attack rank with its animation, the partner's
// comment box and the affinity.
#include <climits>
#include <cstdio>
#include <iterator>

#include "foundation/cp932_text.h"
#include "foundation/image_registry.h"
#include "foundation/menu_look.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/partner_comments.h"
#include "foundation/target_times.h"
#include "platform/kit.h"
#include "race_view/result_pages.h"

// Grades a finished time against the course's target times and drives the time-attack result's
// rank animation and partner comment. GradeRaceTime fills TargetDisplay and ResultPageState.grade.
// SetUpTimeAttackRank then loads the rank pictures, comment file and font, and stages the raised
// affinity in ResultPageState; StorePartnerAffinity later writes that value into the Profile.
// DrawTimeAttackRank and DrawPartnerComment draw each frame from TaRankState and TaComments, so
// SetUpTimeAttackRank has to run before them.
TargetDisplayRecord TargetDisplay;

namespace {

// Indexed by grade 0..4; grade 5 has no picture, so SetUpTimeAttackRank loads none for it.
const char* const kRankPictures[5] = {"Rank_R.png", "Rank_S.png", "Rank_A.png", "Rank_B.png", "Rank_C.png"};

// -1 marks an empty font slot; the slot is set back to -1, so a second call deletes nothing.
void DeleteFontSlot(int* slot) {
  if (*slot != -1) DeleteHandle(*slot);
  *slot = -1;
}

// Record index into TaComments: six records per comment set, with the grade clamped to 0..5 first;
// set 0 with grade 3 gives record 3, and set 1 with grade 3 gives 9.
int CommentRecord() {
  int grade = TaRankState.rankGrade;
  if (grade < 0 || grade > 5) grade = 5;
  return TaRankState.commentSet * 6 + grade;
}

}  // namespace

void GradeRaceTime(int course, int direction, int timeMs) {
  int grade = GradeOfTime(course, direction, timeMs);
  // A -1 from GradeOfTime becomes grade 5 and leaves the displayed target times unchanged; the row
  // is copied only when a grade came back.
  if (grade == -1) {
    grade = 5;
  } else {
    const int* t = TargetTimeTable[course][direction];
    for (int i = 0; i < TargetTimeCount; ++i) TargetDisplay.times[i] = t[i];
  }
  TargetDisplay.grade = grade;
  ResultPageState.grade = grade;
}

int AffinityGain(int grade, int partner) {
  // Grade 5, or any value outside 0..4, earns nothing. Grade 2 with partner 7 gains 3; with
  // partner 23 it gains 1.
  if (grade < 0 || grade > 4) return 0;
  return partner == 0 || (partner >= 22 && partner <= 24) ? 1 : 3;
}

void SetUpTimeAttackRank(int grade, int partner, int affinity) {
  TaRankStateRecord& t = TaRankState;
  // Out-of-range partners fall back to 0, which also selects the smaller gain below.
  if (partner < 0 || partner > 24) partner = 0;
  if (grade < 0 || grade > 5) grade = 5;
  t.affinity = affinity;
  t.phase = 0;
  t.timer = 0;
  t.logoAlpha = 0;
  t.logoSlide = 100;
  t.rankAlpha = 0;
  t.glowAlpha = 0;
  t.rankScale = 2.0;
  t.glowScale = 0.4;
  t.rankGrade = grade;
  ReleaseImageSlot(&t.rankLogo);
  ReleaseImageSlot(&t.rankPicture);
  t.rankLogo = LoadPackImage("GameData\\Graph\\Race\\TimeRank\\TimeRankLogo.png", &t.rankLogo);
  // Grade 5 loads no rank picture; DrawTimeAttackRank returns before drawing anything for that
  // grade.
  if (grade <= 4) {
    char path[96];
    std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\TimeRank\\%s", kRankPictures[grade]);
    t.rankPicture = LoadPackImage(path, &t.rankPicture);
  }
  // The affinity is read and written at the same (mapped) partner; the write
  // waits for the race session driver (StorePartnerAffinity).
  const long long raised = static_cast<long long>(affinity) + AffinityGain(grade, partner);
  t.rankPartner = MapPartner(partner);
  // The sum is formed in long long and clamped, so an affinity of INT_MAX plus a gain of 3 stores
  // INT_MAX instead of wrapping.
  ResultPageState.raisedAffinity = raised > INT_MAX ? INT_MAX : static_cast<int>(raised);
  ResultPageState.affinityDue = 1;
  t.commentSet = 0;
  ReadTaComments();
  // ReadTaComments must fill TaComments before this lookup; with commentSet 0 the record equals
  // the clamped grade.
  LoadPartnerStandPicture(TaComments.pictureLines[CommentRecord()]);
  // The previous font handle is deleted first, so repeated set-ups do not keep old handles.
  DeleteFontSlot(&t.commentFont);
  t.commentFont = CreateFontToHandle("MS ゴシック", -1, -1, FontTypeEdge | FontTypeAntialias);
}

void StorePartnerAffinity() {
  ResultPageStateRecord& r = ResultPageState;
  // Clearing the flag before the write makes a second call in the same frame do nothing.
  if (r.affinityDue == 0) return;
  r.affinityDue = 0;
  const int partner = TaRankState.rankPartner;
  // The mapped partner is checked against the Profile array's length; an index outside it drops
  // the value, although the flag is already cleared.
  if (partner >= 0 && partner < static_cast<int>(std::size(Profile.partnerAffinity)))
    Profile.partnerAffinity[partner] = r.raisedAffinity;
}

void DrawPartnerComment(int x, int y) {
  const TaRankStateRecord& t = TaRankState;
  const int record = CommentRecord();
  const char* lines[2] = {TaComments.firstLines[record], TaComments.secondLines[record]};
  int width = 0;
  int lengths[2];
  for (int i = 0; i < 2; ++i) {
    // The same fitted length is used for measuring and for the "%.*s" printing, so the box width
    // matches the text that is drawn.
    lengths[i] = Cp932FitLength(lines[i], CommentLineBytes - 1);
    const int w = MeasureTextWidth(lines[i], lengths[i], t.commentFont);
    if (w > width) width = w;
  }
  // The box runs from 30 pixels left of x to 20 pixels right of the widest line and is 80 tall;
  // the two lines sit 20 pixels apart.
  DrawTextBox(x - 30, y, x + width + 20, y + 80);
  for (int i = 0; i < 2; ++i) {
    DrawTextFormattedWithFont(x - 25, y + 10 + 20 * i, MakeScreenColor(255, 255, 255), t.commentFont, "%.*s",
                              lengths[i], lines[i]);
  }
}

void DrawTimeAttackRank(int x, int y, int hold) {
  TaRankStateRecord& t = TaRankState;
  // Grade 5 (no rank) draws and animates nothing.
  if (t.rankGrade == 5) return;
  SetDrawBlend(BlendAlpha, t.logoAlpha);
  DrawImageRotated(x - t.logoSlide, y, 0.5, 0, t.rankLogo, 1);
  SetDrawBlend(BlendAlpha, t.rankAlpha);
  DrawImageRotated(x + 160, y - 50, t.rankScale, 0, t.rankPicture, 1);
  SetDrawBlend(BlendAdd, t.glowAlpha);
  DrawImageRotated(x + 160, y - 50, t.glowScale, 0, t.rankPicture, 1);
  SetDrawBlend(BlendNone, 255);
  // With hold set, the current frame is drawn but no phase advances.
  if (hold) return;
  switch (t.phase) {
    // Phase 0: the logo shows at full alpha and slides in by 30 per frame (100, 70, 40, 10, -20);
    // below 1 it moves to phase 1.
    case 0:
      t.logoAlpha = 255;
      t.logoSlide -= 30;
      if (t.logoSlide < 1) t.phase = 1;
      break;
    case 1:
      // Phase 1: the letter fades in by 50 per frame and shrinks by 0.1 per frame, from scale 2.0
      // to 0.4.
      t.rankAlpha = t.rankAlpha < 255 ? t.rankAlpha + 50 : 255;
      if (t.rankScale > 0.4) {
        t.rankScale -= 0.1;
      } else {
        t.rankScale = 0.4;
        t.phase = 2;
      }
      break;
    case 2:
      // Phase 2 holds for 180 frames; setting the timer to 181 then marks the first of two glow
      // flashes.
      if (t.timer < 180) {
        ++t.timer;
      } else {
        t.phase = 3;
        t.timer = 181;
      }
      break;
    case 3:
      if (t.glowAlpha < 255) {
        t.glowAlpha += 10;
      } else {
        t.glowAlpha = 255;
        t.phase = 4;
      }
      break;
    case 4:
      if (t.glowAlpha > 0) {
        t.glowAlpha -= 10;
      } else {
        t.glowAlpha = 0;
        // Phases 3 and 4 flash the glow up and down by 10 per frame twice. Timer 181 sends it back
        // to phase 3 once, with 182; after that, phase 5 starts.
        if (t.timer == 181) {
          t.phase = 3;
          t.timer = 182;
        } else {
          t.phase = 5;
          t.timer = 0;
        }
      }
      break;
    case 5:
      if (t.glowAlpha < 255) {
        t.glowAlpha += 4;
      } else {
        t.glowAlpha = 255;
        t.phase = 6;
      }
      break;
    case 6:
      // Phase 6 widens the glow from 0.4 to 0.7 by 0.005 per frame (60 frames) while fading it by
      // 8. It then returns to phase 2, whose timer was reset to 0, so the 180-frame hold repeats.
      t.glowScale = t.glowScale < 0.7 ? t.glowScale + 0.005 : 0.7;
      t.glowAlpha = t.glowAlpha > 0 ? t.glowAlpha - 8 : 0;
      if (t.glowScale >= 0.7 && t.glowAlpha <= 0) {
        t.glowScale = 0.4;
        t.glowAlpha = 0;
        t.phase = 2;
      }
      break;
    default:
      break;
  }
}
