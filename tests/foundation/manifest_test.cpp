// The demo data manifest and the built packs: every file the manifest lists
// must be in its pack, under its bare file name, at the size it gives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "tools/datagen/manifest.h"
#include "foundation/pack_format.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode, so CR LF pairs reach the RivalData check unchanged. A file
// that cannot be opened yields an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Three parent_path steps drop the file name, then "foundation", then "tests", which gives the
// source root when __FILE__ holds this file's full path.
fs::path SourceDir() { return fs::path(__FILE__).parent_path().parent_path().parent_path(); }

// The test program lives in <build>/tests/.
fs::path BuildDir() {
  std::error_code ec;
  // Reads the Linux /proc/self/exe link. Two parents up from the program in <build>/tests/ is
  // <build>. On error the empty path makes the later lookups relative to the working directory.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path().parent_path();
}

// Bare names of the shader files under data/shaders/ (they go into pack 1
// under their own names).
std::set<std::string> ShaderNames() {
  std::set<std::string> names;
  // A missing folder gives an empty set. Files in subfolders are flattened to bare names, so equal
  // names in two subfolders count once.
  fs::path dir = SourceDir() / "data" / "shaders";
  if (fs::is_directory(dir))
    for (const auto& f : fs::recursive_directory_iterator(dir))
      if (f.is_regular_file() && f.path().filename().string()[0] != '.') names.insert(f.path().filename().string());
  return names;
}

std::vector<ManifestEntry> LoadManifest() {
  std::vector<ManifestEntry> entries;
  std::string error;
  // Non-fatal: a parse failure is reported with the parser's error text, and the caller still
  // receives the vector.
  EXPECT_TRUE(ParseManifest(ReadAll(SourceDir() / "data" / "manifest.txt"), entries, error)) << error;
  return entries;
}

// Width and height of a PNG, or (0, 0).
std::pair<int, int> PngSize(const std::string& b) {
  // A PNG starts with one byte, then "PNG"; only those three letters are checked. The IHDR chunk
  // puts width at offset 16 and height at 20, both big-endian, so fewer than 24 bytes cannot hold
  // them.
  if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    // Each byte goes through uint8_t so a negative char does not sign-extend. Bytes 00 00 01 E0
    // give 480.
    return int((uint8_t(b[at]) << 24) | (uint8_t(b[at + 1]) << 16) | (uint8_t(b[at + 2]) << 8) | uint8_t(b[at + 3]));
  };
  return {be32(16), be32(20)};
}

// Length of an Ogg Vorbis stream in milliseconds, or -1.
struct MemoryStream {
  // The cursor that the read, seek and tell callbacks share: the bytes being decoded and the
  // offset of the next read.
  const std::string* bytes;
  size_t pos;
};

double OggLengthMs(const std::string& bytes) {
  // ms lives on this stack frame. ov_clear runs before the return, so the callbacks never use it
  // after it is gone.
  MemoryStream ms{&bytes, 0};
  // Value-initialising leaves close_func null, so nothing is asked to close the caller's string.
  ov_callbacks cb{};
  cb.read_func = [](void* out, size_t size, size_t count, void* src) -> size_t {
    auto* m = static_cast<MemoryStream*>(src);
    // Reads are clamped to the bytes left; pos never passes the end because seek refuses to.
    // Asking for 4096 items of size 1 with 100 bytes left returns 100.
    size_t n = std::min(size * count, m->bytes->size() - m->pos);
    std::memcpy(out, m->bytes->data() + m->pos, n);
    m->pos += n;
    // Whole items are returned. A zero size returns 0 instead of dividing by zero.
    return size ? n / size : 0;
  };
  cb.seek_func = [](void* src, ogg_int64_t offset, int whence) -> int {
    auto* m = static_cast<MemoryStream*>(src);
    // SEEK_END with offset -10 on 1000 bytes gives base 1000 and target 990.
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->pos) : ogg_int64_t(m->bytes->size());
    ogg_int64_t to = base + offset;
    // A target before the start or past the end fails with -1 and leaves pos unchanged.
    if (to < 0 || to > ogg_int64_t(m->bytes->size())) return -1;
    m->pos = size_t(to);
    return 0;
  };
  cb.tell_func = [](void* src) -> long { return long(static_cast<MemoryStream*>(src)->pos); };
  OggVorbis_File vf;
  // Anything that is not Ogg Vorbis fails here and gives -1, which the caller's EXPECT_GT reports.
  if (ov_open_callbacks(&ms, &vf, nullptr, 0, cb) != 0) return -1;
  // Total PCM samples over all links, divided by the sample rate. 441000 samples at 44100 Hz give
  // 10000 ms.
  double ms_ = double(ov_pcm_total(&vf, -1)) * 1000.0 / double(ov_info(&vf, -1)->rate);
  ov_clear(&vf);
  return ms_;
}

}  // namespace

