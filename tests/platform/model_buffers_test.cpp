// The GPU arrays of a model: shared corners, normals smoothed within the
// facet angle, one index range per mesh.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/model_buffers.h"
#include "platform/model_data.h"

namespace {

ModelGeometry Parse(const std::string& text) {
  ModelGeometry g;
  EXPECT_TRUE(ParseMqo(text.data(), text.size(), &g));
  return g;
}

// A unit cube of six quads facing out; every corner at texture coordinate
// (0, 0), so only the normals keep corners apart.
std::string Cube(float facet) {
  return "Metasequoia Document\nFormat Text Ver 1.0\nMaterial 1 {\n\t\"m\" col(1 1 1 1)\n}\n"
         "Object \"cube\" {\n\tfacet " + std::to_string(facet) +
         "\n\tvertex 8 {\n"
         "\t\t0 0 0\n\t\t1 0 0\n\t\t1 1 0\n\t\t0 1 0\n\t\t0 0 1\n\t\t1 0 1\n\t\t1 1 1\n\t\t0 1 1\n\t}\n"
         "\tface 6 {\n"
         "\t\t4 V(3 2 1 0) M(0)\n\t\t4 V(6 7 4 5) M(0)\n\t\t4 V(7 3 0 4) M(0)\n"
         "\t\t4 V(2 6 5 1) M(0)\n\t\t4 V(7 6 2 3) M(0)\n\t\t4 V(0 1 5 4) M(0)\n\t}\n}\nEof\n";
}

struct Corner {
  float p[3], n[3], uv[2];
};

Corner CornerAt(const ModelDrawData& d, uint32_t index) {
  Corner c;
  const float* f = &d.vertices[static_cast<size_t>(index) * kModelVertexFloats];
  for (int k = 0; k < 3; ++k) c.p[k] = f[k], c.n[k] = f[3 + k];
  c.uv[0] = f[6], c.uv[1] = f[7];
  return c;
}

TEST(ModelBuffers, CornersShareVerticesUnlessNormalOrTextureDiffer) {
  struct Case {
    const char* what;
    float facet;
    uint32_t vertices;
  };
  const Case cases[] = {
      {"hard edges: each face keeps its own corners", 30.0f, 24},
      {"smoothed across the 90 degree edges: one vertex per corner", 100.0f, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelGeometry g = Parse(Cube(c.facet));
    ModelDrawData d;
    KitBuildModelDrawData(g, &d);
    EXPECT_EQ(d.vertexCount, c.vertices);
    EXPECT_EQ(d.vertices.size(), static_cast<size_t>(c.vertices) * kModelVertexFloats);
    ASSERT_EQ(d.meshes.size(), 1u);
    EXPECT_EQ(d.meshes[0].first, 0u);
    EXPECT_EQ(d.meshes[0].count, 36u);
    ASSERT_EQ(d.indices.size(), 36u);
    for (size_t i = 0; i < d.indices.size(); ++i) {
      // Every index names the corner's own position.
      const ModelFrame& f = g.frames[0];
      const ModelTriangle& t = f.triangles[i / 3];
      Corner corner = CornerAt(d, d.indices[i]);
      Vec3f p = f.vertices[static_cast<size_t>(t.v[i % 3])];
      EXPECT_EQ(corner.p[0], p.x);
      EXPECT_EQ(corner.p[1], p.y);
      EXPECT_EQ(corner.p[2], p.z);
      // Hard edges: the face normal, an axis. Smooth: the sum of the normals of
      // the triangles at the corner, pointing out of the cube on every axis.
      int axes = 0;
      float length = 0.0f;
      for (int k = 0; k < 3; ++k) {
        axes += corner.n[k] != 0.0f;
        length += corner.n[k] * corner.n[k];
        if (c.facet > 90.0f) {
          EXPECT_GT(corner.n[k] * (corner.p[k] - 0.5f), 0.0f);
        }
      }
      EXPECT_EQ(axes, c.facet < 90.0f ? 1 : 3);
      EXPECT_NEAR(length, 1.0f, 1e-5f);
    }
  }
}

TEST(ModelBuffers, EveryMeshGetsItsOwnIndexRange) {
  // Two frames; the first uses two materials (two meshes), the second one.
  const std::string text =
      "Metasequoia Document\nFormat Text Ver 1.0\nMaterial 2 {\n\t\"a\" col(1 1 1 1)\n\t\"b\" col(1 1 1 1)\n}\n"
      "Object \"one\" {\n\tvertex 4 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t1 1 0\n\t\t0 1 0\n\t}\n"
      "\tface 3 {\n\t\t3 V(0 1 2) M(1) UV(0 0 1 0 1 1)\n\t\t3 V(0 2 3) M(0) UV(0 0 1 1 0 1)\n"
      "\t\t3 V(1 2 3) M(1) UV(1 0 1 1 0 1)\n\t}\n}\n"
      "Object \"two\" {\n\tvertex 3 {\n\t\t0 0 5\n\t\t1 0 5\n\t\t1 1 5\n\t}\n"
      "\tface 1 {\n\t\t3 V(0 1 2) M(0)\n\t}\n}\nEof\n";
  ModelGeometry g = Parse(text);
  ModelDrawData d;
  KitBuildModelDrawData(g, &d);
  ASSERT_EQ(g.meshes.size(), 3u);
  ASSERT_EQ(d.meshes.size(), 3u);
  uint32_t next = 0;
  for (size_t m = 0; m < g.meshes.size(); ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(d.meshes[m].first, next);
    EXPECT_EQ(d.meshes[m].count, g.meshes[m].triangles.size() * 3);
    // The range holds the mesh's triangles, in order.
    const ModelFrame& f = g.frames[static_cast<size_t>(g.meshes[m].frame)];
    for (size_t t = 0; t < g.meshes[m].triangles.size(); ++t)
      for (int k = 0; k < 3; ++k) {
        const ModelTriangle& tri = f.triangles[static_cast<size_t>(g.meshes[m].triangles[t])];
        Corner c = CornerAt(d, d.indices[next + t * 3 + static_cast<size_t>(k)]);
        EXPECT_EQ(c.p[2], f.vertices[static_cast<size_t>(tri.v[k])].z);
        EXPECT_EQ(c.uv[0], tri.uv[k][0]);
        EXPECT_EQ(c.uv[1], tri.uv[k][1]);
      }
    next += d.meshes[m].count;
  }
  // Corner (0,0,0) with uv (0,0) appears in both meshes of the first frame
  // with the same normal: one vertex.
  std::set<std::tuple<float, float, float, float, float>> distinct;
  for (uint32_t i : d.indices) {
    Corner c = CornerAt(d, i);
    distinct.insert({c.p[0], c.p[1], c.p[2], c.uv[0], c.uv[1]});
  }
  EXPECT_EQ(distinct.size(), d.vertexCount);
}

}  // namespace
