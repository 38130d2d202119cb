// A comment text of the result pages, read from the image pack as the result
// pages read it and drawn: the first byte picks the reader (a time-attack
// partner comment, a partner-change comment, a rival's VS comment, a route's
// closing line) and the grade, record or partner; the rest is the file. Every
// line must stay ended inside its field, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/profile.h"
#include "frontend/arcade.h"
#include "fuzz/fuzz_support.h"
#include "platform/async_load.h"
#include "platform/kit.h"
#include "race_view/result_pages.h"

namespace {

bool Ended(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

// The files partner 3 and rival 3 read, and route 1's closing lines.
constexpr int kPartner = 3;
constexpr int kRival = 3;
const char* const kFileNames[] = {"03_Kouji.txt", "Change_03_Kouji.txt", "VSComm_Naoto.txt", "Route01.txt"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartKit();
  if (size < 2) return 0;  // an empty file is no file
  const int reader = data[0] & 3;
  const int pick = data[0] >> 2;  // 0..63
  if (!FuzzImagePackOf(kFileNames[reader], std::string(reinterpret_cast<const char*>(data) + 1, size - 1))) return 0;
  DefaultProfile();

  switch (reader) {
    case 0: {  // the time-attack rank and the partner's comment of the grade
      std::memset(&TaComments, 0, sizeof TaComments);
      SetUpTimeAttackRank(pick % 6, kPartner, pick);
      for (int i = 0; i < TaCommentRecords; ++i)
        if (!Ended(TaComments.pictureLines[i], CommentLineBytes) ||
            !Ended(TaComments.firstLines[i], CommentLineBytes) || !Ended(TaComments.secondLines[i], CommentLineBytes))
          FuzzFail("a time-attack comment line not ended inside its field");
      DrawPartnerComment(100, 400);
      DrawTimeAttackRank(600, 200, 0);
      break;
    }
    case 1: {  // the partner-change comment of a record
      std::memset(PartnerChangeComments.lines, 0, sizeof PartnerChangeComments.lines);
      if (OpenPartnerChangeComments(kPartner) != 0) FuzzFail("the change file does not open");
      KitAsyncFinish(PartnerChangeComments.file);
      ReadPartnerChangeComments(pick % 10);
      if (PartnerChangeComments.file != -1) FuzzFail("the change file is left open");
      for (const char* line : PartnerChangeComments.lines)
        if (!Ended(line, CommentLineBytes)) FuzzFail("a change comment line not ended inside its field");
      break;
    }
    default: {  // a rival's comment for a partner, or a route's closing line
      const int lastStage = reader == 3 ? 1 : 0;
      ArcadeRun.route = 0;
      SetUpVsComment(1 + pick % 24, kRival, 0, lastStage);
      ReadVsComment(lastStage);
      for (const char* line : VsComment.lines)
        if (!Ended(line, VsCommentLineBytes)) FuzzFail("a VS comment line not ended inside its field");
      DrawVsComment(300, lastStage, 255, 640, 1.0);
      break;
    }
  }
  PresentFrame();
  ReleasePartnerComments();
  ReleaseVsComment();
  return 0;
}