TEST(DataManifest, ParserRejectsMalformedLines) {
  struct Case {
    const char* line;
    bool ok;
  };
  const Case cases[] = {
      {"GameData\\Graph\\A.png | 1 | panel | 10 x 20 | text=a;c1=FFFFFF", true},
      {"GameData\\Sound\\BGM\\x.ogg | 3 | bgm | - | loop=100", true},
      {"GameData\\Graph\\Menu\\MainMenuBar\\Time AttackBar.png | 1 | panel | 2 x 2", true},
      {"Graph\\A.png | 1 | panel | 10 x 20", false},       // not under GameData
      {"GameData\\Graph\\ | 1 | panel | 10 x 20", false},  // a folder
      {"GameData\\A.png | 4 | panel | 10 x 20", false},    // no such pack
      {"GameData\\A.png | 1 | panel | 10 by 20", false},   // bad size
      {"GameData\\A.png | 1 | panel", false},              // too few fields
      {"GameData\\A.png | 1 | panel | - | novalue", false},
  };
  for (const Case& c : cases) {
    std::vector<ManifestEntry> entries;
    std::string error;
    EXPECT_EQ(ParseManifest(std::string("# comment\n\n") + c.line + "\n", entries, error), c.ok) << c.line;
    if (c.ok) {
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0].line, 3);
    } else {
      EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    }
  }
  std::vector<ManifestEntry> entries;
  std::string error;
  // The folders are stripped from the path, and the settings become a map keyed by name.
  ASSERT_TRUE(ParseManifest("GameData\\Graph\\Race\\Num.png | 1 | digits | 480 x 72 | cells=0123456789\n",
                            entries, error));
  EXPECT_EQ(entries[0].bareName, "Num.png");
  EXPECT_EQ(entries[0].width, 480);
  EXPECT_EQ(entries[0].height, 72);
  EXPECT_EQ(entries[0].settings.at("cells"), "0123456789");
}

TEST(DataManifest, ListsEachPackedNameOnceAndSizesEveryPicture) {
  std::vector<ManifestEntry> entries = LoadManifest();
  ASSERT_FALSE(entries.empty());
  // Keyed by pack and bare name because a pack stores only bare names. Two folders holding the
  // same file name would collide in one pack, while the same name in different packs is allowed.
  std::set<std::pair<int, std::string>> names;
  for (const ManifestEntry& e : entries) {
    EXPECT_TRUE(names.insert({e.pack, e.bareName}).second)
        << e.path << " (line " << e.line << ") repeats a file name of pack " << e.pack;
    // An empty string from PackNameProblem means the name is acceptable.
    EXPECT_EQ(PackNameProblem(e.bareName), "") << e.path;
    // The extension test is case-sensitive, so ".PNG" is not treated as a picture.
    bool picture = e.bareName.size() > 4 &&
                   (e.bareName.substr(e.bareName.size() - 4) == ".png" ||
                    e.bareName.substr(e.bareName.size() - 4) == ".jpg");
    if (picture) {
      EXPECT_GT(e.width, 0) << e.path << " has no size";
    }
    // 480 x 72 passes as ten cells; 500 x 72 fails.
    if (e.kind == "digits") {
      // Digit strips are cut into 48 x 72 cells in one row.
      EXPECT_EQ(e.width % 48, 0) << e.path;
      EXPECT_EQ(e.height, 72) << e.path;
    }
  }
  // The font the game installs at start-up.
  EXPECT_TRUE(names.count({1, "msgothic.ttc"}));
}

