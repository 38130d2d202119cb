// Race-time grading, the time-attack rank with its animation, the partner's
// standing picture and comment, the affinity, and the partner-change
// comments the garage reads.
#include <climits>
#include <cstdio>
#include <cstring>

#include "foundation/cp932_text.h"
#include "foundation/image_registry.h"
#include "foundation/menu_look.h"
#include "foundation/profile.h"
#include "foundation/resource_pack.h"
#include "foundation/target_times.h"
#include "platform/kit.h"
#include "race_view/result_pages.h"

TargetDisplayRecord TargetDisplay;
TaRankStateRecord TaRankState;
TaCommentsRecord TaComments;
PartnerChangeCommentsRecord PartnerChangeComments;

namespace {

// Partner numbers 1..21: the comment file and the standing picture.
struct PartnerFiles {
  const char* comments;
  const char* stand;
};

const PartnerFiles kPartners[22] = {
    {nullptr, nullptr},
    {"01_Zovu.txt", "Zovu00.png"},         {"02_Yui.txt", "Yui00.png"},
    {"03_Kouji.txt", "Kouji00.png"},       {"04_Naoto.txt", "Naoto00.png"},
    {"05_Rie.txt", "Rie00.png"},           {"06_Takuya.txt", "Takuya00.png"},
    {"07_Miyu.txt", "Miyu00.png"},         {"08_Nozomi.txt", "Nozomi00.png"},
    {"09_Yuduki.txt", "Yuduki00.png"},     {"10_Kei.txt", "Kei00.png"},
    {"11_Sougo.txt", "Sougo00.png"},       {"12_Takaomi.txt", "Takaomi00.png"},
    {"13_Koharu.txt", "Koharu00.png"},     {"14_Akina.txt", "Akina00.png"},
    {"15_Syouma.txt", "Syouma00.png"},     {"16_Ryo.txt", "Ryo00.png"},
    {"17_Mio.txt", "Mio00.png"},           {"18_Gouma.txt", "Gouma00.png"},
    {"19_Jesta.txt", "Jesta00.png"},       {"20_Kagekuni.txt", "Kagekuni00.png"},
    {"21_Haruko.txt", "Haruko00.png"},
};

const char* const kRankPictures[5] = {"Rank_R.png", "Rank_S.png", "Rank_A.png", "Rank_B.png", "Rank_C.png"};

bool ChosenPartner(int partner) { return partner >= 1 && partner <= 21; }

// The open file of a failed open is 0 (the pack loader) or -1: both mean none.
int FileOrNone(int handle) { return handle == 0 ? -1 : handle; }

void DeleteFontSlot(int* slot) {
  if (*slot != -1) DeleteHandle(*slot);
  *slot = -1;
}

int CommentRecord() {
  int grade = TaRankState.rankGrade;
  if (grade < 0 || grade > 5) grade = 5;
  return TaRankState.commentSet * 6 + grade;
}

}  // namespace

void GradeRaceTime(int course, int direction, int timeMs) {
  int grade = GradeOfTime(course, direction, timeMs);
  if (grade == -1) {
    grade = 5;
  } else {
    const int* t = TargetTimeTable[course][direction];
    for (int i = 0; i < TargetTimeCount; ++i) TargetDisplay.times[i] = t[i];
  }
  TargetDisplay.grade = grade;
  ResultPageState.grade = grade;
}

int MapPartner(int partner) { return ChosenPartner(partner) ? partner : 3; }

int AffinityGain(int grade, int partner) {
  if (grade < 0 || grade > 4) return 0;
  return partner == 0 || (partner >= 22 && partner <= 24) ? 1 : 3;
}

void SetUpTimeAttackRank(int grade, int partner, int affinity) {
  TaRankStateRecord& t = TaRankState;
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
  if (grade <= 4) {
    char path[96];
    std::snprintf(path, sizeof path, "GameData\\Graph\\Race\\TimeRank\\%s", kRankPictures[grade]);
    t.rankPicture = LoadPackImage(path, &t.rankPicture);
  }
  // The affinity is read and written at the same (mapped) partner.
  const long long raised = static_cast<long long>(affinity) + AffinityGain(grade, partner);
  t.rankPartner = MapPartner(partner);
  Profile.partnerAffinity[t.rankPartner] = raised > INT_MAX ? INT_MAX : static_cast<int>(raised);
  t.commentSet = 0;
  ReadTaComments();
  LoadPartnerStandPicture(TaComments.pictureLines[CommentRecord()]);
  DeleteFontSlot(&t.commentFont);
  t.commentFont = CreateFontToHandle("MS ゴシック", -1, -1, FontTypeEdge | FontTypeAntialias);
}

void ReadTaComments() {
  const int partner = TaRankState.rankPartner;
  if (!ChosenPartner(partner)) return;
  char path[128];
  std::snprintf(path, sizeof path, "GameData\\ParaData\\TAComment\\%s", kPartners[partner].comments);
  const int file = FileOrNone(OpenPackFile(path));
  if (file == -1) return;
  TaCommentsRecord& c = TaComments;
  for (int i = 0; i < TaCommentRecords; ++i) {
    ReadCutTextLine(file, c.pictureLines[i], CommentLineBytes);
    ReadCutTextLine(file, c.firstLines[i], CommentLineBytes);
    ReadCutTextLine(file, c.secondLines[i], CommentLineBytes);
  }
  DeleteHandle(file);
}

