// 3D models (Metasequoia .mqo text) and their materials.
#pragma once

// Supplies the bytes of a file named inside a model (a texture), as written in
// the model. Writes a pointer and size that stay valid while the model lives
// and returns 0; -1 when the file is missing.
using ModelReadFileFn = int (*)(const char* path, const void** data, int* size, void* user);
// Called once the loader no longer needs the bytes of a file read through
// ModelReadFileFn.
using ModelReleaseFileFn = int (*)(const void* data, void* user);

// Loads a model from `size` bytes of .mqo text at `data`. Returns a model
// handle, or -1.
int LoadModelFromMemory(const void* data, int size, ModelReadFileFn readFile,
                        ModelReleaseFileFn releaseFile, void* user);
