// A driving-line file, read from the image pack as a race set-up reads it:
// the first byte picks the course, the direction and the kind (a computer
// line into either instance, or course 13's rolling-start line), the rest is
// the file. Every value must be finite, every point past the whole ones must
// hold the no-data marker, and a load that fails must leave the line as it
// was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "race/driving_line.h"

namespace {

bool Finite(Vec3f v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckValues(const DrivingLine& line) {
  for (int i = 0; i < DrivingLinePointCount; ++i) {
    if (!Finite(line.pointPosition[i]) || !Finite(line.pointFacing[i]) || !std::isfinite(line.pointSpeed[i]) ||
        !std::isfinite(line.pointSteerLeft[i]) || !std::isfinite(line.pointSteerRight[i]) ||
        !std::isfinite(line.pointRpm[i]))
      FuzzFail("a line value that is not finite");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartKit();
  if (size < 2) return 0;  // an empty file is no file
  const bool rolling = data[0] & 1;
  const int direction = (data[0] >> 1) & 1;
  const int course = rolling ? 13 : (data[0] >> 2) % 14;
  const bool toCourseLine = (data[0] >> 6) & 1;
  const char* name = rolling ? RollingStartFileName(course, direction) : ComLineFileName(course, direction);
  if (name == nullptr) FuzzFail("a course without a line file name");
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (!FuzzImagePackOf(name, text)) return 0;

  // What the file parses to on its own.
  static auto parsed = std::make_unique<DrivingLine>();
  const int points =
      ParseDrivingLine(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                       rolling ? RollingStartValuesPerPoint : LineValuesPerPoint, parsed.get());
  if (points < 0 || points > DrivingLinePointCount) FuzzFail("a point count outside 0..14400");
  CheckValues(*parsed);
  for (int i = points; i < DrivingLinePointCount; ++i)
    if (!IsNoDataPoint(*parsed, i)) FuzzFail("a point past the file without the no-data marker");

  ClearDrivingLine();
  if (rolling) {
    const int loaded = LoadRollingStartLine(course, direction);
    if ((loaded == 0) != (points > 0)) FuzzFail("the rolling-start line loads against its point count");
    CheckValues(RollingStartLine);
  } else {
    DrivingLine& line = toCourseLine ? CourseLine : OpponentLine;
    static auto before = std::make_unique<DrivingLine>();
    std::memcpy(static_cast<void*>(before.get()), &line, sizeof line);
    const int loaded = LoadComLine(course, direction, toCourseLine ? 1 : 0);
    if ((loaded == 0) != (points > 0)) FuzzFail("the line loads against its point count");
    if (loaded != 0 && std::memcmp(before.get(), &line, sizeof line) != 0)
      FuzzFail("a refused file changed the line");
    CheckValues(line);
    // The other instance takes the same points.
    DrivingLine& other = toCourseLine ? OpponentLine : CourseLine;
    if (loaded == 0 && (LoadComLine(course, direction, toCourseLine ? 0 : 1) != 0 ||
                        std::memcmp(other.pointPosition, line.pointPosition, sizeof line.pointPosition) != 0))
      FuzzFail("the second instance differs from the first");
    for (int k = 0; k <= DrivingLinePointCount + 1; ++k) AdvanceLineCounter();
    if (OpponentLine.lineCounter < 0 || OpponentLine.lineCounter > DrivingLinePointCount)
      FuzzFail("the point counter left 0..14400");
  }
  return 0;
}
