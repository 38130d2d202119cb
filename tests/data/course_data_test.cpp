// The generated course data, checked file by file against what the race asks
// of it: the names and packs, the start points and gates, the collision
// contract of the stage models, the driving lines and rolling starts, the
// trigger files, the mini-map pictures and the camera points.
//
// The files come from the built data set (build/data/0001, 0002); where it was
// not built (MVKR_DATA off, as in the sanitizer build) the test makes the files
// it reads with the generator's course builder.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/collision.h"
#include "platform/gl_share.h"
#include "platform/handles.h"
#include "platform/model.h"
#include "race_view/mini_map.h"
#include "tests/support/test_support.h"
#include "tools/datagen/course_files.h"
#include "tools/datagen/manifest.h"

namespace fs = std::filesystem;

namespace course_data_test {

// Used to turn the degree limits of the steering and angle checks into radians.
constexpr double kPi = 3.14159265358979323846;

// ---- the tables of the race, written out here on their own ------------------------

struct Start {
  // A start position and heading; the heading need not be unit length, so the tests divide it by
  // its horizontal length hypot(hx, hz) before stepping along it.
  double x, y, z, hx, hy, hz;
};
// Indexed [course][direction]: direction 0 uses the first line name of kLine, direction 1 the
// second, and point 0 of each line file must match its entry to within 0.001.
const Start kStart[14][2] = {
    {{12845, -45, -1093, 0, 0, 1}, {13015, -50, -719, 0, 0, -1}},
    {{14333, 11, -9764, 1, 0, 0}, {14662, 9, -9929, -1, 0, 0}},
    {{5840, 20, -7695, 1, 0, 0}, {6260, 20, -7867, -1, 0, 0}},
    {{-68277, 5266, -19425, 0.65, -0.01, 0.75}, {71383, -4958, 3410, -0.654, 0.047, -0.755}},
    {{31833, 3970, 36272, -0.675, 0, -0.738}, {-36979, -7780, -35097, 0.8, 0, -0.5}},
    {{49575, 112, -13070, -0.87, 0, 0.479}, {-64845, 1959, 11589, 0.99, 0, -0.04}},
    {{-62510, -5505, 32820, 0.4, 0, 0.8}, {15400, -11870, 25650, -0.8, 0, 0.5}},
    {{20293, -164, -35559, -0.48, 0.05, 0.87}, {-27663, -6463, 34305, 0.895, 0, -0.447}},
    {{-34614, 6422, -39510, 0.23, 0, 0.97}, {35890, -6172, 33348, -0.282, 0, -0.957}},
    {{-11241, 3719, -54045, -0.6, 0, 0.8}, {-1610, -6996, 51451, 0.195, 0, -0.98}},
    {{-15873, 4345, 37931, 0.18, 0, -0.984}, {-27068, -4225, -32032, 0.9, 0, -0.1}},
    {{23419, 2905, -60225, 0.609, 0, 0.793}, {16920, -3758, 60597, -0.08, 0, -0.99}},
    {{-9933, -383, 50642, 0.7, 0, -0.7}, {24640, -10159, -10660, -0.6, 0, -0.8}},
    {{-215207, 11320, -171493, 0.696, 0.015, 0.718}, {215381, -18450, 155800, -1, 0, 0}},
};
// The opponent's start directions (not normalised: PlaceOpponent uses them as they are).
const double kOpponentDir[14][2][3] = {
    {{0, 0, 1}, {0, 0, -1}},         {{1, 0, 0}, {-1, 0, 0}},          {{1, 0, 0}, {-1, 0, 0}},
    {{0.65, -0.01, 0.75}, {-0.65, 0, -0.75}}, {{-0.675, 0, -0.738}, {0.8, 0, -0.5}},
    {{-0.87, 0, 0.479}, {0.99, 0, -0.04}},     {{0.4, 0, 0.8}, {-0.8, 0, 0.5}},
    {{-0.5, 0, 0.8}, {0.8, 0, -0.5}},          {{0.23, 0, 0.97}, {-0.2, 0, -0.9}},
    {{-0.6, 0, 0.8}, {0.2, 0, -0.9}},          {{0.2, 0, -0.9}, {0.9, 0, -0.1}},
    {{0.6, 0, 0.8}, {-0.08, 0, -0.99}},        {{0.7, 0, -0.7}, {-0.6, 0, -0.8}},
    {{0.696, 0.015, 0.718}, {-1, 0, 0}},
};
// World x, z to mini-map pixel: fx = a - (kx - x) / sx and fy = b - (z + kz) / sz, with x and z
// first truncated to int. For course 0's first start (12845, -1093): fx = 655 - 4488 / 133.9 ≈
// 621.5 and fy = 647 - 19507 / 134.04 ≈ 501.5.
struct MapTransform {
  double a, kx, sx, b, kz, sz;
  // Side of the HUD's window in pixels; every line point must map at least half a window inside
  // each edge of the 1024-pixel picture.
  int window;
  // When set, the offsets and scales are truncated to int and both divisions are integer divisions
  // that truncate toward zero.
  bool integer;
};
// One entry per course; only course 6 uses integer arithmetic and only course 2 has a 180-pixel
// window.
const MapTransform kMap[14] = {
    {655, 17333, 133.9, 647, 20600, 134.04, 120, false}, {727, 28610, 137.77, 604, 15240, 138.04, 120, false},
    {731, 17640, 78.6, 644, 10820, 78.5, 180, false},    {909, 77355, 193.1, 619, 21843, 191.6, 120, false},
    {757, 37840, 122.6, 857, 41640, 122.8, 120, false},  {843, 51760, 159.8, 593, 14315, 158.2, 120, false},
    {914, 19970, 105, 718, 1750, 104, 120, true},         {849, 29605, 84.2, 953, 37362, 84.3, 120, false},
    {866, 38375, 107.3, 944, 46728, 107.1, 120, false},  {657, 25805, 171.42, 912, 70550, 171.36, 120, false},
    {829, 32382, 110.3, 845, 40556, 110.3, 120, false},  {623, 24325, 143.7, 953, 62301, 144.3, 120, false},
    {743, 26665, 141.9, 920, 52750, 141.1, 120, false},  {951, 220700, 494.5, 846, 172743, 494.41, 120, false},
};
// The second target time (grade S) of each direction, ms.
const int kTargetMs[14][2] = {{130000, 130000}, {175000, 177000}, {125000, 127000}, {170000, 175000},
                              {150000, 153000}, {170000, 168000}, {157000, 157000}, {155000, 159000},
                              {180000, 185000}, {185000, 192000}, {180000, 183000}, {158000, 160000},
                              {195000, 197000}, {185000, 188000}};
// Fixed after-race camera points (course, direction, point) and the course-13 intro shots.
struct CameraPoint {
  // The course index 0 to 13 this point belongs to; each test run looks only at the points of its
  // own course.
  int course;
  double x, y, z;
};
// Course 13 has four points, the others one each, and courses 0, 1, 3, 4, 10 and 11 have none.
const CameraPoint kCameras[] = {
    {2, 5870, 140, -8084},        {5, -64835, 2000, 11329},     {6, -62310, -5490, 32919},
    {7, 20553, -104, -35479},     {8, 35670, -6082, 33718},     {9, -10701, 3779, -54195},
    {12, -10173, -343, 50452},    {13, -213352, 11433, -169154}, {13, 215591, -18385, 155680},
    {13, 215141, -18385, 156090}, {13, 215185, -18407, 156090},
};
// Per-course speed cap for line points, combined with the general top speed as min(top, cap):
// course 9 gets min(171, 280) = 171 and course 13 min(304, 420) = 304.
const int kOpponentMaxKmh[14] = {230, 230, 230, 230, 200, 200, 200, 200, 200, 280, 200, 200, 200, 420};

// Stage model base names; each course has <name>_hantei, _DrawNear and _DrawFar model files in
// pack 2.
const char* const kStage[14] = {"beginner", "advanced", "Ohtarumi", "usui",   "Akagi",   "shigasaka", "sadamine",
                                "misaka",   "Haruna",   "matsuhime", "Tsubaki", "nagao",   "yabitsu",   "Hakone"};
// Driving line file names [course][direction], read from pack 1 with ".txt" appended.
const char* const kLine[14][2] = {
    {"Tensen_Normal", "Tensen_Reverse"}, {"Syayo_Normal", "Syayo_Reverse"}, {"Ohtarumi_Normal", "Ohtarumi_Reverse"},
    {"Usui_Down", "Usui_Up"},             {"Akagi_Down", "Akagi_Up"},         {"Shigasaka_Out", "Shigasaka_In"},
    {"Sadamine_Out", "Sadamine_In"},      {"Misaka_Down", "Misaka_Up"},       {"Haruna_Down", "Haruna_Up"},
    {"Matsuhime_Down", "Matsuhime_Up"},   {"Tsubaki_Down", "Tsubaki_Up"},     {"Nagao_Down", "Nagao_Up"},
    {"Yabitsu_Down", "Yabitsu_Up"},       {"Hakone_Down", "Hakone_Up"}};
// Only 13 names: course 13 has no per-direction trigger files, only the bare "<prefix>.txt" file
// that ExpectedFiles adds after each folder's loop.
const char* const kTrigger[13] = {"Beginner",  "Advanced", "Ohtarumi", "Usui",    "Akagi", "Shigasaka", "Sadamine",
                                  "Misaka",    "Haruna",   "Matsuhime", "Tsubaki", "Nagao", "Yabitsu"};
// Race mini-map names; the case differs from kLoadMap for several courses and both spellings are
// separate file names.
const char* const kRaceMap[14] = {"Tensenkyo", "Syayogaku", "Ohtarumi", "Usui",    "Akagi", "shigasaka", "sadamine",
                                  "Misaka",    "Haruna",    "matsuhime", "Tsubaki", "nagao", "yabitsu",   "hakone"};
const char* const kLoadMap[14] = {"Tensenkyo", "Syayogaku", "Ohtarumi", "Usui",    "Akagi", "Shigasaka", "Sadamine",
                                  "Misaka",    "Haruna",    "Matsuhime", "Tsubaki", "Nagao", "Yabitsu",   "Hakone"};
// Sky dome models, listed in pack 2 and checked by the sky test.
const char* const kSkies[7] = {"AdvancedSky", "BeginnerSky", "BeginnerSky1", "BeginnerSky2",
                               "Cloudy",      "RedNightsky", "BeginnerNightsky"};

// Every course file the race and the menus ask for, with its pack.
std::vector<std::pair<std::string, int>> ExpectedFiles() {
  // Built from the name tables: 7 files for each of the 14 courses, 4 extra load maps, 7 skies, 2
  // rolling starts and 27 trigger files in each of 3 folders, 192 entries in all.
  std::vector<std::pair<std::string, int>> out;
  for (int c = 0; c < 14; ++c) {
    // The three stage models of a course, all in pack 2.
    for (const char* part : {"_hantei.mqo", "_DrawFar.mqo", "_DrawNear.mqo"})
      out.push_back({std::string("GameData\\Model\\Stage\\") + kStage[c] + part, 2});
    // One driving line per direction, in pack 1.
    for (int d = 0; d < 2; ++d) out.push_back({std::string("GameData\\Replay\\Com\\") + kLine[c][d] + ".txt", 1});
    out.push_back({std::string("GameData\\Graph\\Race\\Map\\RaceMap_") + kRaceMap[c] + ".png", 1});
    out.push_back({std::string("GameData\\Graph\\Load\\map\\Map_") + kLoadMap[c] + ".png", 1});
  }
  // Lower-case load-map names for four courses, listed besides the capitalised names already added
  // from kLoadMap.
  for (const char* m : {"shigasaka", "sadamine", "nagao", "yabitsu"})
    out.push_back({std::string("GameData\\Graph\\Load\\map\\Map_") + m + ".png", 1});
  for (const char* s : kSkies) out.push_back({std::string("GameData\\Model\\Sky\\") + s + ".mqo", 2});
  // The two rolling-start lines of course 13, read by the rolling-start test with 12 values per
  // point.
  out.push_back({"GameData\\Replay\\RollingStart\\Hakone_DH.txt", 1});
  out.push_back({"GameData\\Replay\\RollingStart\\Hakone_HC.txt", 1});
  // Each folder gets _DH and _HC files for the 13 trigger names plus base + ".txt", which is the
  // file the trigger test reads for course 13.
  for (const char* prefix : {"SyoumaLine\\Syouma_", "HarukoGhost\\Haruko_", "NozomiDark\\Nozomi_"}) {
    std::string base = std::string("GameData\\ParaData\\CharaAction\\") + prefix;
    for (const char* w : kTrigger) {
      out.push_back({base + w + "_DH.txt", 1});
      out.push_back({base + w + "_HC.txt", 1});
    }
    // The bare name this produces, for example "Syouma_.txt", is exactly the name the trigger test
    // builds for course 13.
    out.push_back({base + ".txt", 1});
  }
  return out;
}

// ---- the data folders ---------------------------------------------------------------

fs::path SourceDir() { return fs::path(__FILE__).parent_path().parent_path().parent_path(); }

// The build folder is the parent of the folder holding the running test program, found through
// /proc/self/exe; if that link cannot be read the result is an empty path.
fs::path BuildDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path().parent_path();
}

