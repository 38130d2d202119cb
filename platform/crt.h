// Stand-ins for the Windows run-time library calls the game makes (fopen_s,
// strcpy_s, vsprintf_s). They truncate instead of aborting.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

// Opens `path` ('\' read as '/', relative to the working folder). 0 with
// *file set, or the errno value with *file null.
int fopen_s(FILE** file, const char* path, const char* mode);

// Copies `src` into `dest` of `destSize` bytes, always NUL-terminated. 0;
// ERANGE when `src` was cut to fit; EINVAL for a null `dest` or size 0.
int strcpy_s(char* dest, size_t destSize, const char* src);
template <size_t N>
int strcpy_s(char (&dest)[N], const char* src) {
  return strcpy_s(dest, N, src);
}

// printf into `buffer` of `size` bytes, cut to fit and NUL-terminated. The
// number of bytes stored (without the NUL), or -1 for bad arguments.
int vsprintf_s(char* buffer, size_t size, const char* format, va_list args);
template <size_t N>
int vsprintf_s(char (&buffer)[N], const char* format, va_list args) {
  return vsprintf_s(buffer, N, format, args);
}
int sprintf_s(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// strtod in the C locale whatever the process locale is: leading blanks, sign,
// fraction and exponent ('.' is the decimal point); *end (when given) points
// after the number, or at `text` when there is none (the result is then 0).
// A null `text` gives 0.
double strtod_c(const char* text, char** end);
