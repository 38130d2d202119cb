/*
 * Loads .mqo models into kit handles and keeps the per-handle settings that drawing reads. A load
 * makes the Model handle at once and queues two steps: one on the loading thread parses the text,
 * reads and decodes the texture files and builds draw arrays; one on the program's thread
 * publishes texture handles, uploads the draw data and installs the geometry. The steps share
 * geometry, success flag and decoded pictures through shared pointers. Every public call goes
 * through KitModel, which finishes a pending load first and refuses a failed one.
 */
#include "platform/model.h"

#include <cstring>
#include <functional>
#include <string>

#include "platform/async_load.h"
#include "platform/bytes_owner.h"
#include "platform/collision.h"
#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/model_buffers.h"
#include "platform/model_data.h"
#include "platform/render3d.h"

// Releases each texture handle PublishTextures made; a -1 slot (a file that was missing or did not
// decode) holds none.
ModelImages::~ModelImages() {
  for (int image : images)
    if (image != -1) KitReleaseHandleOfType(image, HandleType::ModelTexture);
}

namespace {

void DestroyModel(void* object) { delete static_cast<Model*>(object); }

// Reads every texture file through the caller's callback, once per distinct
// name, in slot order. Runs on the loading thread.
void ReadTextures(ModelGeometry* g, ModelReadFileFn readFile, ModelReleaseFileFn releaseFile,
                  void* user) {
  // Without a callback no file is read, and a slot whose bytes stay empty gets no image in
  // DecodeTextures.
  if (readFile == nullptr) return;
  auto read = [&](const std::string& name, int* result, std::vector<unsigned char>* out) {
    const void* bytes = nullptr;
    int size = 0;
    *result = readFile(name.c_str(), &bytes, &size, user);
    // A read counts only on a 0 return with a non-null pointer and a positive size; anything else,
    // e.g. a 0 return with size 0, is stored as -1. The bytes are copied, so they can be released
    // right after.
    if (*result == 0 && bytes != nullptr && size > 0) {
      const unsigned char* b = static_cast<const unsigned char*>(bytes);
      out->assign(b, b + size);
    } else {
      *result = -1;
    }
    // Released whenever a pointer came back, even when the read counts as failed.
    if (bytes != nullptr && releaseFile != nullptr) releaseFile(bytes, user);
  };
  for (ModelTextureFile& t : g->textures) {
    read(t.name, &t.readResult, &t.bytes);
    // The separate alpha file is read only when the slot names one.
    if (!t.alphaName.empty()) read(t.alphaName, &t.alphaReadResult, &t.alphaBytes);
  }
}

// The texture pictures of a model as the loading thread decoded them.
struct DecodedTextures {
  std::vector<DecodedPicture> pictures;  // per slot; empty when the file is missing or bad
  std::vector<bool> ok;
  std::vector<signed char> translucent;  // per slot: some texel has alpha below 255
};

// Decodes the texture files (windowed and headless alike, so both know which
// meshes are translucent). Runs on the loading thread.
void DecodeTextures(const ModelGeometry& g, DecodedTextures* out) {
  // All three vectors get one entry per texture slot, so index i always refers to g.textures[i].
  const size_t n = g.textures.size();
  out->pictures.resize(n);
  out->ok.assign(n, false);
  out->translucent.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const ModelTextureFile& t = g.textures[i];
    if (t.bytes.empty()) continue;
    out->ok[i] = KitDecodePictureWithAlpha(t.bytes.data(), static_cast<int>(t.bytes.size()),
                                           t.alphaBytes.empty() ? nullptr : t.alphaBytes.data(),
                                           static_cast<int>(t.alphaBytes.size()), out->pictures[i]);
    if (out->ok[i]) out->translucent[i] = KitPictureHasSeeThroughTexels(out->pictures[i]) ? 1 : 0;
  }
}

// Turns the decoded pictures into the model's texture handles (program's
// thread; nothing is decoded here).
void PublishTextures(DecodedTextures* in, ModelImages* out) {
  const size_t n = in->pictures.size();
  // Every slot starts at -1 and only a decoded one gets a handle, so a bad file leaves a hole
  // instead of shifting later slots.
  out->images.assign(n, -1);
  out->translucent.assign(in->translucent.begin(), in->translucent.end());
  for (size_t i = 0; i < n; ++i) {
    if (!in->ok[i]) continue;
    // The picture is moved out, and the handle is of type ModelTexture, the type ~ModelImages
    // releases.
    out->images[i] = KitCreateDecodedImage(std::move(in->pictures[i]), static_cast<int>(HandleType::ModelTexture));
  }
}

