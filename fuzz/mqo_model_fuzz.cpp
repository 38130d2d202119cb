// The .mqo model loader, with the textures it names served as a small PNG
// (a name of odd length is missing instead), then collision set up on the
// first frame. A model that loads answers its counts.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "platform/kit.h"

namespace {

// A 1 x 1 picture.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
    0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xDF, 0xE0, 0xF0,
    0x1F, 0x00, 0x07, 0x00, 0x02, 0xBF, 0x2B, 0xD7, 0xC7, 0xE2, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
    0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

int ReadTexture(const char* path, const void** data, int* size, void*) {
  if (std::strlen(path) % 2 != 0) return -1;
  *data = kPng;
  *size = sizeof kPng;
  return 0;
}

int ReleaseTexture(const void*, void*) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartKit();
  if (size > 1 << 20) return 0;
  const int model = LoadModelFromMemory(data, static_cast<int>(size), ReadTexture, ReleaseTexture, nullptr);
  if (model == -1) return 0;
  if (GetModelFrameCount(model) < 0 || GetModelMeshCount(model) < 0) FuzzFail("negative counts");
  for (int mesh = 0; mesh < GetModelMeshCount(model); ++mesh) GetModelMeshMaterialIndex(model, mesh);
  if (GetModelFrameCount(model) > 0) {
    SetupModelCollision(model, 0, 8, 8, 8);
    CollideModelSegment(model, 0, Vec3f{-1000, -1000, -1000}, Vec3f{1000, 1000, 1000});
  }
  DeleteModel(model);
  return 0;
}
