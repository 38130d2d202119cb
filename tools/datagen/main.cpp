// mvkr-datagen: writes the demo data set described by data/manifest.txt.
//
//   mvkr-datagen --manifest FILE --data data --out <folder>
//                [--shaders data/shaders] [--jobs N] [--kind KIND | --tidy PACK --names FILE]
//
// Every manifest line becomes one file <out>/000N/<bare name>, where N is its
// pack, but the demo replays (kind replay), which the build records with the
// race once the packs exist (demo_replays.cmake). <out>/keys/<kind>.txt keeps
// what each file of that kind was made from (the generator, its manifest
// line, its source file): a file whose key is unchanged is kept. The run ends
// with the time spent on each kind.
//
// Without --kind or --tidy the whole data set is made in one run and tidied.
// With --kind only the lines of that kind (or kinds, separated by commas) are
// made: the build runs one step per kind, each from its own part of the
// manifest, the kinds drawn from built courses together in one. --tidy N finishes the
// folder of pack N: the files of data/shaders go into 0001 under their own
// names, files not named by --names (one bare name a line) or by the shader
// folder are removed, and <out>/000N.list names the files of the pack, one per
// line, sorted.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/datagen/canvas.h"
#include "tools/datagen/cars.h"
#include "tools/datagen/course_files.h"
#include "tools/datagen/manifest.h"
#include "tools/datagen/pictures.h"
#include "tools/datagen/sounds.h"
#include "tools/datagen/story_texts.h"
#include "tools/datagen/texts.h"
#include "tools/datagen/tuning_texts.h"

namespace fs = std::filesystem;