// Parses data/manifest.txt from the source tree; a parse failure is recorded as a non-fatal test
// failure with the parser's message, and whatever entries holds is still returned.
std::vector<ManifestEntry> Manifest() {
  std::vector<ManifestEntry> entries;
  std::string error;
  EXPECT_TRUE(ParseManifest(ReadWholeFile((SourceDir() / "data" / "manifest.txt").string()), entries, error)) << error;
  return entries;
}

// The built data set (build/data/0001, 0002), when the build made one.
bool HaveBuiltData() {
  // Two marker files, one per pack, stand for the whole built data set; if either is missing every
  // read goes through the generated cache instead.
  fs::path built = BuildDir() / "data";
  return fs::exists(built / "0002" / "Hakone_hantei.mqo") && fs::exists(built / "0001" / "Hakone_Up.txt");
}

// A course file by pack and bare name: from the built data set, or else
// made here by the generator's course builder into a cache in the build
// folder (shared by the test processes; remade when the test program is
// newer than the file).
std::string ReadData(int pack, const std::string& bare) {
  // Pack 1 lives in folder 0001, every other pack number in 0002.
  const char* folder = pack == 1 ? "0001" : "0002";
  if (HaveBuiltData()) return ReadWholeFile((BuildDir() / "data" / folder / bare).string());
  // Serialises cache building among the threads of this process; separate processes are kept apart
  // by the per-process temporary name below.
  static std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  fs::path cached = BuildDir() / "course_data_cache" / folder / bare;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // The cached file is remade when it is missing or older than the test program; if the program's
  // path cannot be read, only a missing file is remade.
  if (!fs::exists(cached) || (!ec && fs::last_write_time(cached) < fs::last_write_time(exe))) {
    // Parsed once per process on first use and kept for every later cache miss.
    static const std::vector<ManifestEntry> entries = Manifest();
    const ManifestEntry* entry = nullptr;
    // The loop does not stop at the first match, so among several entries with the same pack and
    // bare name the last course-kind entry is used.
    for (const ManifestEntry& e : entries)
      if (e.pack == pack && e.bareName == bare && IsCourseKind(e.kind)) entry = &e;
    // An unknown name yields an empty text, which callers see as an empty file: no model, or a
    // line file with no points.
    if (!entry) return {};
    fs::create_directories(cached.parent_path());
    // The process id in the temporary name keeps parallel test processes from writing the same
    // file; the rename then puts the finished file in place.
    std::string temp = cached.string() + "." + std::to_string(getpid());
    std::string err = MakeCourseEntry(*entry, temp);
    EXPECT_EQ(err, "") << entry->path;
    // Rename errors land in ec and are not checked; the read below then uses whatever file is at
    // the cached path.
    fs::rename(temp, cached, ec);
  }
  return ReadWholeFile(cached.string());
}

