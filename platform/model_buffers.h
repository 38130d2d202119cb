// Kit-internal: a model's meshes as GPU buffers.
//
// The loader builds the arrays on its thread: each corner gets its normal
// smoothed over the faces of its frame within the frame's facet angle, and
// corners with the same vertex, normal and texture coordinate become one
// vertex of 32 bytes (position, normal, texture coordinate). The GL thread
// uploads them when the load is published, if a renderer runs (else at the
// first draw): one vertex buffer and one index buffer for the whole model and
// an index range per mesh. The arrays are dropped after the upload; a new GL
// context builds them again from the geometry.
#pragma once

#include <cstdint>
#include <vector>

struct ModelGeometry;

struct ModelMeshRange {
  uint32_t first = 0;  // first index of the mesh
  uint32_t count = 0;  // number of indices (3 per triangle)
};

struct ModelDrawData {
  // Built on the loader thread, emptied after the upload.
  std::vector<float> vertices;  // 8 floats per vertex: position, normal, uv
  std::vector<uint32_t> indices;
  std::vector<ModelMeshRange> meshes;  // one per mesh of the geometry
  uint32_t vertexCount = 0;

  // GL side.
  unsigned vao = 0, vbo = 0, ibo = 0;
  bool shortIndices = false;  // indices uploaded as 16 bits
  int generation = -1;        // the renderer start the names belong to

  ~ModelDrawData();
};

constexpr int kModelVertexFloats = 8;

// Builds the arrays of `geometry` into `out` (any thread).
void KitBuildModelDrawData(const ModelGeometry& geometry, ModelDrawData* out);

// Makes sure the buffers of `data` live in the current GL context, building
// the arrays again from `geometry` when they are gone. GL thread; false
// without a renderer.
bool KitUploadModelDrawData(const ModelGeometry& geometry, ModelDrawData* data);