void LoadPartnerStandPicture(const char* line) {
  TaRankStateRecord& t = TaRankState;
  ReleaseImageSlot(&t.standPicture);
  const int partner = t.rankPartner;
  if (line == nullptr || !ChosenPartner(partner)) return;
  char bounded[CommentLineBytes];
  CopyCp932Text(bounded, sizeof bounded, line, CommentLineBytes - 1);
  bool named = false;
  for (const char* code : {"00", "01", "02", "03", "04", "05"}) named = named || std::strstr(bounded, code) != nullptr;
  if (!named) return;
  char path[128];
  std::snprintf(path, sizeof path, "GameData\\Graph\\Chara\\Stand\\Stand_%s", kPartners[partner].stand);
  t.standPicture = LoadPackImage(path, &t.standPicture);
}

void DrawPartnerComment(int x, int y) {
  const TaRankStateRecord& t = TaRankState;
  const int record = CommentRecord();
  const char* lines[2] = {TaComments.firstLines[record], TaComments.secondLines[record]};
  int width = 0;
  int lengths[2];
  for (int i = 0; i < 2; ++i) {
    lengths[i] = Cp932FitLength(lines[i], CommentLineBytes - 1);
    const int w = MeasureTextWidth(lines[i], lengths[i], t.commentFont);
    if (w > width) width = w;
  }
  DrawTextBox(x - 30, y, x + width + 20, y + 80);
  for (int i = 0; i < 2; ++i) {
    DrawTextFormattedWithFont(x - 25, y + 10 + 20 * i, MakeScreenColor(255, 255, 255), t.commentFont, "%.*s",
                              lengths[i], lines[i]);
  }
}

void DrawTimeAttackRank(int x, int y, int hold) {
  TaRankStateRecord& t = TaRankState;
  if (t.rankGrade == 5) return;
  SetDrawBlend(BlendAlpha, t.logoAlpha);
  DrawImageRotated(x - t.logoSlide, y, 0.5, 0, t.rankLogo, 1);
  SetDrawBlend(BlendAlpha, t.rankAlpha);
  DrawImageRotated(x + 160, y - 50, t.rankScale, 0, t.rankPicture, 1);
  SetDrawBlend(BlendAdd, t.glowAlpha);
  DrawImageRotated(x + 160, y - 50, t.glowScale, 0, t.rankPicture, 1);
  SetDrawBlend(BlendNone, 255);
  if (hold) return;
  switch (t.phase) {
    case 0:
      t.logoAlpha = 255;
      t.logoSlide -= 30;
      if (t.logoSlide < 1) t.phase = 1;
      break;
    case 1:
      t.rankAlpha = t.rankAlpha < 255 ? t.rankAlpha + 50 : 255;
      if (t.rankScale > 0.4) {
        t.rankScale -= 0.1;
      } else {
        t.rankScale = 0.4;
        t.phase = 2;
      }
      break;
    case 2:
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

void ReleasePartnerComments() {
  TaRankStateRecord& t = TaRankState;
  PartnerChangeCommentsRecord& c = PartnerChangeComments;
  if (c.file != -1) DeleteHandle(c.file);
  c.file = -1;
  ReleaseImageSlot(&t.rankLogo);
  ReleaseImageSlot(&t.rankPicture);
  ReleaseImageSlot(&t.standPicture);
  DeleteFontSlot(&t.commentFont);
}

int OpenPartnerChangeComments(int partner) {
  PartnerChangeCommentsRecord& c = PartnerChangeComments;
  TaRankState.rankPartner = ChosenPartner(partner) ? partner : 0;
  if (c.file != -1) DeleteHandle(c.file);
  c.file = -1;
  // The lines and the picture of the partner before are not shown for this one.
  std::memset(c.lines, 0, sizeof c.lines);
  ReleaseImageSlot(&TaRankState.standPicture);
  if (!ChosenPartner(partner)) return -1;
  char path[128];
  std::snprintf(path, sizeof path, "GameData\\ParaData\\Tuning_CharaComment\\PartnerChange\\Change_%s",
                kPartners[partner].comments);
  const int async = GetAsyncLoading();
  SetAsyncLoading(1);
  c.file = FileOrNone(OpenPackFile(path));
  SetAsyncLoading(async);
  return c.file == -1 ? -1 : 0;
}

int ReadPartnerChangeComments(int record) {
  PartnerChangeCommentsRecord& c = PartnerChangeComments;
  if (c.file == -1 || IsHandleLoading(c.file) != 0) return 0;
  for (char* line : c.lines) ReadCutTextLine(c.file, line, CommentLineBytes);
  DeleteHandle(c.file);
  c.file = -1;
  ReleaseImageSlot(&TaRankState.standPicture);
  if (record >= 0 && record <= 8) {
    SetAsyncLoading(1);
    LoadPartnerStandPicture(c.lines[4 * record]);
    SetAsyncLoading(0);
  }
  return 0;
}