// ---- a line file reader ------------------------------------------------------------

struct Point {
  // The 13 numbers of one point in file order; the rolling-start files fill only the first 12 and
  // leave v[12] at zero.
  double v[13];
  double x() const { return v[0]; }
  double y() const { return v[1]; }
  double z() const { return v[2]; }
  double kmh() const { return v[6]; }
  // A point with x, y and z all exactly 5 starts the tail of padding points; real coordinates must
  // never equal 5, which the format test checks.
  bool marker() const { return v[0] == 5 && v[1] == 5 && v[2] == 5; }
};

// A parsed line file; when the text runs out early, points holds only the points read so far and
// real stays 0.
struct LineFile {
  std::vector<Point> points;  // all 14,400
  int real = 0;               // points before the first marker
  std::string problem;        // the first format fault found
};

// Reads a line file as the game's reader does: lines into 35-byte slots, the
// first character of each group's first line skipped, strtod. Notes the first
// format fault (a long line, a missing group mark, a marker before real data).
LineFile ReadLineFile(const std::string& text, int perPoint) {
  // Parses a line file into a LineFile, noting the first format problem met.
  LineFile f;
  // Which of the 13 lines of a point begin a group and must start with '@'; files with 12 values
  // per point use the first 12 entries only.
  const bool first[13] = {true, false, false, true, false, false, true, true, false, false, true, false, true};
  size_t pos = 0;
  // The file always has room for 14,400 points; a shorter text stops the parse and is reported.
  for (int i = 0; i < 14400; ++i) {
    Point p{};
    for (int k = 0; k < perPoint; ++k) {
      // Lines must end in CR LF; a file with bare LF endings reports that it ends at point 0.
      size_t e = text.find("\r\n", pos);
      if (e == std::string::npos) {
        if (f.problem.empty()) f.problem = "the file ends at point " + std::to_string(i);
        return f;
      }
      std::string line = text.substr(pos, e - pos);
      pos = e + 2;
      // Only the first problem is kept, so a later, different problem never replaces an earlier
      // one.
      if (line.size() > 34 && f.problem.empty()) f.problem = "line longer than 34: " + line;
      if (first[k] && (line.empty() || line[0] != '@') && f.problem.empty()) f.problem = "no group mark: " + line;
      // On group lines the first character is skipped whether or not it is '@', matching the
      // game's reader; other lines are parsed whole.
      const char* s = line.c_str() + (first[k] && !line.empty() ? 1 : 0);
      // Text strtod cannot read yields 0 with no problem noted.
      p.v[k] = std::strtod(s, nullptr);
    }
    f.points.push_back(p);
  }
  // Any characters left after the 14,400th point, even a blank line, count as a problem.
  if (pos != text.size() && f.problem.empty()) f.problem = "text after the last point";
  while (f.real < 14400 && !f.points[size_t(f.real)].marker()) ++f.real;
  // Every value of every tail point must be 5, not just the three coordinates that the marker test
  // looks at.
  for (int i = f.real; i < 14400; ++i)
    for (int k = 0; k < perPoint; ++k)
      if (f.points[size_t(i)].v[k] != 5 && f.problem.empty()) f.problem = "a point after the tail is not all 5";
  return f;
}

// ---- models -------------------------------------------------------------------------

// Triangles per object of an .mqo text, in file order.
std::vector<int> TrianglesPerFrame(const std::string& text) {
  // Each object runs from its "\nObject \"" heading to the next; face lines start with two tabs,
  // and a four-corner face counts as two triangles, so an object of 10 quads and 4 triangles
  // counts 24.
  std::vector<int> out;
  size_t pos = 0;
  while ((pos = text.find("\nObject \"", pos)) != std::string::npos) {
    out.push_back(0);
    size_t end = text.find("\nObject \"", pos + 1);
    if (end == std::string::npos) end = text.size();
    for (size_t f = text.find("\n\t\t", pos); f != std::string::npos && f < end; f = text.find("\n\t\t", f + 1)) {
      if (text.compare(f + 3, 4, "3 V(") == 0) out.back() += 1;
      if (text.compare(f + 3, 4, "4 V(") == 0) out.back() += 2;
    }
    pos = end;
  }
  return out;
}

// Loads a model straight from its text; the tests treat a result of -1 as a failed load.
int LoadModel(const std::string& text) {
  return LoadModelFromMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, nullptr);
}

// Every triangle of a frame with its normal, through the kit's collision.
std::vector<CollisionHit> AllTriangles(int model, int frame) {
  // A capsule from (-1e6, 0, -1e6) to (1e6, 0, 1e6) with radius 3e6 reaches every triangle within
  // millions of units of the origin, so the hit list stands for the whole frame.
  CollisionHitList l = CollideModelCapsule(model, frame, Vec3f{-1e6f, 0, -1e6f}, Vec3f{1e6f, 0, 1e6f}, 3e6f);
  std::vector<CollisionHit> out;
  for (int i = 0; i < l.count; ++i) out.push_back(GetCollisionHit(l, i));
  FreeCollisionHitList(l);
  return out;
}

// A vertical probe at x, z from up units above y to down units below it; with up = down = 300 and
// y = 100 the segment runs from 400 down to -200.
CollisionHit Down(int model, int frame, double x, double y, double z, double up, double down) {
  return CollideModelSegment(model, frame, Vec3f{float(x), float(y + up), float(z)}, Vec3f{float(x), float(y - down), float(z)});
}

// ---- one course, loaded once -------------------------------------------------------

struct Course {
  int index;
  // -1 means not loaded, or already released by the kit; loaded handles are deleted when the
  // Course is destroyed.
  int hantei = -1, near = -1, far = -1;
  // Triangle counts per object, taken from the model text rather than from the loaded model.
  std::vector<int> hanteiTris, nearTris, farTris;
  // rolling is filled only for course 13; the other courses leave it empty.
  LineFile line[2], rolling[2];
  ~Course() {
    for (int m : {hantei, near, far}) DeleteModel(m);
  }
};