// Fills the per-model arrays from the geometry: a private copy of the materials, so material
// setters never touch the shared geometry; no replacement image (-1) per texture slot; frames
// opaque and visible as the file says; meshes visible; no collision data; the identity matrix.
void ResetState(Model* m) {
  const ModelGeometry& g = *m->geometry;
  m->materials = g.materials;
  m->textureImages.assign(g.textures.size(), -1);
  m->textureAlpha.assign(g.textures.size(), 1);
  m->frameOpacity.assign(g.frames.size(), 1.0f);
  m->frameVisible.resize(g.frames.size());
  for (size_t i = 0; i < g.frames.size(); ++i) m->frameVisible[i] = g.frames[i].visible ? 1 : 0;
  m->meshVisible.assign(g.meshes.size(), 1);
  m->collision.assign(g.frames.size(), nullptr);
  m->matrix = MakeIdentityMatrix();
}

// Frames and meshes are checked against the geometry, materials against the model's own copy.
bool FrameOk(const Model* m, int frame) {
  return frame >= 0 && frame < static_cast<int>(m->geometry->frames.size());
}
bool MeshOk(const Model* m, int mesh) {
  return mesh >= 0 && mesh < static_cast<int>(m->geometry->meshes.size());
}
bool MaterialOk(const Model* m, int material) {
  return material >= 0 && material < static_cast<int>(m->materials.size());
}

}  // namespace

// The first lookup keeps an unknown handle away from the load queue; KitAsyncFinish then completes
// a pending load, and a failed load or a model without geometry gives null.
Model* KitModel(int handle) {
  if (KitLookupHandle(handle, HandleType::Model) == nullptr) return nullptr;
  KitAsyncFinish(handle);
  Model* m = KitLookup<Model>(handle, HandleType::Model);
  if (m == nullptr || m->failed || !m->geometry) return nullptr;
  return m;
}

// Row vectors apply left to right: scale, X, Y and Z rotation, then translation. Example: scale
// (2,2,2), no rotation, position (1,0,0) takes the point (1,0,0) to (2,0,0), then to (3,0,0).
Mat4f KitModelWorldMatrix(const Model& m) {
  if (m.matrixMode) return m.matrix;
  Mat4f r = MakeScaleMatrix(m.scale);
  r = MultiplyMatrices(r, MakeRotationMatrixX(m.rotation.x));
  r = MultiplyMatrices(r, MakeRotationMatrixY(m.rotation.y));
  r = MultiplyMatrices(r, MakeRotationMatrixZ(m.rotation.z));
  return MultiplyMatrices(r, MakeTranslationMatrix(m.position));
}

namespace {

// Loads a model whose .mqo text `parse` parses into the geometry it is given
// (on the loading thread): the load behind LoadModelFromMemory and
// LoadModelFromFile.
int LoadModel(std::function<bool(ModelGeometry*)> parse, ModelReadFileFn readFile, ModelReleaseFileFn releaseFile,
              void* user) {
  Model* model = new Model;
  // The handle exists before the load is queued, so the program-thread step can find the model by
  // handle and notice if it was deleted meanwhile.
  int handle = KitNewHandle(HandleType::Model, model, DestroyModel);
  auto geometry = std::make_shared<ModelGeometry>();
  auto ok = std::make_shared<bool>(false);
  auto decoded = std::make_shared<DecodedTextures>();
  // The headless flag is captured when the load is queued, not read when the loading step runs.
  KitAsyncQueue(
      handle,
      [geometry, ok, decoded, parse = std::move(parse), readFile, releaseFile, user,
       headless = KitIsHeadless()]() {
        *ok = parse(geometry.get());
        if (!*ok) return;
        ReadTextures(geometry.get(), readFile, releaseFile, user);
        DecodeTextures(*geometry, decoded.get());
        // The GPU buffers' arrays; headless, nothing draws them.
        geometry->drawData = std::make_shared<ModelDrawData>();
        if (!headless) KitBuildModelDrawData(*geometry, geometry->drawData.get());
      },
      [handle, geometry, ok, decoded]() {
        Model* m = KitLookup<Model>(handle, HandleType::Model);
        if (m == nullptr) return;
        if (!*ok) {
          m->failed = true;
          return;
        }
        m->images = std::make_shared<ModelImages>();
        PublishTextures(decoded.get(), m->images.get());
        // On the GL thread while the load is published: the first draw finds
        // the buffers and the textures in place.
        KitUploadModelDrawData(*geometry, geometry->drawData.get());
        for (int image : m->images->images)
          if (std::shared_ptr<PixelStore> store = image == -1 ? nullptr : KitImageStore(image)) KitStoreTexture(store.get());
        // Setting the geometry is what makes KitModel accept the model; ResetState reads it, so it
        // must come after.
        m->geometry = geometry;
        ResetState(m);
      });
  // Nothing pending right after queueing means both steps already ran: a failed load then frees
  // its handle and gives -1 at once, while a pending load returns its handle and can fail later.
  if (!KitAsyncPending(handle)) {
    Model* m = KitLookup<Model>(handle, HandleType::Model);
    if (m == nullptr || m->failed) {
      KitReleaseHandle(handle);
      return -1;
    }
  }
  return handle;
}

}  // namespace

