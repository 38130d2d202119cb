/*
 * Builds the shared rival record from one of two sources and hands it on as the opponent's car.
 * ReadRivalData looks up a rival id's text file in the image pack, reads its label/value line
 * pairs into RivalRecord.valueLines and turns them into fields through ApplyRivalValueLines.
 * SetStreetRival instead fills RivalRecord from a built-in street row, with the tuning chosen by
 * tier. RivalToOpponent then copies RivalRecord into OpponentCar, so one of the two fills must run
 * first. All text goes through CopyText, which never splits a CP932 double-byte character and
 * zero-fills the rest of its destination.
 */
#include "foundation/rival_catalogue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/car_params.h"
#include "foundation/number_plate.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

// Written by ReadRivalData, ApplyRivalValueLines and SetStreetRival and read by RivalToOpponent.
// Neither fill sets characterId, and SetStreetRival leaves variant as it was.
RivalRecordData RivalRecord;
OpponentCarRecord OpponentCar;

// Only the text after the last backslash is used by the pack lookup, so this prefix does not
// change which entry is found.
const char* const RivalDataFolder = "GameData\\ParaData\\RivalData\\";

namespace {

// The file names of one rival id; variant 1 picks special when it is present.
struct RivalFiles {
  const char* normal;
  const char* special;  // nullptr: the rival has none
};

// Indexed by rival id. Ids 9 and 24 share Sougo.txt, and ids 7 and 25 share the Nozomi files, so
// those pairs load the same data.
constexpr RivalFiles kRivalFiles[RivalIdCount] = {
    {"Zovu.txt", "Zovu_Special.txt"},
    {"Yui.txt", nullptr},
    {"Kouji.txt", nullptr},
    {"Naoto.txt", "Naoto_Special.txt"},
    {"Rie.txt", "Rie_Special.txt"},
    {"Takuya.txt", nullptr},
    {"Miyu.txt", "Miyu_Special.txt"},
    {"Nozomi.txt", "Nozomi_Special.txt"},
    {"Yuduki.txt", nullptr},
    {"Sougo.txt", nullptr},
    {"Kei.txt", "Kei_Special.txt"},
    {"Takaomi.txt", nullptr},
    {"Koharu.txt", "Koharu_Special.txt"},
    {"Akina.txt", nullptr},
    {"Syouma.txt", "Syouma_Special.txt"},
    {"Ryo.txt", "Ryo_Special.txt"},
    {"Mio.txt", nullptr},
    {"Kagekuni.txt", nullptr},
    {"Jesta.txt", nullptr},
    {"Gouma.txt", nullptr},
    {"Haruko.txt", nullptr},
    {"Nozomi_Dark.txt", nullptr},
    {"Mikage.txt", nullptr},
    {"Zovu_KTrack.txt", nullptr},
    {"Sougo.txt", nullptr},
    {"Nozomi.txt", "Nozomi_Special.txt"},
};

// One street rival: nickname, car id, colour slot, dress-up parts, engine
// kind, plate type and special-tune flag.
struct StreetRow {
  // Fields follow the initialiser order of the rows below, and SetStreetRival copies them one by
  // one.
  const char* nickname;
  int carId, colorSlot, completeAero, aeroSet, bonnet, rearSpoiler, wheelBrand, wheelNumber,
      special1, special2, lights, engineKind, plateType, specialTune;
};

// Rows 0..75; numbers 76..79 race as row 8. The engine kind of a row is its
// car's engine sound kind (the top rows with a complete aero body run kind 3).
constexpr StreetRow kStreetRows[76] = {
    {"アルキオネ", 57, 3, 0, 1, 3, 2, 4, 3, 0, 0, 0, 0, 0, 1},  // 0
    {"２０Ｂ", 58, 4, 0, 1, 2, 1, 1, 4, 0, 0, 1, 1, 0, 1},  // 1
    {"ボルテックス", 59, 1, 0, 2, 3, 1, 3, 1, 0, 0, 2, 0, 0, 1},  // 2
    {"ゼニス", 60, 1, 0, 1, 0, 2, 0, 5, 0, 0, 2, 0, 0, 1},  // 3
    {"コンパーノ", 61, 6, 0, 1, 0, 3, 4, 3, 0, 0, 1, 1, 0, 1},  // 4
    {"トミー", 62, 1, 0, 3, 2, 2, 1, 0, 0, 0, 1, 1, 0, 1},  // 5
    {"アネシス", 63, 5, 0, 3, 3, 2, 4, 2, 0, 0, 0, 0, 0, 1},  // 6
    {"４００Ｒ", 64, 5, 0, 1, 2, 3, 2, 1, 0, 0, 1, 2, 0, 1},  // 7
    {"ロータリー", 0, 3, 0, 3, 3, 4, 1, 0, 0, 0, 2, 1, 0, 1},  // 8
    {"アルファ", 1, 6, 0, 3, 2, 4, 0, 2, 0, 0, 1, 0, 0, 1},  // 9
    {"シルフィ", 2, 4, 0, 0, 1, 4, 2, 1, 0, 0, 0, 1, 0, 1},  // 10
    {"おとうふ", 3, 0, 0, 0, 2, 3, 3, 2, 0, 0, 2, 2, 0, 1},  // 11
    {"Ｒ-ＧＴ", 4, 4, 0, 2, 2, 1, 2, 1, 0, 0, 2, 2, 0, 1},  // 12
    {"レイジング", 5, 6, 0, 1, 0, 3, 2, 1, 0, 0, 1, 1, 0, 1},  // 13
    {"リバイヴ", 6, 8, 0, 1, 3, 1, 3, 5, 0, 0, 2, 2, 0, 1},  // 14
    {"ケンタ", 7, 0, 0, 0, 0, 2, 1, 2, 0, 0, 2, 1, 0, 1},  // 15
    {"カフェオレ", 8, 7, 0, 0, 0, 5, 4, 4, 0, 0, 1, 2, 2, 1},  // 16
    {"峠の特急便", 9, 0, 0, 2, 2, 2, 2, 3, 0, 0, 0, 2, 2, 1},  // 17
    {"紋章", 10, 9, 0, 0, 2, 5, 4, 3, 0, 0, 0, 0, 0, 1},  // 18
    {"スプレマシー", 11, 0, 0, 3, 3, 4, 2, 4, 0, 0, 2, 2, 0, 1},  // 19
    {"ファントム", 12, 3, 0, 0, 2, 4, 1, 0, 0, 0, 2, 2, 0, 1},  // 20
    {"モリサワ", 13, 6, 0, 2, 2, 4, 2, 1, 0, 0, 2, 1, 0, 1},  // 21
    {"赤い彗星", 14, 0, 0, 0, 0, 2, 4, 1, 0, 0, 1, 1, 0, 1},  // 22
    {"ヒロト", 15, 5, 0, 3, 2, 5, 3, 2, 0, 0, 0, 1, 0, 1},  // 23
    {"ハヤテ", 16, 6, 0, 0, 3, 4, 1, 3, 0, 0, 0, 0, 0, 1},  // 24
    {"少佐", 17, 4, 0, 0, 0, 3, 3, 3, 0, 0, 0, 2, 0, 1},  // 25
    {"壊し屋", 18, 1, 0, 1, 0, 1, 1, 4, 0, 0, 2, 2, 0, 1},  // 26
    {"鷹の眼", 19, 8, 0, 3, 2, 3, 2, 3, 0, 0, 1, 0, 0, 1},  // 27
    {"ゼロ", 20, 5, 0, 1, 2, 3, 4, 1, 0, 0, 1, 1, 0, 1},  // 28
    {"タイプＲ", 21, 0, 0, 1, 3, 3, 4, 3, 0, 0, 0, 2, 0, 1},  // 29
    {"ミスター", 22, 1, 0, 2, 0, 4, 0, 4, 0, 0, 2, 2, 0, 1},  // 30
    {"ブラスト", 23, 2, 0, 3, 2, 1, 2, 1, 0, 0, 2, 2, 0, 1},  // 31
    {"ドリフター", 24, 4, 0, 0, 1, 2, 3, 2, 0, 0, 2, 2, 0, 1},  // 32
    {"シンヤ", 25, 0, 0, 1, 0, 4, 1, 3, 0, 0, 1, 2, 0, 1},  // 33
    {"インパクト", 26, 9, 0, 2, 0, 5, 2, 3, 0, 0, 1, 1, 0, 1},  // 34
    {"アイ", 28, 9, 0, 0, 1, 4, 2, 3, 0, 0, 0, 2, 0, 1},  // 35
    {"火の玉", 29, 1, 0, 2, 3, 3, 0, 0, 0, 0, 2, 1, 0, 1},  // 36
    {"ランサー", 30, 6, 0, 0, 2, 4, 3, 5, 0, 0, 1, 1, 0, 1},  // 37
    {"のぞみん", 15, 0, 0, 3, 1, 1, 0, 1, 0, 0, 2, 1, 0, 1},  // 38
    {"グランツ", 32, 5, 0, 2, 0, 3, 2, 4, 0, 0, 1, 1, 0, 1},  // 39
    {"ゴースト", 33, 3, 0, 3, 3, 2, 0, 1, 0, 0, 2, 1, 0, 1},  // 40
    {"エコロジスト", 34, 4, 0, 3, 1, 1, 3, 0, 0, 0, 2, 2, 0, 1},  // 41
    {"エンプレス", 35, 6, 0, 2, 3, 3, 1, 2, 0, 0, 1, 0, 0, 1},  // 42
    {"ながれぼし", 36, 3, 0, 0, 1, 3, 4, 2, 0, 0, 0, 2, 0, 1},  // 43
    {"FFマスター", 37, 3, 0, 2, 3, 1, 2, 0, 0, 0, 1, 2, 0, 1},  // 44
    {"おくりもの", 38, 5, 0, 1, 3, 3, 0, 2, 0, 0, 2, 1, 0, 1},  // 45
    {"カイト", 39, 1, 0, 2, 3, 1, 1, 2, 0, 0, 0, 2, 0, 1},  // 46
    {"ブルジョア", 40, 7, 0, 0, 1, 5, 1, 4, 0, 0, 1, 2, 0, 1},  // 47
    {"フューチャー", 41, 0, 0, 0, 1, 1, 0, 4, 0, 0, 2, 0, 0, 1},  // 48
    {"憂鬱な悪魔", 43, 0, 0, 2, 1, 5, 1, 0, 0, 0, 1, 2, 0, 1},  // 49
    {"ゴージャス", 44, 7, 0, 0, 2, 2, 4, 1, 0, 0, 2, 1, 2, 1},  // 50
    {"テクニシャン", 45, 4, 0, 0, 3, 5, 4, 4, 0, 0, 2, 2, 0, 1},  // 51
    {"フルパワー", 46, 3, 0, 0, 1, 5, 4, 3, 0, 0, 0, 1, 0, 1},  // 52
    {"ボクサー", 47, 6, 0, 3, 2, 5, 2, 5, 0, 0, 1, 0, 0, 1},  // 53
    {"ターボ", 48, 2, 0, 1, 0, 5, 3, 5, 0, 0, 0, 1, 0, 1},  // 54
    {"こはるん", 33, 0, 0, 2, 3, 2, 3, 0, 0, 0, 0, 1, 0, 1},  // 55
    {"セイシュン", 65, 8, 0, 2, 1, 4, 3, 4, 0, 0, 1, 2, 0, 1},  // 56
    {"低燃費系", 42, 3, 0, 0, 0, 1, 2, 5, 0, 0, 0, 0, 0, 0},  // 57
    {"エアリアル", 50, 6, 0, 0, 1, 1, 2, 2, 0, 0, 1, 2, 0, 1},  // 58
    {"モンスター", 51, 1, 0, 1, 0, 5, 3, 3, 0, 0, 0, 2, 0, 1},  // 59
    {"ＧＴＩ－Ｒ", 52, 0, 0, 1, 3, 5, 0, 4, 0, 0, 2, 1, 0, 1},  // 60
    {"雷鳴", 53, 6, 0, 1, 2, 2, 3, 4, 0, 0, 2, 2, 0, 1},  // 61
    {"イナズマ", 54, 5, 0, 0, 3, 2, 3, 4, 0, 0, 0, 2, 0, 1},  // 62
    {"迅王", 4, 7, 0, 2, 2, 5, 4, 1, 0, 0, 1, 2, 0, 1},  // 63
    {"女帝", 11, 2, 0, 3, 3, 4, 4, 0, 0, 0, 1, 2, 0, 1},  // 64
    {"無幻", 30, 6, 0, 2, 1, 1, 2, 4, 0, 0, 2, 1, 0, 1},  // 65
    {"銀狼", 3, 8, 0, 0, 2, 2, 4, 5, 0, 0, 1, 2, 0, 1},  // 66
    {"紅牙", 0, 1, 0, 3, 1, 4, 1, 5, 0, 0, 2, 1, 0, 1},  // 67
    {"紫炎", 47, 7, 0, 1, 2, 3, 3, 0, 0, 0, 2, 0, 0, 1},  // 68
    {"煉獄", 12, 0, 0, 3, 0, 4, 1, 3, 0, 0, 0, 2, 0, 1},  // 69
    {"幻気", 0, 9, 1, 0, 0, 1, 4, 1, 0, 0, 0, 1, 0, 1},  // 70
    {"天魔", 29, 4, 1, 0, 0, 1, 2, 4, 0, 0, 0, 3, 0, 1},  // 71
    {"天神", 14, 5, 1, 0, 0, 1, 4, 0, 0, 0, 0, 3, 0, 1},  // 72
    {"鬼王", 64, 0, 1, 0, 0, 1, 4, 0, 0, 0, 0, 2, 0, 1},  // 73
    {"宵闇", 15, 4, 1, 0, 0, 1, 1, 1, 0, 0, 0, 3, 0, 1},  // 74
    {"蒼魔", 65, 5, 1, 0, 0, 1, 4, 1, 0, 0, 0, 3, 0, 1},  // 75
};

// Rows from here on are the top street rivals.
constexpr int kTopStreetRow = 62;

// Length of CP932 text in `src` (at most `limit` bytes looked at) that fits in
// `maxBytes` without splitting a double-byte character.
int FitText(const char* src, int limit, int maxBytes) {
  // Stops at the first NUL, at limit, or when the next character would not fit. Example: "Aあ" with
  // maxBytes 2 takes 'A' (n 1); あ starts with a lead byte and needs n + 2 = 3 > 2, so the result
  // is 1. A lead byte whose trail byte is NUL or past limit is dropped as well.
  int n = 0;
  while (n < limit && n < maxBytes && src[n] != 0) {
    const unsigned char c = static_cast<unsigned char>(src[n]);
    const bool lead = (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc);
    if (lead) {
      if (n + 2 > maxBytes || n + 1 >= limit || src[n + 1] == 0) break;
      n += 2;
    } else {
      n += 1;
    }
  }
  return n;
}

// One byte is kept back for the terminator, and the memset clears every byte after the copied
// text, the terminator included. dstBytes must therefore be at least 1.
void CopyText(char* dst, int dstBytes, const char* src, int srcLimit) {
  const int n = FitText(src, srcLimit, dstBytes - 1);
  std::memcpy(dst, src, n);
  std::memset(dst + n, 0, dstBytes - n);
}

// A value in lo..hi, else 0.
int InRange(int v, int lo, int hi) { return (v >= lo && v <= hi) ? v : 0; }

}  // namespace

