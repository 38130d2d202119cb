#include "foundation/image_registry.h"

#include <cstdlib>
#include <string>

#include "foundation/digit_fonts.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

ImageRegistryRecord ImageRegistry;

const char* const GameFontPath = "GameData\\Font\\msgothic.ttc";


void RegisterImage(const char* path, int* slot) {
  ImageRegistry.paths.emplace_back(path ? path : "");
  ImageRegistry.slots.push_back(slot);
}

int ReleaseImage(int* slot) {
  int last = -1;
  for (int k = 0; k < static_cast<int>(ImageRegistry.slots.size()); ++k)
    if (ImageRegistry.slots[k] == slot) last = k;
  if (last < 0) return -1;
  int result = DeleteHandle(*slot);
  ImageRegistry.paths.erase(ImageRegistry.paths.begin() + last);
  ImageRegistry.slots.erase(ImageRegistry.slots.begin() + last);
  return result;
}

void ReleaseImageSlot(int* slot) {
  ReleaseImage(slot);
  *slot = -1;
}

void PrefetchPackImage(const char* path) {
  PackBytes bytes = ImagePackForLookup().Read(path);
  if (!bytes || bytes->empty()) return;
  KitBytesOwnerScope owner(bytes);
  PrefetchImageFromMemory(bytes->data(), static_cast<int>(bytes->size()));
}

void ClearImageRegistry() {
  ImageRegistry.paths.clear();
  ImageRegistry.slots.clear();
}

void RestoreImages() {
  for (size_t k = 0; k < ImageRegistry.slots.size(); ++k) {
    PackBytes bytes = ImagePackForLookup().Read(ImageRegistry.paths[k].c_str());
    KitBytesOwnerScope owner(bytes);
    const bool some = bytes && !bytes->empty();
    ReloadImageFromMemory(some ? bytes->data() : nullptr, some ? static_cast<int>(bytes->size()) : 0,
                          *ImageRegistry.slots[k], nullptr, 0, 1, 0);
  }
  // The digit strips are tiles, not registered pictures: recreate them.
  DigitFontsRelease();
  DigitFontsLoad();
}

// Shows the start-up failure message, naming the file and what went wrong
// (in English too, which reads right whatever fonts the system has), and
// logs it; -1.
static int GameDataMissing(const char* problem) {
  std::string text = "ゲームデータ読込失敗\n";
  text += std::string(GameFontPath) + " (0001.mvkr)\n\nThe game data could not be read: " + problem;
  WriteLogLine("the game data could not be read: %s", problem);
  MessageBoxA(nullptr, text.c_str(), "", MB_OK);
  return -1;
}

// The installed font stays for the whole run; its token is kept here.
static HANDLE GameFontToken = nullptr;

int InstallGameFont() {
  const int size = PackFileSize(GameFontPath);
  const int file = OpenPackFile(GameFontPath);
  if (size <= 0 || file == 0) {
    if (file != 0) DeleteHandle(file);
    const ResourcePack& images = ImagePackForLookup();
    if (images.IsOpen())
      return GameDataMissing("the game font GameData\\Font\\msgothic.ttc is missing from 0001.mvkr or empty.");
    // The packs are opened without sharing: a copy of the game already
    // running on them holds them.
    if (images.openError == ERROR_SHARING_VIOLATION)
      return GameDataMissing("0001.mvkr is in use by another copy of the game; close it and start again.");
    return GameDataMissing("0001.mvkr is missing from the game's folder or cannot be read.");
  }
  void* buffer = std::malloc(static_cast<size_t>(size));
  bool ok = buffer && ReadFileBytes(buffer, size, file) == size;
  unsigned count = 0;
  // The kit copies the font's bytes, so the buffer goes at once.
  if (ok) {
    HANDLE token = AddFontMemResourceEx(buffer, static_cast<unsigned>(size), nullptr, &count);
    ok = token != nullptr;
    if (ok) GameFontToken = token;
  }
  DeleteHandle(file);
  std::free(buffer);
  return ok ? 0 : GameDataMissing("the game font GameData\\Font\\msgothic.ttc in 0001.mvkr is not a usable font.");
}
