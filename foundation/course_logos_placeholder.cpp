// PLACEHOLDER for the course logos and maps: goes when the real code lands.
// Loads and draws nothing.
#include "foundation/course_logos.h"

void LoadCourseLogos() {}
void ResetCourseLogo(int) {}
void DrawCourseLogo(int, int, int, int, int, double) {}
void TickCourseLogo(int) {}
void ReleaseCourseLogos() {}
void LoadCourseMap(int) {}
void PlaceCourseMap(int, int) {}
void DrawCourseMap() {}
void ReleaseCourseMaps() {}
