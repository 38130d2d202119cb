/*
 * Builds the parameter block of one car (body geometry, collision capsule, drive and gear layout,
 * sound, meter face, steering bases, weight and size) from per-car tables, and turns a handling
 * setting into steering shifts and per-gear top speeds. BuildCarParams starts from the car's
 * geometry row and its row as bought, applies the complete-aero body and one car's aero-set case,
 * then applies the special-tune kind. SetCarParams stores the result in the shared
 * ActiveCarParams, which CopyCarParams then copies in part into a caller's buffer, so SetCarParams
 * must run first for the copy to show that car. ApplyTuning and HandlingSettingPicture read no
 * shared state and work only on their arguments.
 */
#include "foundation/car_params.h"

#include <cstring>

namespace {

// A car whose meter face is not given shows face 0.
constexpr int kNoFace = 0;

// Body and wheel geometry per car (world units). Cars without a size of their
// own and the shared bodies follow the proportions of cars 8, 0 and 58: the
// lengthwise values run with the car's length, the sideways ones with its
// width, within the common bounds; cars under 3.85 m use the small wheels.
// The collision capsule is the common one (front 58, rear -69, radius 47)
// for every car but the four with a capsule of their own (0, 8, 31, 58) and
// the three 3.4 m cars of car 8's size (9, 44, 61): the common capsule is
// 4.1 m long and would reach about 0.35 m past their bodies at each end, so
// they keep a capsule scaled from car 8's by their length.
struct Geometry {
  // Axle and capsule values are signed offsets along the car: front ones positive, rear ones
  // negative. Car 0, for example, has axles at 62.7 and -60.5 and a capsule from 61 to -73.
  double frontAxle, rearAxle, halfTrack, wheelScale, rideHeight, shadowHeight,
      shadowScaleX, shadowScaleY, capsuleFront, capsuleRear, capsuleRadius;
};

// Row i belongs to car id i. It is indexed without a bounds check, so callers must keep carId in
// range.
constexpr Geometry kGeometry[CarModelCount] = {
    {62.7, -60.5, 34.2, 0.5, 17, -16, 0.42, 1.01, 61, -73, 46},  // 0
    {62.1, -60.2, 34.5, 0.5, 17, -16, 0.42, 1, 58, -69, 47},  // 1
    {66.9, -65.4, 32.9, 0.5, 17, -16, 0.4, 1.07, 58, -69, 47},  // 2
    {61.7, -60, 31.7, 0.5, 17, -16, 0.39, 1, 58, -69, 47},  // 3
    {69.9, -68.8, 34.7, 0.5, 17, -16, 0.43, 1.12, 58, -69, 47},  // 4
    {66.6, -65, 34.4, 0.5, 17, -16, 0.42, 1.07, 58, -69, 47},  // 5
    {56, -57.1, 32.6, 0.45, 15, -15, 0.4, 0.93, 58, -69, 47},  // 6
    {68.1, -66.7, 33, 0.5, 17, -16, 0.41, 1.09, 58, -69, 47},  // 7
    {49, -53.5, 27.5, 0.45, 15, -15, 0.34, 0.84, 50, -62, 39},  // 8
    {50.4, -54.2, 29, 0.45, 15, -15, 0.36, 0.86, 51, -63, 41},  // 9
    {64, -62, 33.1, 0.5, 17, -16, 0.41, 1.03, 58, -69, 47},  // 10
    {68.1, -66.7, 35.1, 0.5, 17, -16, 0.43, 1.09, 58, -69, 47},  // 11
    {66, -64.3, 35.1, 0.5, 17, -16, 0.43, 1.06, 58, -69, 47},  // 12
    {68.1, -66.7, 33.6, 0.5, 17, -16, 0.41, 1.09, 58, -69, 47},  // 13
    {63.8, -61.8, 32.9, 0.5, 17, -16, 0.4, 1.03, 58, -69, 47},  // 14
    {66.4, -64.7, 33, 0.5, 17, -16, 0.41, 1.06, 58, -69, 47},  // 15
    {67.5, -66, 35.1, 0.5, 17, -16, 0.43, 1.08, 58, -69, 47},  // 16
    {60.6, -59.4, 34, 0.5, 17, -16, 0.42, 0.98, 58, -69, 47},  // 17
    {68.6, -67.4, 34.1, 0.5, 17, -16, 0.42, 1.1, 58, -69, 47},  // 18
    {65.7, -63.9, 33.8, 0.5, 17, -16, 0.42, 1.05, 58, -69, 47},  // 19
    {63.3, -61.2, 35.2, 0.5, 17, -16, 0.43, 1.02, 58, -69, 47},  // 20
    {66, -64.3, 35.1, 0.5, 17, -16, 0.43, 1.06, 58, -69, 47},  // 21
    {58.1, -58.1, 32.5, 0.5, 17, -16, 0.4, 0.95, 58, -69, 47},  // 22
    {61.2, -59.8, 31.7, 0.5, 17, -16, 0.39, 0.99, 58, -69, 47},  // 23
    {61.2, -59.8, 31.7, 0.5, 17, -16, 0.39, 0.99, 58, -69, 47},  // 24
    {61.7, -60, 31.7, 0.5, 17, -16, 0.39, 1, 58, -69, 47},  // 25
    {68.1, -66.7, 33, 0.5, 17, -16, 0.41, 1.09, 58, -69, 47},  // 26
    {62.7, -60.5, 34.2, 0.5, 17, -16, 0.42, 1.01, 58, -69, 47},  // 27
    {59.7, -59, 33, 0.5, 17, -16, 0.41, 0.97, 58, -69, 47},  // 28
    {62.7, -60.5, 34.2, 0.5, 17, -16, 0.42, 1.01, 58, -69, 47},  // 29
    {66.6, -65, 34.4, 0.5, 17, -16, 0.42, 1.07, 58, -69, 47},  // 30
    {30, -30, 35.5, 0.45, 15, -15, 0.41, 0.54, 25, -30, 45},  // 31
    {71.1, -70.3, 36.7, 0.5, 17, -16, 0.45, 1.14, 58, -69, 47},  // 32
    {66.1, -64.5, 34.4, 0.5, 17, -16, 0.42, 1.06, 58, -69, 47},  // 33
    {59.9, -59.1, 33.8, 0.5, 17, -16, 0.42, 0.97, 58, -69, 47},  // 34
    {69.4, -68.3, 34.8, 0.5, 17, -16, 0.43, 1.11, 58, -69, 47},  // 35
    {55.2, -56.6, 31.7, 0.45, 15, -15, 0.39, 0.92, 58, -69, 47},  // 36
    {68.5, -67.2, 34.4, 0.5, 17, -16, 0.42, 1.1, 58, -69, 47},  // 37
    {58.3, -58.3, 32.6, 0.5, 17, -16, 0.4, 0.96, 58, -69, 47},  // 38
    {57.3, -57.7, 33, 0.5, 17, -16, 0.41, 0.94, 58, -69, 47},  // 39
    {65.3, -63.5, 33.5, 0.5, 17, -16, 0.41, 1.05, 58, -69, 47},  // 40
    {62.1, -60.2, 34.5, 0.5, 17, -16, 0.42, 1, 58, -69, 47},  // 41
    {69.7, -68.6, 33, 0.5, 17, -16, 0.41, 1.11, 58, -69, 47},  // 42
    {65.3, -63.5, 31.8, 0.5, 17, -16, 0.39, 1.05, 58, -69, 47},  // 43
    {50.4, -54.2, 29, 0.45, 15, -15, 0.36, 0.86, 51, -63, 41},  // 44
    {64.9, -63, 33, 0.5, 17, -16, 0.41, 1.04, 58, -69, 47},  // 45
    {64.2, -62.2, 34.4, 0.5, 17, -16, 0.42, 1.03, 58, -69, 47},  // 46
    {66.8, -65.3, 33.8, 0.5, 17, -16, 0.42, 1.07, 58, -69, 47},  // 47
    {61.2, -59.8, 31.7, 0.5, 17, -16, 0.39, 0.99, 58, -69, 47},  // 48
    {62.7, -60.5, 34.2, 0.5, 17, -16, 0.42, 1.01, 58, -69, 47},  // 49
    {61.1, -59.7, 33, 0.5, 17, -16, 0.41, 0.99, 58, -69, 47},  // 50
    {61.2, -59.8, 33, 0.5, 17, -16, 0.41, 0.99, 58, -69, 47},  // 51
    {58.4, -58.3, 32.9, 0.5, 17, -16, 0.4, 0.96, 58, -69, 47},  // 52
    {63.2, -61, 33, 0.5, 17, -16, 0.41, 1.02, 58, -69, 47},  // 53
    {62.5, -60.4, 32.7, 0.5, 17, -16, 0.4, 1.01, 58, -69, 47},  // 54
    {66.4, -64.7, 33, 0.5, 17, -16, 0.41, 1.06, 58, -69, 47},  // 55
    {62.7, -60.5, 34.2, 0.5, 17, -16, 0.42, 1.01, 58, -69, 47},  // 56
    {67.8, -66.4, 32.9, 0.5, 17, -16, 0.4, 1.09, 58, -69, 47},  // 57
    {74.8, -74.5, 40, 0.51, 17, -16, 0.47, 1.19, 78, -80, 48},  // 58
    {70.5, -69.5, 34.4, 0.5, 17, -16, 0.42, 1.13, 58, -69, 47},  // 59
    {62.1, -60.2, 34.5, 0.5, 17, -16, 0.42, 1, 58, -69, 47},  // 60
    {50.4, -54.2, 29, 0.45, 15, -15, 0.36, 0.86, 51, -63, 41},  // 61
    {64.2, -62.2, 34.4, 0.5, 17, -16, 0.42, 1.03, 58, -69, 47},  // 62
    {65.7, -63.9, 33.8, 0.5, 17, -16, 0.42, 1.05, 58, -69, 47},  // 63
    {71.5, -70.7, 34.6, 0.5, 17, -16, 0.42, 1.14, 58, -69, 47},  // 64
    {55.6, -56.9, 31.3, 0.45, 15, -15, 0.38, 0.92, 58, -69, 47},  // 65
    {66, -64.3, 32.4, 0.5, 17, -16, 0.4, 1.06, 58, -69, 47},  // 66
    {63.5, -61.4, 31.6, 0.5, 17, -16, 0.39, 1.02, 58, -69, 47},  // 67
    {64, -62, 33.7, 0.5, 17, -16, 0.41, 1.03, 58, -69, 47},  // 68
};

// The block of every car as bought (special-tune kind 0), in the order
// driveType, gearType, engineSoundKind, extraPaintCount, meterFaceKind,
// cameraHeightType, partsKind, steerBaseAccel, steerBaseLift, accelOffset,
// brakeOffset, boostTrim, weight, length, width, height.
struct Kind0Row {
  // meterFaceKind is kNoFace for cars 27, 49 and 56, the same three cars IsTurboAlways names.
  int driveType, gearType, engineSoundKind, extraPaintCount, meterFaceKind,
      cameraHeightType, partsKind;
  double steerBaseAccel, steerBaseLift, accelOffset, brakeOffset, boostTrim,
      weight, length, width, height;
};

// Indexed by car id like kGeometry, and read without a bounds check.
constexpr Kind0Row kKind0[CarModelCount] = {
    {2, 0, 1, 0, 0, 0, 1, 160, 155, 0.00015, -0.01, 0.1, 1330, 4285, 1760, 1230},  // 0
    {2, 1, 0, 0, 0, 1, 0, 165.5, 153, 0, 0, 0.6, 1220, 4240, 1775, 1300},  // 1
    {2, 0, 1, 1, 0, 1, 0, 160, 155, 0.001, 0, 0.3, 1120, 4470, 1690, 1290},  // 2
    {2, 0, 2, 1, 1, 0, 2, 160, 155, 0.0025, 0.015, 0.7, 940, 4215, 1625, 1335},  // 3
    {1, 1, 2, 0, 2, 1, 0, 162, 154.5, -0.00024, 0.024, -0.3, 1560, 4600, 1785, 1360},  // 4
    {1, 0, 1, 0, 5, 0, 0, 163, 155.5, -0.0001, 0.015, 0, 1400, 4455, 1770, 1450},  // 5
    {0, 0, 2, 1, 0, 0, 0, 160, 148, 0.001, 0, 0, 1000, 3800, 1675, 1270},  // 6
    {2, 0, 1, 0, 0, 1, 1, 159.699997, 154.699997, 0.0012, 0, 0.3, 1240, 4520, 1695, 1290},  // 7
    {2, 0, 2, 1, 2, 0, 0, 150, 145, 0.005, 0.02, 1.2, 700, 3295, 1395, 1185},  // 8
    {3, 0, 2, 0, 0, 0, 0, 170, 149, 0.0045, 0.025, 1.2, 870, 3395, 1475, 1745},  // 9
    {1, 0, 0, 0, 0, 2, 0, 157, 152, -0.00018, 0.004, -0.1, 1220, 4340, 1698, 1405},  // 10
    {2, 1, 2, 0, 2, 1, 0, 164, 159, -0.00015, 0.022, 0.1, 1510, 4520, 1810, 1275},  // 11
    {3, 0, 2, 0, 2, 1, 1, 155, 151.800003, -0.0001, 0.005, -1.2, 1350, 4430, 1810, 1170},  // 12
    {2, 0, 1, 0, 0, 2, 0, 160, 155, -0.00012, 0.001, -0.2, 1240, 4520, 1730, 1295},  // 13
    {2, 0, 1, 0, 0, 0, 1, 160.5, 154.699997, 0.001, 0, 0.5, 1320, 4335, 1690, 1270},  // 14
    {2, 1, 1, 0, 0, 1, 0, 160, 155, 0, 0, 0, 1240, 4445, 1695, 1285},  // 15
    {1, 1, 0, 0, 2, 0, 0, 163, 156.5, -0.0002, 0.012, -0.1, 1520, 4495, 1810, 1480},  // 16
    {2, 1, 2, 0, 2, 0, 0, 160, 153, 0.0015, 0.013, 1, 1260, 4135, 1750, 1285},  // 17
    {1, 0, 2, 0, 8, 2, 0, 160, 153, -0.0002, 0.018, -0.6, 1480, 4545, 1755, 1340},  // 18
    {1, 1, 0, 0, 0, 0, 0, 162, 155, 0.00002, 0.01, 0.3, 1390, 4415, 1740, 1425},  // 19
    {2, 1, 1, 0, 3, 0, 0, 163, 155.699997, -0.0002, 0.05, -0.25, 1550, 4310, 1815, 1315},  // 20
    {3, 1, 2, 0, 2, 1, 0, 157, 152, -0.00008, 0, -0.05, 1350, 4430, 1810, 1160},  // 21
    {3, 0, 2, 2, 1, 1, 2, 157, 151, 0.001, 0, 0.1, 960, 3950, 1665, 1250},  // 22
    {2, 0, 2, 1, 1, 0, 0, 160, 155, 0.0019, 0.015, 0.55, 940, 4180, 1625, 1335},  // 23
    {2, 0, 2, 1, 1, 0, 0, 157, 152, 0.0018, 0.015, 0.25, 940, 4180, 1625, 1335},  // 24
    {2, 0, 2, 1, 1, 0, 2, 157, 152, 0.0025, 0.015, 0.4, 940, 4215, 1625, 1335},  // 25
    {2, 0, 1, 0, 0, 1, 0, 159.699997, 154.699997, 0.0011, 0, 0.25, 1240, 4520, 1695, 1290},  // 26
    {2, 1, 2, 0, kNoFace, 0, 0, 160, 160, -0.00018, 0, 0, 9999, 9999, 9999, 9999},  // 27
    {0, 0, 2, 0, 2, 0, 0, 166, 149, 0.0018, -0.005, 0.7, 920, 4070, 1695, 1350},  // 28
    {2, 0, 1, 0, 0, 0, 1, 160.5, 154.899994, -0.00005, -0.01, -0.2, 1240, 4285, 1760, 1230},  // 29
    {1, 1, 1, 0, 5, 0, 0, 163, 156, 0.0003, 0.017, 0.4, 1410, 4455, 1770, 1450},  // 30
    {1, 0, 1, 0, 10, 3, 0, 175, 166, 0.005, 0.055, -1.2, 9999, 9999, 9999, 9999},  // 31
    {1, 1, 1, 0, 5, 2, 0, 165, 155, -0.00026, 0.03, -0.5, 1740, 4655, 1895, 1370},  // 32
    {2, 1, 1, 0, 0, 0, 0, 159.300003, 154.300003, 0.0009, 0, 0, 1340, 4435, 1770, 1340},  // 33
    {0, 1, 2, 0, 0, 0, 0, 160, 148, 0, 0, -0.25, 1130, 4080, 1740, 1395},  // 34
    {1, 1, 0, 0, 0, 1, 0, 160, 153, -0.00026, 0.03, -0.4, 1475, 4580, 1795, 1475},  // 35
    {0, 0, 2, 0, 3, 1, 0, 165, 150, 0.0005, -0.021, 0.2, 810, 3740, 1625, 1400},  // 36
    {0, 1, 2, 0, 2, 0, 0, 165, 153.699997, -0.00016, 0.008, -0.4, 1270, 4540, 1770, 1430},  // 37
    {2, 0, 1, 1, 0, 0, 2, 155, 150, 0.0031, -0.02, 0.6, 940, 3970, 1675, 1235},  // 38
    {3, 1, 2, 0, 2, 0, 0, 157, 151, 0.0017, 0, 0.4, 970, 3895, 1695, 1235},  // 39
    {2, 1, 2, 0, 2, 0, 0, 160, 153, 0.001, 0.01, 0.2, 1300, 4400, 1720, 1410},  // 40
    {2, 1, 0, 0, 11, 0, 0, 164.5, 156.5, -0.00005, 0.013, 0.7, 1220, 4240, 1775, 1300},  // 41
    {2, 0, 0, 0, 0, 0, 0, 175, 161, -0.00022, 0, 0, 1575, 4590, 1695, 1515},  // 42
    {2, 0, 2, 0, 1, 0, 0, 167.800003, 156.199997, -0.0006, 0.05, 0.1, 1000, 4400, 1630, 1280},  // 43
    {1, 0, 1, 0, 3, 0, 0, 160, 159, -0.0002, 0.035, -1, 800, 3395, 1475, 1605},  // 44
    {0, 0, 2, 0, 0, 0, 0, 160, 149.699997, 0, 0, -0.1, 1020, 4380, 1695, 1335},  // 45
    {1, 0, 1, 0, 5, 0, 0, 164.199997, 156, 0, 0.016, 0.2, 1360, 4350, 1770, 1415},  // 46
    {1, 1, 0, 0, 0, 0, 0, 161, 155, -0.00014, 0.011, -0.2, 1390, 4465, 1740, 1425},  // 47
    {2, 0, 1, 1, 1, 0, 0, 166, 157, 0.0041, 0.035, -0.8, 940, 4180, 1625, 1335},  // 48
    {2, 0, 3, 0, kNoFace, 0, 0, 160, 155, -0.0002, 0, 0, 1330, 4285, 1760, 1230},  // 49
    {3, 0, 2, 0, 5, 0, 2, 158, 150, -0.00021, 0.027, -0.7, 1210, 4170, 1695, 1235},  // 50
    {0, 0, 2, 0, 4, 0, 0, 164, 150, 0.001, -0.008, 0.4, 1040, 4180, 1695, 1360},  // 51
    {1, 0, 1, 1, 5, 0, 0, 165, 157, -0.00027, 0.022, 0.5, 1230, 3975, 1690, 1400},  // 52
    {0, 1, 2, 0, 8, 0, 0, 158, 154, 0.0023, 0.025, 0.8, 1110, 4305, 1695, 1305},  // 53
    {0, 0, 2, 2, 8, 0, 2, 158, 149, 0.002, 0.01, 0.2, 1070, 4270, 1680, 1300},  // 54
    {2, 1, 1, 0, 0, 1, 0, 160, 155, 0, 0, 0, 1240, 4445, 1695, 1285},  // 55
    {2, 1, 3, 0, kNoFace, 0, 0, 160, 155, 0, 0, 0, 9999, 9999, 9999, 9999},  // 56
    {1, 2, 0, 1, 5, 1, 0, 170.5, 165.5, -0.0005, 0.06, 0.9, 1300, 4510, 1690, 1335},  // 57
    {2, 2, 1, 1, 7, 0, 0, 170.5, 165.5, -0.0004, 0.06, 1.2, 1490, 4815, 1795, 1305},  // 58
    {1, 0, 0, 1, 7, 0, 2, 159, 154, 0.0023, -0.025, 0.5, 1590, 4625, 1770, 1300},  // 59
    {1, 1, 0, 0, 0, 1, 0, 156, 152, 0.0019, -0.01, 0, 1250, 4240, 1775, 1300},  // 60
    {0, 0, 1, 0, 8, 1, 0, 152.5, 147.5, 0.0035, 0.02, 0.9, 850, 3395, 1475, 1280},  // 61
    {1, 0, 1, 0, 5, 0, 0, 159, 152, 0.0005, 0.016, 0.05, 1360, 4350, 1770, 1415},  // 62
    {1, 1, 0, 0, 0, 0, 0, 157, 152, 0.0007, 0.01, 0.08, 1390, 4415, 1740, 1425},  // 63
    {1, 0, 2, 0, 2, 2, 0, 167, 156.5, -0.00035, 0.03, -0.1, 1530, 4670, 1780, 1360},  // 64
    {0, 0, 2, 1, 5, 1, 0, 174, 146, -0.00015, 0.013, 0.18, 790, 3770, 1600, 1380},  // 65
    {2, 0, 1, 1, 3, 1, 2, 157, 150, 0.003, 0, 0.1, 1140, 4430, 1660, 1330},  // 66
    {2, 0, 1, 0, 3, 1, 0, 163, 155.5, -0.00005, 0, 0.05, 955, 4320, 1620, 1425},  // 67
    {1, 0, 1, 0, 5, 1, 0, 173, 157.5, -0.00016, 0, 0.05, 1180, 4340, 1735, 1305},  // 68
};

// What special-tune kinds 2 and 3 change against kind 0; -1 = not changed.
struct TuneOverlay {
  // In the table below, afterfire is only ever 1 or -1, so an overlay can turn afterfire on but
  // never off. gearType values stay within 0..4, the types kGearCount knows.
  int afterfire, engineSoundKind, driveType, gearType, meterFaceKind;
};

// Column 0 holds special-tune kind 2 and column 1 kind 3, selected with specialTune - 2. The rows
// of cars 27, 49 and 56 are all -1, so those cars come out of kinds 2 and 3 as bought.
constexpr TuneOverlay kOverlay[CarModelCount][2] = {
    {{1, -1, -1, 2, 7}, {1, 3, -1, 1, 4}},  // 0
    {{-1, 2, -1, -1, 5}, {-1, 3, -1, 0, 9}},  // 1
    {{1, 2, -1, -1, 8}, {1, -1, -1, 1, -1}},  // 2
    {{-1, 3, -1, -1, 9}, {1, 3, -1, 1, 9}},  // 3
    {{1, -1, -1, 0, 8}, {1, 1, -1, -1, 5}},  // 4
    {{1, -1, -1, 1, -1}, {1, 0, -1, 1, 0}},  // 5
    {{-1, -1, -1, -1, 4}, {-1, -1, -1, 1, 2}},  // 6
    {{1, 2, -1, 1, 2}, {1, 2, -1, -1, 3}},  // 7
    {{-1, 3, -1, 1, 9}, {1, 1, -1, -1, 0}},  // 8
    {{-1, -1, 1, 2, -1}, {-1, -1, -1, 4, -1}},  // 9
    {{1, -1, -1, 1, -1}, {-1, -1, -1, -1, 7}},  // 10
    {{1, 3, -1, -1, 5}, {1, 1, -1, 3, 0}},  // 11
    {{-1, -1, -1, 1, -1}, {-1, 3, -1, 1, 12}},  // 12
    {{1, 2, -1, -1, 8}, {1, -1, -1, 1, -1}},  // 13
    {{1, -1, -1, 2, 7}, {1, 3, -1, 1, 4}},  // 14
    {{1, 2, -1, 0, 8}, {1, 3, -1, 3, 4}},  // 15
    {{1, 1, -1, 0, 5}, {1, -1, -1, -1, 5}},  // 16
    {{-1, -1, 1, -1, -1}, {1, 3, -1, 3, 11}},  // 17
    {{1, -1, -1, 1, 2}, {1, -1, -1, -1, -1}},  // 18
    {{1, -1, -1, 0, -1}, {-1, -1, -1, 0, 7}},  // 19
    {{1, 2, -1, 0, 2}, {1, 2, -1, -1, 2}},  // 20
    {{-1, -1, -1, 0, -1}, {-1, 3, -1, -1, 12}},  // 21
    {{-1, -1, -1, 1, 2}, {1, 0, -1, -1, 5}},  // 22
    {{-1, 3, -1, -1, 9}, {1, 3, -1, 1, 9}},  // 23
    {{-1, 3, -1, -1, 9}, {1, 3, -1, 1, 9}},  // 24
    {{-1, 3, -1, -1, 9}, {1, 3, -1, 1, 9}},  // 25
    {{1, 2, -1, -1, 8}, {1, 2, -1, -1, 3}},  // 26
    {{-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}},  // 27
    {{-1, -1, -1, -1, 4}, {-1, -1, -1, 1, -1}},  // 28
    {{1, -1, -1, 2, 7}, {1, 3, -1, 3, 4}},  // 29
    {{1, -1, -1, 0, -1}, {1, 0, -1, -1, 2}},  // 30
    {{1, 2, -1, 4, -1}, {1, 3, -1, 3, -1}},  // 31
    {{1, 2, -1, -1, 2}, {1, 3, 2, -1, 11}},  // 32
    {{1, -1, -1, 0, -1}, {1, 3, -1, -1, 4}},  // 33
    {{-1, -1, -1, 0, 4}, {1, 1, 3, -1, 5}},  // 34
    {{1, -1, -1, 0, -1}, {-1, -1, -1, 0, 7}},  // 35
    {{1, -1, -1, 1, 2}, {1, -1, 1, -1, -1}},  // 36
    {{-1, -1, -1, 0, 4}, {-1, -1, 2, -1, -1}},  // 37
    {{1, -1, -1, -1, -1}, {1, 3, -1, 1, 4}},  // 38
    {{1, 0, -1, 0, 5}, {-1, -1, -1, -1, 5}},  // 39
    {{1, -1, -1, 0, 3}, {-1, -1, -1, -1, 3}},  // 40
    {{-1, -1, -1, -1, 0}, {1, 3, -1, 3, 9}},  // 41
    {{-1, -1, -1, 2, -1}, {1, 2, -1, 1, 2}},  // 42
    {{-1, -1, -1, 2, -1}, {-1, 1, -1, 1, 3}},  // 43
    {{-1, 2, -1, -1, 4}, {-1, 2, -1, 1, 2}},  // 44
    {{-1, -1, -1, -1, 4}, {-1, -1, 2, 1, 2}},  // 45
    {{1, -1, -1, 1, -1}, {1, 0, -1, 1, -1}},  // 46
    {{1, -1, -1, 0, -1}, {-1, -1, -1, 0, 7}},  // 47
    {{-1, 2, -1, -1, -1}, {1, 3, -1, 1, 9}},  // 48
    {{-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}},  // 49
    {{-1, -1, -1, 1, 2}, {1, 3, -1, 1, -1}},  // 50
    {{-1, -1, -1, -1, 2}, {-1, -1, -1, 1, 2}},  // 51
    {{1, 2, -1, -1, 2}, {-1, -1, -1, -1, -1}},  // 52
    {{-1, -1, -1, 0, 1}, {1, 3, -1, -1, 9}},  // 53
    {{-1, -1, -1, -1, 1}, {1, 3, -1, 1, 9}},  // 54
    {{1, 2, -1, 0, 8}, {1, 3, -1, 3, 4}},  // 55
    {{-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}},  // 56
    {{1, -1, -1, 1, 0}, {-1, -1, -1, 0, 7}},  // 57
    {{1, -1, -1, -1, 0}, {-1, 3, -1, 1, 2}},  // 58
    {{-1, -1, -1, 2, 5}, {1, -1, 0, -1, -1}},  // 59
    {{-1, -1, -1, 2, 5}, {-1, -1, -1, 0, 7}},  // 60
    {{1, -1, -1, -1, 4}, {-1, -1, 1, -1, 2}},  // 61
    {{1, -1, -1, 1, -1}, {1, 0, -1, 1, -1}},  // 62
    {{1, -1, -1, 0, -1}, {-1, -1, -1, 0, 7}},  // 63
    {{1, -1, 2, -1, 4}, {1, 1, 0, -1, 5}},  // 64
    {{1, -1, 1, -1, -1}, {1, 3, 2, -1, -1}},  // 65
    {{1, 2, -1, -1, 5}, {1, -1, -1, 1, 0}},  // 66
    {{1, 0, -1, 1, 2}, {1, 0, -1, 1, 5}},  // 67
    {{-1, -1, 0, 1, 0}, {1, 2, 2, 1, 2}},  // 68
};

// Top shown speeds (km/h) per gear, by gear type; courses 0..12 and course 13.
constexpr double kTopSpeedNormal[5][7] = {
    {38, 85, 126, 147, 171},
    {38, 85, 115, 133, 152, 171},
    {38, 85, 138, 172},
    {38, 85, 115, 133, 149, 160, 173},
    {74, 138, 173},
};
// Same layout as kTopSpeedNormal. Rows shorter than seven are zero-filled past their last gear.
constexpr double kTopSpeedCourse13[5][7] = {
    {68, 125, 186, 252, 304},
    {58, 105, 146, 202, 252, 304},
    {75, 149, 226, 305},
    {48, 105, 146, 202, 231, 263, 307},
    {113, 226, 307},
};
// Number of meaningful entries in each row of both top-speed tables. Gear type 3, for example, has
// seven gears and type 4 has three.
constexpr int kGearCount[5] = {5, 6, 4, 7, 3};

// Handling setting 0..14: steering shift of both bases.
constexpr double kSteerShift[15] = {18, 16, 14, 10, 8, 5, 2, 0,
                                    -2, -4, -5, -6, -8, -9, -10};

// Handling setting 0..14: top-speed increments of gears 1-2, gear 3 and
// gears 4-7, and the acceleration trim.
struct SettingStep {
  // low is added to gears 1 and 2, third to gear 3, and high to indexes 3..6 of the array.
  // accelTrim replaces the caller's trim rather than being added to it.
  double low, third, high, accelTrim;
};
// Setting 7 is the neutral one: every step is zero here, and so is kSteerShift[7].
constexpr SettingStep kSettingSteps[15] = {
    {15, 16, 20, -0.0015},  // 0
    {13, 14, 15, -0.0013},  // 1
    {10, 11, 12, -0.0011},  // 2
    {7, 7, 10, -0.0009},  // 3
    {5, 5, 8, -0.0008},  // 4
    {4, 4, 7, -0.0007},  // 5
    {1, 2, 4, -0.0005},  // 6
    {0, 0, 0, 0},  // 7
    {-1, -2, -4, 0.0005},  // 8
    {-3, -3, -7, 0.001},  // 9
    {-4, -4, -8, 0.0012},  // 10
    {-5, -5, -9, 0.0014},  // 11
    {-9, -9, -10, 0.0016},  // 12
    {-12, -12, -13, 0.0018},  // 13
    {-15, -15, -15, 0.002},  // 14
};

// These three cars start with afterfire 1 whatever the tune kind, because their overlay rows never
// override it.
bool IsTurboAlways(int carId) { return carId == 27 || carId == 49 || carId == 56; }

// carId must be a valid index into all three tables, which SetCarParams checks first. A non-zero
// completeAero matters only for the six cars in the switch, and aeroSet matters only for car 17. A
// specialTune other than 1, 2 or 3 leaves the car as bought but is still stored as its kind.
CarParams BuildCarParams(int carId, int completeAero, int aeroSet, int specialTune) {
  // Value-initialised, so any CarParams field not assigned below is zero.
  CarParams p{};
  const Geometry& g = kGeometry[carId];
  const Kind0Row& r = kKind0[carId];
  // Geometry comes from kGeometry, and everything else as bought comes from kKind0. Later steps
  // only overwrite single fields.
  p.frontAxle = g.frontAxle;
  p.rearAxle = g.rearAxle;
  p.halfTrack = g.halfTrack;
  p.wheelScale = g.wheelScale;
  p.rideHeight = g.rideHeight;
  p.shadowHeight = g.shadowHeight;
  p.shadowScaleX = g.shadowScaleX;
  p.shadowScaleY = g.shadowScaleY;
  p.capsuleFront = g.capsuleFront;
  p.capsuleRear = g.capsuleRear;
  p.capsuleRadius = g.capsuleRadius;
  p.extraPaintCount = r.extraPaintCount;
  p.partsKind = r.partsKind;
  // Stored as passed, even when it is not a kind handled below.
  p.specialTuneKind = specialTune;
  p.afterfire = IsTurboAlways(carId) ? 1 : 0;
  p.engineSoundKind = r.engineSoundKind;
  p.driveType = r.driveType;
  p.gearType = r.gearType;
  p.meterFaceKind = r.meterFaceKind;
  p.steerBaseAccel = r.steerBaseAccel;
  p.steerBaseLift = r.steerBaseLift;
  // These constants are the same for every car, and neither table carries them.
  p.steerRateBase = 0.04;
  p.accelOffset = r.accelOffset;
  p.brakeOffset = r.brakeOffset;
  p.reservedA = 3.0;
  p.driftSteerExtra = 0;
  p.boostTrim = r.boostTrim;
  p.weight = r.weight;
  p.length = r.length;
  p.width = r.width;
  p.height = r.height;
  p.reservedB = 0;
  // Table values are 0..3, so the narrowing to int16_t loses nothing.
  p.cameraHeightType = static_cast<int16_t>(r.cameraHeightType);

  // The second body (complete aero): any non-zero part selects it.
  if (completeAero != 0) {
    // Only these six cars have second-body values. Any other car keeps its bought geometry even
    // with complete aero.
    switch (carId) {
      // Cars 0, 14 and 29 are bought with partsKind 1, and their second body sets it to 0.
      case 0:
        p.frontAxle = 64;
        p.rearAxle = -62;
        p.shadowScaleY = 1.03;
        p.partsKind = 0;
        break;
      case 14:
        p.shadowScaleY = 1.09;
        p.partsKind = 0;
        break;
      case 15:
        p.halfTrack = 36.5;
        p.shadowScaleX = 0.44;
        p.shadowScaleY = 1.12;
        p.capsuleRear = -69;
        break;
      case 29:
        p.frontAxle = 63.5;
        p.rearAxle = -61;
        p.halfTrack = 36.7;
        p.shadowScaleX = 0.44;
        p.shadowScaleY = 1.06;
        p.partsKind = 0;
        p.capsuleFront = 59;
        p.capsuleRear = -69;
        p.capsuleRadius = 48;
        break;
      // Car 64's second body is wider (half track 34.6 to 39.7), and its capsule reaches further
      // back (-69 to -72).
      case 64:
        p.halfTrack = 39.7;
        p.shadowScaleY = 1.18;
        p.capsuleRear = -72;
        break;
      case 65:
        p.halfTrack = 37.9;
        p.shadowScaleX = 0.44;
        p.shadowScaleY = 0.98;
        break;
      default:
        break;
    }
  }
  // Runs after the complete-aero switch and independently of completeAero, so for car 17 it has
  // the last word on shadowScaleY.
  if (carId == 17 && aeroSet == 4) p.shadowScaleY = 1.07;

  // Kind 1 uses no overlay row: it turns afterfire on for every car, and only car 32 also changes
  // its engine sound, from 1 to 2.
  if (specialTune == 1) {
    p.afterfire = 1;
    if (carId == 32) p.engineSoundKind = 2;
  } else if (specialTune == 2 || specialTune == 3) {
    // Example: car 0 with kind 3 reads {1, 3, -1, 1, 4}. That sets afterfire 1, engine sound 3,
    // gear type 1 and meter face 4, and keeps drive type 2.
    const TuneOverlay& o = kOverlay[carId][specialTune - 2];
    if (o.afterfire >= 0) p.afterfire = o.afterfire;
    if (o.engineSoundKind >= 0) p.engineSoundKind = o.engineSoundKind;
    if (o.driveType >= 0) p.driveType = o.driveType;
    if (o.gearType >= 0) p.gearType = o.gearType;
    if (o.meterFaceKind >= 0) p.meterFaceKind = o.meterFaceKind;
    // For both kind 2 and kind 3, car 48 trades its bought accelOffset 0.0041 and brakeOffset
    // 0.035 for 0.0005 and 0.01.
    if (carId == 48) {
      p.accelOffset = 0.0005;
      p.brakeOffset = 0.01;
    }
  }
  return p;
}

}  // namespace

