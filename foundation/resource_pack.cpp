#include "foundation/resource_pack.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/image_registry.h"
#include "platform/kit.h"
#include "foundation/pack_format.h"

ResourcePack ImagePack;
ResourcePack ModelPack;
ResourcePack SoundPack;

// The global packs are closed at exit before any static object is destroyed,
// while the kit's own records of files and views still stand.
static void ClosePacks() {
  ImagePack.Close();
  ModelPack.Close();
  SoundPack.Close();
}

static void CloseGlobalPacksAtExit() {
  static std::once_flag once;
  std::call_once(once, [] { std::atexit(ClosePacks); });
}

// A global pack that was never opened is opened from the working folder at its
// first use. (Opening during static initialisation could run before the kit's
// own statics exist.)
static void EnsurePack(ResourcePack& pack, const char* fileName) {
  if (!pack.opened) pack.Open(fileName);
}

static ResourcePack& Images() {
  EnsurePack(ImagePack, "0001.mvkr");
  return ImagePack;
}

ResourcePack::~ResourcePack() { Close(); }

void ResourcePack::Close() {
  if (view) UnmapViewOfFile(view);
  if (mappingHandle) CloseHandle(mappingHandle);
  if (fileHandle != INVALID_HANDLE_VALUE) CloseHandle(fileHandle);
  fileHandle = INVALID_HANDLE_VALUE;
  mappingHandle = nullptr;
  view = nullptr;
  viewSize = 0;
  dataStart = 0;
  index.clear();
  entries.clear();
}

int ResourcePack::Open(const char* path) {
  Close();
  opened = true;
  CloseGlobalPacksAtExit();
  // Opened without sharing: a second copy of the program finds no data.
  fileHandle = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (fileHandle == INVALID_HANDLE_VALUE) return -1;
  mappingHandle = CreateFileMappingA(fileHandle, nullptr, PAGE_READONLY, 0, 0, path);
  if (!mappingHandle) {
    Close();
    return -1;
  }
  view = static_cast<const unsigned char*>(MapViewOfFile(mappingHandle, FILE_MAP_READ, 0, 0, 0));
  if (!view) {
    Close();
    return -1;
  }
  // Every read of the directory is bounded by the view's length.
  viewSize = static_cast<long long>(GetMappedViewSize(view));
  PackDirectory dir = ParsePackDirectory(view, static_cast<size_t>(viewSize));
  if (!dir.ok || dir.dataStart > INT_MAX) {
    Close();
    return -1;
  }
  dataStart = static_cast<int>(dir.dataStart);
  // Only entries that lie whole inside the file (and inside int range) are served.
  for (PackDirEntry& e : dir.entries) {
    if (!e.whole || dir.dataStart + e.offset + e.size > INT_MAX) continue;
    PackEntry entry{static_cast<int>(e.offset), static_cast<int>(e.size), std::move(e.name)};
    index.emplace(entry.name, entry);  // the first entry of a name wins
    entries.push_back(std::move(entry));
  }
  return 0;
}

const char* PackBareName(const char* path) {
  if (!path) return "";
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

bool ResourcePack::Lookup(const char* path, const unsigned char** data, int* size) const {
  *data = nullptr;
  *size = 0;
  if (!path || !view) return false;
  auto found = index.find(std::string_view(PackBareName(path)));
  if (found == index.end()) return false;
  *data = view + dataStart + found->second.offset;
  *size = found->second.size;
  return true;
}

int OpenPack(ResourcePack* pack, const char* path) { return pack->Open(path); }

void OpenPacks() {
  OpenPack(&ImagePack, "0001.mvkr");
  OpenPack(&ModelPack, "0002.mvkr");
  OpenPack(&SoundPack, "0003.mvkr");
}

const ResourcePack& ImagePackForLookup() { return Images(); }

int LoadPackImage(const char* path, int* slot, int) {
  RegisterImage(path, slot);
  const unsigned char* data;
  int size;
  Images().Lookup(path, &data, &size);
  return CreateImageFromMemory(data, size, nullptr, 0, 1, 0);
}

int LoadPackImageTiles(const char* path, int count, int perRow, int, int, int, int* handles) {
  const unsigned char* data;
  int size;
  Images().Lookup(path, &data, &size);
  return CreateImageTilesFromMemory(data, size, count, perRow, 1, 48, 72, handles, 1, 0, nullptr);
}

int LoadPackSound(const char* path) {
  const unsigned char* data;
  int size;
  EnsurePack(SoundPack, "0003.mvkr");
  SoundPack.Lookup(path, &data, &size);
  return LoadSoundFromMemory(data, size, -1);
}

// The model loader's release callback: the bytes stay in the mapped view.
static int ReleasePackModelFile(const void*, void*) { return 0; }

int LoadPackModel(const char* path) {
  const unsigned char* data;
  int size;
  EnsurePack(ModelPack, "0002.mvkr");
  ModelPack.Lookup(path, &data, &size);
  return LoadModelFromMemory(data, size, PackModelFile, ReleasePackModelFile, nullptr);
}

int OpenPackFile(const char* path, int) {
  const unsigned char* data;
  int size;
  Images().Lookup(path, &data, &size);
  return OpenMemoryFileHandle(data, size);
}

int PackFileSize(const char* path) {
  const unsigned char* data;
  int size;
  Images().Lookup(path, &data, &size);
  return size;
}

int LoadPackVertexShader(const char* path) {
  const unsigned char* data;
  int size;
  Images().Lookup(path, &data, &size);
  return LoadVertexShaderFromMemory(data, size);
}

int LoadPackPixelShader(const char* path) {
  const unsigned char* data;
  int size;
  Images().Lookup(path, &data, &size);
  return LoadPixelShaderFromMemory(data, size);
}

int PackModelFile(const char* path, const void** data, int* size, void*) {
  const unsigned char* bytes;
  int length;
  if (!ModelPack.Lookup(path, &bytes, &length) || length == 0) {
    if (data) *data = nullptr;
    if (size) *size = 0;
    return -1;
  }
  if (data) *data = bytes;
  if (size) *size = length;
  return 0;
}
