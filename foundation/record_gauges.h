// Play-record gauges: the bar, rotating light emblem, logo and count of the
// player's play record, on the result panel (three gauges) and in the menus
// (one gauge for the modes, one for the courses).
//
// Every index is checked: a mode outside 0..5 or a course outside 0..19 reads
// fill 0 and count 0; logos and bars exist for modes 0..3 and courses 0..13
// only, and an entry without one draws none.
#pragma once

// One gauge of the result panel (0 overall, 1 the race's mode, 2 its course).
struct KiokuGauge {
  int logo;
  int barBase;
  int bar;
  int light;
  int level;
  int flashState;  // 0 none, 1 start requested, 2 brightening, 3 fading, 4 done
  int fill;        // 0..99
  int count;
  int rotation;    // degrees 0..359
  int pulseDirection;
  int pulseAlpha;  // 0..125
  int flashAlpha;  // 0..255
  double pulseScale;  // 0.8..0.9
  double flashScale;  // 0.8 growing to 4.0
};

extern KiokuGauge KiokuGauges[3];

// The animation of a menu gauge.
struct MenuKiokuPulse {
  int rotation;
  int pulseDirection;
  int pulseAlpha;
  double pulseScale;  // 0.6..0.7
};

struct MenuKiokuGaugeState {
  // Modes.
  int modeBarBase;
  int modeLogos[4];
  int modeBars[4];
  int modeLights[4];
  int modeFill[6];
  int modeCount[6];
  int modeLevel[6];
  MenuKiokuPulse modePulse;
  // Courses.
  int courseBarBase;
  int courseBar;
  int courseLogos[14];
  int courseLights[14];
  int courseFill[20];
  int courseCount[20];
  int courseLevel[20];
  MenuKiokuPulse coursePulse;
};

extern MenuKiokuGaugeState MenuKiokuGauge;

// The level 0..25 of a play count: the number of thresholds it reaches.
int KiokuLevelOf(int count);

// Result panel.
void KiokuPanelLoad(int mode, int course);
void KiokuPanelFill(int mode, int course);
void KiokuTotalGaugeDraw(int x, int y, int slide);
void KiokuGaugeDraw(int x, int y, int slide, int gauge);  // gauge 1 or 2
void KiokuGaugeTick(int gauge);
void KiokuPanelRelease();

// Menus.
void MenuKiokuLoad();
// Starts decoding MenuKiokuLoad's pictures in the background (PrefetchPackImage).
void MenuKiokuPrefetch();
void MenuKiokuFill();
void MenuKiokuRelease();
void CourseKiokuLoad();
void CourseKiokuFill();
void CourseKiokuRelease();
void ModeKiokuGaugeDraw(int x, int mode);
void CourseKiokuGaugeDraw(int x, int course);
// Pulse of one menu gauge: 0 the mode gauge, 1 the course gauge.
void MenuKiokuGaugeTick(int which);
