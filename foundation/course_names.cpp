/*
 * Derives every spelling of each course name at compile time from one row per course, and hands
 * out pointers into that constant table. A row holds the name, flags for the families that write
 * it in small letters, and optional substitute words. SpellCourse chooses the word and the letter
 * case for a CourseSpelling; kSpellings stores all 14 × 9 results. CourseName therefore only
 * checks its bounds and indexes the table.
 */
#include "foundation/course_names.h"

#include <array>

namespace {

// The families that write a course in small letters.
constexpr unsigned kSmallSelectMap = 1, kSmallRaceMap = 2, kSmallCourseBar = 4, kSmallStage = 8;

struct CourseNameRow {
  const char* name;
  unsigned small = 0;                  // kSmall... families
  const char* ownCourseBar = nullptr;  // the course bar's own spelling, where it is not the name's
  const char* classWord = nullptr;     // the course's class, where files name it by its class
  const char* lineWord = nullptr;      // the driving lines' short word, where they have one
};

// Rows are in course id order; the fields not given default to 0 or null.
constexpr CourseNameRow kCourses[CourseNameCount] = {
    {"Tensenkyo", kSmallStage, nullptr, "Beginner", "Tensen"},
    {"Syayogaku", kSmallStage, "syayougaku", "Advanced", "Syayo"},
    {"Ohtarumi"},
    {"Usui", kSmallCourseBar | kSmallStage},
    {"Akagi"},
    {"Shigasaka", kSmallSelectMap | kSmallRaceMap | kSmallCourseBar | kSmallStage},
    {"Sadamine", kSmallSelectMap | kSmallRaceMap | kSmallCourseBar | kSmallStage},
    {"Misaka", kSmallCourseBar | kSmallStage},
    {"Haruna", kSmallCourseBar},
    {"Matsuhime", kSmallRaceMap | kSmallCourseBar | kSmallStage},
    {"Tsubaki", kSmallCourseBar},
    {"Nagao", kSmallSelectMap | kSmallRaceMap | kSmallCourseBar | kSmallStage},
    {"Yabitsu", kSmallSelectMap | kSmallRaceMap | kSmallCourseBar | kSmallStage},
    {"Hakone", kSmallRaceMap},
};

// Counts the enumerators from Name to Line, so Line must stay the last one.
constexpr int kSpellingCount = static_cast<int>(CourseSpelling::Line) + 1;
// Words may be at most 15 characters. The static_assert rejects longer ones at compile time, so
// Spell never writes past text and the zero-initialised text always keeps its end zero.
constexpr int kLongestName = 16;  // bytes with the end zero

constexpr int Length(const char* word) {
  int n = 0;
  while (word != nullptr && word[n] != '\0') ++n;
  return n;
}

static_assert([] {
  for (const CourseNameRow& row : kCourses)
    if (Length(row.name) >= kLongestName || Length(row.ownCourseBar) >= kLongestName ||
        Length(row.classWord) >= kLongestName || Length(row.lineWord) >= kLongestName)
      return false;
  return true;
}(), "a course word longer than its spelled text");

struct Spelled {
  char text[kLongestName] = {};
};

enum class Case { Keep, Small, Capitals };

constexpr Spelled Spell(const char* word, Case c) {
  Spelled out;
  for (int i = 0; word[i] != '\0'; ++i) {
    char ch = word[i];
    // Only ASCII letters change case; every other byte is copied as it is.
    if (c == Case::Small && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (c == Case::Capitals && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    out.text[i] = ch;
  }
  return out;
}

constexpr Spelled SpellFamily(const char* word, const CourseNameRow& row, unsigned smallFlag) {
  return Spell(word, (row.small & smallFlag) != 0 ? Case::Small : Case::Keep);
}

constexpr const char* Either(const char* own, const char* name) { return own != nullptr ? own : name; }

constexpr Spelled SpellCourse(const CourseNameRow& row, CourseSpelling spelling) {
  switch (spelling) {
    case CourseSpelling::Name: return Spell(row.name, Case::Keep);
    case CourseSpelling::Small: return Spell(row.name, Case::Small);
    case CourseSpelling::Capitals: return Spell(row.name, Case::Capitals);
    case CourseSpelling::SelectMap: return SpellFamily(row.name, row, kSmallSelectMap);
    case CourseSpelling::RaceMap: return SpellFamily(row.name, row, kSmallRaceMap);
    case CourseSpelling::CourseBar:
      // Course 1's "syayougaku" is used as written, regardless of its small-letter flag.
      return row.ownCourseBar != nullptr ? Spell(row.ownCourseBar, Case::Keep)
                                         : SpellFamily(row.name, row, kSmallCourseBar);
    case CourseSpelling::ByClass: return Spell(Either(row.classWord, row.name), Case::Keep);
    // Takes the class word first, then applies the flag. Course 0 becomes "beginner" because it
    // has kSmallStage; course 4 stays "Akagi".
    case CourseSpelling::Stage: return SpellFamily(Either(row.classWord, row.name), row, kSmallStage);
    case CourseSpelling::Line: return Spell(Either(row.lineWord, row.name), Case::Keep);
  }
  // Reached only for a value outside the enumerators, and returns empty text.
  return Spelled{};
}

// Every course in every spelling, written once at compile time.
constexpr auto kSpellings = [] {
  std::array<std::array<Spelled, kSpellingCount>, CourseNameCount> all{};
  for (int c = 0; c < CourseNameCount; ++c)
    for (int s = 0; s < kSpellingCount; ++s) all[c][s] = SpellCourse(kCourses[c], static_cast<CourseSpelling>(s));
  return all;
}();

}  // namespace

const char* CourseName(int course, CourseSpelling spelling) {
  const int s = static_cast<int>(spelling);
  // Also rejects a spelling cast from an out-of-range number.
  if (course < 0 || course >= CourseNameCount || s < 0 || s >= kSpellingCount) return "";
  return kSpellings[course][s].text;
}
