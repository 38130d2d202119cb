// The pack file format: reading a directory with every read bounded by the
// file's length, and writing packs.
//
//   pack      := dir data
//   dir       := "(" | entry+ "("            '(' is the raw byte 0x28
//   entry     := digit* sep namebyte* "'"     "'" is the raw byte 0x27
//   digit     := stored byte b with signed(b) in [K, K+9]; value = value*10 + (b-K)
//   sep       := any one byte, skipped unread
//   namebyte  := any byte but 0x27; decodes to b-K when signed(b) >= K,
//                else to (b-K+1) mod 256
//   data      := the files back to back in directory order from the byte
//                after the '(' (dataStart)
//
// K = 1: the size digits are the bytes 0x01..0x0A, every name byte of 0x80 and
// above is stored unchanged (so CP932 names are safe), and only '&' (0x26) and
// DEL (0x7F) have no stored form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int PackCharOffset = 1;          // K
constexpr unsigned char PackQuote = 0x27;  // ends a name
constexpr unsigned char PackEndMark = 0x28;  // ends the directory
constexpr int PackMaxNameBytes = 127;
constexpr int PackMaxSizeDigits = 10;

// ---- reading ------------------------------------------------------------------

struct PackDirEntry {
  int64_t offset;    // from dataStart
  int64_t size;
  std::string name;  // decoded bare file name
  bool whole;        // the entry's data lies whole inside the file
};

struct PackDirectory {
  bool ok = false;           // false: malformed (no entries are served)
  int64_t dataStart = 0;     // one past the end mark
  std::vector<PackDirEntry> entries;  // directory order, also entries past the end
  std::string error;         // why it is malformed
};

// True when the stored byte is a size digit.
bool IsPackDigit(unsigned char stored);
// The decoded value of a stored name byte.
unsigned char DecodePackNameByte(unsigned char stored);

// Parses the directory of the `length` bytes at `bytes`. Never reads outside
// them. A directory without its end mark, a size of more than 10 digits or a
// name over 127 bytes makes it malformed; entries whose data runs past the end
// are kept with `whole` = false.
PackDirectory ParsePackDirectory(const unsigned char* bytes, size_t length);

// ---- writing ------------------------------------------------------------------

// Why a bare file name cannot be stored, or "" when it can: empty, over 127
// bytes, a zero byte, '&' or DEL (no stored form), a backslash (the game's
// lookup cuts at the last one) or a name that does not decode back to itself.
std::string PackNameProblem(const std::string& name);

// The stored form of a name that PackNameProblem accepts.
std::string EncodePackName(const std::string& name);

// One file of a pack: its bare name and either its bytes or a file to read
// them from.
struct PackItem {
  std::string name;        // CP932 bytes
  std::string bytes;       // used when sourcePath is empty
  std::string sourcePath;  // file whose contents are packed
};

// The directory bytes for files of the given names and sizes.
std::string EncodePackDirectory(const std::vector<std::string>& names,
                                const std::vector<int64_t>& sizes);

// Writes a pack to `path` through a temporary file that replaces it only when
// everything was written. Refuses names PackNameProblem rejects, two items
// with one name, and files or packs of 2 GB and more. True, or false with
// `error` set.
bool WritePack(const std::string& path, const std::vector<PackItem>& items, std::string* error);

// Builds a pack in memory (small packs, tests). Same refusals as WritePack.
bool BuildPackBytes(const std::vector<PackItem>& items, std::string* out, std::string* error);
