// PLACEHOLDER for the course select: goes when the select screens land. In
// time attack it hands the race drivers a request for course 0, forward, by
// day, with the player's current garage car, so a race can be driven from
// the main menu; in any other mode it reports "back" at once.
#include "foundation/profile.h"
#include "frontend/course_select.h"
#include "frontend/main_menu.h"
#include "frontend/placeholder_frame.h"
#include "race/race_settings.h"

CourseSelectState CourseSelect = {0, 0};

// The request of the stand-in selects: course 0, forward, by day.
void RequestStandInRace(int mode) {
  RaceRequest = RaceRequestRecord{};
  RaceRequest.course = 0;
  RaceRequest.direction = 0;
  RaceRequest.timeOfDay = 0;
  RaceRequest.mode = mode;
  const int car = Profile.selectedCar;
  RaceRequest.handlingSetting = car >= 0 && car < GarageCarCount ? Profile.garage[car].handlingSetting : 7;
}

void CourseSelectInit() {
  CourseSelect.step = 0;
  CourseSelect.mode = MainMenu.mode == 2 ? 1 : (MainMenu.mode == 3 ? -1 : 0);
}

void CourseSelectFrame() {
  PlaceholderMenuFrame();
  if (CourseSelect.mode == 1) {
    RequestStandInRace(1);
    CourseSelect.step = 6;
  } else {
    CourseSelect.step = -1;
  }
}

void CourseSelectEnd() {}
