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
// while the kit's own records of files still stand.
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
  if (fileHandle != INVALID_HANDLE_VALUE) CloseHandle(fileHandle);
  fileHandle = INVALID_HANDLE_VALUE;
  fileSize = 0;
  dataStart = 0;
  index.clear();
  entries.clear();
}

// The directory's bytes: a first block, then twice as much while the end mark
// is not in what was read and the file holds more.
static PackDirectory ReadDirectory(HANDLE file, long long fileSize) {
  constexpr long long kFirstBlock = 64 << 10;
  std::vector<unsigned char> head;
  long long want = fileSize < kFirstBlock ? fileSize : kFirstBlock;
  for (;;) {
    head.resize(static_cast<size_t>(want));
    const long long got = ReadFileAt(file, 0, head.data(), want);
    if (got < 0) return PackDirectory{};
    head.resize(static_cast<size_t>(got));
    PackDirectory dir = ParsePackDirectory(head.data(), head.size());
    const bool cutByTheBlock = !dir.ok && got == want && want < fileSize &&
                               dir.error == "directory without its end mark";
    if (!cutByTheBlock) return dir;
    want = want > fileSize / 2 ? fileSize : want * 2;
  }
}

int ResourcePack::Open(const char* path) {
  Close();
  opened = true;
  fileName = path ? path : "";
  CloseGlobalPacksAtExit();
  // Opened without sharing: a second copy of the program finds no data.
  openError = 0;
  fileHandle = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (fileHandle == INVALID_HANDLE_VALUE) {
    openError = GetLastError();
    return -1;
  }
  unsigned high = 0;
  const unsigned low = GetFileSize(fileHandle, &high);
  fileSize = static_cast<long long>((static_cast<unsigned long long>(high) << 32) | low);
  PackDirectory dir = ReadDirectory(fileHandle, fileSize);
  if (!dir.ok || dir.dataStart > INT_MAX) {
    Close();
    return -1;
  }
  dataStart = static_cast<int>(dir.dataStart);
  // Only entries that lie whole inside the file (and inside int range) are served.
  const long long data = fileSize - dir.dataStart;
  for (PackDirEntry& e : dir.entries) {
    const bool whole = e.offset <= data && e.size <= data - e.offset;
    if (!whole || dir.dataStart + e.offset + e.size > INT_MAX) continue;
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

const PackEntry* ResourcePack::Find(const char* path) const {
  if (!path || !IsOpen()) return nullptr;
  auto found = index.find(std::string_view(PackBareName(path)));
  return found == index.end() ? nullptr : &found->second;
}

bool ResourcePack::ReadEntry(const PackEntry& e, unsigned char* out) const {
  const long long got = ReadFileAt(fileHandle, static_cast<long long>(dataStart) + e.offset, out, e.size);
  if (got == e.size) return true;
  // The file on disk no longer holds what its directory said at open.
  WriteLogLine("%s in %s could not be read (the pack changed on disk)", e.name.c_str(), fileName.c_str());
  return false;
}

bool ResourcePack::ReadInto(const char* path, std::vector<unsigned char>* out) const {
  out->clear();
  const PackEntry* e = Find(path);
  if (!e) return false;
  out->resize(static_cast<size_t>(e->size));
  if (ReadEntry(*e, out->data())) return true;
  out->clear();
  return false;
}

PackBytes ResourcePack::Read(const char* path) const {
  auto bytes = std::make_shared<std::vector<unsigned char>>();
  if (!ReadInto(path, bytes.get())) return nullptr;
  return bytes;
}

int OpenPack(ResourcePack* pack, const char* path) { return pack->Open(path); }

void OpenPacks() {
  OpenPack(&ImagePack, "0001.mvkr");
  OpenPack(&ModelPack, "0002.mvkr");
  OpenPack(&SoundPack, "0003.mvkr");
}

const ResourcePack& ImagePackForLookup() { return Images(); }

namespace {

// Runs a kit load over `bytes` (null and 0 when missing), the bytes handed
// over with their owner.
template <class Load>
int WithBytes(const PackBytes& bytes, Load load) {
  KitBytesOwnerScope owner(bytes);
  const unsigned char* data = bytes && !bytes->empty() ? bytes->data() : nullptr;
  return load(data, bytes ? static_cast<int>(bytes->size()) : 0);
}

}  // namespace

int LoadPackImage(const char* path, int* slot) {
  RegisterImage(path, slot);
  return WithBytes(Images().Read(path), [](const unsigned char* data, int size) {
    return CreateImageFromMemory(data, size, nullptr, 0, 1, 0);
  });
}

void LoadPictureInto(int* slot, const char* path) { *slot = LoadPackImage(path, slot); }

int LoadPackImageTiles(const char* path, int count, int perRow, int* handles) {
  return WithBytes(Images().Read(path), [&](const unsigned char* data, int size) {
    return CreateImageTilesFromMemory(data, size, count, perRow, 1, 48, 72, handles, 1, 0, nullptr);
  });
}

int LoadPackSound(const char* path) {
  EnsurePack(SoundPack, "0003.mvkr");
  return WithBytes(SoundPack.Read(path),
                   [](const unsigned char* data, int size) { return LoadSoundFromMemory(data, size, -1); });
}

int LoadPackModel(const char* path) {
  EnsurePack(ModelPack, "0002.mvkr");
  // The text is read where it is parsed (on a loader thread while
  // asynchronous loading is on), as the model's textures are.
  const PackEntry* e = ModelPack.Find(path);
  return e && e->size > 0 ? LoadModelFromFile(path, PackModelFile, ReleasePackModelFile, nullptr) : -1;
}

int OpenPackFile(const char* path) {
  return WithBytes(Images().Read(path),
                   [](const unsigned char* data, int size) { return OpenMemoryFileHandle(data, size); });
}

int PackFileSize(const char* path) {
  const PackEntry* e = Images().Find(path);
  return e ? e->size : 0;
}

int LoadPackVertexShader(const char* path) {
  return WithBytes(Images().Read(path),
                   [](const unsigned char* data, int size) { return LoadVertexShaderFromMemory(data, size); });
}

int LoadPackPixelShader(const char* path) {
  return WithBytes(Images().Read(path),
                   [](const unsigned char* data, int size) { return LoadPixelShaderFromMemory(data, size); });
}

int PackModelFile(const char* path, const void** data, int* size, void*) {
  if (data) *data = nullptr;
  if (size) *size = 0;
  const PackEntry* e = ModelPack.Find(path);
  if (!e || e->size == 0 || !data) return -1;
  auto* bytes = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(e->size)));
  if (!bytes || !ModelPack.ReadEntry(*e, bytes)) {
    std::free(bytes);
    return -1;
  }
  *data = bytes;
  if (size) *size = e->size;
  return 0;
}

int ReleasePackModelFile(const void* data, void*) {
  std::free(const_cast<void*>(data));
  return 0;
}
