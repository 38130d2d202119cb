/*
 * Turns one manifest entry of a course kind into a file at dest and returns "" or an error
 * message. Texture and sky entries need no course. Every other kind reads course= and direction=
 * and draws on the cached course build, which it builds on first use. The course build produces
 * the model, line, trigger and picture outputs, and this function then writes them out as PNG or
 * raw text.
 */
#include "tools/datagen/course_files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

#include "tools/datagen/canvas.h"
#include "tools/datagen/course_build.h"
#include "tools/datagen/course_pictures.h"

namespace {

// Writes in binary and truncates. It is false if the file cannot be opened or any write fails.
bool WriteText(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

std::string Setting(const ManifestEntry& e, const char* key) {
  auto it = e.settings.find(key);
  return it == e.settings.end() ? "" : it->second;
}

int IntSetting(const ManifestEntry& e, const char* key, int fallback) {
  std::string v = Setting(e, key);
  // A missing key gives the fallback. Text that atoi cannot read gives 0.
  return v.empty() ? fallback : std::atoi(v.c_str());
}

}  // namespace

bool IsCourseKind(const std::string& kind) {
  static const std::set<std::string> kinds = {"stage",       "sky",     "coursetex", "skytex",   "comline",
                                              "rollingline", "trigger", "racemap",   "coursemap"};
  return kinds.count(kind) != 0;
}

std::string MakeCourseEntry(const ManifestEntry& e, const std::string& dest) {
  const std::string& k = e.kind;
  if (k == "coursetex" || k == "skytex") {
    if (e.width <= 0) return "a texture needs a size";
    Image img;
    bool ok = k == "coursetex" ? MakeCourseTexture(Setting(e, "style"), e.width, e.height, img)
                               : MakeSkyTexture(Setting(e, "style"), e.width, e.height, img);
    if (!ok) return "unknown style '" + Setting(e, "style") + "'";
    return WritePng(dest, img) ? "" : "cannot write " + dest;
  }
  if (k == "sky") {
    std::string tex = Setting(e, "tex");
    if (tex.empty()) return "needs tex=<texture file>";
    return WriteText(dest, SkyModelText(tex)) ? "" : "cannot write " + dest;
  }
  int course = IntSetting(e, "course", -1);
  // The range is checked before GetCourseBuild, which would also reject it.
  if (course < 0 || course >= kCourseCount) return "needs course=0..13";
  std::string error;
  const CourseBuild* b = GetCourseBuild(course, &error);
  if (!b) return error;
  // The direction is read only after the course has been built, so an entry with a bad direction
  // still causes the build.
  int direction = IntSetting(e, "direction", 0);
  if (direction < 0 || direction > 1) return "direction must be 0 or 1";
  std::string text;
  if (k == "stage") {
    std::string part = Setting(e, "part");
    if (part == "hantei") text = CollisionModelText(*b);
    else if (part == "near") text = NearModelText(*b);
    else if (part == "far") text = FarModelText(*b);
    else return "part must be hantei, near or far";
  } else if (k == "comline") {
    text = LineFileText(b->lines[direction], true);
  } else if (k == "rollingline") {
    // Rolling lines are filled only by BuildRollingLine, which the build runs for course 13 alone.
    if (b->rolling[direction].points.empty()) return "course " + std::to_string(course) + " has no rolling start";
    text = LineFileText(b->rolling[direction], false);
  } else if (k == "trigger") {
    // Course 13's file serves both directions: indices inside both lines.
    int points = course == 13 ? int(std::min(b->lines[0].points.size(), b->lines[1].points.size()))
                              : int(b->lines[direction].points.size());
    text = TriggerFileText(points);
  } else if (k == "racemap" || k == "coursemap") {
    if (e.width <= 0) return "a picture needs a size";
    Image img(e.width, e.height);
    if (k == "racemap") DrawRaceMap(*b, img);
    else DrawCourseMap(*b, img);
    return WritePng(dest, img) ? "" : "cannot write " + dest;
  } else {
    return "unknown kind " + k;
  }
  return WriteText(dest, text) ? "" : "cannot write " + dest;
}
