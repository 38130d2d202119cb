// Kit-internal: the records behind a model handle, shared by the loader,
// the collision queries and the 3D renderer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math3d.h"
#include "platform/model.h"

struct ModelDrawData;

struct ModelMaterial {
  std::string name;       // as written in the file (CP932 bytes)
  ColorF diffuse{1, 1, 1, 1};
  ColorF ambient{0, 0, 0, 1};
  ColorF emissive{0, 0, 0, 1};
  ColorF specular{0, 0, 0, 1};
  float power = 5.0f;
  int texture = -1;       // texture slot, -1 none
};

struct ModelTriangle {
  int v[3];          // vertex numbers inside the frame
  float uv[3][2];    // texture coordinates per corner (0,0 = top left)
  int material;      // -1: the kit's default material
  int mesh;          // the mesh the triangle belongs to
};

struct ModelFrame {
  std::string name;
  bool visible = true;   // start visibility from the file
  float facet = 59.5f;   // smoothing angle in degrees
  std::vector<Vec3f> vertices;
  std::vector<ModelTriangle> triangles;  // file order, quads as two triangles
  int firstMesh = 0;
  int meshCount = 0;
};

struct ModelMesh {
  int frame = 0;
  int material = -1;
  std::vector<int> triangles;  // triangle numbers inside the frame, ascending
};

struct ModelTextureFile {
  std::string name;        // as written after tex(...)
  std::string alphaName;   // aplane(...) of the first material using the slot
  int readResult = -1;     // the read callback's answer for `name`
  int alphaReadResult = -1;
  std::vector<unsigned char> bytes;       // copy of the file, empty when missing
  std::vector<unsigned char> alphaBytes;
};

// The immutable part of a loaded model, shared by duplicates and by the draw
// records that still refer to it.
struct ModelGeometry {
  std::vector<ModelFrame> frames;
  std::vector<ModelMesh> meshes;
  std::vector<ModelMaterial> materials;
  std::vector<ModelTextureFile> textures;
  std::shared_ptr<ModelDrawData> drawData;  // the meshes as GPU buffers (platform/model_buffers.h)
};

// Pictures decoded from a model's texture files (one per slot, -1 when none),
// shared by a model and its duplicates and deleted with the last of them.
// Their handles are of the kind HandleType::ModelTexture: the game never sees
// them, and DeleteAllImages leaves them alone.
struct ModelImages {
  std::vector<int> images;
  std::vector<signed char> translucent;  // per slot: some texel has alpha below 255
  ~ModelImages();
};

// Parses .mqo text. Fills `geometry` (frames, meshes, materials and texture
// names) and returns true, or false for anything malformed. Never reads
// outside [data, data + size).
bool ParseMqo(const char* data, size_t size, ModelGeometry* geometry);

struct ModelCollisionFrame;  // platform/collision.cpp

struct Model {
  std::shared_ptr<ModelGeometry> geometry;
  std::shared_ptr<ModelImages> images;
  bool failed = false;

  std::vector<ModelMaterial> materials;  // per-model copy (emissive, specular set)
  std::vector<int> textureImages;        // per slot: image set by the caller, -1 = loaded one
  std::vector<int> textureAlpha;         // per slot: 1 when the texture's alpha blends

  Vec3f position{0, 0, 0};
  Vec3f rotation{0, 0, 0};
  Vec3f scale{1, 1, 1};
  bool matrixMode = false;
  Mat4f matrix{};

  float opacity = 1.0f;
  std::vector<float> frameOpacity;
  std::vector<unsigned char> frameVisible;
  std::vector<unsigned char> meshVisible;
  ColorF emissiveScale{1, 1, 1, 1};
  int alphaTestOn = 1, alphaTestMode = 5, alphaTestRef = 0;
  int textureFilter = 1;  // 1 bilinear, 0 nearest

  // Collision snapshots per frame, built at set-up, refresh or first use.
  std::vector<std::shared_ptr<const ModelCollisionFrame>> collision;
};

// The live, loaded model behind `handle` (waits for a pending load), or null.
Model* KitModel(int handle);

// The model's world transform: S x RotX x RotY x RotZ x T, or the matrix set last.
Mat4f KitModelWorldMatrix(const Model& model);
