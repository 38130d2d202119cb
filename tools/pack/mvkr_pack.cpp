// mvkr-pack: builds a pack from a folder or a list of files (each stored under
// its bare file name), lists a pack, extracts one file.
//
//   mvkr-pack build [--utf8] OUT.mvkr DIR|FILE...
//   mvkr-pack list [--utf8] PACK
//   mvkr-pack extract [--utf8] PACK NAME [OUTFILE]
//
// Names are bytes as they stand in the file system and in the pack (CP932).
// With --utf8 the file-system names are UTF-8: they are converted to CP932
// when building, and names given or listed are converted back.
#include <fcntl.h>
#include <iconv.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/pack_format.h"

namespace fs = std::filesystem;

static int Usage() {
  std::fprintf(stderr,
               "usage: mvkr-pack build [--utf8] OUT.mvkr DIR|FILE...\n"
               "       mvkr-pack list [--utf8] PACK\n"
               "       mvkr-pack extract [--utf8] PACK NAME [OUTFILE]\n");
  return 2;
}

// Converts between encodings; false when a byte has no counterpart.
static bool Convert(const char* to, const char* from, const std::string& in, std::string* out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Room for four output bytes per input byte plus eight, so one iconv call is expected to convert
  // the whole name; input left over afterwards counts as a failure.
  std::string result(in.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = result.data();
  size_t dstLeft = result.size();
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || srcLeft != 0) return false;
  result.resize(result.size() - dstLeft);
  *out = std::move(result);
  return true;
}

static bool ToPackName(bool utf8, const std::string& name, std::string* out) {
  if (!utf8) {
    *out = name;
    return true;
  }
  return Convert("CP932", "UTF-8", name, out);
}

// Falls back to the stored bytes when they have no UTF-8 form, so listing and error messages still
// show every name.
static std::string ToShownName(bool utf8, const std::string& name) {
  std::string shown;
  if (utf8 && Convert("UTF-8", "CP932", name, &shown)) return shown;
  return name;
}

// A read-only mapping of a whole file.
struct MappedFile {
  // Non-null only after a successful Open; the destructor unmaps exactly this range.
  const unsigned char* data = nullptr;
  size_t size = 0;
  bool Open(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // A file of zero bytes is refused, since an empty mapping cannot be made; an empty pack
    // therefore cannot be opened.
    if (fstat(fd, &st) != 0 || st.st_size <= 0) {
      close(fd);
      return false;
    }
    void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after its descriptor is closed, so no descriptor is kept.
    close(fd);
    if (p == MAP_FAILED) return false;
    data = static_cast<const unsigned char*>(p);
    size = static_cast<size_t>(st.st_size);
    return true;
  }
  ~MappedFile() {
    if (data) munmap(const_cast<unsigned char*>(data), size);
  }
};

