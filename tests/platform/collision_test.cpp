/*
 * Builds Metasequoia text models in memory, loads them and checks the segment and capsule
 * collision queries against hits worked out by hand. A frame is an Object block in file order, and
 * hidden frames still collide. Triangles are numbered within each frame in face order: the ground
 * quad gives triangles 0 and 1 and the shelf quad gives 2 and 3. Other tests check that
 * SetupModelCollision keeps a snapshot until RefreshModelCollision, and that the tree-based frame
 * queries return the same answers as the brute-force ones on a random soup of triangles.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/collision.h"
#include "platform/collision_data.h"
#include "platform/headless.h"
#include "platform/model.h"

namespace {

// One Object block: vertex positions, faces given as lists of vertex indices, and a flag written
// as "visible 15" or "visible 0".
struct Obj {
  std::vector<Vec3f> v;
  std::vector<std::vector<int>> faces;
  bool visible = true;
};

// Writes one material and then each Obj as an Object block, with every face on material 0, ending
// with "Eof".
std::string MakeMqo(const std::vector<Obj>& objs) {
  std::string s = "Metasequoia Document\nFormat Text Ver 1.0\n\nMaterial 1 {\n\t\"m\" col(1 1 1 1)\n}\n";
  char buf[256];
  for (const Obj& o : objs) {
    s += "Object \"o\" {\n";
    s += o.visible ? "\tvisible 15\n" : "\tvisible 0\n";
    std::snprintf(buf, sizeof buf, "\tvertex %zu {\n", o.v.size());
    s += buf;
    for (Vec3f p : o.v) {
      std::snprintf(buf, sizeof buf, "\t\t%.6f %.6f %.6f\n", p.x, p.y, p.z);
      s += buf;
    }
    std::snprintf(buf, sizeof buf, "\t}\n\tface %zu {\n", o.faces.size());
    s += buf;
    for (const auto& f : o.faces) {
      std::snprintf(buf, sizeof buf, "\t\t%zu V(", f.size());
      s += buf;
      for (size_t i = 0; i < f.size(); ++i) {
        if (i > 0) s += ' ';
        s += std::to_string(f[i]);
      }
      s += ") M(0)\n";
    }
    s += "\t}\n}\n";
  }
  return s + "Eof\n";
}

int Load(const std::vector<Obj>& objs) {
  // The static vector keeps every generated text, so the buffer passed to the loader stays valid
  // after Load returns.
  static std::vector<std::string> keep;
  keep.push_back(MakeMqo(objs));
  return LoadModelFromMemory(keep.back().data(), static_cast<int>(keep.back().size()), nullptr, nullptr,
                             nullptr);
}

// Frame 0: a 10 x 10 ground at y 0 (facing up) and a 5 x 5 shelf at y 5
// facing down. Frame 1 (hidden): a wall at x 0 facing +x and one at z 0
// facing +z, one triangle each, the z wall first.
int Scene() {
  Obj ground;
  // Vertices 0–3 are the ground and 4–7 the shelf. With the face order used, ground edges (0,0,10)
  // × (10,0,10) = (0,100,0) point up and the shelf's (5,0,0) × (5,0,5) = (0,-25,0) point down.
  ground.v = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 5, 0}, {5, 5, 0}, {5, 5, 5}, {0, 5, 5}};
  ground.faces = {{0, 3, 2, 1}, {4, 5, 6, 7}};
  Obj walls;
  walls.visible = false;
  // Triangle 0 lies in the plane z = 0: (25,0,0) × (0,10,0) = (0,0,250), facing +z. Triangle 1
  // lies in the plane x = 0 and faces +x.
  walls.v = {{-5, 0, 0}, {-5, 10, 0}, {20, 0, 0}, {0, 0, -5}, {0, 10, -5}, {0, 0, 20}};
  walls.faces = {{0, 2, 1}, {3, 4, 5}};
  return Load({ground, walls});
}

// A hit's point or normal, each coordinate within 1e-4.
void ExpectHitVec(Vec3f got, Vec3f want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

class CollisionTest : public ::testing::Test {
 protected:
  // Every collision test loads models with headless mode on.
  void SetUp() override { KitSetHeadless(true); }
};

}  // namespace

TEST_F(CollisionTest, SegmentsFindTheHitNearestTheStart) {
  int h = Scene();
  ASSERT_NE(h, -1);
  struct Case {
    const char* what;
    int frame;
    Vec3f a, b;
    int hit, triangle;
    Vec3f at, normal;
  } cases[] = {
      {"shelf before ground", 0, {2, 100, 2}, {2, -100, 2}, 1, 2, {2, 5, 2}, {0, -1, 0}},
      {"from below: ground first", 0, {2, -100, 2}, {2, 100, 2}, 1, 0, {2, 0, 2}, {0, 1, 0}},
      {"ground beside the shelf", 0, {8, 100, 2}, {8, -100, 2}, 1, 1, {8, 0, 2}, {0, 1, 0}},
      {"shared edge: lower triangle", 0, {8, 100, 8}, {8, -100, 8}, 1, 0, {8, 0, 8}, {0, 1, 0}},
      {"on the edge", 0, {10, 1, 4}, {10, -1, 4}, 1, 1, {10, 0, 4}, {0, 1, 0}},
      {"outside", 0, {11, 1, 4}, {11, -1, 4}, 0, -1, {0, 0, 0}, {0, 0, 0}},
      {"stops short", 0, {8, 100, 8}, {8, 0.5f, 8}, 0, -1, {0, 0, 0}, {0, 0, 0}},
      {"in the plane", 0, {-1, 0, 3}, {11, 0, 3}, 0, -1, {0, 0, 0}, {0, 0, 0}},
      {"hidden frame collides", 1, {5, 2, -3}, {5, 2, 3}, 1, 0, {5, 2, 0}, {0, 0, 1}},
      {"every frame", -1, {-3, 2, 8}, {3, 2, 8}, 1, 1, {0, 2, 8}, {1, 0, 0}},
      {"frame out of range", 2, {2, 100, 2}, {2, -100, 2}, 0, -1, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case expects hit and triangle to be set, but checks position and normal only on a hit.
    CollisionHit hit = CollideModelSegment(h, c.frame, c.a, c.b);
    EXPECT_EQ(hit.hit, c.hit);
    EXPECT_EQ(hit.triangle, c.triangle);
    if (c.hit) {
      ExpectHitVec(hit.position, c.at);
      ExpectHitVec(hit.normal, c.normal);
    }
  }
  // An invalid model handle gives no hit.
  EXPECT_EQ(CollideModelSegment(-1, 0, {2, 100, 2}, {2, -100, 2}).hit, 0);
  DeleteModel(h);
}

TEST_F(CollisionTest, CapsuleInACornerGivesOneEntryPerTriangleInOrder) {
  int h = Scene();
  ASSERT_NE(h, -1);
  // The axis from (1,2,1) to (1,2,3) is 1 from both walls, which is less than the radius 1.5, so
  // both triangles are hit.
  CollisionHitList list = CollideModelCapsule(h, 1, {1, 2, 1}, {1, 2, 3}, 1.5f);
  ASSERT_EQ(list.count, 2);
  CollisionHit first = GetCollisionHit(list, 0), second = GetCollisionHit(list, 1);
  EXPECT_EQ(first.triangle, 0);
  ExpectHitVec(first.normal, {0, 0, 1});  // the z wall, first in the file
  ExpectHitVec(first.position, {1, 2, 0});
  EXPECT_EQ(second.triangle, 1);
  ExpectHitVec(second.normal, {1, 0, 0});
  // An index past the count or below 0 gives an empty hit.
  EXPECT_EQ(GetCollisionHit(list, 2).hit, 0);
  EXPECT_EQ(GetCollisionHit(list, -1).hit, 0);
  FreeCollisionHitList(list);
  // Freeing sets count to 0, which is why a second free is harmless.
  EXPECT_EQ(list.count, 0);
  FreeCollisionHitList(list);  // twice is harmless

  struct Case {
    const char* what;
    Vec3f a, b;
    float r;
    int count;
  } cases[] = {
      {"clear of both", {3, 2, 3}, {3, 2, 6}, 1.5f, 0},
      {"touches x wall only", {1, 2, 3}, {1, 2, 6}, 1.5f, 1},
      {"exactly the radius away", {2, 2, 5}, {2, 2, 6}, 2.0f, 1},
      {"through a wall", {-1, 2, 5}, {1, 2, 5}, 0.1f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CollisionHitList l = CollideModelCapsule(h, 1, c.a, c.b, c.r);
    EXPECT_EQ(l.count, c.count);
    FreeCollisionHitList(l);
  }
  // Frame 7 does not exist, so the list is empty.
  CollisionHitList bad = CollideModelCapsule(h, 7, {1, 2, 1}, {1, 2, 3}, 1.5f);
  EXPECT_EQ(bad.count, 0);
  FreeCollisionHitList(bad);
  DeleteModel(h);
}

TEST_F(CollisionTest, SnapshotsTakeTheScaleAndTransformOfTheirMoment) {
  int h = Scene();
  ASSERT_NE(h, -1);
  // At scale 30 the shelf sits at y 150 and covers x and z from 0 to 150, so x 60 lands under it.
  SetModelScale(h, {30, 30, 30});
  ASSERT_EQ(SetupModelCollision(h, -1, 8, 8, 8), 0);
  // The snapshot was taken before the move, so the query below still finds the shelf at 150.
  SetModelPosition(h, {0, 1000, 0});  // not seen until a refresh
  CollisionHit hit = CollideModelSegment(h, 0, {60, 500, 60}, {60, -500, 60});
  ASSERT_EQ(hit.hit, 1);
  ExpectHitVec(hit.position, {60, 150, 60});
  ExpectHitVec(hit.normal, {0, -1, 0});

  // After the refresh, 150 + 1000 = 1150 is hit first from above, from the shelf's underside.
  ASSERT_EQ(RefreshModelCollision(h, 0), 0);
  hit = CollideModelSegment(h, 0, {60, 2000, 60}, {60, -500, 60});
  ASSERT_EQ(hit.hit, 1);
  ExpectHitVec(hit.position, {60, 1150, 60});
  EXPECT_EQ(RefreshModelCollision(h, 5), -1);

  // Non-uniform scale: normals stay unit length.
  int w = Scene();
  // No snapshot is set up for w; the query uses its current scale and rotation.
  SetModelScale(w, {1, 3, 0.5f});
  SetModelRotationXYZ(w, {0.3f, 0.2f, 0.1f});
  CollisionHitList l = CollideModelCapsule(w, -1, {-100, -100, -100}, {100, 100, 100}, 1000);
  // Radius 1000 covers every triangle: four in frame 0 and two in frame 1, so entry 4 is the first
  // of frame 1.
  EXPECT_EQ(l.count, 6);  // every triangle of both frames, frame by frame
  for (int i = 0; i < l.count; ++i) EXPECT_NEAR(VectorLength(GetCollisionHit(l, i).normal), 1.0f, 1e-5f);
  EXPECT_EQ(GetCollisionHit(l, 4).frame, 1);
  FreeCollisionHitList(l);
  DeleteModel(h);
  DeleteModel(w);
}

TEST_F(CollisionTest, TreeAnswersLikeTestingEveryTriangle) {
  // A fixed seed makes the soup and the queries the same on every run.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-50, 50), small(-4, 4);
  Obj soup;
  for (int i = 0; i < 3000; ++i) {
    // Heights are squeezed by 0.2 so the 3000 small triangles lie in a flattish layer that random
    // segments cross.
    Vec3f c{pos(rng), pos(rng) * 0.2f, pos(rng)};
    for (int k = 0; k < 3; ++k) soup.v.push_back({c.x + small(rng), c.y + small(rng), c.z + small(rng)});
    soup.faces.push_back({3 * i, 3 * i + 1, 3 * i + 2});
  }
  int h = Load({soup});
  ASSERT_NE(h, -1);
  const ModelCollisionFrame* f = KitCollisionFrame(h, 0);
  ASSERT_NE(f, nullptr);
  for (int q = 0; q < 300; ++q) {
    Vec3f a{pos(rng), pos(rng), pos(rng)}, b{pos(rng), pos(rng), pos(rng)};
    CollisionHit t = CollideFrameSegment(*f, a, b), u = CollideFrameSegmentBrute(*f, a, b);
    ASSERT_EQ(t.hit, u.hit);
    ASSERT_EQ(t.triangle, u.triangle);
    // Exact equality is expected, not nearness: both paths must produce the same float.
    ASSERT_EQ(t.position.y, u.position.y);
    std::vector<CollisionHit> ct = CollideFrameCapsule(*f, a, b, 3.0f);
    std::vector<CollisionHit> cu = CollideFrameCapsuleBrute(*f, a, b, 3.0f);
    ASSERT_EQ(ct.size(), cu.size());
    for (size_t i = 0; i < ct.size(); ++i) ASSERT_EQ(ct[i].triangle, cu[i].triangle);
  }
  DeleteModel(h);
}