// Exposes CopyText outside this file under its own name, with the same behaviour.
void CopyFittedText(char* dst, int dstBytes, const char* src, int srcLimit) {
  CopyText(dst, dstBytes, src, srcLimit);
}

// Example: id 1 with variant 1 gives "Yui.txt", because that rival has no special file. Any
// variant other than 1 gives the normal file, and an id outside 0..RivalIdCount-1 gives null.
const char* RivalDataFileName(int id, int variant) {
  if (id < 0 || id >= RivalIdCount) return nullptr;
  const RivalFiles& f = kRivalFiles[id];
  return (variant == 1 && f.special != nullptr) ? f.special : f.normal;
}

// The value is truncated toward zero and saturated to the int range. "3.9" gives 3, "-2.5" gives
// -2 and "1e20" gives 2147483647. Text with no number, null and NaN all give 0.
int ParseRivalNumber(const char* text) {
  if (text == nullptr) return 0;
  char* end = nullptr;
  const double v = strtod_c(text, &end);
  if (end == text || std::isnan(v)) return 0;
  const double t = std::trunc(v);
  if (t >= 2147483647.0) return 2147483647;
  if (t <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(t);
}

void ApplyRivalValueLines() {
  RivalRecordData& r = RivalRecord;
  for (auto& line : r.valueLines) line[RivalValueLineBytes - 1] = 0;
  CopyText(r.name, RivalNameBytes, r.valueLines[0], RivalNameBytes);
  int v[21];
  for (int k = 1; k <= 20; ++k) v[k] = ParseRivalNumber(r.valueLines[k]);
  r.carId = InRange(v[1], 0, CarModelCount - 1);
  r.completeAero = v[2];
  r.aeroSet = v[3];
  r.bonnet = v[4];
  r.rearSpoiler = v[5];
  r.wheelBrand = InRange(v[6], 0, 4);
  r.wheelNumber = InRange(v[7], 0, 5);
  r.special1 = v[8];
  r.special2 = v[9];
  r.lights = v[10];
  r.colorSlot = InRange(v[11], 0, 9);
  r.paintType = InRange(v[12], 0, 2);
  r.aura = v[13];
  r.auraSecond = v[14];
  r.plateType = InRange(v[15], 0, 4);
  r.powerLevel = InRange(v[16], 0, 5);
  r.bodyLevel = InRange(v[17], 0, 5);
  r.steerLevel = InRange(v[18], 0, 5);
  r.specialTune = InRange(v[19], 0, 3);
  r.engineKind = InRange(v[20], 0, 3);
  CopyText(r.plate.placeName, PlateFieldBytes, r.valueLines[21], PlateFieldBytes);
  CopyText(r.plate.classNumber, PlateFieldBytes, r.valueLines[22], PlateFieldBytes);
  CopyText(r.plate.hiragana, PlateFieldBytes, r.valueLines[23], PlateFieldBytes);
  CopyText(r.plate.serial, PlateFieldBytes, r.valueLines[24], PlateFieldBytes);
}

// Returns false, leaving RivalRecord unchanged, when the id has no file or the pack has no such
// entry (OpenPackFile gives 0). RivalRecord.variant must be set before the call, because it picks
// the file.
bool ReadRivalData(int id) {
  const char* file = RivalDataFileName(id, RivalRecord.variant);
  if (file == nullptr) return false;
  char path[128];
  std::snprintf(path, sizeof path, "%s%s", RivalDataFolder, file);
  const int handle = OpenPackFile(path);
  if (handle == 0) return false;

  // Every line starts empty, so a short file never leaves the previous
  // rival's text behind.
  RivalRecordData& r = RivalRecord;
  std::memset(r.valueLines, 0, sizeof r.valueLines);
  char label[100];
  // Each value line follows a label line, which is read only to step past it.
  for (int k = 0; k < RivalValueLineCount; ++k) {
    ReadTextLine(label, sizeof label, handle);
    ReadTextLine(r.valueLines[k], RivalValueLineBytes, handle);
  }
  // The handle is released before parsing, since the values are already held in valueLines.
  DeleteHandle(handle);
  ApplyRivalValueLines();
  return true;
}

// Numbers outside 0..StreetRivalRowCount-1 change nothing, and 76 and up reuse row 8. Below the
// top rows, tier 2 or less strips the car to stock, tier 4 gives body 0 and steer 2, and any other
// tier gives body 3 and steer 5. Top rows ignore tier and get aura 4 with body 3 and steer 5.
// Example: number 40 at tier 4 keeps row 40's parts with body 0 and steer 2.
void SetStreetRival(int number, int tier) {
  if (number < 0 || number >= StreetRivalRowCount) return;
  if (number >= 76) number = 8;
  const StreetRow& row = kStreetRows[number];
  RivalRecordData& r = RivalRecord;
  CopyText(r.name, RivalNameBytes, row.nickname, RivalNameBytes);
  r.carId = row.carId;
  r.colorSlot = row.colorSlot;
  r.completeAero = row.completeAero;
  r.aeroSet = row.aeroSet;
  r.bonnet = row.bonnet;
  r.rearSpoiler = row.rearSpoiler;
  r.wheelBrand = row.wheelBrand;
  r.wheelNumber = row.wheelNumber;
  r.special1 = row.special1;
  r.special2 = row.special2;
  r.lights = row.lights;
  r.engineKind = row.engineKind;
  r.plateType = row.plateType;
  r.specialTune = row.specialTune;
  // Street rows carry no paint type, second aura or power level, so these are reset on every call.
  r.paintType = 0;
  r.auraSecond = 0;
  r.powerLevel = 0;
  if (number < kTopStreetRow) {
    r.aura = 0;
    if (tier <= 2) {
      // The car runs stock.
      r.completeAero = 0;
      r.aeroSet = 0;
      r.bonnet = 0;
      r.wheelBrand = 0;
      r.wheelNumber = 0;
      r.special1 = 0;
      r.special2 = 0;
      r.lights = 0;
      r.rearSpoiler = 1;
      r.bodyLevel = 0;
      r.steerLevel = 0;
      r.specialTune = 0;
    } else if (tier == 4) {
      r.bodyLevel = 0;
      r.steerLevel = 2;
    } else {
      r.bodyLevel = 3;
      r.steerLevel = 5;
    }
  } else {
    r.aura = 4;
    r.bodyLevel = 3;
    r.steerLevel = 5;
  }
  // Read with number after the remap, so numbers 76 and up also take the plate of row 8.
  const NumberPlate& p = Profile.streetRivalPlates[number];
  CopyText(r.plate.placeName, PlateFieldBytes, p.placeName, PlateFieldBytes);
  CopyText(r.plate.classNumber, PlateFieldBytes, p.classNumber, PlateFieldBytes);
  CopyText(r.plate.hiragana, PlateFieldBytes, p.hiragana, PlateFieldBytes);
  CopyText(r.plate.serial, PlateFieldBytes, p.serial, PlateFieldBytes);
}

// k 0 to 2 name the first three plate fields, and any other k gives the serial.
char* RivalPlate(int k) {
  switch (k) {
    case 0: return RivalRecord.plate.placeName;
    case 1: return RivalRecord.plate.classNumber;
    case 2: return RivalRecord.plate.hiragana;
    default: return RivalRecord.plate.serial;
  }
}

// Copies only the dress-up fields; the levels, tune, engine and plate are not part of CarDressUp.
CarDressUp ToDressUp(const RivalRecordData& r) {
  CarDressUp d{};
  d.colorSlot = r.colorSlot;
  d.paintType = r.paintType;
  d.completeAero = r.completeAero;
  d.aeroSet = r.aeroSet;
  d.bonnet = r.bonnet;
  d.rearSpoiler = r.rearSpoiler;
  d.wheelBrand = r.wheelBrand;
  d.wheelNumber = r.wheelNumber;
  d.special1 = r.special1;
  d.special2 = r.special2;
  d.lights = r.lights;
  d.plateType = r.plateType;
  d.aura = r.aura;
  return d;
}

// Writes the dress-up fields only and leaves every other field of the opponent record as it was.
void FromDressUp(OpponentCarRecord* o, const CarDressUp& d) {
  o->colorSlot = d.colorSlot;
  o->paintType = d.paintType;
  o->completeAero = d.completeAero;
  o->aeroSet = d.aeroSet;
  o->bonnet = d.bonnet;
  o->rearSpoiler = d.rearSpoiler;
  o->wheelBrand = d.wheelBrand;
  o->wheelNumber = d.wheelNumber;
  o->special1 = d.special1;
  o->special2 = d.special2;
  o->lights = d.lights;
  o->plateType = d.plateType;
  o->aura = d.aura;
}

// level and genericDriver come from the caller, not from RivalRecord. genericDriver is stored as
// unsigned char, so only its low 8 bits are kept.
void RivalToOpponent(int level, int genericDriver) {
  const RivalRecordData& r = RivalRecord;
  OpponentCarRecord& o = OpponentCar;
  o.characterId = r.characterId;
  o.variant = r.variant;
  o.genericDriver = static_cast<unsigned char>(genericDriver);
  o.carId = r.carId;
  FromDressUp(&o, ToDressUp(r));
  o.level = level;
  o.auraSecond = r.auraSecond;
  o.specialTune = r.specialTune;
  o.engineKind = r.engineKind;
  o.powerLevel = r.powerLevel;
  o.bodyLevel = r.bodyLevel;
  o.steerLevel = r.steerLevel;
  // The plate text is fitted again by CopyText, so the opponent's fields always end in a NUL even
  // if RivalRecord's did not.
  CopyText(o.plate.placeName, PlateFieldBytes, RivalPlate(0), PlateFieldBytes);
  CopyText(o.plate.classNumber, PlateFieldBytes, RivalPlate(1), PlateFieldBytes);
  CopyText(o.plate.hiragana, PlateFieldBytes, RivalPlate(2), PlateFieldBytes);
  CopyText(o.plate.serial, PlateFieldBytes, RivalPlate(3), PlateFieldBytes);
}
