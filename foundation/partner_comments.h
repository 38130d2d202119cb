// The partners' comments: the time-attack comment file of a partner (24
// records of a picture line and two text lines, four sets of six by grade),
// the partner-change comments the garage's item shop reads, and the
// partner's standing picture that a comment line names. Lines are read
// bounded (CommentLineBytes with the zero); a partner outside 1..21 has no
// files. The time-attack rank's record lives here too, as the comments are
// read for its partner and the standing picture is held in it; the result
// pages set it up, animate and draw it (race_view/result_pages.h).
#pragma once

constexpr int CommentLineBytes = 85;  // 84 bytes and the zero
constexpr int TaCommentRecords = 24;  // four sets of six, by grade
constexpr int PartnerChangeLines = 36;

struct TaRankStateRecord {
  int rankGrade = 5;    // 0..5
  int rankPartner = 0;  // 1..21 after the mapping (0 no file)
  int affinity = 0;     // as passed
  int commentSet = 0;
  int rankLogo = -1, rankPicture = -1, standPicture = -1;
  int commentFont = -1;
  int phase = 0, timer = 0;
  int logoAlpha = 0, logoSlide = 100;
  int rankAlpha = 0, glowAlpha = 0;
  double rankScale = 2.0, glowScale = 0.4;
};

extern TaRankStateRecord TaRankState;

struct TaCommentsRecord {
  char pictureLines[TaCommentRecords][CommentLineBytes];
  char firstLines[TaCommentRecords][CommentLineBytes];
  char secondLines[TaCommentRecords][CommentLineBytes];
};

extern TaCommentsRecord TaComments;

struct PartnerChangeCommentsRecord {
  char lines[PartnerChangeLines][CommentLineBytes];  // nine records of four lines (picture line first)
  int file = -1;                                      // the change file while it is open
};

extern PartnerChangeCommentsRecord PartnerChangeComments;

// The partner whose files and affinity a time-attack result uses: 1..21 as
// they are; 0 (none), 22..24 (random) and any other value give 3.
int MapPartner(int partner);

// Reads the 24 records of the partner's comment file (bounded lines); a file
// that does not open leaves the texts as they were.
void ReadTaComments();
// The partner's standing picture when `line` names a code "00".."05" (and the
// partner is 1..21), else none.
void LoadPartnerStandPicture(const char* line);
// Closes the change file and releases the rank and standing pictures and the
// comment font (ResultEnd and the garage).
void ReleasePartnerComments();
// Starts opening the change file of partner 1..21 (a file still opening is
// closed first; the lines and the standing picture held are emptied): 0, or
// -1 when it cannot be opened (a partner outside 1..21 has no file).
int OpenPartnerChangeComments(int partner);
// Once the change file has opened: reads its 36 lines, closes it and loads
// the standing picture of record 0..8. Nothing while it is loading or once it
// is closed. Returns 0.
int ReadPartnerChangeComments(int record);
