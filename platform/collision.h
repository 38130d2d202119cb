// Collision queries against model frames.
//
// Queries run on the CPU against a snapshot of the frame's triangles in world
// space (after the model's scale and transform), taken by SetupModelCollision,
// RefreshModelCollision or the first query of the frame. Frame visibility does
// not matter. Frame -1 means every frame of the model. Normals are the unit
// face normals of the winding (normalize((v1 - v0) x (v2 - v0))), never turned
// towards the query.
#pragma once

#include "platform/math3d.h"

struct CollisionHit {
  int hit;          // 1 when this entry is a hit
  Vec3f position;   // segment: the intersection; capsule: nearest point of the triangle
  Vec3f normal;     // unit face normal in world space
  int frame;        // frame, mesh and material of the triangle (-1 on a miss)
  int mesh;
  int material;
  int triangle;     // triangle number inside the frame (file order, quads as two)
  Vec3f corners[3]; // the triangle's world corners
};

struct CollisionHitList {
  int count;
  CollisionHit* hits;
};

// Builds the collision snapshot of `frame` (-1: every frame) from the model's
// transform now. The grid sizes are accepted and not needed. 0, or -1.
int SetupModelCollision(int model, int frame, int gridX, int gridY, int gridZ);
// Rebuilds the snapshot of `frame` (-1: every frame) from the transform now.
int RefreshModelCollision(int model, int frame);

// The hit nearest to `start` (ties: the lower triangle number); edges count,
// a segment lying in a triangle's plane does not hit. hit = 0 when nothing
// (also for an invalid model or frame).
CollisionHit CollideModelSegment(int model, int frame, Vec3f start, Vec3f end);

// One entry per triangle within `radius` of the segment ab, in ascending
// triangle number (frame by frame for frame -1). Empty for an invalid model
// or frame. Free it with FreeCollisionHitList.
CollisionHitList CollideModelCapsule(int model, int frame, Vec3f a, Vec3f b, float radius);

// Entry `index` of the list, or a no-hit entry when out of range.
CollisionHit GetCollisionHit(const CollisionHitList& list, int index);

// Frees the entries and empties the list; safe on an empty or freed list.
int FreeCollisionHitList(CollisionHitList& list);