namespace {

// The generated game texts: the comment texts and the tuning shops' texts.
bool IsGeneratedTextKind(const std::string& kind) { return IsCommentKind(kind) || IsTuningTextKind(kind); }

bool MakeGeneratedText(const ManifestEntry& e, std::string& utf8, std::string& error) {
  return IsTuningTextKind(e.kind) ? MakeTuningText(e, utf8, error) : MakeComments(e, utf8, error);
}

bool ReadWhole(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool WriteWhole(const fs::path& p, const void* data, size_t size) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(static_cast<const char*>(data), std::streamsize(size));
  return bool(out);
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string PackFolder(int pack) { return pack == 1 ? "0001" : pack == 2 ? "0002" : "0003"; }

struct Options {
  fs::path manifest, data, out, shaders;
  int jobs = 4;
};

// Makes one file of the manifest. Returns an empty string or the error.
std::string MakeEntry(const ManifestEntry& e, const Options& opt, Font& font) {
  fs::path dest = opt.out / PackFolder(e.pack) / e.bareName;
  std::string error;
  if (IsCourseKind(e.kind)) return MakeCourseEntry(e, dest.string());
  if (IsPictureKind(e.kind)) {
    Image img;
    if (!MakePicture(e, font, img, error)) return error;
    bool ok = (EndsWith(e.bareName, ".jpg") || EndsWith(e.bareName, ".jpeg"))
                  ? WriteJpeg(dest.string(), img, 90)
                  : WritePng(dest.string(), img);
    return ok ? "" : "cannot write " + dest.string();
  }
  if (IsSoundKind(e.kind)) {
    std::vector<float> samples;
    if (!SynthesizeSound(e, samples, error)) return error;
    std::vector<std::string> tags;
    auto loop = e.settings.find("loop");
    if (loop != e.settings.end())
      tags.push_back("LOOPSTART=" + std::to_string(std::llround(std::strtod(loop->second.c_str(), nullptr) * kSampleRate / 1000.0)));
    std::vector<uint8_t> ogg;
    if (!EncodeVorbis(samples, tags, ogg)) return "vorbis encoding failed";
    return WriteWhole(dest, ogg.data(), ogg.size()) ? "" : "cannot write " + dest.string();
  }
  // Car models and the generated comment texts.
  if (IsModelKind(e.kind) || IsGeneratedTextKind(e.kind)) {
    std::string text, bytes;
    const bool ok = IsModelKind(e.kind) ? MakeModel(e, text, error) : MakeGeneratedText(e, text, error);
    if (!ok) return error;
    if (IsGeneratedTextKind(e.kind) && !ToGameText(text, bytes)) return "comment text that has no CP932 form";
    if (!IsGeneratedTextKind(e.kind)) bytes = text;
    return WriteWhole(dest, bytes.data(), bytes.size()) ? "" : "cannot write " + dest.string();
  }
  if (IsStoryTextKind(e.kind)) {
    std::string utf8, bytes;
    if (!MakeStoryText(e, utf8, error)) return error;
    if (!ToGameText(utf8, bytes)) return "story text that has no CP932 form";
    return WriteWhole(dest, bytes.data(), bytes.size()) ? "" : "cannot write " + dest.string();
  }
  if (e.kind == "text") {
    auto src = e.settings.find("src");
    if (src == e.settings.end()) return "needs src=<file under data/>";
    std::string utf8, bytes;
    if (!ReadWhole(opt.data / src->second, utf8)) return "cannot read " + (opt.data / src->second).string();
    if (!ToGameText(utf8, bytes)) return "text that has no CP932 form in " + src->second;
    return WriteWhole(dest, bytes.data(), bytes.size()) ? "" : "cannot write " + dest.string();
  }
  if (e.kind == "font" || e.kind == "copy") {
    auto src = e.settings.find("src");
    if (src == e.settings.end()) return "needs src=<file>";
    fs::path from = e.kind == "font" ? fs::path(src->second) : opt.data / src->second;
    std::string bytes;
    if (!ReadWhole(from, bytes)) return "cannot read " + from.string();
    return WriteWhole(dest, bytes.data(), bytes.size()) ? "" : "cannot write " + dest.string();
  }
  return "unknown kind '" + e.kind + "'";
}

// 64-bit FNV-1a, continued from `h`.
uint64_t Fnv(const std::string& bytes, uint64_t h = 1469598103934665603ull) {
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// What a file is made from: the generator itself, the line's fields and, for
// the kinds that copy or convert a file, that file's bytes. A file whose key
// is unchanged since the last run is kept as it is.
std::string EntryKey(const ManifestEntry& e, const Options& opt, uint64_t generator) {
  std::string fields = e.path + "|" + std::to_string(e.pack) + "|" + e.kind + "|" + std::to_string(e.width) + "x" +
                       std::to_string(e.height);
  for (const auto& [k, v] : e.settings) fields += "|" + k + "=" + v;
  uint64_t h = Fnv(fields, generator);
  auto src = e.settings.find("src");
  if (src != e.settings.end() && (e.kind == "text" || e.kind == "copy" || e.kind == "font")) {
    std::string bytes;
    ReadWhole(e.kind == "font" ? fs::path(src->second) : opt.data / src->second, bytes);
    h = Fnv(bytes, h);
  }
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

int Usage() {
  std::fprintf(stderr,
               "usage: mvkr-datagen --manifest FILE --data DIR --out DIR [--shaders DIR] [--jobs N]\n"
               "                    [--kind KIND | --tidy PACK --names FILE]\n");
  return 2;
}

bool KnownKind(const std::string& kind) {
  return IsPictureKind(kind) || IsSoundKind(kind) || kind == "font" || kind == "copy" || kind == "text" ||
         kind == "replay" || IsModelKind(kind) || IsGeneratedTextKind(kind) || IsStoryTextKind(kind) ||
         IsCourseKind(kind);
}

// Reads "<pack>/<bare name> <key>" lines.
std::map<std::string, std::string> ReadKeys(const fs::path& p) {
  std::map<std::string, std::string> keys;
  std::string text;
  if (!ReadWhole(p, text)) return keys;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    size_t sp = line.rfind(' ');
    if (sp != std::string::npos) keys[line.substr(0, sp)] = line.substr(sp + 1);
  }
  return keys;
}

// Seconds spent per kind (summed over the workers) and files made per kind.
using KindTimes = std::map<std::string, std::pair<double, int>>;

// Makes the entries whose key changed since the last run of their kind, on
// `jobs` threads. Returns false (having printed the errors) when a file could
// not be made; the kinds' key files are then left removed, so that the next
// run makes their files again.
bool Generate(const std::vector<const ManifestEntry*>& entries, const Options& opt, const std::string& fontPath,
              size_t& made, size_t& kept, KindTimes& kindTime) {
  std::string generatorBytes;
  ReadWhole("/proc/self/exe", generatorBytes);
  const uint64_t generator = Fnv(generatorBytes);
  const fs::path keyDir = opt.out / "keys";
  fs::create_directories(keyDir);
  std::map<std::string, std::map<std::string, std::string>> oldKeys, newKeys;  // by kind
  for (const ManifestEntry* e : entries)
    if (!oldKeys.count(e->kind)) {
      oldKeys[e->kind] = ReadKeys(keyDir / (e->kind + ".txt"));
      fs::remove(keyDir / (e->kind + ".txt"));  // rewritten only after a run without errors
      newKeys[e->kind];
    }

  // Sounds take longest: start them first.
  std::vector<const ManifestEntry*> order;
  for (const ManifestEntry* e : entries) {
    std::string id = PackFolder(e->pack) + "/" + e->bareName;
    std::string key = EntryKey(*e, opt, generator);
    newKeys[e->kind][id] = key;
    const auto& old = oldKeys[e->kind];
    auto found = old.find(id);
    if (found != old.end() && found->second == key && fs::exists(opt.out / PackFolder(e->pack) / e->bareName)) {
      ++kept;
      continue;
    }
    order.push_back(e);
  }
  std::stable_sort(order.begin(), order.end(), [](const ManifestEntry* a, const ManifestEntry* b) {
    return IsSoundKind(a->kind) > IsSoundKind(b->kind);
  });
  std::atomic<size_t> next{0};
  std::mutex errMutex;
  std::vector<std::string> errors;
  auto worker = [&]() {
    Font font(fontPath);
    for (;;) {
      size_t i = next++;
      if (i >= order.size()) return;
      const ManifestEntry& e = *order[i];
      auto start = std::chrono::steady_clock::now();
      std::string err = font.ok() ? MakeEntry(e, opt, font) : "cannot open the font " + fontPath;
      double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::lock_guard<std::mutex> lock(errMutex);
      kindTime[e.kind].first += spent;
      kindTime[e.kind].second += 1;
      if (!err.empty()) errors.push_back("manifest line " + std::to_string(e.line) + " (" + e.path + "): " + err);
    }
  };
  std::vector<std::thread> threads;
  const size_t jobs = std::min<size_t>(size_t(opt.jobs), std::max<size_t>(order.size(), 1));
  for (size_t j = 0; j < jobs; ++j) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  if (!errors.empty()) {
    for (const std::string& e : errors) std::fprintf(stderr, "mvkr-datagen: %s\n", e.c_str());
    return false;
  }
  for (const auto& [kind, keys] : newKeys) {
    std::string text;
    for (const auto& [id, key] : keys) text += id + " " + key + "\n";
    if (!WriteWhole(keyDir / (kind + ".txt"), text.data(), text.size())) {
      std::fprintf(stderr, "mvkr-datagen: cannot write the keys of kind %s\n", kind.c_str());
      return false;
    }
  }
  made = order.size();
  return true;
}

// Finishes the folder of one pack: the shaders (pack 1), the removal of files
// no longer named, the pack's list. `names` are the bare names the manifest
// gives the pack. Returns the number of files or -1 (having printed why).
long Tidy(int pack, std::set<std::string> names, const std::set<fs::path>& copied, const Options& opt) {
  // The shaders: every file under the shader folder, by its own name (those
  // that manifest lines already copy are left to them).
  if (pack == 1 && !opt.shaders.empty() && fs::is_directory(opt.shaders)) {
    for (const auto& f : fs::recursive_directory_iterator(opt.shaders)) {
      if (!f.is_regular_file()) continue;
      std::string name = f.path().filename().string();
      if (name.empty() || name[0] == '.' || copied.count(fs::weakly_canonical(f.path()))) continue;
      if (!names.insert(name).second) {
        std::fprintf(stderr, "mvkr-datagen: shader %s has the name of another file of pack 1\n", f.path().c_str());
        return -1;
      }
      std::string bytes, old;
      if (!ReadWhole(f.path(), bytes)) {
        std::fprintf(stderr, "mvkr-datagen: cannot read %s\n", f.path().c_str());
        return -1;
      }
      // An unchanged shader keeps its file (and its time).
      const fs::path dest = opt.out / "0001" / name;
      if ((!ReadWhole(dest, old) || old != bytes) && !WriteWhole(dest, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "mvkr-datagen: cannot copy %s\n", f.path().c_str());
        return -1;
      }
    }
  }
  const fs::path dir = opt.out / PackFolder(pack);
  fs::create_directories(dir);
  for (const auto& f : fs::directory_iterator(dir))
    if (!names.count(f.path().filename().string())) fs::remove_all(f.path());
  for (const std::string& name : names)
    if (!fs::exists(dir / name)) {
      std::fprintf(stderr, "mvkr-datagen: %s of pack %d has not been made\n", name.c_str(), pack);
      return -1;
    }
  std::string list;
  for (const std::string& name : names) list += name + "\n";
  if (!WriteWhole(opt.out / (PackFolder(pack) + ".list"), list.data(), list.size())) {
    std::fprintf(stderr, "mvkr-datagen: cannot write the list of pack %d\n", pack);
    return -1;
  }
  return long(names.size());
}

}  // namespace

int main(int argc, char** argv) {
  auto t0 = std::chrono::steady_clock::now();
  Options opt;
  std::string onlyKind;
  int tidyPack = 0;
  fs::path namesPath;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string v = argv[++i];
    if (a == "--manifest") opt.manifest = v;
    else if (a == "--data") opt.data = v;
    else if (a == "--out") opt.out = v;
    else if (a == "--shaders") opt.shaders = v;
    else if (a == "--jobs") opt.jobs = std::max(1, std::atoi(v.c_str()));
    else if (a == "--kind") onlyKind = v;
    else if (a == "--tidy") tidyPack = std::atoi(v.c_str());
    else if (a == "--names") namesPath = v;
    else return Usage();
  }
  if (opt.out.empty()) return Usage();
  if (tidyPack != 0 && (tidyPack < 1 || tidyPack > 3 || namesPath.empty() || !onlyKind.empty())) return Usage();

  std::set<fs::path> copied;  // the files of the shader folder that lines of kind copy take
  if (tidyPack != 0) {
    // The names file: bare names, then, after a line "copied", the sources
    // (under --data) that lines of kind copy take.
    std::string text;
    if (!ReadWhole(namesPath, text)) {
      std::fprintf(stderr, "mvkr-datagen: cannot read %s\n", namesPath.c_str());
      return 1;
    }
    std::set<std::string> names;
    std::istringstream lines(text);
    std::string line;
    bool sources = false;
    while (std::getline(lines, line)) {
      if (line.empty()) continue;
      if (line == "copied") sources = true;
      else if (sources) copied.insert(fs::weakly_canonical(opt.data / line));
      else names.insert(line);
    }
    long n = Tidy(tidyPack, names, copied, opt);
    if (n < 0) return 1;
    std::printf("mvkr-datagen: pack %d holds %ld files\n", tidyPack, n);
    return 0;
  }

  if (opt.manifest.empty() || opt.data.empty()) return Usage();
  std::set<std::string> onlyKinds;
  for (const std::string& kind : ManifestSplit(onlyKind, ','))
    if (!ManifestTrim(kind).empty()) onlyKinds.insert(ManifestTrim(kind));
  std::string text, error;
  std::vector<ManifestEntry> entries;
  if (!ReadWhole(opt.manifest, text)) {
    std::fprintf(stderr, "mvkr-datagen: cannot read %s\n", opt.manifest.c_str());
    return 1;
  }
  if (!ParseManifest(text, entries, error)) {
    std::fprintf(stderr, "mvkr-datagen: %s\n", error.c_str());
    return 1;
  }
  // The demo replays are races the race itself records once the packs are
  // built (tools/datagen/demo_replays.cmake): nothing to make or keep here.
  std::erase_if(entries, [](const ManifestEntry& e) { return e.kind == "replay"; });

  // The same path may be listed once; two paths with one bare name in one pack
  // would address the same packed file, so the second one is refused.
  std::map<std::pair<int, std::string>, const ManifestEntry*> seen;
  std::string fontPath;
  std::vector<const ManifestEntry*> chosen;
  for (const ManifestEntry& e : entries) {
    auto key = std::make_pair(e.pack, e.bareName);
    if (seen.count(key)) {
      std::fprintf(stderr, "mvkr-datagen: manifest line %d: %s repeats the file name of line %d\n",
                   e.line, e.path.c_str(), seen[key]->line);
      return 1;
    }
    seen[key] = &e;
    if (!KnownKind(e.kind)) {
      std::fprintf(stderr, "mvkr-datagen: manifest line %d: unknown kind '%s'\n", e.line, e.kind.c_str());
      return 1;
    }
    if (e.kind == "font" && fontPath.empty()) fontPath = e.settings.count("src") ? e.settings.at("src") : "";
    if (onlyKinds.empty() || onlyKinds.count(e.kind)) chosen.push_back(&e);
  }
  if (fontPath.empty()) {
    std::fprintf(stderr, "mvkr-datagen: the manifest names no font (kind font, src=...)\n");
    return 1;
  }
  for (const std::string& kind : onlyKinds)
    if (!KnownKind(kind)) {
      std::fprintf(stderr, "mvkr-datagen: unknown kind '%s'\n", kind.c_str());
      return 1;
    }

  for (int pack = 1; pack <= 3; ++pack) fs::create_directories(opt.out / PackFolder(pack));
  size_t made = 0, kept = 0;
  KindTimes kindTime;
  if (!Generate(chosen, opt, fontPath, made, kept, kindTime)) return 1;

  size_t total = made + kept;
  if (onlyKind.empty()) {
    std::set<std::string> names[4];
    for (const ManifestEntry& e : entries) {
      names[e.pack].insert(e.bareName);
      if (e.kind == "copy" && e.settings.count("src")) copied.insert(fs::weakly_canonical(opt.data / e.settings.at("src")));
    }
    total = 0;
    for (int pack = 1; pack <= 3; ++pack) {
      long n = Tidy(pack, names[pack], copied, opt);
      if (n < 0) return 1;
      total += size_t(n);
    }
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("mvkr-datagen: %s%zu files (%zu made, %zu unchanged) in %.1f s (%d jobs); worker seconds by kind:\n",
              onlyKind.empty() ? "" : ("kind " + onlyKind + ": ").c_str(), total, made, kept, secs, opt.jobs);
  for (const auto& [kind, t] : kindTime) std::printf("  %-14s %5d files %7.2f s\n", kind.c_str(), t.second, t.first);
  return 0;
}
