// Kit-internal: a frame's collision snapshot and its bounding-volume tree.
#pragma once

#include <vector>

#include "platform/collision.h"
#include "platform/math3d.h"

struct CollisionTriangle {
  Vec3f a, b, c;
  Vec3f normal;
  int triangle;  // number inside the frame
  int mesh;
  int material;
};

struct CollisionNode {
  float lo[3], hi[3];
  int start;  // leaf: first triangle; inner: index of the right child
  int count;  // leaf: triangle count; inner: 0 (left child follows the node)
};

struct ModelCollisionFrame {
  int frame = 0;
  std::vector<CollisionTriangle> triangles;  // in leaf order (file order without a tree)
  std::vector<CollisionNode> nodes;          // empty for small frames: queries test every triangle
};

struct Model;

// Builds the snapshot of one frame of `model` with its current transform.
ModelCollisionFrame BuildCollisionFrame(const Model& model, int frame);

// Testing every triangle, for benchmarks and cross-checks; same answers as
// the tree.
CollisionHit CollideFrameSegmentBrute(const ModelCollisionFrame& f, Vec3f start, Vec3f end);
std::vector<CollisionHit> CollideFrameCapsuleBrute(const ModelCollisionFrame& f, Vec3f a, Vec3f b,
                                                   float radius);
CollisionHit CollideFrameSegment(const ModelCollisionFrame& f, Vec3f start, Vec3f end);
std::vector<CollisionHit> CollideFrameCapsule(const ModelCollisionFrame& f, Vec3f a, Vec3f b,
                                              float radius);

// The snapshot of `frame` of `model` handle, built on first use; null when invalid.
const ModelCollisionFrame* KitCollisionFrame(int model, int frame);
