// The 3D draw operations: each appends one record with the 3D state to the
// frame's draw list (platform/draw_log.h); the renderer plays it.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/draw_pool.h"
#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/model_data.h"
#include "platform/render3d.h"
#include "platform/shader_data.h"


namespace {

// The scene as it stands: the snapshot of the last draw while nothing changed.
std::shared_ptr<const Scene3D> CurrentScene() {
  // The last snapshot, reused while KitScene3DSerial is unchanged so consecutive draws share one
  // Scene3D; records already logged keep their own snapshot.
  static std::shared_ptr<Scene3D> last;
  long long serial = KitScene3DSerial();
  if (last && last->serial == serial) return last;
  std::shared_ptr<Scene3D> s = KitPool<Scene3D>::Take();
  s->serial = serial;
  s->camera = KitCamera3D();
  s->lightCount = KitActiveLights3DInto(s->lights);
  s->fog = KitFog3D();
  std::memcpy(s->constants, KitShaderState3D().constants, sizeof s->constants);
  last = s;
  return s;
}

// Gathers the 3D state every record carries. The cube face comes from rec.target, so callers stamp
// the record before calling this.
std::shared_ptr<Draw3DDetail> SceneDetail(const DrawRecord& rec) {
  std::shared_ptr<Draw3DDetail> d = KitPool<Draw3DDetail>::Take();
  d->scene = CurrentScene();
  d->depthTest = KitDepthTest3D();
  d->depthWrite = KitDepthWrite3D();
  const ShaderState3D& shader = KitShaderState3D();
  d->shader.useUserShaders = shader.useUserShaders;
  d->shader.vertexShader = shader.vertexShader;
  d->shader.pixelShader = shader.pixelShader;
  std::memcpy(d->shader.textures, shader.textures, sizeof d->shader.textures);
  d->cubeFace = KitCubeFaceForTarget(rec.target);
  return d;
}

// The caller's image for the slot wins; -1 falls back to the loaded picture, and a slot out of
// range gives -1.
int SlotImage(const Model& m, int slot) {
  if (slot < 0 || slot >= static_cast<int>(m.textureImages.size())) return -1;
  int image = m.textureImages[static_cast<size_t>(slot)];
  if (image == -1 && m.images && slot < static_cast<int>(m.images->images.size()))
    image = m.images->images[static_cast<size_t>(slot)];
  return image;
}

// Expects a valid mesh number, with frameOpacity and materials sized to the geometry.
DrawnMesh Describe(const Model& m, int mesh) {
  const ModelMesh& me = m.geometry->meshes[static_cast<size_t>(mesh)];
  DrawnMesh d;
  d.frame = me.frame;
  d.mesh = mesh;
  d.material = me.material;
  // Model opacity times frame opacity; 0.5 and 0.8 give 0.4.
  d.opacity = m.opacity * m.frameOpacity[static_cast<size_t>(me.frame)];
  if (me.material >= 0) {
    const ModelMaterial& mat = m.materials[static_cast<size_t>(me.material)];
    d.diffuse = mat.diffuse;
    d.ambient = mat.ambient;
    d.specular = mat.specular;
    // The emissive scale tints the colour channels only; alpha stays the material's.
    d.emissive = ColorF{mat.emissive.r * m.emissiveScale.r, mat.emissive.g * m.emissiveScale.g,
                        mat.emissive.b * m.emissiveScale.b, mat.emissive.a};
    d.power = mat.power;
    d.texture = mat.texture;
    d.image = SlotImage(m, mat.texture);
    if (mat.texture >= 0) d.textureAlpha = m.textureAlpha[static_cast<size_t>(mat.texture)] != 0;
  } else {
    d.diffuse = ColorF{1, 1, 1, 1};
    d.ambient = ColorF{0, 0, 0, 1};
    d.specular = ColorF{0, 0, 0, 1};
    d.emissive = ColorF{0, 0, 0, 1};
    d.power = 5.0f;
  }
  // Translucent when the combined opacity or the diffuse alpha is below 1.
  d.translucent = d.opacity < 1.0f || d.diffuse.a < 1.0f;
  // A loaded texture with see-through texels (a replacing image counts as opaque).
  if (d.texture >= 0 && d.textureAlpha && m.textureImages[static_cast<size_t>(d.texture)] == -1 &&
      m.images && static_cast<size_t>(d.texture) < m.images->translucent.size() &&
      m.images->translucent[static_cast<size_t>(d.texture)])
    d.translucent = true;
  return d;
}

// False for a hidden mesh or frame, a mesh without triangles, or a combined opacity at or below 0.
bool Drawable(const Model& m, int mesh) {
  const ModelMesh& me = m.geometry->meshes[static_cast<size_t>(mesh)];
  if (!m.meshVisible[static_cast<size_t>(mesh)] || !m.frameVisible[static_cast<size_t>(me.frame)])
    return false;
  if (me.triangles.empty()) return false;
  return m.opacity * m.frameOpacity[static_cast<size_t>(me.frame)] > 0.0f;
}

// Draws meshes [first, last) of the model that are visible.
int DrawMeshes(int handle, Model* m, int kind, int argument, int first, int last, const char* name) {
  bool any = false;
  // Stops at the first drawable mesh; with none, no record is appended and the call still returns
  // 0.
  for (int i = first; i < last && !any; ++i) any = Drawable(*m, i);
  if (!any) return 0;
  DrawRecord rec;
  rec.op = DrawOp::Model;
  rec.name = name;
  rec.handle = handle;
  // Stamped before SceneDetail, which reads the record's target.
  KitStampDrawState(rec);
  auto d = SceneDetail(rec);
  d->drawKind = kind;
  d->argument = argument;
  d->world = KitModelWorldMatrix(*m);
  d->opacity = m->opacity;
  d->alphaTestOn = m->alphaTestOn;
  d->alphaTestMode = m->alphaTestMode;
  d->alphaTestRef = m->alphaTestRef;
  d->textureFilter = m->textureFilter;
  // Opaque meshes first, then the translucent ones, each in mesh order.
  for (int i = first; i < last; ++i) {
    if (!Drawable(*m, i)) continue;
    DrawnMesh mesh = Describe(*m, i);
    // Translucent meshes mark the record transparent and wait for the second pass, which runs only
    // then and describes them again.
    if (mesh.translucent) rec.transparent = true;
    else d->meshes.push_back(mesh);
  }
  for (int i = first; i < last && rec.transparent; ++i) {
    if (!Drawable(*m, i)) continue;
    DrawnMesh mesh = Describe(*m, i);
    if (mesh.translucent) d->meshes.push_back(mesh);
  }
  // The record holds the geometry, so its draw data lives until the record is played.
  d->geometry = m->geometry;
  rec.detail = d;
  KitDrawLogAppend(std::move(rec));
  return 0;
}

bool ImageOk(int image) { return KitLookupHandle(image, HandleType::Image) != nullptr; }

// The largest of `count` indices, eight lanes at a time (the lanes' loop has
// a fixed length and no branch, so the compiler keeps them in one vector
// register), the rest one by one.
unsigned short LargestIndex(const unsigned short* indices, int count) {
  // With count 19, two lane passes cover indices 0 to 15 and the last three are checked one by
  // one; count 0 gives 0.
  constexpr int kLanes = 8;
  unsigned short lanes[kLanes] = {};
  int i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    for (int k = 0; k < kLanes; ++k) lanes[k] = lanes[k] < indices[i + k] ? indices[i + k] : lanes[k];
  }
  unsigned short largest = 0;
  for (int k = 0; k < kLanes; ++k) largest = std::max(largest, lanes[k]);
  for (; i < count; ++i) largest = std::max(largest, indices[i]);
  return largest;
}

}  // namespace

