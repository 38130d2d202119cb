/*
 * Tests the pack directory parser, the name coding and the writer with hand-made bytes. Each entry
 * is encoded size digits, a separator, the encoded name and a quote, and a '(' ends the directory,
 * with the data right after it. The parse table fixes when a directory is refused and where the
 * data starts. For each entry it also fixes the offset, the size and whether the bytes lie wholly
 * inside the file. The writer tests check what it refuses and that a built pack parses back to the
 * same bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pack_builder.h"
#include "foundation/pack_format.h"
#include "tests/foundation/pack_entry_helpers.h"

namespace {

using mvkr_test::Entry;

// One parse expectation; names, offsets, sizes and whole are parallel, one element per expected
// entry, and are only read when ok is true.
struct ParseCase {
  const char* what;
  std::string bytes;
  bool ok;
  long long dataStart;                // checked when ok
  std::vector<std::string> names;     // decoded names in order
  std::vector<long long> offsets;
  std::vector<long long> sizes;
  std::vector<bool> whole;
};

// dataStart is the index just past '('. For the 127-byte name: one digit, separator, 127 name
// bytes and the quote make 130, and the end mark makes 131.
std::vector<ParseCase> Cases() {
  std::string name127(127, 'n');
  std::string name128(128, 'n');
  // Offsets run on from the previous sizes, so sizes 1, 2 and 1 give offsets 0, 1 and 3. A size
  // that reaches past the file is kept but marked not whole.
  return {
      {"end mark only", "(", true, 1, {}, {}, {}, {}},
      {"empty file", "", false, 0, {}, {}, {}, {}},
      {"no end mark and no quote", Entry("3", "a.png").substr(0, 4), false, 0, {}, {}, {}, {}},
      {"no end mark after the last quote", Entry("3", "a.png") + "abc", false, 0, {}, {}, {}, {}},
      {"11-digit size", Entry("12345678901", "a") + "(", false, 0, {}, {}, {}, {}},
      {"10-digit size runs past the end", Entry("9999999999", "a") + "(x", true, 14, {"a"}, {0},
       {9999999999LL}, {false}},
      {"128-byte name", Entry("1", name128) + "(x", false, 0, {}, {}, {}, {}},
      {"127-byte name", Entry("1", name127) + "(x", true, 131, {name127}, {0}, {1}, {true}},
      {"size of zero digits", Entry("", "z.txt") + "(", true, 8, {"z.txt"}, {0}, {0}, {true}},
      {"truncated: the second entry runs past the end",
       Entry("2", "a") + Entry("3", "b") + "(" + "AAB", true, 9, {"a", "b"}, {0, 2}, {2, 3},
       {true, false}},
      {"duplicate name keeps both with running offsets",
       Entry("1", "d") + Entry("2", "d") + Entry("1", "e") + "(" + "1223", true, 13,
       {"d", "d", "e"}, {0, 1, 3}, {1, 2, 1}, {true, true, true}},
      {"CP932 name bytes are stored unchanged", Entry("1", "\x91\x96.ogg") + "(" + "x", true, 10,
       {"\x91\x96.ogg"}, {0}, {1}, {true}},
  };
}

TEST(PackFormat, ParsesHandMadeDirectories) {
  for (const ParseCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    // A copy of exactly the case's length, so a read past it shows under ASan.
    std::vector<unsigned char> bytes(c.bytes.begin(), c.bytes.end());
    // An empty case passes a null pointer with size 0, which must be refused rather than read.
    PackDirectory dir = ParsePackDirectory(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    ASSERT_EQ(dir.ok, c.ok) << dir.error;
    // A refused directory must carry no partial entries.
    if (!c.ok) {
      EXPECT_TRUE(dir.entries.empty());
      continue;
    }
    EXPECT_EQ(dir.dataStart, c.dataStart);
    ASSERT_EQ(dir.entries.size(), c.names.size());
    for (size_t k = 0; k < c.names.size(); ++k) {
      EXPECT_EQ(dir.entries[k].name, c.names[k]);
      EXPECT_EQ(dir.entries[k].offset, c.offsets[k]);
      EXPECT_EQ(dir.entries[k].size, c.sizes[k]);
      EXPECT_EQ(dir.entries[k].whole, c.whole[k]);
    }
  }
}

// Every byte from 1 to 255 except '&', 0x7F and backslash must be storable, must never encode to
// the quote that ends a name, and must decode back to itself.
TEST(PackFormat, NameCodingRoundTripsEveryStorableByte) {
  for (int c = 1; c < 256; ++c) {
    std::string name(1, static_cast<char>(c));
    bool storable = c != '&' && c != 0x7F && c != '\\';
    EXPECT_EQ(PackNameProblem(name).empty(), storable) << c;
    if (!storable) continue;
    unsigned char stored = static_cast<unsigned char>(EncodePackName(name)[0]);
    EXPECT_NE(stored, PackQuote) << c;
    EXPECT_EQ(DecodePackNameByte(stored), c) << c;
  }
  // The end mark and the quote must not read as size digits, or the parser could not tell where a
  // size ends.
  EXPECT_FALSE(IsPackDigit('('));
  EXPECT_FALSE(IsPackDigit('\''));
}

// The parser keeps a name that appears twice, but the writer must refuse one. Each refusal must
// also come with an error text.
TEST(PackFormat, WriterRefusesWhatItCannotStore) {
  struct Refusal {
    const char* what;
    std::vector<PackItem> items;
  };
  std::vector<Refusal> refusals = {
      {"ampersand", {{"a&b.png", "x", ""}}},
      {"DEL", {{"a\x7f.png", "x", ""}}},
      {"zero byte", {{std::string("a\0b", 3), "x", ""}}},
      {"128 bytes", {{std::string(128, 'a'), "x", ""}}},
      {"empty name", {{"", "x", ""}}},
      {"backslash trail byte", {{"\x83\x5c.png", "x", ""}}},
      {"one name twice", {{"a.png", "x", ""}, {"a.png", "y", ""}}},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    std::string out, error;
    EXPECT_FALSE(BuildPackBytes(r.items, &out, &error));
    EXPECT_FALSE(error.empty());
  }
}

// Covers a CP932 name, 300 non-ASCII bytes, an empty file and the longest name accepted, 127
// bytes.
TEST(PackFormat, WrittenPackParsesBack) {
  PackFiles files = {{"Num.png", "0123456789"},
                     {"\x96\xb3\x96\xbc.txt", std::string(300, '\x82')},
                     {"empty.dat", ""},
                     {std::string(127, 'L'), "L"}};
  std::string pack = MakePackBytes(files);
  PackDirectory dir =
      ParsePackDirectory(reinterpret_cast<const unsigned char*>(pack.data()), pack.size());
  ASSERT_TRUE(dir.ok) << dir.error;
  ASSERT_EQ(dir.entries.size(), files.size());
  for (size_t k = 0; k < files.size(); ++k) {
    const PackDirEntry& e = dir.entries[k];
    EXPECT_EQ(e.name, files[k].first);
    ASSERT_TRUE(e.whole);
    // An entry's bytes sit at dataStart plus its offset.
    EXPECT_EQ(pack.substr(static_cast<size_t>(dir.dataStart + e.offset), static_cast<size_t>(e.size)),
              files[k].second);
  }
  // An empty list writes the end mark alone, which parses as "end mark only" above.
  EXPECT_EQ(MakePackBytes({}), "(");
}

}  // namespace