// Holds car 0 as bought, with no complete aero and tune kind 0, until SetCarParams first replaces
// it.
CarParams ActiveCarParams = BuildCarParams(0, 0, 0, 0);

// Every field of ActiveCarParams is replaced for a valid carId, so nothing from the previous car
// survives.
void SetCarParams(int carId, int completeAero, int aeroSet, int specialTune) {
  // For an id outside the tables, the previous car's data stays. Only the tune kind is taken, and
  // the camera height type is reset to 0. For example, SetCarParams(-1, 0, 0, 2) leaves the last
  // car's geometry with specialTuneKind 2.
  if (carId < 0 || carId >= CarModelCount) {
    ActiveCarParams.specialTuneKind = specialTune;
    ActiveCarParams.cameraHeightType = 0;
    return;
  }
  ActiveCarParams = BuildCarParams(carId, completeAero, aeroSet, specialTune);
}

// Copies only the head fields (geometry without the capsule, plus the paint, parts, tune, sound,
// drive, gear and meter kinds) from ActiveCarParams. A null buffer is returned as null, and
// nothing is written.
CarParamsHead* CopyCarParams(CarParamsHead* buf) {
  if (buf == nullptr) return buf;
  const CarParams& p = ActiveCarParams;
  buf->frontAxle = p.frontAxle;
  buf->rearAxle = p.rearAxle;
  buf->halfTrack = p.halfTrack;
  buf->wheelScale = p.wheelScale;
  buf->rideHeight = p.rideHeight;
  buf->shadowHeight = p.shadowHeight;
  buf->shadowScaleX = p.shadowScaleX;
  buf->shadowScaleY = p.shadowScaleY;
  buf->extraPaintCount = p.extraPaintCount;
  buf->partsKind = p.partsKind;
  buf->specialTuneKind = p.specialTuneKind;
  buf->afterfire = p.afterfire;
  buf->engineSoundKind = p.engineSoundKind;
  buf->driveType = p.driveType;
  buf->gearType = p.gearType;
  buf->meterFaceKind = p.meterFaceKind;
  return buf;
}

