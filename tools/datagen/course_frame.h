// A frame (object) of a course model being built: corners numbered in world
// units, faces wound for the normal the caller asks for, all handed to the
// model writer (tools/datagen/mqo_writer.h) in model units.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "tools/datagen/mqo_writer.h"

class CourseFrame {
 public:
  // `scale`: world units per model unit (the game scales course models by 30).
  CourseFrame(const char* name, double scale) : scale_(scale) { object.name = name; }
  int Vertex(double x, double y, double z) {
    corners_.push_back({x, y, z});
    return int(corners_.size()) - 1;
  }
  // A face whose normal points along (wx, wy, wz); uv: u, v per corner.
  void Quad(int a, int b, int c, int d, int material, const float uv[8], double wx, double wy, double wz) {
    object.Quad(At(a), At(b), At(c), At(d), material, MqoVec{float(wx), float(wy), float(wz)},
                reinterpret_cast<const float(*)[2]>(uv));
  }
  void Tri(int a, int b, int c, int material, const float uv[6], double wx, double wy, double wz) {
    object.Tri(At(a), At(b), At(c), material, MqoVec{float(wx), float(wy), float(wz)},
               reinterpret_cast<const float(*)[2]>(uv));
  }
  MqoObject object;

 private:
  MqoVec At(int i) const {
    const std::array<double, 3>& p = corners_[size_t(i)];
    return MqoVec{float(p[0] / scale_), float(p[1] / scale_), float(p[2] / scale_)};
  }
  double scale_;
  std::vector<std::array<double, 3>> corners_;
};

// The text of a model made of these frames, in their order.
inline std::string CourseModelText(const std::vector<MqoMaterial>& materials, std::vector<CourseFrame>& frames) {
  MqoModel m;
  m.materials = materials;
  for (CourseFrame& f : frames) m.objects.push_back(std::move(f.object));
  return m.Write();
}
