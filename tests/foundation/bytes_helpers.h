// The bytes of a record in memory, to compare with what a file holds.
#pragma once

#include <cstddef>
#include <string>

namespace mvkr_test {

inline std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

}  // namespace mvkr_test