int DrawWholeModel(int model) {
  Model* m = KitModel(model);
  if (m == nullptr) return -1;
  // Kind 0 with argument -1 covers every mesh; -1 when the handle gives no model.
  return DrawMeshes(model, m, 0, -1, 0, static_cast<int>(m->geometry->meshes.size()),
                    "DrawWholeModel");
}

int DrawModelFrame(int model, int frame) {
  Model* m = KitModel(model);
  if (m == nullptr || frame < 0 || frame >= static_cast<int>(m->geometry->frames.size())) return -1;
  const ModelFrame& f = m->geometry->frames[static_cast<size_t>(frame)];
  // A frame's meshes are the run firstMesh to firstMesh + meshCount.
  return DrawMeshes(model, m, 1, frame, f.firstMesh, f.firstMesh + f.meshCount, "DrawModelFrame");
}

int DrawModelMesh(int model, int mesh) {
  Model* m = KitModel(model);
  if (m == nullptr || mesh < 0 || mesh >= static_cast<int>(m->geometry->meshes.size())) return -1;
  return DrawMeshes(model, m, 2, mesh, mesh, mesh + 1, "DrawModelMesh");
}

int DrawIndexedTriangles3D(const Vertex3D* vertices, int vertexCount, const unsigned short* indices,
                           int triangleCount, int image, int transparent) {
  if (vertices == nullptr || indices == nullptr || vertexCount <= 0 || triangleCount <= 0) return -1;
  if (image != -1 && !ImageOk(image)) return -1;
  // Every index must name one of the vertexCount vertices.
  if (LargestIndex(indices, triangleCount * 3) >= vertexCount) return -1;
  DrawRecord rec;
  rec.op = DrawOp::Triangles;
  rec.name = "DrawIndexedTriangles3D";
  rec.handle = image;
  KitStampDrawState(rec);
  rec.transparent = transparent != 0;
  auto d = SceneDetail(rec);
  // The record keeps its own copies, so the caller may reuse its arrays after the call.
  d->vertices.assign(vertices, vertices + vertexCount);
  d->indices.assign(indices, indices + triangleCount * 3);
  d->material = KitDrawMaterial3D();
  d->vertexDiffuse = KitVertexDiffuse3D();
  d->vertexSpecular = KitVertexSpecular3D();
  d->world = MakeIdentityMatrix();
  rec.detail = d;
  KitDrawLogAppend(std::move(rec));
  return 0;
}

