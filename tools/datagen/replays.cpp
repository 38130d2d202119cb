/*
 * Builds a demo replay block as a byte string. The buffer holds two records and is zero-filled;
 * only the first is written. It contains four per-frame arrays at fixed offsets and a header at
 * kHeaderAt.
 */
#include "tools/datagen/replays.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kFrames = 18000;
constexpr int kRecordBytes = 252192;
constexpr int kHeaderAt = 252000;

void Put32(std::string& b, size_t at, int32_t v) {
  // Writes little-endian, lowest byte first.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}
void Put16(std::string& b, size_t at, int16_t v) {
  for (int i = 0; i < 2; ++i) b[at + i] = static_cast<char>(static_cast<uint16_t>(v) >> (8 * i));
}

int Setting(const std::map<std::string, std::string>& s, const char* key, int fallback) {
  auto it = s.find(key);
  // A non-numeric value yields 0 through atoi.
  return it == s.end() ? fallback : std::atoi(it->second.c_str());
}

}  // namespace

std::string MakeDemoReplay(const std::map<std::string, std::string>& settings) {
  std::string b(static_cast<size_t>(kRecordBytes) * 2, '\0');
  const int steer = Setting(settings, "steer", 0);
  for (int f = 0; f < kFrames; ++f) {
    // 18000 four-byte phases fill bytes 0 to 72000, exactly where the first steer array begins.
    Put32(b, static_cast<size_t>(f) * 4, f % 60);                                     // framePhase
    // The steer value is split by sign: steer -300 stores 300 in the array at 72000 and 0 in the
    // one at 108000.
    Put16(b, 72000 + static_cast<size_t>(f) * 2, static_cast<int16_t>(steer < 0 ? -steer : 0));
    Put16(b, 108000 + static_cast<size_t>(f) * 2, static_cast<int16_t>(steer > 0 ? steer : 0));
    b[180000 + static_cast<size_t>(f)] = 1;                                            // accel
  }
  const size_t h = kHeaderAt;
  Put32(b, h + 0, Setting(settings, "course", 0));
  Put32(b, h + 4, Setting(settings, "direction", 0));
  Put32(b, h + 12, Setting(settings, "car", 0));
  Put32(b, h + 28, 7);   // neutral handling setting
  Put32(b, h + 84, Setting(settings, "seed", 1));
  Put32(b, h + 160, 1);  // time attack
  return b;
}
