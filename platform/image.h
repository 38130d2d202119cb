// Pictures decoded from memory (PNG, JPEG, BMP, TGA).
#pragma once

// Decodes a picture from `size` bytes at `data` (kept alive by the caller, never
// modified). With `alphaData`, the picture's alpha is multiplied by that second
// picture's alpha, or by its brightness when it has no alpha of its own (it is
// stretched to the picture's size; one that does not decode is left out).
// Returns an image handle, or -1.
int CreateImageFromMemory(const void* data, int size, const void* alphaData, int alphaSize,
                          int textureFlag, int reverseFlag);

// Cuts a picture into `count` tiles of tileW x tileH, `perRow` to a row, and
// writes their handles to `handles`. 0, or -1.
int CreateImageTilesFromMemory(const void* data, int size, int count, int perRow, int rows,
                               int tileW, int tileH, int* handles, int textureFlag,
                               int reverseFlag, const void* alphaData);

// Decodes a picture again into an existing handle. 0, or -1.
int ReloadImageFromMemory(const void* data, int size, int handle, const void* alphaData,
                          int alphaSize, int textureFlag, int reverseFlag);

// Decodes a picture in the background (whatever SetAsyncLoading says) and
// keeps it, so that a later CreateImageFromMemory or CreateImageTilesFromMemory
// of the same bytes (kept alive and unchanged by the caller meanwhile) finds it
// decoded. Makes no handle and counts as no pending load; does nothing
// headless. 0, or -1 for no bytes.
int PrefetchImageFromMemory(const void* data, int size);
