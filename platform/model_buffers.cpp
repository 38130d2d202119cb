/*
 * Turns a model's geometry into interleaved vertex and index arrays, then into GL buffers. For
 * each frame, FrameNormals finds the faces that touch each vertex and smooths one normal per
 * triangle corner. CornerTable merges corners that share a frame vertex and all eight attribute
 * floats. KitBuildModelDrawData walks the meshes in order and rebuilds both helpers whenever a
 * mesh's frame differs from the previous mesh's. KitUploadModelDrawData needs the GL thread: it
 * makes the vertex array and buffers, rebuilds the arrays when they were dropped, and frees them
 * after the upload.
 */
#include "platform/model_buffers.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gl_share.h"
#include "platform/gl_state.h"
#include "platform/model_data.h"

namespace {

// The faces of one frame around each vertex (ascending face numbers; a face
// that names a vertex twice is listed twice), and the corner normals.
struct FrameNormals {
  std::vector<Vec3f> faceNormal;
  std::vector<int> offset;  // per vertex, into `faces`; one more entry than vertices
  std::vector<int> faces;
  std::vector<Vec3f> corner;  // per triangle corner (3 per triangle)

  // Fails without touching `faces` or `corner` when any triangle names a vertex outside the frame;
  // the check runs first so every later index is in range.
  bool Build(const ModelFrame& f) {
    const size_t vertexCount = f.vertices.size();
    const size_t triangleCount = f.triangles.size();
    for (const ModelTriangle& t : f.triangles)
      for (int k = 0; k < 3; ++k)
        if (t.v[k] < 0 || static_cast<size_t>(t.v[k]) >= vertexCount) return false;
    faceNormal.resize(triangleCount);
    // offset[v + 1] counts the corners that use v, and the sum below turns counts into starts;
    // triangles (0,1,2) and (2,1,3) count 1,2,2,1 and give offset 0,1,3,5,6.
    offset.assign(vertexCount + 1, 0);
    for (size_t t = 0; t < triangleCount; ++t) {
      const ModelTriangle& tri = f.triangles[t];
      Vec3f a = f.vertices[static_cast<size_t>(tri.v[0])], b = f.vertices[static_cast<size_t>(tri.v[1])],
            c = f.vertices[static_cast<size_t>(tri.v[2])];
      faceNormal[t] = NormalizeVector(CrossVectors(SubtractVectors(b, a), SubtractVectors(c, a)));
      for (int k = 0; k < 3; ++k) ++offset[static_cast<size_t>(tri.v[k]) + 1];
    }
    for (size_t v = 0; v < vertexCount; ++v) offset[v + 1] += offset[v];
    faces.resize(triangleCount * 3);
    // A write cursor per vertex, starting at its offset; filling in ascending t keeps each
    // vertex's face list ascending.
    std::vector<int> fill(offset.begin(), offset.end() - 1);
    for (size_t t = 0; t < triangleCount; ++t)
      for (int k = 0; k < 3; ++k) faces[static_cast<size_t>(fill[static_cast<size_t>(f.triangles[t].v[k])]++)] = static_cast<int>(t);
    // A neighbouring face counts only when the cosine between its normal and this corner's face
    // normal reaches cos(facet); 59.5 degrees gives about 0.507.
    const float cosFacet = std::cos(f.facet * 3.14159265f / 180.0f);
    corner.resize(triangleCount * 3);
    for (size_t t = 0; t < triangleCount; ++t) {
      for (int k = 0; k < 3; ++k) {
        const size_t v = static_cast<size_t>(f.triangles[t].v[k]);
        Vec3f sum{0, 0, 0};
        for (int i = offset[v]; i < offset[v + 1]; ++i) {
          Vec3f on = faceNormal[static_cast<size_t>(faces[static_cast<size_t>(i)])];
          if (DotVectors(on, faceNormal[t]) >= cosFacet) sum = AddVectors(sum, on);
        }
        Vec3f n = NormalizeVector(sum);
        // When the admitted normals cancel out, the corner falls back to its own face normal.
        corner[t * 3 + static_cast<size_t>(k)] = VectorLength(n) > 0.0f ? n : faceNormal[t];
      }
    }
    return true;
  }
};

// Finds equal corners of one frame: open addressing over the output vertices.
class CornerTable {
 public:
  // The slot count is a power of two, at least 16 and at least twice the corners, so probing
  // always meets a free slot; 30 corners give 64 slots. Find needs Reset first.
  void Reset(size_t corners) {
    size_t capacity = 16;
    while (capacity < corners * 2) capacity *= 2;
    slots_.assign(capacity, -1);
    source_.clear();
  }

  // The vertex for a corner of frame vertex `v`, appended to `out` when new.
  uint32_t Find(int v, const float* attributes, std::vector<float>& out, uint32_t* vertexCount) {
    // Mixes the frame vertex number with the bit patterns of all eight floats; equality below is
    // also bitwise, so 0.0 and -0.0 stay separate vertices.
    uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(v)) * 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < kModelVertexFloats; ++i) {
      uint32_t bits;
      std::memcpy(&bits, &attributes[i], sizeof bits);
      h = (h ^ bits) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 29;
    }
    const size_t mask = slots_.size() - 1;
    for (size_t s = static_cast<size_t>(h) & mask;; s = (s + 1) & mask) {
      int32_t slot = slots_[s];
      if (slot < 0) {
        uint32_t index = *vertexCount;
        // A slot stores a position in source_, and the entry stores the output vertex number,
        // which keeps counting across frames through *vertexCount.
        slots_[s] = static_cast<int32_t>(source_.size());
        source_.push_back({v, index});
        out.insert(out.end(), attributes, attributes + kModelVertexFloats);
        ++*vertexCount;
        return index;
      }
      const Entry& e = source_[static_cast<size_t>(slot)];
      // Compares the stored output floats, so a hash collision never merges different corners.
      if (e.vertex == v &&
          std::memcmp(&out[static_cast<size_t>(e.index) * kModelVertexFloats], attributes,
                      sizeof(float) * kModelVertexFloats) == 0)
        return e.index;
    }
  }

 private:
  struct Entry {
    int vertex;
    uint32_t index;
  };
  std::vector<int32_t> slots_;
  std::vector<Entry> source_;
};

}  // namespace

