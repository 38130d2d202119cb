/*
 * Implements the bounds-checked copy, formatting and file-opening calls on top of the C library,
 * plus a locale-independent strtod. Each checks its pointers before use and reports trouble
 * through its return value; sprintf_s forwards to vsprintf_s and so shares its truncation rule.
 */
#include "platform/crt.h"

#include <clocale>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <locale.h>
#include <string>

#include "platform/window_internal.h"

int fopen_s(FILE** file, const char* path, const char* mode) {
  if (!file) return EINVAL;
  *file = nullptr;
  if (!path || !mode) return EINVAL;
  *file = std::fopen(KitPosixPath(path).c_str(), mode);
  // A failed fopen may leave errno at 0, so ENOENT keeps the result nonzero whenever *file is
  // null.
  return *file ? 0 : (errno ? errno : ENOENT);
}

int strcpy_s(char* dest, size_t destSize, const char* src) {
  if (!dest || destSize == 0) return EINVAL;
  if (!src) {
    dest[0] = '\0';
    return EINVAL;
  }
  size_t n = std::strlen(src);
  // Example: "hello" (n 5) into destSize 4 copies 3 bytes, stores "hel" and returns ERANGE.
  size_t copy = n < destSize ? n : destSize - 1;
  std::memcpy(dest, src, copy);
  dest[copy] = '\0';
  return copy == n ? 0 : ERANGE;
}

int vsprintf_s(char* buffer, size_t size, const char* format, va_list args) {
  if (!buffer || size == 0 || !format) return -1;
  int n = std::vsnprintf(buffer, size, format, args);
  if (n < 0) {
    buffer[0] = '\0';
    return -1;
  }
  // vsnprintf reports the untruncated length, so it is cut to the bytes stored: size 8 with a
  // 12-character result returns 7.
  return static_cast<size_t>(n) < size ? n : static_cast<int>(size - 1);
}

int sprintf_s(char* buffer, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vsprintf_s(buffer, size, format, args);
  va_end(args);
  return n;
}

double strtod_c(const char* text, char** end) {
  if (!text) {
    if (end) *end = nullptr;
    return 0.0;
  }
  // The C locale is made once, on the first call; if that fails every call falls back to strtod in
  // the process locale.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  if (c != static_cast<locale_t>(0)) return strtod_l(text, end, c);
  return std::strtod(text, end);
}
