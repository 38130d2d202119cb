// Loaders whose kinds are not built yet: each fails as a missing file would.
// An owner removes its entries here when the real operation lands.
#include "platform/image.h"
#include "platform/memfile.h"
#include "platform/sound.h"

int OpenMemoryFileHandle(const void*, int) { return 0; }
int CreateImageFromMemory(const void*, int, const void*, int, int, int) { return -1; }
int CreateImageTilesFromMemory(const void*, int, int, int, int, int, int, int*, int, int, const void*) { return -1; }
int ReloadImageFromMemory(const void*, int, int, const void*, int, int, int) { return -1; }
int LoadSoundFromMemory(const void*, int, int) { return -1; }