ModelDrawData::~ModelDrawData() {
  // The names go to KitGlGraveyardPushBuffers with their generation instead of being deleted here.
  if (vao || vbo || ibo) {
    const unsigned buffers[2] = {vbo, ibo};
    KitGlGraveyardPushBuffers(vao, buffers, 2, generation);
  }
}

void KitBuildModelDrawData(const ModelGeometry& g, ModelDrawData* out) {
  out->vertices.clear();
  out->indices.clear();
  out->vertexCount = 0;
  // One range per mesh; a mesh whose frame is out of range keeps first and count at 0.
  out->meshes.assign(g.meshes.size(), ModelMeshRange{});
  size_t corners = 0, frameVertices = 0;
  for (const ModelMesh& m : g.meshes) corners += m.triangles.size() * 3;
  for (const ModelFrame& f : g.frames) frameVertices += f.vertices.size();
  out->indices.reserve(corners);
  // Most corners share a vertex with others; seams add some.
  out->vertices.reserve(std::min(corners, frameVertices + frameVertices / 2) * kModelVertexFloats);
  FrameNormals normals;
  CornerTable table;
  int frame = -1;
  bool frameOk = false;
  for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
    const ModelMesh& m = g.meshes[mi];
    if (m.frame < 0 || static_cast<size_t>(m.frame) >= g.frames.size()) continue;
    const ModelFrame& f = g.frames[static_cast<size_t>(m.frame)];
    // Normals and the corner table are rebuilt only when the frame changes, so consecutive meshes
    // of one frame share merged vertices.
    if (m.frame != frame) {
      frame = m.frame;
      frameOk = normals.Build(f);
      table.Reset(f.triangles.size() * 3);
    }
    ModelMeshRange& range = out->meshes[mi];
    range.first = static_cast<uint32_t>(out->indices.size());
    // A frame that failed Build leaves its meshes with a start and zero indices.
    if (!frameOk) continue;
    for (int t : m.triangles) {
      if (t < 0 || static_cast<size_t>(t) >= f.triangles.size()) continue;
      const ModelTriangle& tri = f.triangles[static_cast<size_t>(t)];
      for (int k = 0; k < 3; ++k) {
        const Vec3f p = f.vertices[static_cast<size_t>(tri.v[k])];
        const Vec3f n = normals.corner[static_cast<size_t>(t) * 3 + static_cast<size_t>(k)];
        // Position, normal, uv: the same order and offsets that attributes 0, 1 and 2 use in the
        // upload.
        const float attributes[kModelVertexFloats] = {p.x, p.y, p.z, n.x, n.y, n.z, tri.uv[k][0], tri.uv[k][1]};
        out->indices.push_back(table.Find(tri.v[k], attributes, out->vertices, &out->vertexCount));
      }
    }
    range.count = static_cast<uint32_t>(out->indices.size()) - range.first;
  }
}

bool KitUploadModelDrawData(const ModelGeometry& g, ModelDrawData* d) {
  if (!KitRendererReady()) return false;
  // Already uploaded in this renderer generation: nothing to do.
  if (d->vao && d->generation == KitRendererGeneration()) return true;
  // Names of an earlier context are gone with it.
  d->vao = d->vbo = d->ibo = 0;
  // Rebuilds when an earlier upload dropped the arrays, or when the mesh count no longer matches
  // the geometry.
  if (d->indices.empty() || d->meshes.size() != g.meshes.size()) KitBuildModelDrawData(g, d);
  d->generation = KitRendererGeneration();
  glGenVertexArrays(1, &d->vao);
  GLuint buffers[2] = {0, 0};
  glGenBuffers(2, buffers);
  d->vbo = buffers[0];
  d->ibo = buffers[1];
  // The vertex array is bound before the element buffer because that binding is recorded in the
  // vertex array.
  KitGlBindVertexArray(d->vao);
  KitGlBindArrayBuffer(d->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d->vertices.size() * sizeof(float)), d->vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d->ibo);
  // With at most 65536 vertices, the largest index is 65535 and fits 16 bits.
  d->shortIndices = d->vertexCount <= 65536;
  if (d->shortIndices) {
    std::vector<uint16_t> narrow(d->indices.begin(), d->indices.end());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * sizeof(uint16_t)), narrow.data(),
                 GL_STATIC_DRAW);
  } else {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d->indices.size() * sizeof(uint32_t)),
                 d->indices.data(), GL_STATIC_DRAW);
  }
  // 32-byte stride; normal at byte 12, uv at byte 24.
  const GLsizei stride = kModelVertexFloats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  // The GPU copy is the mesh data from now on.
  std::vector<float>().swap(d->vertices);
  std::vector<uint32_t>().swap(d->indices);
  return true;
}
