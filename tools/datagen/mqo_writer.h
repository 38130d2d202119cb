// A small Metasequoia text writer for the generated models: materials,
// objects (frames) with vertices and faces, written in the order added.
//
// Faces are wound so that (b - a) x (c - a) points to the side the caller
// names as outside: the kit lights with that normal and the collision
// queries report it.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

struct MqoVec {
  float x = 0, y = 0, z = 0;
};

inline MqoVec operator+(MqoVec a, MqoVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline MqoVec operator-(MqoVec a, MqoVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline MqoVec operator*(MqoVec a, float k) { return {a.x * k, a.y * k, a.z * k}; }
MqoVec Cross(MqoVec a, MqoVec b);
float Dot(MqoVec a, MqoVec b);
float Length(MqoVec a);

struct MqoMaterial {
  std::string name;
  float r = 1, g = 1, b = 1, a = 1;
  float dif = 0.8f, amb = 0.6f, emi = 0.f, spc = 0.f, power = 5.f;
  std::string tex;  // empty: none
};

struct MqoFace {
  int n = 3;
  int v[4] = {0, 0, 0, 0};
  float uv[4][2] = {};
  int material = 0;
};

struct MqoObject {
  std::string name;
  bool visible = true;
  float facet = 59.5f;
  std::vector<MqoVec> vertices;
  std::vector<MqoFace> faces;

  int Vertex(MqoVec p);
  // A triangle or a planar convex quad, wound so that its normal points
  // along `outside` (when the face is degenerate it is left out).
  void Tri(MqoVec a, MqoVec b, MqoVec c, int material, MqoVec outside, const float (*uv)[2] = nullptr);
  void Quad(MqoVec a, MqoVec b, MqoVec c, MqoVec d, int material, MqoVec outside,
            const float (*uv)[2] = nullptr);
  // An axis-aligned box from lo to hi; the faces point away from its centre.
  void Box(MqoVec lo, MqoVec hi, int material);
  // A box whose faces each take their own material: -x, +x, -y, +y, -z, +z.
  void Box6(MqoVec lo, MqoVec hi, const int materials[6]);
  // A closed prism of `sides` corners around an axis from p0 to p1.
  void Cylinder(MqoVec p0, MqoVec p1, float radius, int sides, int material, bool caps);
  int TriangleCount() const;
  // Mirrors x -> -x (and rewinds, so the faces keep pointing outwards).
  void MirrorX();

 private:
  std::map<std::tuple<long, long, long>, int> index_;
};

struct MqoModel {
  std::vector<MqoMaterial> materials;
  std::vector<MqoObject> objects;
  std::string Write() const;
  int TriangleCount() const;
};
