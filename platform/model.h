// 3D models (Metasequoia .mqo text) and their materials.
//
// Numbering: frame i is the i-th object of the file; material i the i-th entry
// of its Material chunk; meshes are numbered across the model, frame by frame,
// and inside a frame by ascending material number (one mesh per material its
// faces use; faces without a material use material -1, white). Texture i is
// the i-th distinct tex(...) name in material order.
//
// Every operation on an invalid handle (-1, deleted, failed load) or on a
// frame, mesh, material or texture number out of range returns -1 (getters: a
// zero value) and does nothing. Setters return 0.
#pragma once

#include "platform/math3d.h"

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
// Loads a model whose .mqo text `readFile` supplies for `path`, as it
// supplies the textures (and `releaseFile` takes back): while asynchronous
// loading is on the text is read on the loading thread as well as parsed.
// Returns a model handle, or -1 (at once when the load is not asynchronous
// and fails; an asynchronous load whose text cannot be read fails later, as
// one whose text does not parse).
int LoadModelFromFile(const char* path, ModelReadFileFn readFile, ModelReleaseFileFn releaseFile, void* user);

// A new handle sharing geometry and textures, with its own copy of every
// setting and of the collision data.
int DuplicateModel(int model);
int DeleteModel(int model);

// Drawing (with the current camera, lights, fog and shader state). A mesh
// draws only when it and its frame are visible.
int DrawWholeModel(int model);
int DrawModelFrame(int model, int frame);
int DrawModelMesh(int model, int mesh);

// Transform: world = S x RotX x RotY x RotZ x T from the stored values, unless
// SetModelMatrix was called after the last of these setters.
int SetModelPosition(int model, Vec3f position);
int SetModelRotationXYZ(int model, Vec3f radians);
int SetModelScale(int model, Vec3f scale);
int SetModelMatrix(int model, const Mat4f& matrix);
Vec3f GetModelPosition(int model);  // (0,0,0) when invalid
Vec3f GetModelScale(int model);     // (0,0,0) when invalid

int SetModelOpacity(int model, float opacity);
int SetModelFrameOpacity(int model, int frame, float opacity);
int SetModelFrameVisible(int model, int frame, int visible);
int SetModelMeshVisible(int model, int mesh, int visible);

int GetModelFrameCount(int model);
int GetModelMeshCount(int model);
int GetModelMeshMaterialIndex(int model, int mesh);
int GetModelMaterialCount(int model);
int GetModelTextureCount(int model);

// Material terms are not clamped (a negative specular dulls highlights).
int SetModelMaterialEmissive(int model, int material, ColorF colour);
int SetModelMaterialSpecular(int model, int material, ColorF colour);
ColorF GetModelMaterialEmissive(int model, int material);  // (0,0,0,0) when invalid
// Multiplies every material's emissive colour at draw time.
int SetModelEmissiveScale(int model, ColorF scale);
// For every material: a pixel is kept only when alpha x 255 passes `compare`
// against `reference` (1 never, 2 less, 3 equal, 4 less-equal, 5 greater,
// 6 not-equal, 7 greater-equal, 8 always). `on` 0 disables the test: that is
// "off", whatever `compare` says (on 1 with compare 1 keeps no pixel).
int SetModelAlphaTestAll(int model, int on, int compare, int reference);
// Texture sampling of the model's meshes: 1 bilinear (the start), 0 nearest.
// Models do not follow SetDrawFilter, a 2D setting that passes leave at
// nearest; a model that wants its texels sharp (a shadow) sets it here.
int SetModelTextureFilter(int model, int filter);
// Replaces texture slot `texture` with image `image` (kept by handle, so a
// render target's new content shows). `semiTransparent` 1: the image's alpha
// blends.
int SetModelTextureImage(int model, int texture, int image, int semiTransparent);

// ---- 3D primitives -------------------------------------------------------------

struct ColorU8 {
  unsigned char r, g, b, a;
};

struct Vertex3D {
  Vec3f position;  // world space
  Vec3f normal;
  ColorU8 diffuse;
  ColorU8 specular;
  float u, v;      // texture coordinates (0,0 = top left of the picture)
  float su, sv;    // second set (unused by the kit's shading)
};

// World-space triangles (three indices each), lit by the kit's shading with
// the draw material (SetDrawMaterial) or the vertex colours. Honours the 2D
// blend, brightness and filter and the 3D depth flags; `transparent` 1 makes
// the source alpha blend even with blend mode none. 0, or -1.
int DrawIndexedTriangles3D(const Vertex3D* vertices, int vertexCount, const unsigned short* indices,
                           int triangleCount, int image, int transparent);

// A camera-facing quad in the view plane: `size` world units wide, size x
// height / width high, placed on `position` by the anchor (0..1 of the quad),
// turned by `angle` radians clockwise on screen. Unlit; honours the 2D blend,
// brightness and filter and the 3D depth flags. 0, or -1.
int DrawImageBillboard(Vec3f position, float anchorX, float anchorY, float size, float angle,
                       int image, int transparent, int flip);
