// Writing Metasequoia (.mqo) text models: materials, objects (the frames the
// game numbers in file order), vertices and faces with texture coordinates.
// The kit turns a quad into the triangles (0 1 2) and (0 2 3) and takes
// (v1 - v0) x (v2 - v0) as a triangle's normal, so the faces here are wound
// for the normal the caller asks for.
#pragma once

#include <string>
#include <vector>

struct MqoMaterial {
  std::string name;
  double r = 1, g = 1, b = 1, a = 1;
  double dif = 0.8, amb = 0.6, emi = 0, spc = 0, power = 5;
  std::string texture;  // file name, "" for none
};

struct MqoFace {
  int n;        // 3 or 4
  int v[4];
  int material;
  float uv[8];
};

class MqoObject {
 public:
  explicit MqoObject(std::string objectName) : name(std::move(objectName)) {}
  std::string name;
  bool visible = true;
  double facet = 59.5;
  std::vector<double> vertices;  // x, y, z (world units)
  std::vector<MqoFace> faces;

  int Vertex(double x, double y, double z);
  // A face whose normal points along (wx, wy, wz) (its corners are reversed
  // when they are wound the other way). uv: u, v per corner.
  void Tri(int a, int b, int c, int material, const float uv[6], double wx, double wy, double wz);
  void Quad(int a, int b, int c, int d, int material, const float uv[8], double wx, double wy, double wz);
  // Without a wanted normal: as given.
  void QuadAsIs(int a, int b, int c, int d, int material, const float uv[8]);
  size_t TriangleCount() const;
};

// The whole file. Vertices are divided by `scale` (the game scales course
// models by 30).
std::string MqoText(const std::vector<MqoMaterial>& materials, const std::vector<MqoObject>& objects, double scale);
