// Loaders whose kinds are not built yet: each fails as a missing file would.
// An owner removes its entries here when the real operation lands.
#include "platform/image.h"
#include "platform/model.h"
#include "platform/shader.h"
#include "platform/sound.h"

int CreateImageFromMemory(const void*, int, const void*, int, int, int) { return -1; }
int CreateImageTilesFromMemory(const void*, int, int, int, int, int, int, int*, int, int, const void*) { return -1; }
int ReloadImageFromMemory(const void*, int, int, const void*, int, int, int) { return -1; }
int LoadSoundFromMemory(const void*, int, int) { return -1; }
int LoadModelFromMemory(const void*, int, ModelReadFileFn, ModelReleaseFileFn, void*) { return -1; }
int LoadVertexShaderFromMemory(const void*, int) { return -1; }
int LoadPixelShaderFromMemory(const void*, int) { return -1; }