TEST(DataManifest, EveryFileIsInItsBuiltPack) {
  std::vector<ManifestEntry> entries = LoadManifest();
  fs::path build = BuildDir();
  fs::path game = build / "game";
  // Built packs need all three files; the folder layout is detected by data/0001 alone. When both
  // exist, the packs are checked.
  bool packs = fs::exists(game / "0001.mvkr") && fs::exists(game / "0002.mvkr") && fs::exists(game / "0003.mvkr");
  bool folders = fs::is_directory(build / "data" / "0001");
  if (!packs && !folders) GTEST_SKIP() << "the demo data set was not built here (MVKR_DATA is OFF)";

  // Slot 0 is unused, so pack numbers 1 to 3 index these arrays directly.
  const char* names[4] = {"", "0001", "0002", "0003"};
  std::string bytes[4];
  std::map<std::string, PackDirEntry> dir[4];
  // Where file data begins in each pack. Directory offsets count from there.
  int64_t dataStart[4] = {0, 0, 0, 0};
  if (packs)
    for (int p = 1; p <= 3; ++p) {
      bytes[p] = ReadAll(game / (std::string(names[p]) + ".mvkr"));
      PackDirectory d = ParsePackDirectory(reinterpret_cast<const unsigned char*>(bytes[p].data()), bytes[p].size());
      ASSERT_TRUE(d.ok) << names[p] << ".mvkr: " << d.error;
      dataStart[p] = d.dataStart;
      // emplace keeps the first entry when a name repeats in a directory.
      for (const PackDirEntry& entry : d.entries) dir[p].emplace(entry.name, entry);
    }

  for (const std::string& name : ShaderNames()) {
    bool there = packs ? dir[1].count(name) != 0 : fs::exists(build / "data" / "0001" / name);
    EXPECT_TRUE(there) << "the shader " << name << " is missing from 0001";
  }

  for (const ManifestEntry& e : entries) {
    std::string content;
    if (packs) {
      auto it = dir[e.pack].find(e.bareName);
      if (it == dir[e.pack].end()) {
        ADD_FAILURE() << "missing from " << names[e.pack] << ".mvkr: " << e.path;
        // Skipping to the next entry lets one run report every missing file.
        continue;
      }
      // This is fatal: an entry that runs past its pack cannot be cut out with the substr below.
      ASSERT_TRUE(it->second.whole) << e.path << " runs past the end of its pack";
      // The absolute position is dataStart plus the entry offset. With dataStart 1024 and offset
      // 300, the file starts at byte 1324.
      content = bytes[e.pack].substr(size_t(dataStart[e.pack] + it->second.offset), size_t(it->second.size));
    } else {
      fs::path file = build / "data" / names[e.pack] / e.bareName;
      if (!fs::exists(file)) {
        ADD_FAILURE() << "missing from the data folder " << names[e.pack] << ": " << e.path;
        continue;
      }
      content = ReadAll(file);
    }
    EXPECT_FALSE(content.empty()) << e.path << " is empty";
    // Only .png files are measured; .jpg sizes are not checked.
    if (e.width > 0 && e.bareName.substr(e.bareName.size() - 4) == ".png") {
      EXPECT_EQ(PngSize(content), std::make_pair(e.width, e.height)) << e.path;
    }
    // rfind with position 0 is a prefix test.
    if (e.path.rfind("GameData\\ParaData\\RivalData\\", 0) == 0) {
      // 25 pairs of a label line (at most 99 bytes) and a value line (at most
      // 29 bytes), each ending in CR LF, or the line reader splits them.
      std::vector<std::string> lines;
      size_t start = 0;
      // Each CR LF closes a line and start moves past its two bytes. Bytes after the last CR LF
      // are not turned into a line.
      for (size_t nl = content.find("\r\n"); nl != std::string::npos; nl = content.find("\r\n", start)) {
        lines.push_back(content.substr(start, nl - start));
        start = nl + 2;
      }
      // start equals the size only if nothing follows the last CR LF.
      EXPECT_EQ(start, content.size()) << e.path << " does not end with CR LF";
      ASSERT_EQ(lines.size(), 50u) << e.path;
      for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_LE(lines[k].size(), k % 2 == 0 ? 99u : 29u) << e.path << " line " << k + 1;
      }
    }
    // Pack 3 holds the sounds.
    if (e.pack == 3) {
      double length = OggLengthMs(content);
      EXPECT_GT(length, 0) << e.path << " is not Ogg Vorbis";
      // Looping music plays on past its loop point before it jumps back.
      if (e.settings.count("loop")) {
        // loop=100 requires a length over 2100 ms.
        EXPECT_GT(length, std::stod(e.settings.at("loop")) + 2000) << e.path;
      }
    }
  }
}