// A function-local static so every test of the process shares one loaded copy of each course.
std::map<int, std::unique_ptr<Course>>& CourseCache() {
  static std::map<int, std::unique_ptr<Course>> cache;
  return cache;
}

// The loaded models go when the tests are over, while the kit still stands.
struct ReleaseCourses : ::testing::Environment {
  // Runs once after the last test, while the kit is still up, so every cached model is deleted
  // before the kit shuts down.
  void TearDown() override { CourseCache().clear(); }
};
// Registered during static initialisation; gtest takes ownership of the environment object.
[[maybe_unused]] ::testing::Environment* const g_releaseCourses = ::testing::AddGlobalTestEnvironment(new ReleaseCourses);

// Returns the loaded course c, loading it on first use or reloading it when the kit has released
// its models.
const Course& GetCourse(int c) {
  std::map<int, std::unique_ptr<Course>>& cache = CourseCache();
  static std::mutex m;
  std::lock_guard<std::mutex> lock(m);
  // A test that resets the kit releases the models of a course loaded
  // before it: that course is loaded again.
  auto it = cache.find(c);
  if (it != cache.end()) {
    bool live = true;
    for (int model : {it->second->hantei, it->second->near, it->second->far})
      if (model != -1 && KitHandleType(model) != HandleType::Model) live = false;
    if (live) return *it->second;
    // The handles are cleared before erasing so the destructor does not delete models the kit
    // already released.
    it->second->hantei = it->second->near = it->second->far = -1;  // already gone
    cache.erase(it);
  }
  auto cs = std::make_unique<Course>();
  cs->index = c;
  std::string h = ReadData(2, std::string(kStage[c]) + "_hantei.mqo");
  std::string n = ReadData(2, std::string(kStage[c]) + "_DrawNear.mqo");
  std::string f = ReadData(2, std::string(kStage[c]) + "_DrawFar.mqo");
  // Counted from the text before loading, so the frame-order test can still read the counts if a
  // load fails.
  cs->hanteiTris = TrianglesPerFrame(h);
  cs->nearTris = TrianglesPerFrame(n);
  cs->farTris = TrianglesPerFrame(f);
  cs->hantei = LoadModel(h);
  cs->near = LoadModel(n);
  cs->far = LoadModel(f);
  for (int model : {cs->hantei, cs->near, cs->far}) {
    if (model == -1) continue;
    // Every loaded stage model is scaled by 30 on each axis and gets its collision set up before
    // any test probes it; a model that failed to load stays -1 and is skipped.
    SetModelScale(model, Vec3f{30, 30, 30});
    SetupModelCollision(model, -1, 8, 8, 8);
  }
  for (int d = 0; d < 2; ++d) {
    cs->line[d] = ReadLineFile(ReadData(1, std::string(kLine[c][d]) + ".txt"), 13);
    // Course 13 also reads its two rolling-start lines, which carry 12 values per point instead of
    // 13.
    if (c == 13) cs->rolling[d] = ReadLineFile(ReadData(1, d == 0 ? "Hakone_DH.txt" : "Hakone_HC.txt"), 12);
  }
  // The new course replaces any earlier entry for c, and the returned reference stays valid until
  // the entry is erased or the cache is cleared.
  return *(cache[c] = std::move(cs));
}

// Turn allowance in degrees per frame by speed, continuous across its pieces: 1.5 below 60 km/h,
// 1.375 at 70, 1.25 at 80, 1.111 at 90, 1.0 at 100, 0.75 at 150 and 0.5 from 200 up.
double SteerLimit(double kmh) {
  if (kmh < 60) return 1.5;
  if (kmh < 80) return (1.8 - kmh / 100) * 1.25;
  if (kmh <= 100) return 100 / kmh;
  if (kmh <= 200) return (200 - kmh) / 200 + 0.5;
  return 0.5;
}

// Angle from the +z axis toward +x, in radians: a step along +z gives 0, a step along +x gives
// pi/2.
double Heading(const Point& a, const Point& b) { return std::atan2(b.x() - a.x(), b.z() - a.z()); }

// Parameterised by course index; AllCourses at the end runs every test of this suite for courses 0
// to 13.
class CourseData : public ::testing::TestWithParam<int> {};

// Each expected path must appear in the manifest with the right pack; whether the file was really
// made is checked only when a built data set exists.
TEST(CourseFiles, EveryFileTheRaceAsksForIsListedAndMade) {
  std::map<std::string, int> packOf;
  for (const ManifestEntry& e : Manifest()) packOf[e.path] = e.pack;
  for (const auto& [path, pack] : ExpectedFiles()) {
    auto it = packOf.find(path);
    if (it == packOf.end()) {
      ADD_FAILURE() << "data/manifest.txt does not list " << path;
      continue;
    }
    EXPECT_EQ(it->second, pack) << path;
    // (Without a built data set the other tests make the files they read.)
    if (HaveBuiltData()) {
      EXPECT_FALSE(ReadData(pack, ManifestBareName(path)).empty()) << path << " was not made";
    }
  }
}

// A face points inward when its normal's dot product with its centre (taken as a vector from the
// origin) is negative; the skies are loaded unscaled, outside the course cache.
TEST(CourseFiles, SkyDomesFaceInwardAndFitTheFarClip) {
  for (const char* s : kSkies) {
    SCOPED_TRACE(s);
    int sky = LoadModel(ReadData(2, std::string(s) + ".mqo"));
    ASSERT_NE(sky, -1);
    std::vector<CollisionHit> tris = AllTriangles(sky, -1);
    EXPECT_GT(tris.size(), 100u);
    for (const CollisionHit& t : tris) {
      Vec3f c{(t.corners[0].x + t.corners[1].x + t.corners[2].x) / 3, (t.corners[0].y + t.corners[1].y + t.corners[2].y) / 3,
              (t.corners[0].z + t.corners[1].z + t.corners[2].z) / 3};
      EXPECT_LT(t.normal.x * c.x + t.normal.y * c.y + t.normal.z * c.z, 0) << "a face points outward";
      // Course 10's sky at 70.5 must stay inside its far clip of 27000.
      for (const Vec3f& k : t.corners) EXPECT_LT(std::sqrt(k.x * k.x + k.y * k.y + k.z * k.z), 27000 / 70.5);
    }
    DeleteModel(sky);
  }
}

// Collision models have exactly 13 objects: frames 0 to 6 and 8 to 11 carry triangles, frame 7 is
// empty, and frame 12 is filled only on courses 8 and 9.
TEST_P(CourseData, StageModelsKeepTheFrameOrderAndTheBudgets) {
  const Course& c = GetCourse(GetParam());
  ASSERT_NE(c.hantei, -1);
  ASSERT_NE(c.near, -1);
  ASSERT_NE(c.far, -1);
  ASSERT_EQ(c.hanteiTris.size(), 13u);
  EXPECT_GE(c.nearTris.size(), 6u);
  EXPECT_GE(c.farTris.size(), 3u);
  for (int f : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11}) EXPECT_GT(c.hanteiTris[size_t(f)], 0) << "frame " << f;
  EXPECT_EQ(c.hanteiTris[7], 0);
  EXPECT_EQ(c.hanteiTris[12] > 0, c.index == 8 || c.index == 9);
  int collision = 0, drawn = 0;
  for (int t : c.hanteiTris) collision += t;
  for (int t : c.nearTris) drawn += t;
  for (int t : c.farTris) drawn += t;
  EXPECT_LE(collision, 60000);
  EXPECT_LE(drawn, 200000);
  // The near model's count is the drawn total minus the far model's triangles, summed inline.
  std::cout << "course " << c.index << ": collision " << collision << " triangles, drawn " << drawn << " (near "
            << drawn - [&] { int s = 0; for (int t : c.farTris) s += t; return s; }() << ")\n";
}

