/*
 * Reads and writes pack files. ParsePackDirectory walks the directory byte by byte with every
 * index checked against the length, gives each entry the running sum of the sizes before it as its
 * offset, and flags entries whose data runs past the file. Writing runs CheckItems, which checks
 * names, rejects duplicates and measures each item, then EncodePackDirectory, then the data in the
 * same order. Because the directory is written from the sizes CheckItems measured, the copy steps
 * fail when a source file no longer has that size.
 */
#include "foundation/pack_format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <set>

bool IsPackDigit(unsigned char stored) {
  // Read as signed, bytes of 0x80 and above are negative and never digits; with K = 1 the digits
  // are 0x01..0x0A.
  int s = static_cast<signed char>(stored);
  return s >= PackCharOffset && s <= PackCharOffset + 9;
}

unsigned char DecodePackNameByte(unsigned char stored) {
  int s = static_cast<signed char>(stored);
  if (s >= PackCharOffset) return static_cast<unsigned char>(s - PackCharOffset);
  // For a negative s, (s - K + 1) is s again, so bytes of 0x80 and above decode unchanged; e.g.
  // 0x82 gives s = -126, and -126 & 0xFF is 0x82.
  return static_cast<unsigned char>((s - PackCharOffset + 1) & 0xFF);
}

static PackDirectory Malformed(const char* why) {
  PackDirectory dir;
  dir.error = why;
  return dir;
}

PackDirectory ParsePackDirectory(const unsigned char* bytes, size_t length) {
  if (!bytes || length == 0) return Malformed("empty file");
  PackDirectory dir;
  size_t i = 0;
  int64_t running = 0;
  // A first byte equal to the end mark means an empty directory whose data starts at byte 1.
  if (bytes[0] != PackEndMark) {
    for (;;) {
      int64_t value = 0;
      int digits = 0;
      while (i < length && IsPackDigit(bytes[i])) {
        // Ten digits reach at most 9999999999, which fits in int64_t.
        if (++digits > PackMaxSizeDigits) return Malformed("size of more than 10 digits");
        value = value * 10 + (static_cast<signed char>(bytes[i]) - PackCharOffset);
        ++i;
      }
      // With no digits before it, the value stays 0 and the next byte is still taken as the
      // separator.
      ++i;  // the separator, skipped unread
      size_t nameStart = i;
      while (i < length && bytes[i] != PackQuote) {
        // The 128th name byte before a quote makes the directory malformed.
        if (i - nameStart >= static_cast<size_t>(PackMaxNameBytes))
          return Malformed("name of more than 127 bytes");
        ++i;
      }
      if (i >= length) return Malformed("directory without its end mark");
      std::string name;
      // A stored 0x00 or 0x01 decodes to zero and ends the name early; the remaining bytes up to
      // the quote are still skipped.
      for (size_t k = nameStart; k < i && bytes[k] != 0; ++k) {
        unsigned char decoded = DecodePackNameByte(bytes[k]);
        if (decoded == 0) break;  // a name is a C string
        name.push_back(static_cast<char>(decoded));
      }
      // The offset is the sum of the earlier sizes; e.g. sizes 5 and 3 give offsets 0 and 5.
      dir.entries.push_back({running, value, std::move(name), false});
      running += value;
      ++i;  // past the quote
      if (i >= length) return Malformed("directory without its end mark");
      if (bytes[i] == PackEndMark) break;
    }
  }
  dir.dataStart = static_cast<int64_t>(i) + 1;
  const int64_t total = static_cast<int64_t>(length);
  for (PackDirEntry& e : dir.entries)
    e.whole = e.offset <= total - dir.dataStart && e.size <= total - dir.dataStart - e.offset;
  dir.ok = true;
  return dir;
}

std::string PackNameProblem(const std::string& name) {
  if (name.empty()) return "empty name";
  if (name.size() > static_cast<size_t>(PackMaxNameBytes)) return "name longer than 127 bytes";
  for (unsigned char c : name) {
    if (c == 0) return "name holds a zero byte";
    // '&' would be stored as 0x27, the quote that ends a name.
    if (c == static_cast<unsigned char>(PackQuote - PackCharOffset)) return "name holds '&', which a pack cannot store";
    // DEL would be stored as 0x80, which decodes unchanged to 0x80 rather than 0x7F.
    if (c == 0x7F) return "name holds DEL, which a pack cannot store";
    if (c == '\\') return "name holds a backslash byte, which the game's lookup cuts at";
  }
  std::string stored = EncodePackName(name);
  for (size_t k = 0; k < stored.size(); ++k) {
    unsigned char s = static_cast<unsigned char>(stored[k]);
    if (s == PackQuote || s == 0 || DecodePackNameByte(s) != static_cast<unsigned char>(name[k]))
      return "name does not decode back to itself";
  }
  return "";
}

std::string EncodePackName(const std::string& name) {
  std::string stored;
  stored.reserve(name.size());
  for (unsigned char c : name) {
    // Bytes of 0x80 and above decode unchanged; the others are raised by K.
    unsigned char s = c >= 0x80 ? c : static_cast<unsigned char>(c + PackCharOffset);
    stored.push_back(static_cast<char>(s));
  }
  return stored;
}