// gearTopBase must hold seven entries, because the later steps write all seven. The steering bases
// are adjusted in place, and accelTrim is written only for a setting in 0..14. body, steer and
// power are differences from 5, so a value below 5 raises steering and values below 6 lower top
// speed.
void ApplyTuning(int setting, int16_t gearType, int course, double* steerAccel,
                 double* steerLift, double gearTopBase[7], double* accelTrim,
                 int body, int steer, int power) {
  // A setting outside 0..14 skips both the steering shift and the speed steps, and leaves
  // accelTrim untouched.
  const bool settingKnown = setting >= 0 && setting <= 14;
  if (settingKnown) {
    *steerAccel += kSteerShift[setting];
    *steerLift += kSteerShift[setting];
  }

  // A gear type outside 0..4 falls back to type 0 with its five gears.
  const int type = (gearType >= 0 && gearType <= 4) ? gearType : 0;
  // Only course 13 takes the second table. Every other value, negatives included, takes the normal
  // one.
  const double(&table)[5][7] = course == 13 ? kTopSpeedCourse13 : kTopSpeedNormal;
  // Only the first kGearCount[type] entries are loaded. For type 2 on course 13, that is 75, 149,
  // 226 and 305, and entries 4..6 keep the caller's values.
  for (int i = 0; i < kGearCount[type]; ++i) gearTopBase[i] = table[type][i];

  if (settingKnown) {
    const SettingStep& s = kSettingSteps[setting];
    // Example: setting 0 on gear type 0 on a normal course turns 38, 85, 126, 147, 171 into 53,
    // 100, 142, 167, 191, and sets accelTrim to -0.0015.
    gearTopBase[0] += s.low;
    gearTopBase[1] += s.low;
    gearTopBase[2] += s.third;
    // Indexes 3..6 change whatever the gear count, so a four-gear type also shifts the unused
    // entries 4..6.
    for (int i = 3; i < 7; ++i) gearTopBase[i] += s.high;
    *accelTrim = s.accelTrim;
  }

  // At 5, 5, 5 nothing more changes. Without this return the formulas below would still take 1.7
  // off every gear: (6 - 5) * 0.5 + (6 - 5) * 1.2.
  if (body == 5 && steer == 5 && power == 5) return;
  // Example: steer 3 and body 4 give (5 - 3) + (5 - 4) * 0.5 = 2.5, added to both steering bases.
  // Values above 5 make the gain negative.
  const double steerGain = (5 - steer) + (5 - body) * 0.5;
  *steerAccel += steerGain;
  *steerLift += steerGain;
  // Example: body 4 and power 6 give (6 - 4) * 0.5 + 0 = 1.0, taken from each gear. Power 7 would
  // give a negative loss, which raises top speed.
  const double speedLoss = (6 - body) * 0.5 + (6 - power) * 1.2;
  // All seven entries are lowered, including those past the gear count.
  for (int i = 0; i < 7; ++i) gearTopBase[i] -= speedLoss;
}

