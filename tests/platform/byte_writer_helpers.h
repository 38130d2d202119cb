// Little-endian numbers appended to hand-made file bytes (pictures, sounds).
#pragma once

#include <cstdint>
#include <string>

namespace mvkr_test {

inline void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 255);
  s += static_cast<char>((v >> 8) & 255);
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

}  // namespace mvkr_test
