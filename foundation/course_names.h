// The names of the 14 courses (0 Tensenkyo .. 13 Hakone), one table that
// every file name naming a course is built from.
//
// A pack finds a file by its exact bare name (case counts), and the files of
// a course were named by several hands: the logos write the name in small
// letters, some families write some courses in small letters, files about
// the race itself name the two lap courses by their class (Beginner,
// Advanced) or by a short word, and the course bar of course 1 has a spelling
// of its own. Each family's spelling is derived here from the one row of the
// course, so a path comes out as the file is named.
#pragma once

constexpr int CourseNameCount = 14;

// How a family of file names writes a course's name.
enum class CourseSpelling {
  Name,       // as the table holds it, "Tensenkyo": thumbnails, spell plates, loading-screen maps
  Small,      // all small letters, "tensenkyo": the course logos and their glows
  Capitals,   // all capitals, "TENSENKYO": the lettering drawn on the demo pictures
  SelectMap,  // the course select's maps: small letters for courses 5, 6, 11 and 12
  RaceMap,    // the race's mini-maps: small letters for courses 5, 6, 9, 11, 12 and 13
  CourseBar,  // the course select's bars: small letters but for courses 0, 2, 4 and 13; course 1 "syayougaku"
  ByClass,    // courses 0 and 1 by their class, "Beginner" and "Advanced": length plates, trigger files
  Stage,      // the stage models: by class, in small letters for courses 0, 1, 3, 5, 6, 7, 9, 11 and 12
  Line,       // the opponents' driving lines: courses 0 and 1 by a short word, "Tensen" and "Syayo"
};

// The name of course 0..13 as `spelling` writes it (static text); "" for
// another course or spelling.
const char* CourseName(int course, CourseSpelling spelling = CourseSpelling::Name);
