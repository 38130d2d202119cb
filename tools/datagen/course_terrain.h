// The land around a road: a height field that meets the road along its
// corridor and rises into mountains away from it, and quick queries of the
// distance from any point to the road.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tools/datagen/course_geometry.h"

// Road samples in a plan-view grid.
class RoadIndex {
 public:
  RoadIndex() = default;
  explicit RoadIndex(const CourseGeometry& g);
  // Distance in plan view to the nearest road sample within `maxR` (or a
  // value above maxR), with that sample's height and parameter.
  double Nearest(double x, double z, double maxR, double* y = nullptr, double* s = nullptr) const;
  // Height of the road around (x, z), weighted by closeness (kernel width
  // `width`); false when no road lies within 3 x width.
  bool WeightedHeight(double x, double z, double width, double* y) const;
  // Rough distance to the road from anywhere (for level of detail).
  double RoughDistance(double x, double z) const;

  double minX = 0, minZ = 0, maxX = 0, maxZ = 0;  // the road's bounding box

 private:
  struct Sample {
    float x, z, y, s;
  };
  double cell_ = 1000;
  std::unordered_map<int64_t, std::vector<Sample>> grid_;
  // Distance field on a coarse grid.
  double dfOrigin_[2] = {0, 0}, dfCell_ = 1000;
  int dfW_ = 0, dfH_ = 0;
  std::vector<float> df_;
  int64_t Key(int64_t gx, int64_t gz) const { return (gx << 32) ^ (gz & 0xffffffff); }
};

class TerrainField {
 public:
  TerrainField() = default;
  TerrainField(const CourseGeometry& g, double margin);
  // Height of the land surface (what the verges and embankments follow).
  double Height(double x, double z, double* roadDistance = nullptr, double* roadY = nullptr) const;
  // Height of the far terrain: the land, sunk under the road's corridor so
  // that it never shows through the near model.
  double FarHeight(double x, double z) const;
  // 0..1: how much forest grows at (x, z).
  double Forest(double x, double z) const;

  const RoadIndex& Road() const { return road_; }
  double originX = 0, originZ = 0, size = 0;  // the square the terrain covers

 private:
  const CourseGeometry* g_ = nullptr;
  RoadIndex road_;
  // Base heights (inverse-distance weighted road heights) on a coarse grid.
  int bw_ = 0;
  double bcell_ = 0;
  std::vector<float> base_;
  double Base(double x, double z) const;
  uint32_t seed_ = 0;
  double relief_ = 0;
};

// 2D gradient noise in -1..1.
double CourseNoise(double x, double z, uint32_t seed);
// Fractal sum of `octaves` octaves, -1..1.
double CourseFbm(double x, double z, uint32_t seed, int octaves);