// Frame 0 is the ground and frame 1 the walls; a wall faces the road when its normal points toward
// the line point nearest its centre.
TEST_P(CourseData, GroundFacesUpAndWallsFaceTheRoadInLongPieces) {
  const Course& c = GetCourse(GetParam());
  const LineFile& l = c.line[0];
  ASSERT_GT(l.real, 100);
  // A normal y above 0.5 keeps ground faces within 60 degrees of straight up.
  for (const CollisionHit& t : AllTriangles(c.hantei, 0)) EXPECT_GT(t.normal.y, 0.5f) << "a ground face points down";
  std::vector<CollisionHit> walls = AllTriangles(c.hantei, 1);
  ASSERT_FALSE(walls.empty());
  std::vector<double> lengths;
  for (const CollisionHit& t : walls) {
    // Only x and z are used: walls are judged in the horizontal plane.
    double cx = (t.corners[0].x + t.corners[1].x + t.corners[2].x) / 3, cz = (t.corners[0].z + t.corners[1].z + t.corners[2].z) / 3;
    // The road lies towards the nearest point of the driving line.
    double best = 1e18, bx = 0, bz = 0;
    for (int i = 0; i < l.real; ++i) {
      double d = std::hypot(l.points[size_t(i)].x() - cx, l.points[size_t(i)].z() - cz);
      if (d < best) best = d, bx = l.points[size_t(i)].x(), bz = l.points[size_t(i)].z();
    }
    EXPECT_GT(t.normal.x * (bx - cx) + t.normal.z * (bz - cz), 0) << "a wall faces away from the road at " << cx << ", " << cz;
    double len = 0;
    for (int a = 0; a < 3; ++a)
      for (int b = a + 1; b < 3; ++b)
        len = std::max(len, double(std::hypot(t.corners[a].x - t.corners[b].x, t.corners[a].z - t.corners[b].z)));
    lengths.push_back(len);
    EXPECT_LT(std::fabs(t.normal.y), 0.05f) << "walls stand upright";
  }
  std::sort(lengths.begin(), lengths.end());
  // lengths[size / 2] is the median, or the upper of the two middle values for an even count; at
  // least half the wall triangles must span 250 units or more.
  EXPECT_GE(lengths[lengths.size() / 2], 250) << "the walls are cut into short pieces";
}

// For each direction: the start is on flat ground, its car and the opponent's have room, and the
// first gate met along the line is the direction's own first strip.
TEST_P(CourseData, StartPointsLieOnTheRoadBeforeTheirFirstGate) {
  const int ci = GetParam();
  const Course& c = GetCourse(ci);
  for (int d = 0; d < 2; ++d) {
    SCOPED_TRACE("direction " + std::to_string(d));
    const Start& s = kStart[ci][d];
    CollisionHit g = Down(c.hantei, 0, s.x, s.y, s.z, 300, 300);
    ASSERT_TRUE(g.hit);
    EXPECT_GT(g.normal.y, 0.9f);
    // The ground must lie 23 units below the start's y, give or take 6.
    EXPECT_NEAR(g.position.y, s.y - 23, 6);
    // The car ahead of its start and the opponent beside it stand on the road too.
    double hl = std::hypot(s.hx, s.hz);
    // A point 150 units ahead along the start heading must also be over ground.
    EXPECT_TRUE(Down(c.hantei, 0, s.x + s.hx / hl * 150, s.y, s.z + s.hz / hl * 150, 300, 300).hit);
    const double* od = kOpponentDir[ci][d];
    // The opponent stands 160 units to the side along (od[2], -od[0]); for course 0 direction 0
    // that is x = 12845 + 160 = 13005 at the same z, while on course 13 both cars share the start
    // point.
    double ox = ci == 13 ? s.x : s.x + 160 * od[2], oz = ci == 13 ? s.z : s.z - 160 * od[0];
    EXPECT_TRUE(Down(c.hantei, 0, ox, s.y, oz, 300, 300).hit) << "the opponent's start";
    // Between the walls with room for the car's capsule.
    for (double px : {s.x, ox}) {
      double pz = px == s.x ? s.z : oz;
      // A capsule one unit tall and 46 units in radius, standing at each start on the wall frame,
      // must touch no wall.
      CollisionHitList near = CollideModelCapsule(c.hantei, 1, Vec3f{float(px), float(s.y), float(pz)},
                                                  Vec3f{float(px), float(s.y + 1), float(pz)}, 46);
      EXPECT_EQ(near.count, 0) << "a start touches a wall";
      FreeCollisionHitList(near);
    }
    // No gate under either start; the first strip of the own direction lies ahead.
    for (int f = 2; f <= 5; ++f) EXPECT_FALSE(Down(c.hantei, f, s.x, s.y, s.z, 0, 100).hit) << "frame " << f;
    const LineFile& l = c.line[d];
    double along = 0;
    int firstGate = -1;
    // Walks the line summing horizontal step lengths until a point lies over any gate; when one
    // point is over several gates the highest frame number is kept.
    for (int i = 1; i < l.real && firstGate < 0; ++i) {
      along += std::hypot(l.points[size_t(i)].x() - l.points[size_t(i) - 1].x(), l.points[size_t(i)].z() - l.points[size_t(i) - 1].z());
      for (int f = 2; f <= 5; ++f)
        if (Down(c.hantei, f, l.points[size_t(i)].x(), l.points[size_t(i)].y(), l.points[size_t(i)].z(), 0, 100).hit) firstGate = f;
    }
    // Direction 0 must meet frame 2 first and direction 1 frame 3.
    EXPECT_EQ(firstGate, d == 0 ? 2 : 3) << "the first gate met is not the own direction's first goal strip";
    // The first gate must lie 60 to 330 units along the line on the lap courses 0 to 2, and 100 to
    // 330 on the others.
    EXPECT_GE(along, ci <= 2 ? 60 : 100);
    EXPECT_LE(along, 330);
  }
}

