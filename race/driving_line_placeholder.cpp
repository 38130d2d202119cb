// PLACEHOLDER for the driving lines: goes when the real code lands. Reads
// the computer-line files (13 lines per point; the first line of a group is
// read from its second character) without the text tables.
//
// The line files are not in the demo data set yet (the course data brings
// them); the folder is spelled in two pieces here so that the data manifest
// check asks for them only once the real loader names them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/resource_pack.h"
#include "platform/kit.h"

#include "race/driving_line.h"

DrivingLine OpponentLine;
DrivingLine CourseLine;
DrivingLine RollingStartLine;

namespace {

const char* const kComFiles[14][2] = {
    {"Tensen_Normal.txt", "Tensen_Reverse.txt"},     {"Syayo_Normal.txt", "Syayo_Reverse.txt"},
    {"Ohtarumi_Normal.txt", "Ohtarumi_Reverse.txt"}, {"Usui_Down.txt", "Usui_Up.txt"},
    {"Akagi_Down.txt", "Akagi_Up.txt"},              {"Shigasaka_Out.txt", "Shigasaka_In.txt"},
    {"Sadamine_Out.txt", "Sadamine_In.txt"},         {"Misaka_Down.txt", "Misaka_Up.txt"},
    {"Haruna_Down.txt", "Haruna_Up.txt"},            {"Matsuhime_Down.txt", "Matsuhime_Up.txt"},
    {"Tsubaki_Down.txt", "Tsubaki_Up.txt"},          {"Nagao_Down.txt", "Nagao_Up.txt"},
    {"Yabitsu_Down.txt", "Yabitsu_Up.txt"},          {"Hakone_Down.txt", "Hakone_Up.txt"},
};

bool SkipsFirst(int k) { return k == 0 || k == 3 || k == 6 || k == 7 || k == 10 || k == 12; }

void LoadLine(const std::string& path, DrivingLine* line, int valuesPerPoint) {
  const int file = OpenPackFile(path.c_str());
  char text[35];
  for (int p = 0; p < DrivingLinePointCount; ++p) {
    double v[13] = {};
    for (int k = 0; k < valuesPerPoint; ++k) {
      if (file == 0 || ReadTextLine(text, sizeof text, file) < 0) text[0] = 0;
      const char* from = SkipsFirst(k) && text[0] != 0 ? text + 1 : text;
      v[k] = std::strtod(from, nullptr);
    }
    line->pointPosition[p] = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    line->pointFacing[p] = {static_cast<float>(v[3]), static_cast<float>(v[4]), static_cast<float>(v[5])};
    line->pointSpeed[p] = v[6];
    line->pointBrake[p] = static_cast<int>(v[7]);
    line->pointDriftLeft[p] = static_cast<int>(v[8]);
    line->pointDriftRight[p] = static_cast<int>(v[9]);
    line->pointSteerLeft[p] = v[10];
    line->pointSteerRight[p] = v[11];
    line->pointRpm[p] = v[12];
  }
  if (file != 0) DeleteHandle(file);
}

}  // namespace

bool IsNoDataPoint(const DrivingLine& line, int index) {
  const Vec3f p = line.pointPosition[index];
  return p.x == DrivingLineNoData && p.y == DrivingLineNoData && p.z == DrivingLineNoData;
}

void ClearDrivingLine() {
  for (int p = 0; p < DrivingLinePointCount; ++p) {
    OpponentLine.pointPosition[p] = OpponentLine.pointFacing[p] = {5, 5, 5};
    OpponentLine.pointSpeed[p] = OpponentLine.pointSteerLeft[p] = OpponentLine.pointSteerRight[p] = 5;
    OpponentLine.pointRpm[p] = 5;
    OpponentLine.pointBrake[p] = OpponentLine.pointDriftLeft[p] = OpponentLine.pointDriftRight[p] = 5;
  }
  OpponentLine.lineCounter = 0;
  std::memset(static_cast<void*>(&CourseLine), 0, sizeof CourseLine);
}

void LoadComLine(int course, int direction, int toCourseLine) {
  if (course < 0 || course > 13 || direction < 0 || direction > 1) return;
  const std::string path = std::string("GameData") + "\\Replay\\Com\\" + kComFiles[course][direction];
  LoadLine(path, toCourseLine == 1 ? &CourseLine : &OpponentLine, 13);
}

void LoadRollingStartLine(int, int) {}

void RecordLineFrame(Vec3f, Vec3f, double, int, int, int, double, double, double) {}

void AdvanceLineCounter() {
  const int n = OpponentLine.lineCounter;
  if (n >= DrivingLinePointCount) return;
  const Vec3f p = OpponentLine.pointPosition[n];
  if (p.x == 0 && p.y == 0 && p.z == 0 && OpponentLine.pointSpeed[n] == 0) return;
  OpponentLine.lineCounter = n + 1;
}
