// Hand-made directory entries of a pack, for the pack-format and pack-reader
// tests.
#pragma once

#include <string>

#include "foundation/pack_format.h"

namespace mvkr_test {

// A directory entry of hand-made bytes: size digits as text, the separator,
// the name (encoded) and the quote.
inline std::string Entry(const std::string& digits, const std::string& name, char sep = ':') {
  std::string e;
  for (char d : digits) e.push_back(static_cast<char>(d - '0' + PackCharOffset));
  e.push_back(sep);
  e += EncodePackName(name);
  e.push_back('\'');
  return e;
}

}  // namespace mvkr_test