// Every "GameData\\..." literal of the game code names a listed file: an exact
// path (or a shader of data/shaders/ by its bare name), a folder that listed
// files lie in, or a printf pattern (%s, %d, %02d) that listed files match.
// Sounds must be in pack 3, models in pack 2.
TEST(DataManifest, EveryPathTheCodeNamesIsListed) {
  std::vector<ManifestEntry> entries = LoadManifest();
  std::map<std::string, int> packOf;
  // Maps each path to its pack. A repeated path keeps the pack of its last occurrence.
  for (const ManifestEntry& e : entries) packOf[e.path] = e.pack;
  std::set<std::string> shaders = ShaderNames();
  auto endsWith = [](const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
  };
  int literals = 0;
  // Folders that do not exist are skipped.
  for (const char* folder : {"foundation", "race", "race_view", "frontend", "garage"}) {
    fs::path dir = SourceDir() / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& f : fs::recursive_directory_iterator(dir)) {
      std::string ext = f.path().extension().string();
      if (!f.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::string text = ReadAll(f.path());
      // The source text being searched is a double quote, GameData, then two backslash characters:
      // the escaped form as written in C++ code.
      const std::string open = "\"GameData\\\\";
      // Searching again from at + 1 finds each occurrence once.
      for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        // The literal up to its closing quote, with "\\" read as one backslash.
        std::string path;
        size_t i = at + 1;
        // Starts after the opening quote and stops at the closing quote or a newline. A backslash
        // takes the next character literally, so the escaped GameData\\Sound\\OK.ogg becomes
        // GameData\Sound\OK.ogg, and an escaped quote does not end the literal.
        for (; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i) {
          if (text[i] == '\\' && i + 1 < text.size()) ++i;
          path.push_back(text[i]);
        }
        // One-based line number: one plus the newlines before the literal.
        int line = 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
        std::string where = f.path().lexically_relative(SourceDir()).string() + ":" + std::to_string(line);
        ++literals;
        bool listed = false;
        // A printf path becomes a regular expression: %s becomes ".+", and any other conversion
        // with optional width digits becomes "[0-9]+". Regex metacharacters are escaped.
        // GameData\Graph\MenuBack%02d.png becomes GameData\\Graph\\MenuBack[0-9]+\.png, which
        // matches MenuBack01.png.
        if (path.find('%') != std::string::npos) {
          std::string re;
          for (size_t k = 0; k < path.size(); ++k) {
            char c = path[k];
            if (c == '%') {
              size_t j = k + 1;
              while (j < path.size() && std::isdigit(static_cast<unsigned char>(path[j]))) ++j;
              if (j < path.size() && path[j] == 's') re += ".+";
              else re += "[0-9]+";
              // k lands on the conversion letter, and the loop's ++k steps past it.
              k = j;
            } else if (std::strchr("\\.^$|()[]{}*+?", c)) {
              re += '\\';
              re += c;
            } else {
              re += c;
            }
          }
          std::regex pattern(re);
          // regex_match needs the whole manifest path to match, not just part of it.
          for (const ManifestEntry& e : entries) listed = listed || std::regex_match(e.path, pattern);
        } else if (endsWith(path, "\\")) {
          // A literal ending in a backslash names a folder. It is listed when any manifest path
          // starts with it.
          for (const ManifestEntry& e : entries) listed = listed || e.path.rfind(path, 0) == 0;
        } else {
          auto it = packOf.find(path);
          // An exact manifest path counts as listed, and so does a path whose bare name is a
          // shader file.
          listed = it != packOf.end() || shaders.count(ManifestBareName(path)) != 0;
          if (listed && endsWith(path, ".ogg")) {
            EXPECT_EQ(it->second, 3) << where << ": the sound " << path << " must be in pack 3";
          }
          if (listed && endsWith(path, ".mqo")) {
            EXPECT_EQ(it->second, 2) << where << ": the model " << path << " must be in pack 2";
          }
        }
        EXPECT_TRUE(listed) << where << ": the code loads " << path << ", which data/manifest.txt does not list";
      }
    }
  }
  // Puts the number of literals checked into the test report, since a scan finding no literals
  // would pass without checking anything.
  RecordProperty("literals", literals);
}
