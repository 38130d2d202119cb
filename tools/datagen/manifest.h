// The demo data manifest (data/manifest.txt): one line per file the game
// loads. Shared by the generator and by the test that checks the built packs.
//
// Line format, fields separated by '|' (spaces around a field are trimmed):
//   path | pack | kind | size | settings
// - path: the path the game asks for, starting with "GameData\"; the pack
//   stores it under its bare file name (the part after the last backslash);
// - pack: 1 (0001.mvkr), 2 (0002.mvkr) or 3 (0003.mvkr);
// - kind: how the generator makes the file (picture styles, sounds, copies);
// - size: "W x H" in pixels for pictures, "-" for anything else;
// - settings: "key=value" pairs separated by ';' (values in UTF-8).
// '#' starts a comment line; blank lines are ignored.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

struct ManifestEntry {
  std::string path;      // as the game names it
  std::string bareName;  // after the last backslash
  int pack = 0;          // 1..3
  std::string kind;
  int width = 0;         // 0 when no size is given
  int height = 0;
  std::map<std::string, std::string> settings;
  int line = 0;          // line number in the manifest, for messages
};

inline std::string ManifestTrim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

inline std::vector<std::string> ManifestSplit(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}

inline std::string ManifestBareName(const std::string& path) {
  size_t p = path.rfind('\\');
  return p == std::string::npos ? path : path.substr(p + 1);
}

// A setting of the entry, or `def` when the line does not give it.
inline std::string ManifestSetting(const ManifestEntry& e, const std::string& key, const std::string& def = "") {
  auto it = e.settings.find(key);
  return it == e.settings.end() ? def : it->second;
}

// A number setting; `def` when it is missing or not a number.
inline float ManifestNumber(const ManifestEntry& e, const std::string& key, float def) {
  std::string v = ManifestSetting(e, key);
  if (v.empty()) return def;
  char* end = nullptr;
  float f = std::strtof(v.c_str(), &end);
  return (end && *end == 0) ? f : def;
}

// Parses the manifest text. Returns false and sets error (with the line
// number) on the first malformed line.
inline bool ParseManifest(const std::string& text, std::vector<ManifestEntry>& out,
                          std::string& error) {
  out.clear();
  int lineNo = 0;
  for (const std::string& raw : ManifestSplit(text, '\n')) {
    ++lineNo;
    std::string line = ManifestTrim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = ManifestSplit(line, '|');
    auto fail = [&](const std::string& why) {
      error = "manifest line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    if (f.size() < 4 || f.size() > 5) return fail("expected 4 or 5 fields separated by '|'");
    ManifestEntry e;
    e.line = lineNo;
    e.path = ManifestTrim(f[0]);
    if (e.path.rfind("GameData\\", 0) != 0) return fail("path must start with GameData\\");
    e.bareName = ManifestBareName(e.path);
    if (e.bareName.empty()) return fail("path names a folder, not a file");
    std::string pack = ManifestTrim(f[1]);
    if (pack != "1" && pack != "2" && pack != "3") return fail("pack must be 1, 2 or 3");
    e.pack = pack[0] - '0';
    e.kind = ManifestTrim(f[2]);
    if (e.kind.empty()) return fail("missing kind");
    std::string size = ManifestTrim(f[3]);
    if (size != "-") {
      int w = 0, h = 0;
      char x = 0, extra = 0;
      if (std::sscanf(size.c_str(), "%d %c %d %c", &w, &x, &h, &extra) != 3 || x != 'x' ||
          w <= 0 || h <= 0 || w > 4096 || h > 4096)
        return fail("size must be 'W x H' or '-'");
      e.width = w;
      e.height = h;
    }
    if (f.size() == 5) {
      for (const std::string& kv : ManifestSplit(f[4], ';')) {
        std::string item = ManifestTrim(kv);
        if (item.empty()) continue;
        size_t eq = item.find('=');
        if (eq == std::string::npos) return fail("setting without '=': " + item);
        e.settings[ManifestTrim(item.substr(0, eq))] = ManifestTrim(item.substr(eq + 1));
      }
    }
    out.push_back(e);
  }
  return true;
}