std::string EncodePackDirectory(const std::vector<std::string>& names,
                                const std::vector<int64_t>& sizes) {
  std::string dir;
  for (size_t k = 0; k < names.size(); ++k) {
    std::string digits = std::to_string(sizes[k]);
    // Each decimal digit is raised by K; e.g. size 12 is stored as 0x02 0x03.
    for (char d : digits) dir.push_back(static_cast<char>(d - '0' + PackCharOffset));
    dir.push_back(':');  // separator: any byte that is not a digit
    dir += EncodePackName(names[k]);
    dir.push_back(static_cast<char>(PackQuote));
  }
  dir.push_back(static_cast<char>(PackEndMark));
  return dir;
}

// Checks the items and fills their sizes. True, or false with `error`.
static bool CheckItems(const std::vector<PackItem>& items, std::vector<std::string>* names,
                       std::vector<int64_t>* sizes, std::string* error) {
  std::set<std::string> seen;
  // The 1 counts the end mark; each item then adds its data, its name and 16 bytes, which cover
  // its size digits, separator and quote.
  int64_t total = 1;
  for (const PackItem& item : items) {
    std::string problem = PackNameProblem(item.name);
    if (!problem.empty()) {
      *error = "cannot store \"" + item.name + "\": " + problem;
      return false;
    }
    if (!seen.insert(item.name).second) {
      *error = "two files with the bare name \"" + item.name + "\"";
      return false;
    }
    int64_t size = static_cast<int64_t>(item.bytes.size());
    if (!item.sourcePath.empty()) {
      struct stat st;
      // Only regular files are accepted, and their size comes from stat, not from reading them.
      if (stat(item.sourcePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = "cannot read " + item.sourcePath;
        return false;
      }
      size = st.st_size;
    }
    if (size > INT_MAX) {
      *error = "\"" + item.name + "\" is 2 GB or more";
      return false;
    }
    total += size + 16 + static_cast<int64_t>(item.name.size());
    names->push_back(item.name);
    sizes->push_back(size);
  }
  if (total > INT_MAX) {
    *error = "the pack would be 2 GB or more";
    return false;
  }
  return true;
}

bool BuildPackBytes(const std::vector<PackItem>& items, std::string* out, std::string* error) {
  std::vector<std::string> names;
  std::vector<int64_t> sizes;
  if (!CheckItems(items, &names, &sizes, error)) return false;
  std::string pack = EncodePackDirectory(names, sizes);
  for (size_t k = 0; k < items.size(); ++k) {
    if (items[k].sourcePath.empty()) {
      pack += items[k].bytes;
      continue;
    }
    std::ifstream in(items[k].sourcePath, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file is expected; any other stream failure is an error.
    if (!in.good() && !in.eof()) {
      *error = "cannot read " + items[k].sourcePath;
      return false;
    }
    // A different size would leave the directory pointing at the wrong data.
    if (static_cast<int64_t>(data.size()) != sizes[k]) {
      *error = items[k].sourcePath + " changed while packing";
      return false;
    }
    pack += data;
  }
  *out = std::move(pack);
  return true;
}

static bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    // A partial write moves on and writes the rest; only an error stops the loop.
    if (n < 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

static bool CopyFileInto(int fd, const std::string& source, int64_t expected) {
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::vector<char> buffer(1 << 20);
  int64_t copied = 0;
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0) { ok = false; break; }
    if (n == 0) break;
    copied += n;
    // Reading stops as soon as the file grows beyond the size already written into the directory.
    if (copied > expected || !WriteAll(fd, buffer.data(), static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  close(in);
  // A file that shrank fails as well.
  return ok && copied == expected;
}

bool WritePack(const std::string& path, const std::vector<PackItem>& items, std::string* error) {
  std::vector<std::string> names;
  std::vector<int64_t> sizes;
  if (!CheckItems(items, &names, &sizes, error)) return false;
  std::string tmp = path + ".tmp";
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = "cannot create " + tmp;
    return false;
  }
  std::string dir = EncodePackDirectory(names, sizes);
  bool ok = WriteAll(fd, dir.data(), dir.size());
  for (size_t k = 0; ok && k < items.size(); ++k) {
    if (items[k].sourcePath.empty()) {
      ok = WriteAll(fd, items[k].bytes.data(), items[k].bytes.size());
    } else if (!CopyFileInto(fd, items[k].sourcePath, sizes[k])) {
      *error = "cannot read " + items[k].sourcePath + " (or it changed while packing)";
      close(fd);
      // The partial temporary file is removed so that no half-written pack is left.
      unlink(tmp.c_str());
      return false;
    }
  }
  // Flushing to disk before the rename means the pack at `path` is replaced only by complete data.
  if (ok) ok = fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok) ok = rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(tmp.c_str());
    *error = "cannot write " + path;
    return false;
  }
  return true;
}
