// Driving lines: recorded runs of a car along a course, one point for about
// every 10 world units of travel, kept in parallel arrays of 14,400 points.
//
// Three instances (per race; the recorder and the point counter per round):
// - OpponentLine: the computer opponent plays it back; the recorder writes it.
//   Its lineCounter (0..14400) is the race's point counter.
// - CourseLine: the same course's computer line; only its positions are read
//   (course progress).
// - RollingStartLine: course 13's rolling-start line (no rpm values).
//
// The no-data marker: position and facing (5, 5, 5) and every number 5. The
// end point that stops the point counter: position (0, 0, 0) with speed 0.
//
// Line files are text in the image pack, CR LF, 13 lines per point (12 in a
// rolling-start file): position x y z, facing x y z, speed, brake, drift left,
// drift right, steer left, steer right, rpm. The first line of each group
// (position x, facing x, speed, brake, steer left, rpm) starts with one
// character that is skipped. Values are read like strtod in the C locale
// (text that is not a number, and a value that is not finite, gives 0);
// positions and facings are narrowed to float, brake and drift states
// truncated to int. A line keeps at most 34 bytes; the rest of a longer line
// is dropped, so one over-long line costs one value and no other.
#pragma once

#include "platform/math3d.h"

constexpr int DrivingLinePointCount = 14400;
constexpr int LineValuesPerPoint = 13;         // computer lines
constexpr int RollingStartValuesPerPoint = 12; // no rpm
constexpr int LineTextBytes = 35;              // a value line keeps at most 34 bytes
constexpr float DrivingLineNoData = 5.0f;

struct DrivingLine {
  Vec3f pointPosition[DrivingLinePointCount];
  Vec3f pointFacing[DrivingLinePointCount];
  double pointSpeed[DrivingLinePointCount];       // shown speed, km/h
  int pointBrake[DrivingLinePointCount];          // 1 while the brake was held
  int pointDriftLeft[DrivingLinePointCount];      // 0..3
  int pointDriftRight[DrivingLinePointCount];
  double pointSteerLeft[DrivingLinePointCount];
  double pointSteerRight[DrivingLinePointCount];
  double pointRpm[DrivingLinePointCount];         // eased rev-meter needle angle, radians
  int lineCounter;                         // OpponentLine: the point counter 0..14400
  // Which computer line the arrays hold (-1 none): lets the OpponentLine take
  // the CourseLine's points instead of parsing the same file twice.
  int loadedCourse;
  int loadedDirection;
};

extern DrivingLine OpponentLine;
extern DrivingLine CourseLine;
extern DrivingLine RollingStartLine;

// Folder and file names by course 0..13 and direction 0..1; nullptr outside.
const char* ComLineFileName(int course, int direction);        // "Tensen_Normal.txt"
const char* RollingStartFileName(int course, int direction);   // course 13 only
// Full pack paths into `out` (at most `outBytes`); false for a course or
// direction without a file.
bool ComLinePath(int course, int direction, char* out, int outBytes);
bool RollingStartPath(int course, int direction, char* out, int outBytes);

// Every OpponentLine point to the no-data marker, its counter to 0, the whole
// CourseLine to zero.
void ClearDrivingLine();

// Loads the computer line of the course and direction into the CourseLine
// (toCourseLine 1) or the OpponentLine. 0, or -1 when the course is outside
// 0..13 or the file is missing or holds no whole point: the line is then left
// as ClearDrivingLine made it (the OpponentLine keeps the no-data marker, the
// CourseLine stays zero). Points that a short file does not reach get the
// no-data marker; points past 14,400 are ignored.
int LoadComLine(int course, int direction, int toCourseLine);

// Course 13's rolling-start line; any other course loads nothing (0). -1 when
// the file is missing or holds no whole point: the RollingStartLine is then
// zero.
int LoadRollingStartLine(int course, int direction);

// Parses line-file text (`bytes`, `size`) with `valuesPerPoint` lines per
// point (13 or 12; a 12-line point keeps rpm 0) into `line`. Returns the
// number of whole points read (0..14400); the points after them get the
// no-data marker. Does not touch lineCounter or the loaded tags.
int ParseDrivingLine(const unsigned char* bytes, int size, int valuesPerPoint, DrivingLine* line);

// Reads the first `count` lines of the image-pack text file at `path` into
// `count` slots of `slotBytes` bytes at `slots` (LF or CR LF ends a line; each
// slot keeps at most slotBytes - 1 bytes and its zero, the rest of a longer
// line is dropped; slots past the end of the file are left as they are).
// The number of lines read, or -1 when the file is not in the pack.
int ReadPackLines(const char* path, char* slots, int slotBytes, int count);

// Writes `line` in the line-file format (every one of the 14,400 points,
// `valuesPerPoint` lines each) so that ParseDrivingLine reads back the same
// values. 0, or -1 when the file cannot be written.
int SaveDrivingLine(const DrivingLine& line, int valuesPerPoint, const char* path);

// One frame of the recorder into the OpponentLine: writes point lineCounter
// and keeps it once the car is at least 10 units from the previous kept point.
// The last point (14,399) is overwritten once the arrays are full.
void RecordLineFrame(Vec3f position, Vec3f facing, double shownSpeed, int brake, int driftLeft,
                     int driftRight, double steerLeft, double steerRight, double rpm);

// The OpponentLine point counter + 1, unless it is at 14,400 or its point is
// the end point.
void AdvanceLineCounter();

// True when point `i` (0..14399) of `line` holds the no-data marker position.
bool IsNoDataPoint(const DrivingLine& line, int i);
