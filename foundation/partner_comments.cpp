/*
 * Reads a partner's text files and standing picture from the resource pack into three global
 * records. ReadTaComments fills the time-attack comment arrays for TaRankState.rankPartner.
 * OpenPartnerChangeComments stores the partner and starts an asynchronous open of the change file;
 * ReadPartnerChangeComments is polled afterwards, reads the lines once the handle has finished
 * loading, and loads the standing picture named by one record's first line. The partner number
 * indexes kPartners for both file names, so a path is built only for partners 1..21.
 * ReleasePartnerComments closes whatever is still open and frees the pictures and font held in
 * TaRankState.
 */
#include "foundation/partner_comments.h"

#include <cstdio>
#include <cstring>

#include "foundation/cp932_text.h"
#include "foundation/image_registry.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

TaRankStateRecord TaRankState;
TaCommentsRecord TaComments;
PartnerChangeCommentsRecord PartnerChangeComments;

namespace {

// Partner numbers 1..21: the comment file and the standing picture.
struct PartnerFiles {
  const char* comments;
  const char* stand;
};

// Row 0 is empty so the partner number indexes the table directly; ChosenPartner keeps every
// lookup within 1..21.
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

bool ChosenPartner(int partner) { return partner >= 1 && partner <= 21; }

// The open file of a failed open is 0 (the pack loader) or -1: both mean none.
int FileOrNone(int handle) { return handle == 0 ? -1 : handle; }

}  // namespace

// Any value outside 1..21 maps to 3; for example MapPartner(22) and MapPartner(0) give 3, and
// MapPartner(7) gives 7.
int MapPartner(int partner) { return ChosenPartner(partner) ? partner : 3; }

void ReadTaComments() {
  // Relies on rankPartner being set beforehand; 0 or any value outside 1..21 reads nothing and
  // leaves the arrays as they were.
  const int partner = TaRankState.rankPartner;
  if (!ChosenPartner(partner)) return;
  char path[128];
  std::snprintf(path, sizeof path, "GameData\\ParaData\\TAComment\\%s", kPartners[partner].comments);
  // FileOrNone folds both failure values into -1, so one test covers them.
  const int file = FileOrNone(OpenPackFile(path));
  if (file == -1) return;
  TaCommentsRecord& c = TaComments;
  // The file is read as 24 groups of three consecutive lines: picture line, first text line,
  // second text line.
  for (int i = 0; i < TaCommentRecords; ++i) {
    ReadCutTextLine(file, c.pictureLines[i], CommentLineBytes);
    ReadCutTextLine(file, c.firstLines[i], CommentLineBytes);
    ReadCutTextLine(file, c.secondLines[i], CommentLineBytes);
  }
  DeleteHandle(file);
}

void LoadPartnerStandPicture(const char* line) {
  TaRankStateRecord& t = TaRankState;
  // The old picture is released before any early return, so a null line or a partner outside 1..21
  // leaves no standing picture.
  ReleaseImageSlot(&t.standPicture);
  const int partner = t.rankPartner;
  if (line == nullptr || !ChosenPartner(partner)) return;
  char bounded[CommentLineBytes];
  // The search below works on a bounded copy of at most CommentLineBytes - 1 bytes, not on line
  // itself.
  CopyCp932Text(bounded, sizeof bounded, line, CommentLineBytes - 1);
  bool named = false;
  // This only tests whether one of the codes appears somewhere in the line. The code found does
  // not choose the file: every match loads the partner's single 00 picture.
  for (const char* code : {"00", "01", "02", "03", "04", "05"}) named = named || std::strstr(bounded, code) != nullptr;
  if (!named) return;
  char path[128];
  std::snprintf(path, sizeof path, "GameData\\Graph\\Chara\\Stand\\Stand_%s", kPartners[partner].stand);
  // LoadPackImage receives the slot's address as well as the path, and its result is stored in
  // that same slot.
  t.standPicture = LoadPackImage(path, &t.standPicture);
}

void ReleasePartnerComments() {
  TaRankStateRecord& t = TaRankState;
  PartnerChangeCommentsRecord& c = PartnerChangeComments;
  // -1 marks no open file or font, so each handle is deleted at most once and a second call does
  // nothing more.
  if (c.file != -1) DeleteHandle(c.file);
  c.file = -1;
  ReleaseImageSlot(&t.rankLogo);
  ReleaseImageSlot(&t.rankPicture);
  ReleaseImageSlot(&t.standPicture);
  if (t.commentFont != -1) DeleteHandle(t.commentFont);
  t.commentFont = -1;
}

int OpenPartnerChangeComments(int partner) {
  PartnerChangeCommentsRecord& c = PartnerChangeComments;
  // The partner is stored before any check, 0 for an invalid one, so later reads see no partner
  // rather than the previous one.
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
  // Asynchronous loading is on only for this open, and the previous setting is restored
  // afterwards. The handle comes back while still loading, and ReadPartnerChangeComments waits for
  // it.
  const int async = GetAsyncLoading();
  SetAsyncLoading(1);
  c.file = FileOrNone(OpenPackFile(path));
  SetAsyncLoading(async);
  return c.file == -1 ? -1 : 0;
}

int ReadPartnerChangeComments(int record) {
  PartnerChangeCommentsRecord& c = PartnerChangeComments;
  // Meant to be polled: it returns without reading while no file is open or the handle is still
  // loading, so calls before or after the one read do nothing.
  if (c.file == -1 || IsHandleLoading(c.file) != 0) return 0;
  for (char* line : c.lines) ReadCutTextLine(c.file, line, CommentLineBytes);
  DeleteHandle(c.file);
  c.file = -1;
  ReleaseImageSlot(&TaRankState.standPicture);
  // record picks one of nine groups of four lines, and the group's first line, lines[4 * record],
  // names the picture; for example, record 2 uses lines[8].
  if (record >= 0 && record <= 8) {
    SetAsyncLoading(1);
    LoadPartnerStandPicture(c.lines[4 * record]);
    SetAsyncLoading(0);
  }
  return 0;
}
