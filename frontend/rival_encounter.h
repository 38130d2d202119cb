// The rival encounter: the course, direction, time of day, music and
// strength of a race against one story rival (ArcadeRivalId 0..25), shared by
// the challenge's boss races and the arcade's random route.
//
// ChallengeEncounter is one global record that lives for the whole program,
// zero at start. A pick writes only the fields it names; every other field
// keeps the value of the last pick.
#pragma once

struct ChallengeEncounterRecord {
  int course;     // CourseIndex 0..13
  int direction;  // 0 or 1
  int timeOfDay;  // 0 Day, 1 Night
  int rival;      // ArcadeRivalId
  int track;      // race BGM track
  int variant;    // the rival's variant flag
  int strength;   // computer level handed to RivalToOpponent, 2..8
  int album;      // race BGM album 0..3
};

extern ChallengeEncounterRecord ChallengeEncounter;

// Draws a course, direction and time of day for `rival` into
// ChallengeEncounter (nothing else is written). Draws through GetRandomUpTo,
// in this order: direction (0..1), time of day (0..1), then one draw over the
// rival's course list. Rivals 20 and 21 race at night whatever the second
// draw gave; rival 22 takes no course draw and always races course 13,
// direction 0, at night. Rivals without a course list (15, 25, and any id
// outside 0..24) take no course draw and keep the course of the last pick.
// The course is always within 0..13.
void PickRivalEncounter(int rival);
