// Resource packs: the three pack files, each read entry by entry, and the
// loaders that hand the kit an entry's bytes.
//
// A pack is a small directory followed by the packed files back to back. Each
// directory entry is the file size in decimal digits (each stored as digit +
// PackCharOffset), one separator byte, the bare file name (each byte raised by
// PackCharOffset, see foundation/pack_format.h) and the quote byte 0x27; the
// directory ends with '(' (0x28). A file is looked up by the text after the
// last backslash of its path.
//
// Only the directory is read at open. An entry's bytes are read from the open
// file when it is looked up, into memory of their own that the kit object
// made from them keeps (platform/bytes_owner.h) and frees with it; the whole
// pack is never held. A pack cut short, replaced or removed on disk while the
// game runs gives a failed load of the entries it no longer holds whole (the
// picture, model or sound is missing and the log names it), never a crash.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit.h"

struct PackEntry {
  int offset;        // from dataStart
  int size;          // bytes
  std::string name;  // bare file name (CP932 bytes)
};

// An entry's bytes, read from its pack.
using PackBytes = std::shared_ptr<const std::vector<unsigned char>>;

// One open pack file. Opened once before WinMain, read-only afterwards, so
// lookups from the kit's loading threads need no lock.
class ResourcePack {
 public:
  ResourcePack() = default;
  ~ResourcePack();
  ResourcePack(const ResourcePack&) = delete;
  ResourcePack& operator=(const ResourcePack&) = delete;

  // Opens `path` and reads its directory. 0, or -1 when the file cannot be
  // opened or its directory is malformed (the pack is then empty).
  int Open(const char* path);
  // Closes the file; the pack becomes empty.
  void Close();
  // The file is open (Open succeeded and Close was not called since).
  bool IsOpen() const { return fileHandle != INVALID_HANDLE_VALUE; }

  // The entry named by the bare file name of `path` (after its last
  // backslash), or null.
  const PackEntry* Find(const char* path) const;
  // The bytes of that entry, read from the file now: null when the name is
  // not in the pack or the file no longer holds the entry whole (logged).
  // An entry of 0 bytes gives an empty buffer.
  PackBytes Read(const char* path) const;
  // The same into `out` (resized to the entry); false as Read gives null.
  bool ReadInto(const char* path, std::vector<unsigned char>* out) const;
  // Reads `entry` (one of this pack's) into `out` (entry.size bytes); false
  // when the file no longer holds it whole (logged).
  bool ReadEntry(const PackEntry& entry, unsigned char* out) const;

  bool opened = false;  // Open was tried (a failed open leaves the pack empty)
  // Why the last Open could not open the file (GetLastError of CreateFileA:
  // ERROR_SHARING_VIOLATION when another copy of the program holds it); 0
  // when the file opened (its directory may still have been refused).
  unsigned openError = 0;
  std::string fileName;  // the path it was opened from, for the log
  HANDLE fileHandle = INVALID_HANDLE_VALUE;
  long long fileSize = 0;  // at open
  int dataStart = 0;
  // Byte-wise order, first entry of a name wins; looked up without copying the key.
  std::map<std::string, PackEntry, std::less<>> index;
  std::vector<PackEntry> entries;          // entries whole inside the file at open, directory order
};

extern ResourcePack ImagePack;  // "0001.mvkr": pictures, font, texts, data, shaders, demos
extern ResourcePack ModelPack;  // "0002.mvkr": models and their textures
extern ResourcePack SoundPack;  // "0003.mvkr": sounds

// Opens `path` into `pack` (see ResourcePack::Open).
int OpenPack(ResourcePack* pack, const char* path);

// Opens the three packs from the working folder (results ignored). A pack
// that was never opened is also opened at the first load from it, so the
// packs are always open before the first lookup; calling this again
// reopens them. The packs stay open until the process exits.
void OpenPacks();

// The image pack, opened from the working folder if it never was (the image
// registry's restore reads through it).
const ResourcePack& ImagePackForLookup();

// The text after the last backslash of `path` (the whole path without one).
const char* PackBareName(const char* path);

// Loaders: each reads the entry of the bare file name from its pack and hands
// the kit the bytes with their owner. A missing or unreadable entry makes the
// kit operation fail.

// Picture from the image pack; the path and slot are entered in the
// ImageRegistry first, also when the load fails. The image handle, or -1
// (the caller stores it in the slot).
int LoadPackImage(const char* path, int* slot);
// LoadPackImage of `path` with `slot`, the handle (or -1) stored in the slot.
void LoadPictureInto(int* slot, const char* path);
// 48 x 72 tiles of one picture into `handles` (not registered). 0, or -1.
int LoadPackImageTiles(const char* path, int count, int perRow, int* handles);
int LoadPackSound(const char* path);                 // sound pack; handle or -1
int LoadPackModel(const char* path);                 // model pack; handle or -1
int OpenPackFile(const char* path);  // memory file handle, or 0
int PackFileSize(const char* path);                  // bytes, 0 when missing
int LoadPackVertexShader(const char* path);          // handle or -1
int LoadPackPixelShader(const char* path);           // handle or -1

// The model loader's read-file callback: reads a texture named inside a model
// by its bare file name from the model pack. 0 with data and size, or -1 with
// null and 0 (also for a file of size 0). The bytes are the caller's until it
// hands them to ReleasePackModelFile (the model loader does).
int PackModelFile(const char* path, const void** data, int* size, void* user);
int ReleasePackModelFile(const void* data, void* user);
