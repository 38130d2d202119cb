// PLACEHOLDER for the car and wheel models: goes when the real code lands.
// Loads the body model by the car's model code and the stock wheels; shows
// every part.
#include <cstdio>

#include "foundation/car_models.h"
#include "foundation/resource_pack.h"

namespace {

// Body model codes indexed by car id 0..68.
const char* const kBodyCodes[69] = {
    "FD3S",   "86",     "S13",    "AE86T3", "R34",     "CT9A",   "EF6",    "RPS13", "EA11R", "Acty",
    "GC8",    "JZA80",  "NA1",    "S14",    "FC3S",    "S15",    "CZ9A",   "AP1",   "R32",   "GDBC",
    "Z33",    "NA2",    "AW11",   "AE86L3", "AE86L2",  "AE86T2", "RPS13-2", "HSV",  "EG6",   "FD3S1",
    "CT9A9",  "AHIRU",  "R35",    "SE3P",   "ZF1",     "GRB",    "EP91",   "FD2",   "NA6CE", "ZZW30",
    "SXE10",  "FT86",   "TSS11",  "Z30",    "JB",      "DC2",    "CP9A5",  "GDBF",  "AE85L", "FD3STuned",
    "SW20",   "EK9",    "N14",    "AE111",  "AE92",    "S15Tuned2", "FD3SRyo2", "CXD", "JCESE", "AX9",
    "BRZ",    "LA400K", "CP9A6",  "GDBA",   "R33",     "EP82",   "S12",    "A175",  "ST205",
};

}  // namespace

// The tuned flag is ignored, so the plain body is always loaded. An id outside 0..68 leaves the
// slot unchanged. slot is dereferenced without a check.
void LoadCarModel(int carId, int, int* slot) {
  if (carId < 0 || carId > 68) return;
  char path[96];
  std::snprintf(path, sizeof path, "GameData\\Model\\Cars\\%s.mqo", kBodyCodes[carId]);
  *slot = LoadPackModel(path);
}

// Brand and number are ignored, and the stock tire files are always loaded. All four pointers are
// written without checks, so none may be null.
void LoadWheelModels(int, int, int* right1, int* left1, int* right2, int* left2) {
  *right1 = LoadPackModel("GameData\\Model\\Cars\\Wheel\\tire_R.mqo");
  *right2 = LoadPackModel("GameData\\Model\\Cars\\Wheel\\tire_R.mqo");
  *left1 = LoadPackModel("GameData\\Model\\Cars\\Wheel\\tire_L.mqo");
  *left2 = LoadPackModel("GameData\\Model\\Cars\\Wheel\\tire_L.mqo");
}

void ShowCarParts(int*, int, int, int, int, int, int, int, int, int, int, int, int, int) {}
