#include "tools/datagen/story_texts.h"

#include <cstring>

#include "tools/datagen/texts.h"

namespace {

// The scene before the race. Characters in list order: Yui, Naoto, Miyu, Mio,
// Yuduki (slots 4..0: the first digit of a digit field is Yui's, ",," 5 names
// Yui and ",," 1 Yuduki). Backgrounds: ".." 4 the foot of the pass (1), 3 the
// pass by night (3), 2 the composed background (990).
const char* const kBefore =
    "// 第一話　霧の峠（レース前）\n"
    "[[2,4,7,17,9\n"
    "]]1,3,990,0,0\n"
    "::4\n"
    "\n"
    "..4\n"
    "@@93000\n"
    "^^11000\n"
    "--ユイ\n"
    ",,5\n"
    "今夜も峠に来ちゃった。エンジンの音が、まだ耳に残ってる。\n"
    "\n"
    "..4\n"
    "@@53000\n"
    "^^23000\n"
    ";;01000\n"
    "--ナオト\n"
    ",,4\n"
    "ユイ、今日こそ頂上まで付き合ってもらうぞ。\n"
    "\n"
    "..3\n"
    "@@53900\n"
    "^^24100\n"
    ";;00200\n"
    "--ミユ\n"
    ",,3\n"
    "ふたりとも、待って。下りの霧が濃くなってきたよ。\n"
    "\n"
    "..3\n"
    "@@63570\n"
    "^^32160\n"
    ";;00030\n"
    "--ミオ\n"
    ",,2\n"
    "霧の日は路面も冷えてる。タイヤが温まるまで無理しないで。\n"
    "\n"
    "// 山の向こうの光：組み合わせ背景\n"
    "..2\n"
    "@@18560\n"
    "^^41270\n"
    ";;40000\n"
    "--ユイ\n"
    ",,5\n"
    "……聞こえる？　山の向こうから、誰かが呼んでる気がする。\n"
    "\n"
    "..2\n"
    "@@10549\n"
    "^^50235\n"
    ";;00005\n"
    "--ユヅキ\n"
    ",,1\n"
    "ようこそ、夜の峠へ。走る理由を、もう一度思い出させてあげる。\n"
    "\n"
    "..4\n"
    "@@30007\n"
    "^^60006\n"
    ";;10000\n"
    "--ユイ\n"
    ",,5\n"
    "望むところよ。スタートラインで待ってて！\n"
    "\n"
    "..4\n"
    "@@30007\n"
    "^^70007\n"
    "--ユヅキ\n"
    ",,1\n"
    "ふふ。じゃあ、ゴールで会いましょう。\n"
    "\\\n";

// The scene after a won race: the race's music goes on (BGM 9).
// Backgrounds: ".." 4 the pass by night (3), 3 the composed background (990),
// 2 the composed background with its fourth picture (991), 1 the dawn (8).
const char* const kAfter =
    "// 第一話　霧の峠（レース後）\n"
    "[[2,4,7,17,9\n"
    "]]3,990,991,8,0\n"
    "::9\n"
    "\n"
    "..4\n"
    "@@40000\n"
    "^^60000\n"
    ";;20000\n"
    "--ユイ\n"
    ",,5\n"
    "勝った……！　霧の向こうに、ちゃんと道が見えてた。\n"
    "\n"
    "..4\n"
    "@@53000\n"
    "^^14000\n"
    "--ナオト\n"
    ",,4\n"
    "完敗だ。ユイ、お前のライン取りは本物だな。\n"
    "\n"
    "..3\n"
    "@@50009\n"
    "^^20003\n"
    ";;00005\n"
    "--ユヅキ\n"
    ",,1\n"
    "見事ね。あなたの走りが、この峠の夜を少しだけ明るくした。\n"
    "\n"
    "..2\n"
    "@@30007\n"
    "^^30004\n"
    ";;00003\n"
    "--ユイ\n"
    ",,5\n"
    "あなたは誰なの？　どうして私たちのことを知ってるの？\n"
    "\n"
    "..2\n"
    "@@30008\n"
    "^^40004\n"
    "--ユヅキ\n"
    ",,1\n"
    "答えは次の峠で。また会いましょう。\n"
    "\n"
    "..1\n"
    "@@36540\n"
    "^^51212\n"
    "--ミオ\n"
    ",,2\n"
    "さ、帰ろっか。タイヤもエンジンも、今夜はよく頑張ったよ。\n"
    "\\\n";

struct Script {
  const char* name;
  const char* text;
};
const Script kScripts[] = {
    {"Story01-01-00.txt", kBefore},
    {"Story01-01-01.txt", kAfter},
};

// The CP932 bytes of one UTF-8 line (without its line end), or -1.
int GameBytes(const std::string& line) {
  std::string bytes;
  if (!ToGameText(line, bytes)) return -1;
  return static_cast<int>(bytes.size());
}

}  // namespace

bool IsStoryTextKind(const std::string& kind) { return kind == "storytext"; }

bool MakeStoryText(const ManifestEntry& e, std::string& utf8, std::string& error) {
  for (const Script& s : kScripts) {
    if (e.bareName != s.name) continue;
    utf8 = s.text;
    size_t start = 0;
    while (start < utf8.size()) {
      size_t end = utf8.find('\n', start);
      if (end == std::string::npos) end = utf8.size();
      const std::string line = utf8.substr(start, end - start);
      const bool speaker = line.rfind("--", 0) == 0;
      const int bytes = GameBytes(speaker ? line.substr(2) : line);
      if (bytes < 0 || bytes > (speaker ? 19 : 79)) {
        error = "story line too long or without a CP932 form: " + line;
        return false;
      }
      start = end + 1;
    }
    return true;
  }
  error = "no story script named " + e.bareName;
  return false;
}