int LoadModelFromMemory(const void* data, int size, ModelReadFileFn readFile,
                        ModelReleaseFileFn releaseFile, void* user) {
  // Null data or a size of 0 or less gives -1 before any handle is made.
  if (data == nullptr || size <= 0) return -1;
  const char* text = static_cast<const char*>(data);
  const size_t length = static_cast<size_t>(size);
  // The owner keeps the model text alive until it is parsed.
  auto parse = [text, length, owner = KitBytesOwner()](ModelGeometry* g) { return ParseMqo(text, length, g); };
  return LoadModel(parse, readFile, releaseFile, user);
}

int LoadModelFromFile(const char* path, ModelReadFileFn readFile, ModelReleaseFileFn releaseFile, void* user) {
  if (path == nullptr || readFile == nullptr) return -1;
  auto parse = [name = std::string(path), readFile, releaseFile, user](ModelGeometry* g) {
    const void* bytes = nullptr;
    int size = 0;
    // ParseMqo runs only when the read returned 0 with a non-null pointer and a positive size.
    bool ok = readFile(name.c_str(), &bytes, &size, user) == 0 && bytes != nullptr && size > 0 &&
              ParseMqo(static_cast<const char*>(bytes), static_cast<size_t>(size), g);
    if (bytes != nullptr && releaseFile != nullptr) releaseFile(bytes, user);
    return ok;
  };
  return LoadModel(parse, readFile, releaseFile, user);
}

int DuplicateModel(int model) {
  // KitModel makes a pending load finish first, so only a loaded model is copied.
  Model* m = KitModel(model);
  if (m == nullptr) return -1;
  Model* copy = new Model(*m);
  return KitNewHandle(HandleType::Model, copy, DestroyModel);
}

int DeleteModel(int model) {
  if (KitLookupHandle(model, HandleType::Model) == nullptr) return -1;
  // A pending load is dropped before the handle is released.
  KitAsyncCancel(model);
  return KitReleaseHandleOfType(model, HandleType::Model);
}

int SetModelPosition(int model, Vec3f position) {
  Model* m = KitModel(model);
  if (m == nullptr) return -1;
  m->position = position;
  // Each component setter turns matrix mode off and SetModelMatrix turns it on, so whichever ran
  // last decides the world matrix.
  m->matrixMode = false;
  return 0;
}

int SetModelRotationXYZ(int model, Vec3f radians) {
  Model* m = KitModel(model);
  if (m == nullptr) return -1;
  m->rotation = radians;
  m->matrixMode = false;
  return 0;
}

int SetModelScale(int model, Vec3f scale) {
  Model* m = KitModel(model);
  if (m == nullptr) return -1;
  m->scale = scale;
  m->matrixMode = false;
  return 0;
}

int SetModelMatrix(int model, const Mat4f& matrix) {
  Model* m = KitModel(model);
  if (m == nullptr) return -1;
  m->matrix = matrix;
  m->matrixMode = true;
  return 0;
}

Vec3f GetModelPosition(int model) {
  Model* m = KitModel(model);
  // An invalid handle gives (0,0,0), the same as a model placed at the origin.
  return m ? m->position : Vec3f{0, 0, 0};
}