int DrawImageBillboard(Vec3f position, float anchorX, float anchorY, float size, float angle,
                       int image, int transparent, int flip) {
  if (!ImageOk(image)) return -1;
  DrawRecord rec;
  rec.op = DrawOp::Billboard;
  rec.name = "DrawImageBillboard";
  rec.handle = image;
  KitStampDrawState(rec);
  rec.transparent = transparent != 0;
  // The flip goes both into the record's mirror flag and into the detail.
  rec.mirror = flip != 0;
  auto d = SceneDetail(rec);
  d->point = position;
  d->anchorX = anchorX;
  d->anchorY = anchorY;
  d->size = size;
  d->angle = angle;
  d->flip = flip;
  d->world = MakeIdentityMatrix();
  rec.detail = d;
  KitDrawLogAppend(std::move(rec));
  return 0;
}

// Resets every field to its default while keeping the three vectors' allocations, emptied, for the
// next use from the pool.
void Draw3DDetail::Recycle() {
  std::vector<DrawnMesh> keepMeshes = std::move(meshes);
  std::vector<Vertex3D> keepVertices = std::move(vertices);
  std::vector<unsigned short> keepIndices = std::move(indices);
  *this = Draw3DDetail{};
  keepMeshes.clear();
  keepVertices.clear();
  keepIndices.clear();
  meshes = std::move(keepMeshes);
  vertices = std::move(keepVertices);
  indices = std::move(keepIndices);
}
