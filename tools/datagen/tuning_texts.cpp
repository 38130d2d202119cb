/*
 * Builds the garage's tuning text files from a manifest entry: tuner comments from fixed tables of
 * five groups (a heading and two sentences, with the chosen tuner's ending appended), car texts
 * built around the car's name from CarNameUtf8, and a fixed maintenance text. Every kind collects
 * its lines in one vector, checks them all against its box width in CP932 bytes through
 * CheckGameTextLines, and only then joins them with LF into `utf8`, so a failing entry leaves
 * `utf8` as it was.
 */
#include "tools/datagen/tuning_texts.h"

#include <cstdlib>
#include <vector>

#include "tools/datagen/menu_pictures.h"
#include "tools/datagen/texts.h"

namespace {

// The three tuners: how their sentences end.
const char* const kTunerEnds[3] = {"。", "よ！", "ぜ！"};

// Five groups of a heading and two sentences (without their ending).
struct Group {
  const char* heading;
  const char* lines[2];
};

// Headings carry no sentence ending, so only the two lines of each group change with the tuner.
const Group kNormalTune[5] = {
    {"【パワーチューン】", {"エンジンを組み直す", "立ち上がりが速くなる"}},
    {"【ステアチューン】", {"足回りを詰めていく", "狙ったラインに乗せやすくなる"}},
    {"【ボディチューン】", {"車体を軽く固める", "ドリフトが安定する"}},
    {"【フルチューン】", {"三つまとめて仕上げる", "この車の本気が出せる"}},
    {"【チューン完了】", {"やれることはやった", "あとは走って確かめる"}},
};

const Group kSpecialTune[5] = {
    {"【ノーマル】", {"スペシャルを外して戻す", "素直な走りが合う時もある"}},
    {"【スペシャル１】", {"加速寄りに振ってある", "直線で差をつけられる"}},
    {"【スペシャル２】", {"旋回寄りに振ってある", "コーナーで前に出られる"}},
    {"【スペシャル３】", {"滑り寄りに振ってある", "ドリフトで速さを稼げる"}},
    {"【選択中】", {"今の仕様はこれになる", "気が変わったら戻せる"}},
};

const Group kMaintenance[5] = {
    {"【メンテナンス】", {"オイルと消耗品を替える", "調子が少し戻る"}},
    {"【オーバーホール】", {"エンジンまで開けて見る", "新車の頃の走りに戻る"}},
    {"【点検】", {"細かいところも見ておく", "長く走るには大事になる"}},
    {"【メンテ不要】", {"今は調子がいい", "しばらく走っても平気"}},
    {"【走行距離】", {"距離を走ると調子が落ちる", "早めに見せに来るといい"}},
};

// The tuner-change file speaks for every tuner: one group each, then two
// groups about the change itself.
const char* const kTunerChange[5][3] = {
    {"【ソウゴ】", "俺はパワー重視で組む。", "速さが欲しいなら任せろ。"},
    {"【ミオ】", "私は曲がりを大事にするよ！", "楽しく走れる車にするね！"},
    {"【ジェスタ】", "俺はバランス派だぜ！", "どんな峠でも戦えるぜ！"},
    {"【チューナー変更】", "担当を替えると、", "車の個性も変わる。"},
    {"【契約中】", "今の担当に任せてある。", "いつでも替えられる。"},
};

}  // namespace

bool IsTuningTextKind(const std::string& kind) {
  return kind == "tunercomment" || kind == "cartext" || kind == "mainttext";
}

bool MakeTuningText(const ManifestEntry& e, std::string& utf8, std::string& error) {
  std::vector<std::string> lines;
  // The car and maintenance texts share this limit; only the tuner comments set their own.
  size_t limit = kCarTextLineBytes;
  if (e.kind == "tunercomment") {
    limit = kTunerCommentLineBytes;
    std::string file = ManifestSetting(e, "file", "normal");
    int tuner = std::atoi(ManifestSetting(e, "tuner", "0").c_str());
    // Checked here because `tuner` indexes kTunerEnds below, even for file=change, which never
    // uses it.
    if (tuner < 0 || tuner > 2) {
      error = "tuner must be 0..2";
      return false;
    }
    if (file == "change") {
      // The change file ignores `tuner`: its sentences are complete, and its five rows give the
      // same 15 lines as the other files.
      for (const auto& g : kTunerChange) lines.insert(lines.end(), {g[0], g[1], g[2]});
    } else {
      // Any `file` other than "special", "maint" or "change" falls back to the normal-tune groups.
      const Group* groups = file == "special" ? kSpecialTune : file == "maint" ? kMaintenance : kNormalTune;
      for (int g = 0; g < 5; ++g) {
        lines.push_back(groups[g].heading);
        for (const char* l : groups[g].lines) lines.push_back(std::string(l) + kTunerEnds[tuner]);
      }
    }
  } else if (e.kind == "cartext") {
    int car = std::atoi(ManifestSetting(e, "car", "0").c_str());
    std::string name = CarNameUtf8(car);
    static const char* const kinds[3][2] = {{"タイプ１：加速重視。パワーを絞り出す。", "の直線が伸びる。"},
                                            {"タイプ２：旋回重視。向きが素早く変わる。", "がコーナーで粘る。"},
                                            {"タイプ３：ドリフト重視。滑りを武器にする。", "の横滑りが安定する。"}};
    for (const auto& k : kinds) {
      lines.push_back(k[0]);
      std::string second = name + k[1], bytes;
      // A long name gives way to "this car" rather than overrunning the box.
      if (!ToGameText(second, bytes) || bytes.size() > limit) second = std::string("この車") + k[1];
      lines.push_back(second);
    }
  } else if (e.kind == "mainttext") {
    lines = {"オイル交換と消耗品の点検をする。", "メンテナンスレベルが１上がる。", "エンジンを開けて全体を整える。",
             "レベルが２上がる。クーポン専用。", "走るほどに調子は落ちていく。", "こまめな整備が速さを保つ。"};
  } else {
    error = "unknown tuning text kind " + e.kind;
    return false;
  }
  // CheckGameTextLines refuses a line of `limit` bytes or more, so passing limit + 1 lets exactly
  // `limit` bytes through: a 34-byte tuner line passes, a 35-byte one fails.
  if (!CheckGameTextLines(lines, limit + 1, error)) return false;
  utf8.clear();
  for (const std::string& l : lines) utf8 += l + "\n";
  return true;
}