// The goal logic of the race on every point of both lines: three goal passes
// and two halfway passes in driving order, none backwards, the story gates in
// their order, and the finish in about the target time.
TEST_P(CourseData, LinesPassTheGatesAsTheRaceCountsThem) {
  // Replays the race's goal counting on every point of both lines and checks passes, halfway
  // passes, story order and finish time.
  const int ci = GetParam();
  const Course& c = GetCourse(ci);
  for (int d = 0; d < 2; ++d) {
    SCOPED_TRACE("direction " + std::to_string(d));
    const LineFile& l = c.line[d];
    // Direction 1 swaps the strips, so each direction enters through its own first strip A, then B
    // counts a goal pass; C then D counts a halfway pass.
    int A = d == 0 ? 2 : 3, B = d == 0 ? 3 : 2, C = d == 0 ? 4 : 5, D = d == 0 ? 5 : 4;
    // state 0 is off all strips, 1 on an entry strip (A or C), 2 past an exit strip (B or D);
    // backward counts entry strips met from state 2, each undone by the next exit strip.
    int state = 0, backward = 0, passes = 0, halfway = 0, finish = -1;
    std::vector<int> story;
    for (int i = 0; i < l.real; ++i) {
      const Point& p = l.points[size_t(i)];
      auto hit = [&](int f) { return Down(c.hantei, f, p.x(), p.y(), p.z(), 0, 100).hit != 0; };
      bool a = hit(A), b = hit(B), cc = hit(C), dd = hit(D);
      // Leaving all four strips resets the state, so only strips met on consecutive points can
      // pair up.
      if (!a && !b && !cc && !dd) state = 0;
      // B is checked before A on each point, so a point over both from state 0 ends in state 1
      // with backward at 1: B sets state 2 and A then counts a backward entry.
      if (b) {
        // From state 1 with no backward pending: A then B on consecutive points counts one pass.
        if (state == 1 && backward == 0) ++passes, state = 2;
        else if (state == 1) --backward, state = 2;
        else if (state == 0) state = 2;
      }
      // From state 0 the point is entering; from state 2 it is entering the wrong way and is
      // counted as backward.
      if (a) {
        if (state == 0) state = 1;
        else if (state == 2) state = 1, ++backward;
      }
      // The halfway pass follows the same rules as the goal pass, with D and C in place of B and
      // A.
      if (dd) {
        if (state == 1 && backward == 0) ++halfway, state = 2;
        else if (state == 1) --backward, state = 2;
        else if (state == 0) state = 2;
      }
      if (cc) {
        if (state == 0) state = 1;
        else if (state == 2) state = 1, ++backward;
      }
      // The finish is the first point at which the third goal pass is counted.
      if (passes == 3 && finish < 0) finish = i;
      // Story gates are frames 8 to 11; a gate is recorded each time it differs from the last
      // recorded one, so repeated hits on the same gate add it once.
      for (int f = 8; f <= 11; ++f)
        if (hit(f) && (story.empty() || story.back() != f)) story.push_back(f);
    }
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(halfway, 2);
    EXPECT_EQ(backward, 0);
    // The story gates in order, twice round on a lap course.
    std::vector<int> order;
    // Lap courses pass the story gates twice; direction 1 passes them in reverse order, 11 down to
    // 8.
    for (int lap = 0; lap < (ci <= 2 ? 2 : 1); ++lap)
      for (int k = 0; k < 4; ++k) order.push_back(d == 0 ? 8 + k : 11 - k);
    EXPECT_EQ(story, order);
    ASSERT_GE(finish, 0);
    // The drive's time to the finish: each step takes its distance at its speed.
    double frames = 0;
    for (int i = 1; i <= finish; ++i) {
      const Point &p = l.points[size_t(i) - 1], &q = l.points[size_t(i)];
      double dist = std::sqrt((q.x() - p.x()) * (q.x() - p.x()) + (q.y() - p.y()) * (q.y() - p.y()) + (q.z() - p.z()) * (q.z() - p.z()));
      // Speed per frame is km/h divided by 4 in world units; averaging the two ends, 120 and 124
      // km/h give 30.5 per frame, so a 61-unit step takes 2 frames, and 0.05 keeps a standstill
      // from dividing by zero.
      double v = std::max((p.kmh() + q.kmh()) / 8, 0.05);
      frames += dist / v;
    }
    // At 60 frames a second, frames / 60 * 1000 is milliseconds; the tolerance is 4 %, so course
    // 0's 130000 ms allows 124800 to 135200.
    EXPECT_NEAR(frames / 60 * 1000, kTargetMs[ci][d], kTargetMs[ci][d] * 0.04);
  }
}

// Checks the format and the physics of each step of both lines: spacing, speed, acceleration,
// turning, field ranges and the run-out.
TEST_P(CourseData, LinesAreDrivesInTheLineFormat) {
  const int ci = GetParam();
  const Course& c = GetCourse(ci);
  // Course 13 allows 304 km/h, the others 171, each further capped by kOpponentMaxKmh.
  double top = ci == 13 ? 304 : 171;
  for (int d = 0; d < 2; ++d) {
    SCOPED_TRACE("direction " + std::to_string(d));
    const LineFile& l = c.line[d];
    EXPECT_EQ(l.problem, "");
    ASSERT_EQ(l.points.size(), 14400u);
    // At most 14,399 real points, so at least one marker point always follows the drive.
    EXPECT_LE(l.real, 14399);
    const Start& s = kStart[ci][d];
    const Point& p0 = l.points[0];
    EXPECT_NEAR(p0.x(), s.x, 0.001);
    EXPECT_NEAR(p0.y(), s.y, 0.001);
    EXPECT_NEAR(p0.z(), s.z, 0.001);
    EXPECT_EQ(p0.kmh(), 0);
    double hl = std::hypot(s.hx, s.hz);
    // Fields 3 and 5 hold the x and z of point 0's facing, which must agree with the start heading
    // to a dot product above 0.99 after dividing by the heading's length.
    EXPECT_GT((p0.v[3] * s.hx + p0.v[5] * s.hz) / hl, 0.99) << "point 0 faces the start heading";
    for (int i = 1; i < l.real; ++i) {
      const Point &p = l.points[size_t(i) - 1], &q = l.points[size_t(i)];
      for (int k = 0; k < 3; ++k) EXPECT_NE(q.v[k], 5.0) << "a real coordinate reads as the marker, point " << i;
      double dist = std::sqrt((q.x() - p.x()) * (q.x() - p.x()) + (q.y() - p.y()) * (q.y() - p.y()) + (q.z() - p.z()) * (q.z() - p.z()));
      // The final step is exempt from the minimum spacing of 10 units.
      if (i + 1 < l.real) {
        EXPECT_GE(dist, 10) << "point " << i;
      }
      // One frame's travel at the speed of the point (several frames below 40 km/h).
      if (q.kmh() > 45) {
        // At 100 km/h a step may be at most 100 / 4 * 1.05 + 0.5 = 26.75 units; at or below 45
        // km/h one step may span several frames.
        EXPECT_LE(dist, q.kmh() / 4 * 1.05 + 0.5) << "point " << i;
      }
      EXPECT_LE(q.kmh(), std::min(top, double(kOpponentMaxKmh[ci])) + 0.5) << "point " << i;
      // Speed changes no faster than the gearbox and the brakes allow.
      // Each frame moves the car by its new speed.
      double framesHere = dist / std::max(q.kmh() / 4, 0.05);
      double framesAverage = dist / std::max((p.kmh() + q.kmh()) / 8, 0.05);
      // From 100 to 101.5 km/h over 50 units: average speed 25.19 per frame, 1.985 frames, limit
      // 0.9 * 1.985 + 0.05 = 1.84, so the rise of 1.5 passes.
      EXPECT_LE(q.kmh() - p.kmh(), 0.9 * framesAverage + 0.05) << "point " << i;
      // A drop of up to 4.1 km/h per frame is allowed, a rise of only 0.9.
      EXPECT_GE(q.kmh() - p.kmh(), -4.1 * framesHere - 0.05) << "point " << i;
      // The turn per frame stays within what the steering allows at that speed
      // (the heading change between two steps, over their mean length).
      if (i >= 2 && q.kmh() > 40 && i + 1 < l.real) {
        const Point& o = l.points[size_t(i) - 2];
        double before = std::hypot(p.x() - o.x(), p.z() - o.z());
        // remainder brings the heading change into -pi to pi before its size is taken.
        double turn = std::fabs(std::remainder(Heading(p, q) - Heading(o, p), 2 * kPi));
        double frames = (before + dist) / 2 / (q.kmh() / 4);
        // At 120 km/h the allowance is 1.25 * 0.9 = 1.125 degrees per frame, about 0.0196 radians,
        // plus 0.002.
        EXPECT_LE(turn / frames, 1.25 * SteerLimit(q.kmh()) * kPi / 180 + 0.002) << "point " << i;
      }
      // Field 7 is a 0/1 flag, field 10 lies in 0 to 1.5, and field 12 is an angle from -15 to 210
      // degrees, held in radians.
      EXPECT_TRUE(q.v[7] == 0 || q.v[7] == 1);
      EXPECT_GE(q.v[10], 0);
      EXPECT_LE(q.v[10], 1.5);
      EXPECT_GE(q.v[12], -15 * kPi / 180 - 0.01);
      EXPECT_LE(q.v[12], 210 * kPi / 180 + 0.01);
    }
    // The run-out: braking to a stop, with road ahead.
    const Point& last = l.points[size_t(l.real) - 1];
    // The last real point must be below 5 km/h with field 7 set to 1.
    EXPECT_LT(last.kmh(), 5);
    EXPECT_EQ(last.v[7], 1);
    double fx = last.v[3], fz = last.v[5], fl = std::hypot(fx, fz);
    // Ground must still lie 500 units ahead of the last point along its facing.
    EXPECT_TRUE(Down(c.hantei, 0, last.x() + fx / fl * 500, last.y(), last.z() + fz / fl * 500, 300, 300).hit)
        << "the line stops less than 500 units before the road's end";
  }
}

