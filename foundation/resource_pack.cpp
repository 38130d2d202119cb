#include "foundation/resource_pack.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "foundation/image_registry.h"
#include "platform/kit.h"
#include "tools/pack/pack_format.h"

ResourcePack ImagePack;
ResourcePack ModelPack;
ResourcePack SoundPack;

// The packs are opened before WinMain runs, after the three objects above.
static const int PacksOpened = (OpenPacks(), 0);

ResourcePack::~ResourcePack() { Close(); }

void ResourcePack::Close() {
  if (view) munmap(const_cast<unsigned char*>(view), static_cast<size_t>(viewSize));
  if (fileHandle >= 0) close(fileHandle);
  fileHandle = -1;
  mappingHandle = -1;
  view = nullptr;
  viewSize = 0;
  dataStart = 0;
  index.clear();
  entries.clear();
}

int ResourcePack::Open(const char* path) {
  Close();
  // Opened without sharing: a second copy of the program finds no data.
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &st) != 0 || st.st_size <= 0) {
    close(fd);
    return -1;
  }
  void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (p == MAP_FAILED) {
    close(fd);
    return -1;
  }
  fileHandle = fd;
  view = static_cast<const unsigned char*>(p);
  viewSize = st.st_size;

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
  auto found = index.find(PackBareName(path));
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

int LoadPackImage(const char* path, int* slot, int) {
  RegisterImage(path, slot);
  const unsigned char* data;
  int size;
  ImagePack.Lookup(path, &data, &size);
  return CreateImageFromMemory(data, size, nullptr, 0, 1, 0);
}

int LoadPackImageTiles(const char* path, int count, int perRow, int, int, int, int* handles) {
  const unsigned char* data;
  int size;
  ImagePack.Lookup(path, &data, &size);
  return CreateImageTilesFromMemory(data, size, count, perRow, 1, 48, 72, handles, 1, 0, nullptr);
}

int LoadPackSound(const char* path) {
  const unsigned char* data;
  int size;
  SoundPack.Lookup(path, &data, &size);
  return LoadSoundFromMemory(data, size, -1);
}

// The model loader's release callback: the bytes stay in the mapped view.
static int ReleasePackModelFile(const void*, void*) { return 0; }

int LoadPackModel(const char* path) {
  const unsigned char* data;
  int size;
  ModelPack.Lookup(path, &data, &size);
  return LoadModelFromMemory(data, size, PackModelFile, ReleasePackModelFile, nullptr);
}

int OpenPackFile(const char* path, int) {
  const unsigned char* data;
  int size;
  ImagePack.Lookup(path, &data, &size);
  return OpenMemoryFileHandle(data, size);
}

int PackFileSize(const char* path) {
  const unsigned char* data;
  int size;
  ImagePack.Lookup(path, &data, &size);
  return size;
}

int LoadPackVertexShader(const char* path) {
  const unsigned char* data;
  int size;
  ImagePack.Lookup(path, &data, &size);
  return LoadVertexShaderFromMemory(data, size);
}

int LoadPackPixelShader(const char* path) {
  const unsigned char* data;
  int size;
  ImagePack.Lookup(path, &data, &size);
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
