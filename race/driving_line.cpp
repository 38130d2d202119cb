#include "race/driving_line.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/course_logos.h"
#include "foundation/course_names.h"
#include "foundation/resource_pack.h"
#include "platform/kit.h"

DrivingLine OpponentLine;
DrivingLine CourseLine;
DrivingLine RollingStartLine;

namespace {

constexpr const char* kComFolder = "GameData\\Replay\\Com\\";
constexpr const char* kRollingStartFolder = "GameData\\Replay\\RollingStart\\";

// The lines' direction words by route kind (GetRouteKind): "Tensen_Normal.txt".
constexpr const char* kLineDirections[3][2] = {{"Normal", "Reverse"}, {"Down", "Up"}, {"Out", "In"}};

// Lines of a point that start with the skipped character (the first line of
// each value group).
constexpr bool kSkipFirst[LineValuesPerPoint] = {true,  false, false, true, false, false, true,
                                                 true,  false, false, true, false, true};
// The skipped character the writer puts there, by line of the point.
constexpr char kGroupLetter[LineValuesPerPoint] = {'P', 0, 0, 'F', 0, 0, 'S', 'B', 0, 0, 'H', 0, 'R'};

bool PathInto(const char* folder, const char* name, char* out, int outBytes) {
  if (name == nullptr || out == nullptr || outBytes <= 0) return false;
  const int n = std::snprintf(out, static_cast<size_t>(outBytes), "%s%s", folder, name);
  return n > 0 && n < outBytes;
}

// A value line as a number: what strtod reads in the C locale; no number, or
// a value that is not finite, gives 0. A line that starts as a plain decimal
// (a digit, a point or a minus) is read with std::from_chars, which rounds as
// strtod does and reads a line file's 187,000 values several times faster;
// whatever it stops short of (a hexadecimal value, a value out of range) and
// every other line go to strtod itself.
double LineNumber(const char* text) {
  const char first = text[0];
  if (first == '-' || first == '.' || (first >= '0' && first <= '9')) {
    double v = 0.0;
    const auto [stop, error] = std::from_chars(text, text + std::strlen(text), v);
    if (error == std::errc{} && *stop != 'x' && *stop != 'X') return std::isfinite(v) ? v : 0.0;
  }
  char* end = nullptr;
  const double v = strtod_c(text, &end);
  if (end == text || !std::isfinite(v)) return 0.0;
  return v;
}

// Narrowed to float; a value beyond the float range counts as no number.
float LineFloat(const char* text) {
  const double v = LineNumber(text);
  return (v > FLT_MAX || v < -FLT_MAX) ? 0.0f : static_cast<float>(v);
}

// Truncated towards zero, held inside the int range.
int LineInt(const char* text) {
  const double t = std::trunc(LineNumber(text));
  if (t >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (t <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(t);
}

void SetNoData(DrivingLine* line, int i) {
  line->pointPosition[i] = {DrivingLineNoData, DrivingLineNoData, DrivingLineNoData};
  line->pointFacing[i] = {DrivingLineNoData, DrivingLineNoData, DrivingLineNoData};
  line->pointSpeed[i] = DrivingLineNoData;
  line->pointBrake[i] = 5;
  line->pointDriftLeft[i] = 5;
  line->pointDriftRight[i] = 5;
  line->pointSteerLeft[i] = DrivingLineNoData;
  line->pointSteerRight[i] = DrivingLineNoData;
  line->pointRpm[i] = DrivingLineNoData;
}

// Cuts the text into lines (LF or CR LF; a lone CR is data; the last line
// counts without its end) and keeps at most slotBytes - 1 bytes of each.
class LineReader {
 public:
  LineReader(const unsigned char* bytes, int size) : p_(bytes), end_(bytes + (size > 0 ? size : 0)) {}

  // The next line into `slot` of `slotBytes` (zero-ended); false at the end.
  bool Next(char* slot, int slotBytes) {
    if (p_ == nullptr || p_ >= end_ || slot == nullptr || slotBytes < 1) return false;
    const unsigned char* lineEnd = static_cast<const unsigned char*>(std::memchr(p_, '\n', end_ - p_));
    const unsigned char* next = lineEnd ? lineEnd + 1 : end_;
    if (lineEnd == nullptr) lineEnd = end_;
    if (lineEnd > p_ && lineEnd < end_ && lineEnd[-1] == '\r') --lineEnd;  // CR LF
    long n = lineEnd - p_;
    if (n > slotBytes - 1) n = slotBytes - 1;
    std::memcpy(slot, p_, static_cast<size_t>(n));
    slot[n] = 0;
    p_ = next;
    return true;
  }

 private:
  const unsigned char* p_;
  const unsigned char* end_;
};

// Parses the computer or rolling-start line file at `path` into `line`; -1
// (line untouched) when the file is missing or holds no whole point.
int LoadLineFile(const char* path, int valuesPerPoint, DrivingLine* line) {
  std::vector<unsigned char> bytes;
  if (!ImagePackForLookup().ReadInto(path, &bytes) || bytes.empty()) return -1;
  static DrivingLine scratch;  // parsed apart, so a failure leaves `line` as it was
  if (ParseDrivingLine(bytes.data(), static_cast<int>(bytes.size()), valuesPerPoint, &scratch) <= 0) return -1;
  const int counter = line->lineCounter;
  std::memcpy(static_cast<void*>(line), &scratch, sizeof scratch);
  line->lineCounter = counter;
  return 0;
}

}  // namespace

const char* ComLineFileName(int course, int direction) {
  if (course < 0 || course >= CourseNameCount || direction < 0 || direction > 1) return nullptr;
  static const auto names = [] {
    std::array<std::array<std::string, 2>, CourseNameCount> n;
    for (int c = 0; c < CourseNameCount; ++c)
      for (int d = 0; d < 2; ++d)
        n[c][d] = std::string(CourseName(c, CourseSpelling::Line)) + "_" + kLineDirections[GetRouteKind(c)][d] + ".txt";
    return n;
  }();
  return names[course][direction].c_str();
}

const char* RollingStartFileName(int course, int direction) {
  if (course != 13 || direction < 0 || direction > 1) return nullptr;
  return direction == 0 ? "Hakone_DH.txt" : "Hakone_HC.txt";
}

bool ComLinePath(int course, int direction, char* out, int outBytes) {
  return PathInto(kComFolder, ComLineFileName(course, direction), out, outBytes);
}

bool RollingStartPath(int course, int direction, char* out, int outBytes) {
  return PathInto(kRollingStartFolder, RollingStartFileName(course, direction), out, outBytes);
}

bool IsNoDataPoint(const DrivingLine& line, int i) {
  if (i < 0 || i >= DrivingLinePointCount) return true;
  const Vec3f& p = line.pointPosition[i];
  return p.x == DrivingLineNoData && p.y == DrivingLineNoData && p.z == DrivingLineNoData;
}

void ClearDrivingLine() {
  for (int i = 0; i < DrivingLinePointCount; ++i) SetNoData(&OpponentLine, i);
  OpponentLine.lineCounter = 0;
  OpponentLine.loadedCourse = -1;
  OpponentLine.loadedDirection = -1;
  std::memset(static_cast<void*>(&CourseLine), 0, sizeof CourseLine);
  CourseLine.loadedCourse = -1;
  CourseLine.loadedDirection = -1;
}

int ParseDrivingLine(const unsigned char* bytes, int size, int valuesPerPoint, DrivingLine* line) {
  if (line == nullptr) return 0;
  if (valuesPerPoint != RollingStartValuesPerPoint) valuesPerPoint = LineValuesPerPoint;
  LineReader reader(bytes, size);
  char text[LineValuesPerPoint][LineTextBytes];
  int points = 0;
  for (; points < DrivingLinePointCount; ++points) {
    int got = 0;
    while (got < valuesPerPoint && reader.Next(text[got], LineTextBytes)) ++got;
    if (got < valuesPerPoint) break;  // the file ends inside this point
    // The skipped character is skipped only when the line has one.
    const char* t[LineValuesPerPoint];
    for (int j = 0; j < valuesPerPoint; ++j) t[j] = (kSkipFirst[j] && text[j][0] != 0) ? text[j] + 1 : text[j];
    const int i = points;
    line->pointPosition[i] = {LineFloat(t[0]), LineFloat(t[1]), LineFloat(t[2])};
    line->pointFacing[i] = {LineFloat(t[3]), LineFloat(t[4]), LineFloat(t[5])};
    line->pointSpeed[i] = LineNumber(t[6]);
    line->pointBrake[i] = LineInt(t[7]);
    line->pointDriftLeft[i] = LineInt(t[8]);
    line->pointDriftRight[i] = LineInt(t[9]);
    line->pointSteerLeft[i] = LineNumber(t[10]);
    line->pointSteerRight[i] = LineNumber(t[11]);
    line->pointRpm[i] = valuesPerPoint == LineValuesPerPoint ? LineNumber(t[12]) : 0.0;
  }
  for (int i = points; i < DrivingLinePointCount; ++i) SetNoData(line, i);
  return points;
}

int ReadPackLines(const char* path, char* slots, int slotBytes, int count) {
  std::vector<unsigned char> bytes;
  if (!ImagePackForLookup().ReadInto(path, &bytes)) return -1;
  LineReader reader(bytes.data(), static_cast<int>(bytes.size()));
  int n = 0;
  while (n < count && reader.Next(slots + static_cast<long>(n) * slotBytes, slotBytes)) ++n;
  return n;
}

int LoadComLine(int course, int direction, int toCourseLine) {
  DrivingLine* line = toCourseLine == 1 ? &CourseLine : &OpponentLine;
  char path[128];
  if (!ComLinePath(course, direction, path, sizeof path)) return -1;
  // The other instance may hold the same file already (the race loads it
  // twice): take its points instead of parsing it again.
  DrivingLine* other = toCourseLine == 1 ? &OpponentLine : &CourseLine;
  if (other->loadedCourse == course && other->loadedDirection == direction) {
    const int counter = line->lineCounter;
    std::memcpy(static_cast<void*>(line), other, sizeof *line);
    line->lineCounter = counter;
    return 0;
  }
  if (LoadLineFile(path, LineValuesPerPoint, line) != 0) return -1;
  line->loadedCourse = course;
  line->loadedDirection = direction;
  return 0;
}

int LoadRollingStartLine(int course, int direction) {
  char path[128];
  if (!RollingStartPath(course, direction, path, sizeof path)) return 0;
  if (LoadLineFile(path, RollingStartValuesPerPoint, &RollingStartLine) == 0) {
    RollingStartLine.loadedCourse = -1;  // not a computer line
    RollingStartLine.loadedDirection = -1;
    return 0;
  }
  std::memset(static_cast<void*>(&RollingStartLine), 0, sizeof RollingStartLine);
  RollingStartLine.loadedCourse = -1;
  RollingStartLine.loadedDirection = -1;
  return -1;
}

int SaveDrivingLine(const DrivingLine& line, int valuesPerPoint, const char* path) {
  if (valuesPerPoint != RollingStartValuesPerPoint) valuesPerPoint = LineValuesPerPoint;
  FILE* f = nullptr;
  if (fopen_s(&f, path, "wb") != 0 || f == nullptr) return -1;
  bool ok = true;
  for (int i = 0; i < DrivingLinePointCount && ok; ++i) {
    const double v[LineValuesPerPoint] = {
        line.pointPosition[i].x, line.pointPosition[i].y, line.pointPosition[i].z,
        line.pointFacing[i].x,   line.pointFacing[i].y,   line.pointFacing[i].z,
        line.pointSpeed[i],      0.0,                     0.0,
        0.0,                     line.pointSteerLeft[i],  line.pointSteerRight[i],
        line.pointRpm[i]};
    const int ints[3] = {line.pointBrake[i], line.pointDriftLeft[i], line.pointDriftRight[i]};
    for (int j = 0; j < valuesPerPoint && ok; ++j) {
      char prefix[2] = {kGroupLetter[j], 0};
      int n;
      if (j >= 7 && j <= 9)
        n = std::fprintf(f, "%s%d\r\n", prefix, ints[j - 7]);
      else
        n = std::fprintf(f, "%s%.17g\r\n", prefix, v[j]);  // reads back to the same bits
      ok = n > 0;
    }
  }
  if (std::fclose(f) != 0) ok = false;
  return ok ? 0 : -1;
}

void RecordLineFrame(Vec3f position, Vec3f facing, double shownSpeed, int brake, int driftLeft,
                     int driftRight, double steerLeft, double steerRight, double rpm) {
  DrivingLine& l = OpponentLine;
  l.loadedCourse = -1;  // no longer the file's points
  l.loadedDirection = -1;
  int n = l.lineCounter;
  if (n < 0) n = 0;
  if (n > DrivingLinePointCount - 1) n = DrivingLinePointCount - 1;  // full: the last point is overwritten
  l.pointPosition[n] = position;
  l.pointFacing[n] = facing;
  l.pointSpeed[n] = shownSpeed;
  l.pointBrake[n] = brake;
  l.pointDriftLeft[n] = driftLeft;
  l.pointDriftRight[n] = driftRight;
  l.pointSteerLeft[n] = steerLeft;
  l.pointSteerRight[n] = steerRight;
  l.pointRpm[n] = rpm;
  if (n == 0) {
    l.lineCounter = 1;
    return;
  }
  const Vec3f& prev = l.pointPosition[n - 1];
  const float dx = position.x - prev.x;
  const float dy = position.y - prev.y;
  const float dz = position.z - prev.z;
  const float d2 = dx * dx + dy * dy + dz * dz;
  l.lineCounter = (d2 >= 100.0f && n + 1 < DrivingLinePointCount) ? n + 1 : n;
}

void AdvanceLineCounter() {
  DrivingLine& l = OpponentLine;
  if (l.lineCounter < 0) l.lineCounter = 0;
  if (l.lineCounter >= DrivingLinePointCount) return;
  const int i = l.lineCounter;
  const Vec3f& p = l.pointPosition[i];
  const bool endPoint = p.x == 0.0f && p.y == 0.0f && p.z == 0.0f && l.pointSpeed[i] == 0.0;
  if (!endPoint) l.lineCounter += 1;
}