// Every 50th point of both lines must be over flat ground 23 units below it, give or take 8, with
// no other ground surface within 300 units above or below.
TEST_P(CourseData, EveryFiftiethLinePointFindsOneRoadUnderIt) {
  const Course& c = GetCourse(GetParam());
  for (int d = 0; d < 2; ++d) {
    const LineFile& l = c.line[d];
    for (int i = 0; i < l.real; i += 50) {
      const Point& p = l.points[size_t(i)];
      CollisionHit down = Down(c.hantei, 0, p.x(), p.y(), p.z(), 300, 300);
      ASSERT_TRUE(down.hit) << "direction " << d << " point " << i;
      EXPECT_GT(down.normal.y, 0.9f);
      EXPECT_NEAR(down.position.y, p.y() - 23, 8) << "direction " << d << " point " << i;
      // Searched from below, the same surface: nothing else within the probe's reach.
      CollisionHit up = CollideModelSegment(c.hantei, 0, Vec3f{float(p.x()), float(p.y() - 300), float(p.z())},
                                            Vec3f{float(p.x()), float(p.y() + 300), float(p.z())});
      ASSERT_TRUE(up.hit);
      EXPECT_NEAR(up.position.y, down.position.y, 0.5) << "an overpass within reach, direction " << d << " point " << i;
    }
  }
}

// Decodes the race map with libpng's simplified API as 8-bit RGBA and maps every real line point
// through kMap.
TEST_P(CourseData, TheMiniMapTransformPutsTheRoadInsideItsPicture) {
  const int ci = GetParam();
  const Course& c = GetCourse(ci);
  const MapTransform& m = kMap[ci];
  std::string png = ReadData(1, std::string("RaceMap_") + kRaceMap[ci] + ".png");
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&img, png.data(), png.size()));
  img.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> px(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, px.data(), 0, nullptr));
  ASSERT_EQ(img.width, 1024u);
  ASSERT_EQ(img.height, 1024u);
  // Course 6 in integer mode: start (-62510, 32820) gives fx = 914 - 82480 / 105 = 914 - 785 = 129
  // and fy = 718 - 34570 / 104 = 718 - 332 = 386.
  auto pixel = [&](double x, double z, double* fx, double* fy) {
    int ix = int(x), iz = int(z);
    if (m.integer) {
      *fx = m.a - double((int(m.kx) - ix) / int(m.sx));
      *fy = m.b - double((iz + int(m.kz)) / int(m.sz));
    } else {
      *fx = m.a - (m.kx - ix) / m.sx;
      *fy = m.b - (iz + m.kz) / m.sz;
    }
  };
  // With a 120-pixel window every point must map into 60 to 964 on both axes.
  double half = m.window / 2.0;
  for (int d = 0; d < 2; ++d) {
    const LineFile& l = c.line[d];
    for (int i = 0; i < l.real; ++i) {
      double fx, fy;
      pixel(l.points[size_t(i)].x(), l.points[size_t(i)].z(), &fx, &fy);
      ASSERT_TRUE(fx >= half && fx <= 1024 - half && fy >= half && fy <= 1024 - half)
          << "direction " << d << " point " << i << " maps to " << fx << ", " << fy;
      // The picture itself is sampled only at every 200th point.
      if (i % 200 != 0) continue;
      // (The start markers cover the road around the two starts.)
      bool marker = false;
      for (int e = 0; e < 2; ++e) {
        double sx, sy;
        pixel(kStart[ci][e].x, kStart[ci][e].z, &sx, &sy);
        // Points within 12 pixels of either start marker are not sampled.
        marker = marker || std::hypot(sx - fx, sy - fy) < 12;
      }
      if (marker) continue;
      // The picture shows the road there: a bright, opaque pixel close by.
      bool road = false;
      // Searches a 9 by 9 block of pixels; since every point lies at least 60 pixels inside the
      // edges, the block never leaves the picture.
      for (int dy = -4; dy <= 4 && !road; ++dy)
        for (int dx = -4; dx <= 4 && !road; ++dx) {
          const unsigned char* q = &px[(size_t(int(fy) + dy) * 1024 + size_t(int(fx) + dx)) * 4];
          // Red and green above 200 and alpha above 230; the blue channel is not looked at.
          road = q[0] > 200 && q[1] > 200 && q[3] > 230;
        }
      EXPECT_TRUE(road) << "no road drawn at " << fx << ", " << fy;
    }
  }
}

