#include "tools/datagen/texts.h"

#include <iconv.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>


namespace {

bool Iconv(const char* to, const char* from, const std::string& in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string src = in;
  out.assign(src.size() * 3 + 16, '\0');
  char* s = src.data();
  size_t srcLeft = src.size();
  char* d = out.data();
  size_t dstLeft = out.size();
  size_t r = iconv(cd, &s, &srcLeft, &d, &dstLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || srcLeft != 0) return false;
  out.resize(out.size() - dstLeft);
  return true;
}

}  // namespace

bool ToGameText(const std::string& utf8, std::string& out) {
  std::string crlf;
  for (char c : utf8) {
    if (c == '\r') continue;
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return Iconv("CP932", "UTF-8", crlf, out);
}

bool FromGameText(const std::string& cp932, std::string& utf8) { return Iconv("UTF-8", "CP932", cp932, utf8); }

namespace {

std::string Get(const ManifestEntry& e, const std::string& key, const std::string& def = "") {
  auto it = e.settings.find(key);
  return it == e.settings.end() ? def : it->second;
}

struct Character {
  const char* name;  // file word
  const char* jp;    // name in the texts
  const char* self;  // how they call themselves
  int tone;          // 0 polite, 1 blunt, 2 cheerful, 3 cool
};

const Character kCharacters[] = {
    {"Zovu", "ゾヴ", "俺", 1},        {"Yui", "ユイ", "私", 2},        {"Kouji", "コウジ", "俺", 1},
    {"Naoto", "ナオト", "僕", 0},     {"Rie", "リエ", "あたし", 2},    {"Takuya", "タクヤ", "俺", 1},
    {"Miyu", "ミユ", "ミユ", 2},      {"Nozomi", "ノゾミ", "私", 3},   {"Yuduki", "ユヅキ", "私", 0},
    {"Kei", "ケイ", "僕", 3},         {"Sougo", "ソウゴ", "俺", 3},    {"Takaomi", "タカオミ", "私", 0},
    {"Koharu", "コハル", "わたし", 2}, {"Akina", "アキナ", "あたし", 1}, {"Syouma", "ショウマ", "俺", 3},
    {"Ryo", "リョウ", "俺", 3},       {"Mio", "ミオ", "私", 2},        {"Gouma", "ゴウマ", "俺", 1},
    {"Jesta", "ジェスタ", "俺", 2},   {"Kagekuni", "カゲクニ", "拙者", 0}, {"Haruko", "ハルコ", "私", 0},
    {"Mikage", "ミカゲ", "私", 3},
};

// The 21 partners in the order of the partner numbers 1..21.
const char* const kPartners[21] = {"Zovu", "Yui", "Kouji", "Naoto", "Rie", "Takuya", "Miyu",
                                   "Nozomi", "Yuduki", "Kei", "Sougo", "Takaomi", "Koharu", "Akina",
                                   "Syouma", "Ryo", "Mio", "Gouma", "Jesta", "Kagekuni", "Haruko"};

const Character& Find(const std::string& name) {
  std::string base = name.substr(0, name.find('_'));
  for (const Character& c : kCharacters)
    if (base == c.name) return c;
  return kCharacters[0];
}

// Lines of the item shop's comment box and the arcade's dialogue line: at
// most 36 bytes (the reader's limit keeps one byte for the terminator).
constexpr size_t kShortLineLimit = 37;

uint32_t Hash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

std::string Pick(const std::vector<std::string>& pool, uint32_t h) { return pool[h % pool.size()]; }

// Sentence endings by tone.
std::string End(int tone, int kind) {
  static const char* const ends[4][3] = {
      {"ですね。", "ですよ。", "でしょう。"},
      {"だな。", "だぜ。", "じゃねえか。"},
      {"だね！", "だよ〜！", "じゃん！"},
      {"だ。", "だろう。", "だな。"},
  };
  return ends[tone][kind % 3];
}

// Comments after a time attack, by grade R, S, A, B, C and none.
void TaRecord(const Character& c, int grade, int set, std::vector<std::string>& lines) {
  static const char* const first[6] = {
      "信じられないタイム", "見事な走り", "いい走り", "まずまずの走り", "もう少し頑張れる走り", "今回は完走できなかった",
  };
  static const char* const second[6] = {
      "この峠の伝説になれる", "ラインが完璧", "コーナーの立ち上がりが速かった", "ブレーキをもう少し奥で",
      "焦らずに一つずつ覚えよう", "次はゴールまで行こう",
  };
  lines.push_back("Stand0" + std::to_string(set % 6));
  lines.push_back(std::string(first[grade]) + End(c.tone, grade + set));
  lines.push_back(std::string(second[grade]) + End(c.tone, grade + set + 1));
}

void PartnerChangeRecord(const Character& c, int r, std::vector<std::string>& lines) {
  // Each line fits the item shop's 310-pixel comment box (36 bytes).
  static const char* const a[9] = {"今日から", "これから", "一緒に", "峠の風を", "速さより",
                                   "車の声を", "焦りは禁物", "次の峠も", "信じてる"};
  static const char* const b[9] = {"相棒になる", "よろしく頼む", "走れるのが楽しみ", "感じていこう", "心が大事",
                                   "聞いて走ろう", "それが近道", "全力で行こう", "それが力になる"};
  lines.push_back("Stand0" + std::to_string(r % 6));
  lines.push_back(std::string(c.self) + "は" + c.jp + "。");
  lines.push_back(std::string(a[r]) + "、" + b[r] + End(c.tone, r) );
  lines.push_back(r % 2 ? "チューニングは任せて。" : "さあ、ガレージへ行こう。");
}

// A record of a rival's comment file: what partner `partner` says on the
// first result page after the player lost to `rival` (the page shows the
// partner's bust-up beside it). The rival won, so nobody concedes: the
// partner, in their own voice and without naming themself, tells how the
// rival took the win and looks to the next race. A partner who is that rival
// too speaks as the rival who won, pleased, and names nobody.
void VsRecord(const Character& rival, const Character& partner, int r, std::vector<std::string>& lines) {
  lines.push_back(std::string("VS ") + rival.jp);
  if (std::string(rival.name) == partner.name) {
    lines.push_back("今日はこっちの勝ち" + End(rival.tone, r));
    lines.push_back("勝負となれば、手加減はなし" + End(rival.tone, r + 1));
    lines.push_back("悔しかったら、次は追いついてこい！");
    lines.push_back("……いつでも待ってるから。");
    return;
  }
  static const std::vector<std::string> open = {"の走り、さすが", "、満足そう", "の勝ちは本物", "、得意げな顔",
                                                "のライン、見事"};
  static const std::vector<std::string> mid = {"余裕の笑顔", "またいつでも来いって顔", "勝って上機嫌",
                                               "こっちを見て得意顔", "マシンを撫でてご機嫌"};
  static const std::vector<std::string> close = {"次はこっちの番", "ラインを見直して再挑戦", "悔しさは次の力",
                                                 "もう一度、挑戦", "次こそ前に出る番"};
  const std::string who = rival.jp;
  uint32_t h = Hash(std::string(rival.name) + partner.name) + uint32_t(r);
  lines.push_back(who + Pick(open, h) + End(partner.tone, r));
  lines.push_back(who + "、" + Pick(mid, h >> 7) + End(partner.tone, r + 1));
  lines.push_back(Pick(close, h >> 13) + End(partner.tone, r + 2));
  lines.push_back("……次も一緒に走ろう。");
}

}  // namespace

bool CheckGameTextLines(const std::vector<std::string>& lines, size_t limit, std::string& error) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string bytes;
    if (!ToGameText(lines[i], bytes)) {
      error = "line " + std::to_string(i + 1) + " has no CP932 form";
      return false;
    }
    if (bytes.size() >= limit) {  // the reader keeps a byte for the terminator
      error = "line " + std::to_string(i + 1) + " is " + std::to_string(bytes.size()) + " bytes (at most " +
              std::to_string(limit) + ")";
      return false;
    }
  }
  return true;
}

