// Resource packs: the three pack files, mapped as a private copy read at open
// (so a pack file changed on disk while the game runs never reaches a
// decoder), and the loaders that hand the kit pointers into them.
//
// A pack is a small directory followed by the packed files back to back. Each
// directory entry is the file size in decimal digits (each stored as digit +
// PackCharOffset), one separator byte, the bare file name (each byte raised by
// PackCharOffset, see foundation/pack_format.h) and the quote byte 0x27; the
// directory ends with '(' (0x28). The loaders look a file up by the text after
// the last backslash of its path and copy nothing out of the view.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit.h"

struct PackEntry {
  int offset;        // from dataStart
  int size;          // bytes
  std::string name;  // bare file name (CP932 bytes)
};

// One mapped pack file. Opened once before WinMain, read-only afterwards, so
// lookups from the kit's loading threads need no lock.
class ResourcePack {
 public:
  ResourcePack() = default;
  ~ResourcePack();
  ResourcePack(const ResourcePack&) = delete;
  ResourcePack& operator=(const ResourcePack&) = delete;

  // Opens and maps `path` and reads its directory. 0, or -1 when the file
  // cannot be opened or mapped or its directory is malformed (the pack is
  // then empty).
  int Open(const char* path);
  // Unmaps and closes; the pack becomes empty.
  void Close();

  // The data and size of the file named by the bare file name of `path`
  // (after its last backslash). False, with null and 0, when not found.
  bool Lookup(const char* path, const unsigned char** data, int* size) const;

  bool opened = false;  // Open was tried (a failed open leaves the pack empty)
  HANDLE fileHandle = INVALID_HANDLE_VALUE;
  HANDLE mappingHandle = nullptr;
  int dataStart = 0;
  const unsigned char* view = nullptr;
  long long viewSize = 0;
  // Byte-wise order, first entry of a name wins; looked up without copying the key.
  std::map<std::string, PackEntry, std::less<>> index;
  std::vector<PackEntry> entries;          // entries whole inside the file, directory order
};

extern ResourcePack ImagePack;  // "0001.mvkr": pictures, font, texts, data, shaders, demos
extern ResourcePack ModelPack;  // "0002.mvkr": models and their textures
extern ResourcePack SoundPack;  // "0003.mvkr": sounds

// Opens `path` into `pack` (see ResourcePack::Open).
int OpenPack(ResourcePack* pack, const char* path);

// Opens the three packs from the working folder (results ignored). A pack
// that was never opened is also opened at the first load from it, so the
// packs are always mapped before the first lookup; calling this again
// reopens them. The packs stay mapped until the process exits.
void OpenPacks();

// The image pack, opened from the working folder if it never was (the image
// registry's restore reads through it).
const ResourcePack& ImagePackForLookup();

// The text after the last backslash of `path` (the whole path without one).
const char* PackBareName(const char* path);

// Loaders: each looks the bare file name up in its pack and hands the kit the
// bytes in place. A missing name makes the kit operation fail.

// Picture from the image pack; the path and slot are entered in the
// ImageRegistry first, also when the load fails. The image handle, or -1
// (the caller stores it in the slot).
int LoadPackImage(const char* path, int* slot, int unused = 0);
// 48 x 72 tiles of one picture into `handles` (not registered). 0, or -1.
int LoadPackImageTiles(const char* path, int count, int perRow, int unused1, int unused2,
                       int unused3, int* handles);
int LoadPackSound(const char* path);                 // sound pack; handle or -1
int LoadPackModel(const char* path);                 // model pack; handle or -1
int OpenPackFile(const char* path, int unused = 0);  // memory file handle, or 0
int PackFileSize(const char* path);                  // bytes, 0 when missing
int LoadPackVertexShader(const char* path);          // handle or -1
int LoadPackPixelShader(const char* path);           // handle or -1

// The model loader's read-file callback: finds a texture named inside a model
// by its bare file name in the model pack. 0 with data and size, or -1 with
// null and 0 (also for a file of size 0).
int PackModelFile(const char* path, const void** data, int* size, void* user);