// The race HUD cuts its mini-map out of these pictures through its own
// transform: each start point lands on the start marker drawn there (green
// for direction 0, red for direction 1, white on the lap courses), rows
// counted from the top, in a window of the course's size.
TEST_P(CourseData, TheHudsMiniMapFindsEachStartOnItsMarker) {
  // The pixel comes from the HUD's own CourseMapPixel, and the window from CourseMapWindow, which
  // must match kMap.
  const int ci = GetParam();
  const std::string png = ReadData(1, std::string("RaceMap_") + kRaceMap[ci] + ".png");
  DecodedPicture pic;
  ASSERT_TRUE(KitDecodePicture(png.data(), static_cast<int>(png.size()), pic));
  ASSERT_EQ(pic.w, 1024);
  ASSERT_EQ(pic.h, 1024);
  EXPECT_EQ(CourseMapWindow(ci), kMap[ci].window);
  const bool lap = ci <= 2;
  for (int d = 0; d < 2; ++d) {
    MapPixel p;
    ASSERT_TRUE(CourseMapPixel(ci, static_cast<float>(kStart[ci][d].x), static_cast<float>(kStart[ci][d].z), &p));
    ASSERT_TRUE(p.x >= 0 && p.x < 1024 && p.y >= 0 && p.y < 1024) << "direction " << d;
    // (Direction 1's marker, ringed in black, is drawn over direction 0's.)
    MapPixel other;
    CourseMapPixel(ci, static_cast<float>(kStart[ci][1].x), static_cast<float>(kStart[ci][1].z), &other);
    // When the two starts land within 8 pixels of each other, only direction 1's marker is
    // checked.
    if (d == 0 && std::hypot(other.x - p.x, other.y - p.y) < 8) continue;
    const uint8_t* q = &pic.rgba[(static_cast<size_t>(p.y) * 1024 + static_cast<size_t>(p.x)) * 4];
    const bool red = q[0] > 200, green = q[1] > 200, blue = q[2] > 200;
    // Lap courses 0 to 2 need white (all three channels above 200); otherwise direction 0 needs
    // pure green and direction 1 pure red, each with full alpha.
    const bool marker = lap ? red && green && blue : d == 0 ? green && !red && !blue : red && !green && !blue;
    EXPECT_TRUE(marker && q[3] == 255) << "direction " << d << " at " << p.x << ", " << p.y << ": " << int(q[0])
                                       << " " << int(q[1]) << " " << int(q[2]) << " " << int(q[3]);
  }
}

// Each camera point of this course must have far-model land within 20000 units below it and
// nothing of either model within 20000 units above it.
TEST_P(CourseData, FixedCameraPointsStayAboveTheLand) {
  const int ci = GetParam();
  const Course& c = GetCourse(ci);
  for (const CameraPoint& p : kCameras) {
    if (p.course != ci) continue;
    SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.z));
    for (int model : {c.far, c.near}) {
      // Something under the point, nothing over it.
      CollisionHit under = Down(model, model == c.far ? 0 : -1, p.x, p.y, p.z, 0, 20000);
      if (model == c.far) {
        EXPECT_TRUE(under.hit) << "no land under a camera point";
      }
      CollisionHit over = CollideModelSegment(model, model == c.far ? 0 : -1, Vec3f{float(p.x), float(p.y), float(p.z)},
                                              Vec3f{float(p.x), float(p.y + 20000), float(p.z)});
      EXPECT_FALSE(over.hit) << "a camera point lies under the land or a prop";
    }
  }
}

// Each trigger file starts with five index lines of at most 9 characters; the indexes must rise
// strictly and lie inside the rival line's real points.
TEST_P(CourseData, TriggerFilesPointIntoTheRivalsLines) {
  const int ci = GetParam();
  const Course& c = GetCourse(ci);
  for (const char* prefix : {"Syouma_", "Haruko_", "Nozomi_"}) {
    // Course 13 has one file per prefix, checked against the shorter of its two lines.
    for (int d = 0; d < (ci == 13 ? 1 : 2); ++d) {
      std::string name = std::string(prefix) + (ci == 13 ? "" : std::string(kTrigger[ci]) + (d == 0 ? "_DH" : "_HC")) + ".txt";
      SCOPED_TRACE(name);
      std::string text = ReadData(1, name);
      std::vector<int> idx;
      size_t pos = 0;
      for (int k = 0; k < 5; ++k) {
        size_t e = text.find("\r\n", pos);
        ASSERT_NE(e, std::string::npos);
        std::string line = text.substr(pos, e - pos);
        EXPECT_LE(line.size(), 9u);
        idx.push_back(int(std::strtod(line.c_str(), nullptr)));
        pos = e + 2;
      }
      int points = ci == 13 ? std::min(c.line[0].real, c.line[1].real) : c.line[d].real;
      for (size_t k = 0; k < idx.size(); ++k) {
        EXPECT_GT(idx[k], 1);
        // With 5000 real points every index must lie between 2 and 4998.
        EXPECT_LT(idx[k], points - 1);
        if (k) {
          EXPECT_GT(idx[k], idx[k - 1]);
        }
      }
    }
  }
}

// Runs only for courses 8 and 9, the two whose frame 12 is filled.
class GutterCourse : public ::testing::TestWithParam<int> {};

TEST_P(GutterCourse, GuttersLieAlongTheRoadEdgeAndTheSlowingStripWhereTheLinesAreFast) {
  const int ci = GetParam();
  const Course& c = GetCourse(ci);
  const LineFile& l0 = c.line[0];
  if (ci == 8) {
    // Course 8's gutters run along the inner edge of bends: beside the line,
    // never across the road.
    std::vector<CollisionHit> gutter = AllTriangles(c.hantei, 12);
    ASSERT_FALSE(gutter.empty());
    for (const CollisionHit& t : gutter) {
      double cx = (t.corners[0].x + t.corners[1].x + t.corners[2].x) / 3, cz = (t.corners[0].z + t.corners[1].z + t.corners[2].z) / 3;
      double best = 1e18;
      for (int i = 0; i < l0.real; ++i)
        best = std::min(best, std::hypot(l0.points[size_t(i)].x() - cx, l0.points[size_t(i)].z() - cz));
      EXPECT_GT(best, 60);
      EXPECT_LT(best, 340);
    }
    return;
  }
  // Course 9: every line point over frame 12 must be at 85 km/h or more, and at least one point of
  // either line must cross it.
  int over = 0;
  for (int d = 0; d < 2; ++d) {
    const LineFile& l = c.line[d];
    for (int i = 0; i < l.real; ++i) {
      const Point& p = l.points[size_t(i)];
      if (!Down(c.hantei, 12, p.x(), p.y(), p.z(), 300, 300).hit) continue;
      ++over;
      EXPECT_GE(p.kmh(), 85) << "the strip would brake the opponent, direction " << d << " point " << i;
    }
  }
  EXPECT_GT(over, 0) << "the lines never cross the slowing strip";
}

// Course 13's rolling starts: parsed cleanly, at least 3000 real points, starting at the start's x
// and z, holding 100 to 140 km/h from point 700 on, and over ground at every 100th point.
TEST(CourseFiles, RollingStartsRollThroughTheIntroAndOn) {
  const Course& c = GetCourse(13);
  for (int d = 0; d < 2; ++d) {
    SCOPED_TRACE("direction " + std::to_string(d));
    const LineFile& l = c.rolling[d];
    EXPECT_EQ(l.problem, "");
    EXPECT_GE(l.real, 3000);
    const Start& s = kStart[13][d];
    EXPECT_NEAR(l.points[0].x(), s.x, 0.001);
    EXPECT_NEAR(l.points[0].z(), s.z, 0.001);
    for (int i = 0; i < l.real; ++i) {
      const Point& p = l.points[size_t(i)];
      if (i >= 700) {
        EXPECT_GE(p.kmh(), 100);
        EXPECT_LE(p.kmh(), 140);
      }
      if (i % 100 == 0) {
        EXPECT_TRUE(Down(c.hantei, 0, p.x(), p.y(), p.z(), 300, 300).hit) << "point " << i;
      }
    }
  }
}

// Range(0, 14) runs each CourseData test for courses 0 to 13.
INSTANTIATE_TEST_SUITE_P(AllCourses, CourseData, ::testing::Range(0, 14));
// Frame 12 holds course 8's gutters and course 9's slowing strip.
INSTANTIATE_TEST_SUITE_P(GutterCourses, GutterCourse, ::testing::Values(8, 9));

}  // namespace course_data_test