Vec3f GetModelScale(int model) {
  Model* m = KitModel(model);
  return m ? m->scale : Vec3f{0, 0, 0};
}

int SetModelOpacity(int model, float opacity) {
  Model* m = KitModel(model);
  if (m == nullptr) return -1;
  m->opacity = opacity;
  return 0;
}

int SetModelFrameOpacity(int model, int frame, float opacity) {
  Model* m = KitModel(model);
  if (m == nullptr || !FrameOk(m, frame)) return -1;
  m->frameOpacity[static_cast<size_t>(frame)] = opacity;
  return 0;
}

int SetModelFrameVisible(int model, int frame, int visible) {
  Model* m = KitModel(model);
  if (m == nullptr || !FrameOk(m, frame)) return -1;
  m->frameVisible[static_cast<size_t>(frame)] = visible ? 1 : 0;
  return 0;
}

int SetModelMeshVisible(int model, int mesh, int visible) {
  Model* m = KitModel(model);
  if (m == nullptr || !MeshOk(m, mesh)) return -1;
  m->meshVisible[static_cast<size_t>(mesh)] = visible ? 1 : 0;
  return 0;
}

int GetModelFrameCount(int model) {
  Model* m = KitModel(model);
  return m ? static_cast<int>(m->geometry->frames.size()) : -1;
}

int GetModelMeshCount(int model) {
  Model* m = KitModel(model);
  return m ? static_cast<int>(m->geometry->meshes.size()) : -1;
}

int GetModelMeshMaterialIndex(int model, int mesh) {
  Model* m = KitModel(model);
  if (m == nullptr || !MeshOk(m, mesh)) return -1;
  // Can be -1 for a mesh of faces without a material, the same value an invalid call returns.
  return m->geometry->meshes[static_cast<size_t>(mesh)].material;
}

int GetModelMaterialCount(int model) {
  Model* m = KitModel(model);
  return m ? static_cast<int>(m->materials.size()) : -1;
}

int GetModelTextureCount(int model) {
  Model* m = KitModel(model);
  return m ? static_cast<int>(m->textureImages.size()) : -1;
}

int SetModelMaterialEmissive(int model, int material, ColorF colour) {
  Model* m = KitModel(model);
  if (m == nullptr || !MaterialOk(m, material)) return -1;
  // Changes only this model's material copy; the colour is not clamped.
  m->materials[static_cast<size_t>(material)].emissive = colour;
  return 0;
}

int SetModelMaterialSpecular(int model, int material, ColorF colour) {
  Model* m = KitModel(model);
  if (m == nullptr || !MaterialOk(m, material)) return -1;
  m->materials[static_cast<size_t>(material)].specular = colour;
  return 0;
}

ColorF GetModelMaterialEmissive(int model, int material) {
  Model* m = KitModel(model);
  if (m == nullptr || !MaterialOk(m, material)) return ColorF{0, 0, 0, 0};
  return m->materials[static_cast<size_t>(material)].emissive;
}

int SetModelEmissiveScale(int model, ColorF scale) {
  Model* m = KitModel(model);
  if (m == nullptr) return -1;
  m->emissiveScale = scale;
  return 0;
}

int SetModelAlphaTestAll(int model, int on, int compare, int reference) {
  Model* m = KitModel(model);
  if (m == nullptr) return -1;
  m->alphaTestOn = on ? 1 : 0;
  m->alphaTestMode = compare;
  // compare and reference are stored as given, without a range check; on is stored as 0 or 1.
  m->alphaTestRef = reference;
  return 0;
}

int SetModelTextureFilter(int model, int filter) {
  Model* m = KitModel(model);
  if (m == nullptr) return -1;
  // Only 0 selects nearest; any other value is stored as 1, bilinear.
  m->textureFilter = filter == 0 ? 0 : 1;
  return 0;
}

int SetModelTextureImage(int model, int texture, int image, int semiTransparent) {
  Model* m = KitModel(model);
  if (m == nullptr || texture < 0 || texture >= static_cast<int>(m->textureImages.size())) return -1;
  // The image must be a live Image handle; it is stored by number, not copied.
  if (KitLookupHandle(image, HandleType::Image) == nullptr) return -1;
  m->textureImages[static_cast<size_t>(texture)] = image;
  m->textureAlpha[static_cast<size_t>(texture)] = semiTransparent ? 1 : 0;
  return 0;
}