// Index i is the picture for handling setting i, in the same order as kSteerShift. Setting 7 is
// Balance0, the neutral setting.
const char* HandlingSettingPicture(int value) {
  static const char* const kPictures[15] = {
      "GameData\\Graph\\Race\\Meter\\Setting\\Aggressive3.png",
      "GameData\\Graph\\Race\\Meter\\Setting\\Aggressive2.png",
      "GameData\\Graph\\Race\\Meter\\Setting\\Aggressive1.png",
      "GameData\\Graph\\Race\\Meter\\Setting\\Wild3.png",
      "GameData\\Graph\\Race\\Meter\\Setting\\Wild2.png",
      "GameData\\Graph\\Race\\Meter\\Setting\\Wild1.png",
      "GameData\\Graph\\Race\\Meter\\Setting\\Balance1.png",
      "GameData\\Graph\\Race\\Meter\\Setting\\Balance0.png",
      "GameData\\Graph\\Race\\Meter\\Setting\\Balance-1.png",
      "GameData\\Graph\\Race\\Meter\\Setting\\Quick1.png",
      "GameData\\Graph\\Race\\Meter\\Setting\\Quick2.png",
      "GameData\\Graph\\Race\\Meter\\Setting\\Quick3.png",
      "GameData\\Graph\\Race\\Meter\\Setting\\Dynamic1.png",
      "GameData\\Graph\\Race\\Meter\\Setting\\Dynamic2.png",
      "GameData\\Graph\\Race\\Meter\\Setting\\Dynamic3.png",
  };
  // Any value outside 0..14 yields null, so callers must check before loading the picture.
  return value >= 0 && value < 15 ? kPictures[value] : nullptr;
}
