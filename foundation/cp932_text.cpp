/*
 * Measures and copies CP932 text without splitting a double-byte character. It also reads one file
 * line into a bounded buffer and discards the part that does not fit. ReadCutTextLine builds on
 * CopyCp932Text, which builds on Cp932FitLength.
 */
#include "foundation/cp932_text.h"

#include <cstring>

#include "platform/memfile.h"

bool IsCp932LeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc); }

int Cp932FitLength(const char* text, int maxBytes) {
  if (text == nullptr || maxBytes < 1) return 0;
  int n = 0;
  while (n < maxBytes && text[n] != 0) {
    if (IsCp932LeadByte(static_cast<unsigned char>(text[n]))) {
      // Example: "AB" followed by a double-byte character with maxBytes 3 gives 2, because the
      // pair would need bytes 3 and 4.
      if (n + 2 > maxBytes || text[n + 1] == 0) break;
      n += 2;
    } else {
      n += 1;
    }
  }
  return n;
}

void CopyCp932Text(char* dst, int dstBytes, const char* text, int textBytes) {
  if (dst == nullptr || dstBytes < 1) return;
  // The limit never exceeds dstBytes - 1, which keeps room for the end zero; memmove also allows
  // dst and text to overlap.
  const int limit = textBytes < dstBytes - 1 ? textBytes : dstBytes - 1;
  const int n = Cp932FitLength(text, limit);
  if (n > 0) std::memmove(dst, text, static_cast<size_t>(n));
  dst[n] = 0;
}

int ReadCutTextLine(int handle, char* out, int outBytes) {
  if (out == nullptr || outBytes < 1) return -1;
  out[0] = 0;
  char piece[256];
  int before = GetFileReadPosition(handle);
  int n = ReadTextLine(piece, sizeof piece, handle);
  if (before < 0 || n < 0) return -1;
  CopyCp932Text(out, outBytes, piece, n);
  // A piece that consumed no line end is followed by the rest of its line
  // (or by the end of the file): read it away.
  for (;;) {
    const int after = GetFileReadPosition(handle);
    if (after - before != n || n == 0) break;
    before = after;
    n = ReadTextLine(piece, sizeof piece, handle);
    if (n < 0) break;
  }
  // Returns the length of the text kept, not the number of bytes read from the file.
  return static_cast<int>(std::strlen(out));
}
