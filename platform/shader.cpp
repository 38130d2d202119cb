/*
 * Keeps vertex and pixel shader text behind handles and holds one process-wide ShaderState3D of
 * user-shader settings (active pair, texture stages, vertex constants, on/off), plus the cube
 * target face last chosen. Loading copies the bytes into a ShaderSource that the handle owns and
 * frees on release. Setters check the handle or index first and change nothing on failure; the 3D
 * side reads the result through KitShaderState3D. Constant writes report a scene change before
 * they land, and a headless reset puts every setting back to its default.
 */
#include "platform/shader.h"

#include <cstring>
#include <string>

#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/render3d.h"
#include "platform/shader_data.h"
#include "platform/window_internal.h"

namespace {

// A function-local static is built on first use, so setters called during other static
// initialisation still find it constructed.
ShaderState3D& State() {
  static ShaderState3D s;
  return s;
}

// Cube target and face from the last successful SetShaderRenderTarget; -1 means none chosen.
int g_cubeImage = -1;
int g_cubeFace = -1;

void DestroyShader(void* object) { delete static_cast<ShaderSource*>(object); }

// Rejects null data or size <= 0 with -1. The text is copied, so the caller's buffer may go away
// after the call; DestroyShader deletes the copy when the handle is released.
int LoadShader(const void* data, int size, HandleType type) {
  if (data == nullptr || size <= 0) return -1;
  ShaderSource* s = new ShaderSource;
  s->pixel = type == HandleType::PixelShader;
  s->text.assign(static_cast<const char*>(data), static_cast<size_t>(size));
  return KitNewHandle(type, s, DestroyShader);
}

}  // namespace

const ShaderSource* KitShaderSource(int handle) {
  // Tries the vertex type first, then the pixel type; null when the handle is neither.
  if (const ShaderSource* s = KitLookup<ShaderSource>(handle, HandleType::VertexShader)) return s;
  return KitLookup<ShaderSource>(handle, HandleType::PixelShader);
}

int LoadVertexShaderFromMemory(const void* data, int size) {
  return LoadShader(data, size, HandleType::VertexShader);
}
int LoadPixelShaderFromMemory(const void* data, int size) {
  return LoadShader(data, size, HandleType::PixelShader);
}

int DeleteShader(int shader) {
  // Releases as a vertex shader and tries the pixel type only when that fails, so 0 means one kind
  // was released.
  const int result = KitReleaseHandleOfType(shader, HandleType::VertexShader) == 0
                         ? 0
                         : KitReleaseHandleOfType(shader, HandleType::PixelShader);
  // Only after a successful release is the 3D side told to drop whatever it keeps for this handle.
  if (result == 0) KitRender3DForgetShader(shader);
  return result;
}

int SetActiveVertexShader(int shader) {
  if (KitLookupHandle(shader, HandleType::VertexShader) == nullptr) return -1;
  // Only the handle is stored; nothing is compiled here.
  State().vertexShader = shader;
  return 0;
}

int SetActivePixelShader(int shader) {
  if (KitLookupHandle(shader, HandleType::PixelShader) == nullptr) return -1;
  State().pixelShader = shader;
  return 0;
}

int SetModelUseUserShaders(int on) {
  State().useUserShaders = on != 0;
  return 0;
}

int SetShaderTexture(int stage, int image) {
  // Accepts stages 0 up to kShaderTextureStages minus one; image -1 clears the stage without a
  // lookup.
  if (stage < 0 || stage >= kShaderTextureStages) return -1;
  if (image != -1 && KitLookupHandle(image, HandleType::Image) == nullptr) return -1;
  State().textures[stage] = image;
  return 0;
}

int SetVertexShaderConstant4f(int reg, float x, float y, float z, float w) {
  if (reg < 0 || reg >= kShaderConstantCount) return -1;
  KitScene3DChanged();
  float* c = State().constants[reg];
  c[0] = x;
  c[1] = y;
  c[2] = z;
  c[3] = w;
  return 0;
}

int ResetVertexShaderConstants(int first, int count) {
  // Registers past the last one are skipped, and count 0 zeroes nothing yet still returns 0.
  if (first < 0 || count < 0 || first >= kShaderConstantCount) return -1;
  KitScene3DChanged();
  for (int r = first; r < first + count && r < kShaderConstantCount; ++r)
    std::memset(State().constants[r], 0, sizeof State().constants[r]);
  return 0;
}

int SetCreateCubeMapFlag(int on) {
  KitSetCreateCubeMap(on != 0);
  return 0;
}

int SetShaderRenderTarget(int slot, int image, int face) {
  // The face must be 0..5, the image a render target whose pixel store is a cube, and the face
  // switch must succeed before it is remembered; any failure leaves the previous choice.
  if (slot != 0 || face < 0 || face > 5) return -1;
  std::shared_ptr<PixelStore> store;
  if (!KitImageIsTarget(image, &store) || !store || !store->cube) return -1;
  if (KitSetDrawTargetFace(image, face) != 0) return -1;
  g_cubeImage = image;
  g_cubeFace = face;
  return 0;
}

const ShaderState3D& KitShaderState3D() { return State(); }

int KitCubeFaceForTarget(int target) {
  // The image must still be a live handle, so a deleted cube target reports -1.
  if (target == g_cubeImage && KitLookupHandle(target, HandleType::Image) != nullptr) return g_cubeFace;
  return -1;
}

void KitShaderResetHeadless() {
  KitScene3DChanged();
  State() = ShaderState3D{};
  g_cubeImage = -1;
  g_cubeFace = -1;
}
