// CP932 text held as bytes: lengths and copies that never split a double-byte
// character, and a line reader over the kit's memory files that keeps a
// bounded head of every line.
#pragma once

// True for a CP932 lead byte (0x81..0x9F, 0xE0..0xFC).
bool IsCp932LeadByte(unsigned char byte);

// The bytes of `text`, read up to its first zero and at most `maxBytes`
// bytes, that hold whole characters (a lead byte whose second byte is cut off
// or zero is left out). 0 for null text or maxBytes below 1.
int Cp932FitLength(const char* text, int maxBytes);

// Copies the whole characters of `text` (read up to its first zero and at
// most `textBytes` bytes) that fit in dstBytes - 1 bytes, and ends `dst` with
// a zero. Does nothing when dstBytes is below 1; null text gives "".
void CopyCp932Text(char* dst, int dstBytes, const char* text, int textBytes);

// Reads the next line of memory file `handle` (LF or CR LF ends it) and keeps
// its whole characters up to outBytes - 1 bytes, up to the first zero byte;
// the rest of the line is read and dropped, so the next call starts at the
// next line. The bytes kept, or -1 at the end of the file or for a bad handle
// (out then holds ""). outBytes must be at least 1.
int ReadCutTextLine(int handle, char* out, int outBytes);
