// PLACEHOLDER for the course select: goes when the real screen lands. It
// reports "back" at once.
#include "frontend/course_select.h"
#include "frontend/main_menu.h"
#include "frontend/placeholder_frame.h"

CourseSelectState CourseSelect = {0, 0};

void CourseSelectInit() {
  CourseSelect.step = 0;
  CourseSelect.mode = MainMenu.mode == 2 ? 1 : (MainMenu.mode == 3 ? -1 : 0);
}

void CourseSelectFrame() {
  PlaceholderMenuFrame();
  CourseSelect.step = -1;
}

void CourseSelectEnd() {}
