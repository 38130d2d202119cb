// The gallery's time-attack ranking page: for one course and direction the
// ten best time-attack records of the record book over the ranked cars, one
// record per car, over the course's day thumbnail. Up and Down change the
// course or the direction (Left and Right choose which); Accel or Brake go
// back to the gallery menu.
//
// The gallery runs it: RankingInit after GalleryEnd, RankingFrame every frame
// while the gallery's state is 2; the page ends itself on Accel or Brake
// (RankingEnd, `result` -1) and reports ScreenBack, and the gallery comes
// back (GalleryInit). RankingEnd releases every slot (each -1 afterwards), so
// a second call does nothing.
#pragma once

#include "foundation/bar_menu.h"
#include "foundation/record_book.h"
#include "foundation/screen_outcome.h"

constexpr int RankingRows = 10;
constexpr int RankingThumbnails = 14;
// The car ids the ranking looks at: 0..68 (the ids of the car catalogue).
constexpr int RankingLastCarId = 68;

struct RankingEntry {
  int time;   // ms
  int carId;
  DateRecord date;
};

struct RankingState {
  int course = 0;      // 0..lastCourse
  int direction = 0;   // 0/1
  int selector = 0;    // 0: Up and Down change the course, 1: the direction
  int lastCourse = 9;  // 9 + the Profile's progress (0..4); another progress keeps 9
  int result = 0;      // 0 running, -1 left
  int width = 0, height = 0;
  int font16 = -1, font25 = -1;
  BarMenuAnim anim{};  // slide, scroll and the arrow glow and sway
  int thumbnails[RankingThumbnails] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int frame = -1;        // "Ranking.png"
  int arrow = -1;        // "typebox2.png"
  int upDownArrow = -1;  // "typebox2-2.png"
  RankingEntry table[RankingRows] = {};  // 0 the best, 1..9 the rows
};

extern RankingState Ranking;

// True for the car ids whose records take part: every id but 27, 31, 49, 55, 56.
bool IsRankingCar(int carId);

// Fills Ranking.table for (course, direction) from the record book. Position
// 0: car 0's record, replaced by every ranked car (ascending ids) whose total
// is strictly lower, so a tie keeps the smaller id. Positions 1..9 in turn:
// from 99,999,999, every ranked car not already listed whose total is not
// above the position's time takes it, so a tie goes to the larger id. Cars
// without a driven record take part with the book's default records.
void BuildRanking();

// A ranking time split for drawing, clamped to 0..99:59.999 first (a time
// from the file may be anything).
struct RankingTime {
  int minutes, seconds, milliseconds;
};
RankingTime SplitRankingTime(int ms);

// The last course of the course wheel for an arcade progress.
int RankingLastCourse(int progress);

void RankingInit();
// One frame: ScreenBack in the frame the page ended itself, else ScreenRunning.
ScreenOutcome RankingFrame();
void RankingEnd();
