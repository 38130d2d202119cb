// The image registry (every picture loaded through LoadPackImage with the
// slot that holds it), the restore after a device loss, and the game font.
#pragma once

#include <string>
#include <vector>

// Parallel lists in load order. Slots are addresses of handle slots in static
// storage; the same slot may appear several times.
struct ImageRegistryRecord {
  std::vector<std::string> paths;
  std::vector<int*> slots;
};

extern ImageRegistryRecord ImageRegistry;

// Appends an entry (LoadPackImage does this before every load).
void RegisterImage(const char* path, int* slot);

// Deletes the handle held in `slot` and removes the last entry naming that
// slot. DeleteHandle's result (0, or -1 for an invalid handle), or -1 when no
// entry names the slot (nothing is deleted then). The slot is not changed.
int ReleaseImage(int* slot);
// ReleaseImage, then the slot is set to -1 (the shape every screen's End uses).
void ReleaseImageSlot(int* slot);

// Starts decoding the picture at `path` of the image pack in the background,
// so that a later LoadPackImage of the path finds it decoded (the kit keeps
// decoded pictures). Registers nothing; a missing path is ignored.
void PrefetchPackImage(const char* path);

// Empties the registry; done right after every DeleteAllImages, never alone.
void ClearImageRegistry();

// Reloads every registered picture from the image pack into the handle its
// slot holds, in load order, then recreates the digit strips.
void RestoreImages();

// Path of the game font in the image pack.
extern const char* const GameFontPath;  // "GameData\Font\msgothic.ttc"

// Installs the game font from the image pack as a private font. 0, or -1
// after the message box: "ゲームデータ読込失敗", then the font's path and what
// went wrong (the pack missing, the font not in it, or not a usable font), also
// written to the log.
int InstallGameFont();