bool IsCommentKind(const std::string& kind) {
  return kind == "tacomment" || kind == "partnerchange" || kind == "vscomment" || kind == "arcadeserif";
}

bool MakeComments(const ManifestEntry& e, std::string& utf8, std::string& error) {
  std::vector<std::string> lines;
  size_t limit = 84;
  const Character& c = Find(Get(e, "name", "Zovu"));
  if (e.kind == "tacomment") {
    for (int set = 0; set < 4; ++set)
      for (int grade = 0; grade < 6; ++grade) TaRecord(c, grade, set, lines);
  } else if (e.kind == "partnerchange") {
    for (int r = 0; r < 9; ++r) PartnerChangeRecord(c, r, lines);
    limit = kShortLineLimit;
  } else if (e.kind == "vscomment") {
    limit = 99;
    for (int r = 0; r < 21; ++r) VsRecord(c, Find(kPartners[r]), r, lines);
  } else if (e.kind == "arcadeserif") {
    // Drawn at the 28-pixel font ending 30 pixels right of the screen's
    // centre: 36 bytes at most.
    limit = kShortLineLimit;
    int route = std::atoi(Get(e, "route", "1").c_str());
    static const char* const stages[4] = {"第1戦。まずは小手調べだ！", "第2戦。本気で来い！", "第3戦。夜の峠は甘くないぞ。",
                                          "最終戦。頂点はすぐそこだ！"};
    for (const char* s : stages) lines.push_back("ルート" + std::to_string(route) + " " + s);
    // The last stage's rival, beaten, owns the player's win.
    lines.push_back("完敗だ。ルート" + std::to_string(route) + "制覇、きみが王者だ！");
  } else {
    error = "unknown comment kind " + e.kind;
    return false;
  }
  if (!CheckGameTextLines(lines, limit, error)) return false;
  utf8.clear();
  for (const std::string& l : lines) utf8 += l + "\n";
  return true;
}
