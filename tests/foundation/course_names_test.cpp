/*
 * Checks CourseName against a table of nine spellings of the fourteen course names, one row per
 * CourseSpelling value. It also checks that a course index or a spelling outside that table gives
 * an empty string. The first test walks every family and every course, so a failure names the
 * spelling and the course that differ. It also checks that the one-argument call gives the plain
 * Name spelling.
 */
#include "foundation/course_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each family's names of courses 0..13, written out as its files are named.
struct Family {
  // The spelling passed to CourseName for this row; what it returns is compared entry by entry
  // with names.
  CourseSpelling spelling;
  const char* what;
  // Indexed by course number, so names[3] is what CourseName(3, spelling) must give.
  const char* names[CourseNameCount];
};

// The mixed-case rows (select map, race map, course bar, stage) change case course by course, so
// every entry is written out rather than derived from the plain name.
const Family kFamilies[] = {
    {CourseSpelling::Name,
     "name",
     {"Tensenkyo", "Syayogaku", "Ohtarumi", "Usui", "Akagi", "Shigasaka", "Sadamine", "Misaka", "Haruna",
      "Matsuhime", "Tsubaki", "Nagao", "Yabitsu", "Hakone"}},
    {CourseSpelling::Small,
     "small letters",
     {"tensenkyo", "syayogaku", "ohtarumi", "usui", "akagi", "shigasaka", "sadamine", "misaka", "haruna",
      "matsuhime", "tsubaki", "nagao", "yabitsu", "hakone"}},
    {CourseSpelling::Capitals,
     "capitals",
     {"TENSENKYO", "SYAYOGAKU", "OHTARUMI", "USUI", "AKAGI", "SHIGASAKA", "SADAMINE", "MISAKA", "HARUNA",
      "MATSUHIME", "TSUBAKI", "NAGAO", "YABITSU", "HAKONE"}},
    {CourseSpelling::SelectMap,
     "course select map",
     {"Tensenkyo", "Syayogaku", "Ohtarumi", "Usui", "Akagi", "shigasaka", "sadamine", "Misaka", "Haruna",
      "Matsuhime", "Tsubaki", "nagao", "yabitsu", "Hakone"}},
    {CourseSpelling::RaceMap,
     "race map",
     {"Tensenkyo", "Syayogaku", "Ohtarumi", "Usui", "Akagi", "shigasaka", "sadamine", "Misaka", "Haruna",
      "matsuhime", "Tsubaki", "nagao", "yabitsu", "hakone"}},
    {CourseSpelling::CourseBar,
     "course bar",
     {"Tensenkyo", "syayougaku", "Ohtarumi", "usui", "Akagi", "shigasaka", "sadamine", "misaka", "haruna",
      "matsuhime", "tsubaki", "nagao", "yabitsu", "Hakone"}},
    {CourseSpelling::ByClass,
     "by class",
     {"Beginner", "Advanced", "Ohtarumi", "Usui", "Akagi", "Shigasaka", "Sadamine", "Misaka", "Haruna",
      "Matsuhime", "Tsubaki", "Nagao", "Yabitsu", "Hakone"}},
    {CourseSpelling::Stage,
     "stage",
     {"beginner", "advanced", "Ohtarumi", "usui", "Akagi", "shigasaka", "sadamine", "misaka", "Haruna",
      "matsuhime", "Tsubaki", "nagao", "yabitsu", "Hakone"}},
    {CourseSpelling::Line,
     "driving line",
     {"Tensen", "Syayo", "Ohtarumi", "Usui", "Akagi", "Shigasaka", "Sadamine", "Misaka", "Haruna", "Matsuhime",
      "Tsubaki", "Nagao", "Yabitsu", "Hakone"}},
};

TEST(CourseNames, EachFamilySpellsEveryCourseAsItsFilesAreNamed) {
  for (const Family& f : kFamilies) {
    // The family's label is attached to every failure inside the loop, and each comparison adds
    // its course index.
    SCOPED_TRACE(f.what);
    for (int course = 0; course < CourseNameCount; ++course)
      EXPECT_EQ(std::string(CourseName(course, f.spelling)), f.names[course]) << "course " << course;
  }
  EXPECT_STREQ(CourseName(3), "Usui");  // the plain name is the default
}

TEST(CourseNames, ACourseOrSpellingOutsideTheTableHasNoName) {
  // Covers just below zero, exactly CourseNameCount (one past the last course), a large index and
  // the smallest int value.
  for (int course : {-1, CourseNameCount, 99, -2147483647 - 1}) EXPECT_STREQ(CourseName(course), "") << course;
  // Course 0 is a valid index, so an empty string here can only come from the spelling being
  // rejected.
  EXPECT_STREQ(CourseName(0, static_cast<CourseSpelling>(-1)), "");
  EXPECT_STREQ(CourseName(0, static_cast<CourseSpelling>(9)), "");
}

}  // namespace