static int Build(bool utf8, const std::string& out, const std::vector<std::string>& inputs) {
  // Collect the files; a folder contributes every regular file below it.
  std::vector<fs::path> files;
  for (const std::string& input : inputs) {
    std::error_code ec;
    fs::path p(input);
    if (fs::is_directory(p, ec)) {
      std::vector<fs::path> found;
      for (auto it = fs::recursive_directory_iterator(p, ec); !ec && it != fs::end(it);
           it.increment(ec)) {
        if (it->is_regular_file(ec)) found.push_back(it->path());
      }
      if (ec) {
        std::fprintf(stderr, "mvkr-pack: cannot read folder %s\n", input.c_str());
        return 1;
      }
      // Sorting each folder's files makes the pack's order independent of the order the file
      // system returns them in; the inputs themselves keep their command-line order.
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(p, ec)) {
      files.push_back(p);
    } else {
      std::fprintf(stderr, "mvkr-pack: no such file or folder: %s\n", input.c_str());
      return 1;
    }
  }
  // One item per bare name; the same file named twice is stored once, two
  // different files with one bare name are refused.
  std::vector<PackItem> items;
  std::map<std::string, fs::path> origin;
  std::error_code outEc;
  // weakly_canonical is used because the output usually does not exist yet; when it fails, no
  // input is skipped as being the output.
  const fs::path outCanonical = fs::weakly_canonical(out, outEc);
  for (const fs::path& file : files) {
    std::error_code ec;
    fs::path canonical = fs::canonical(file, ec);
    // A file whose canonical path cannot be found is compared by its path as given.
    if (ec) canonical = file;
    // A pack being rebuilt inside its own source folder is not packed into itself.
    if (!outEc && (canonical == outCanonical || canonical == fs::path(outCanonical.string() + ".tmp")))
      continue;
    std::string name;
    if (!ToPackName(utf8, file.filename().string(), &name)) {
      std::fprintf(stderr, "mvkr-pack: cannot store the name of %s: not convertible to CP932\n",
                   file.c_str());
      return 1;
    }
    auto found = origin.find(name);
    if (found != origin.end()) {
      // The same file reached twice, through two inputs or a folder and a file inside it, is
      // stored once.
      if (found->second == canonical) continue;
      std::fprintf(stderr, "mvkr-pack: two different files with the bare name %s: %s and %s\n",
                   file.filename().c_str(), found->second.c_str(), canonical.c_str());
      return 1;
    }
    // Checked only for names not seen before, so each stored name is tested once before it is
    // recorded.
    std::string problem = PackNameProblem(name);
    if (!problem.empty()) {
      std::fprintf(stderr, "mvkr-pack: cannot store the name of %s: %s\n", file.c_str(),
                   problem.c_str());
      return 1;
    }
    origin.emplace(name, canonical);
    items.push_back({name, "", file.string()});
  }
  std::string error;
  if (!WritePack(out, items, &error)) {
    std::fprintf(stderr, "mvkr-pack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

static int List(bool utf8, const std::string& packPath) {
  MappedFile pack;
  if (!pack.Open(packPath)) {
    std::fprintf(stderr, "mvkr-pack: cannot open %s\n", packPath.c_str());
    return 1;
  }
  // A directory that fails to parse ends the listing before anything is printed.
  PackDirectory dir = ParsePackDirectory(pack.data, pack.size);
  if (!dir.ok) {
    std::fprintf(stderr, "mvkr-pack: %s: %s\n", packPath.c_str(), dir.error.c_str());
    return 1;
  }
  int status = 0;
  for (const PackDirEntry& e : dir.entries) {
    std::printf("%12lld %12lld %s%s\n", static_cast<long long>(e.offset),
                static_cast<long long>(e.size), ToShownName(utf8, e.name).c_str(),
                e.whole ? "" : "  (runs past the end of the pack)");
    // An entry whose data runs past the end of the pack is still listed, but the exit status
    // becomes 1.
    if (!e.whole) status = 1;
  }
  return status;
}

static int Extract(bool utf8, const std::string& packPath, const std::string& shownName,
                   const std::string& outPath) {
  std::string name;
  // The given name is converted to the pack's form first, so with --utf8 the comparison below is
  // against CP932 bytes.
  if (!ToPackName(utf8, shownName, &name)) {
    std::fprintf(stderr, "mvkr-pack: the name is not convertible to CP932\n");
    return 1;
  }
  MappedFile pack;
  if (!pack.Open(packPath)) {
    std::fprintf(stderr, "mvkr-pack: cannot open %s\n", packPath.c_str());
    return 1;
  }
  PackDirectory dir = ParsePackDirectory(pack.data, pack.size);
  if (!dir.ok) {
    std::fprintf(stderr, "mvkr-pack: %s: %s\n", packPath.c_str(), dir.error.c_str());
    return 1;
  }
  // Only the first entry with a matching name is written out.
  for (const PackDirEntry& e : dir.entries) {
    if (e.name != name) continue;
    if (!e.whole) {
      std::fprintf(stderr, "mvkr-pack: %s runs past the end of the pack\n", shownName.c_str());
      return 1;
    }
    // Entry offsets count from the start of the data area, not from the start of the file.
    const unsigned char* data = pack.data + dir.dataStart + e.offset;
    FILE* f = std::fopen(outPath.c_str(), "wb");
    if (!f) {
      std::fprintf(stderr, "mvkr-pack: cannot create %s\n", outPath.c_str());
      return 1;
    }
    size_t size = static_cast<size_t>(e.size);
    bool ok = std::fwrite(data, 1, size, f) == size;
    // A failing fclose counts as a failed write, since buffered bytes may not have reached the
    // file.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) {
      std::fprintf(stderr, "mvkr-pack: cannot write %s\n", outPath.c_str());
      return 1;
    }
    return 0;
  }
  std::fprintf(stderr, "mvkr-pack: %s is not in the pack\n", shownName.c_str());
  return 1;
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool utf8 = false;
  // --utf8 may stand anywhere among the arguments; only its first occurrence is removed.
  auto flag = std::find(args.begin(), args.end(), "--utf8");
  if (flag != args.end()) {
    utf8 = true;
    args.erase(flag);
  }
  if (args.empty()) return Usage();
  const std::string command = args[0];
  if (command == "build" && args.size() >= 3)
    return Build(utf8, args[1], std::vector<std::string>(args.begin() + 2, args.end()));
  if (command == "list" && args.size() == 2) return List(utf8, args[1]);
  if (command == "extract" && (args.size() == 3 || args.size() == 4)) {
    // Without OUTFILE the file is written to the current folder under the last path part of NAME
    // as given, so with --utf8 it keeps the UTF-8 spelling.
    std::string out = args.size() == 4 ? args[3] : fs::path(args[2]).filename().string();
    return Extract(utf8, args[1], args[2], out);
  }
  return Usage();
}
