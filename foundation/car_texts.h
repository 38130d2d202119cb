// Car texts (display name, gear and drive line) and the car-shop list.
#pragma once

// Result texts of FormatCarText, overwritten by every call (CP932).
extern char carNameText[35];
extern char carSpecText[32];
extern char driveTypeText[5];

// Fills the three texts for a car: the name (with " 改" when the car is
// modified, i.e. specialTune + (completeAero != 0) is not 0, and "  Lv.<level>"
// when showLevel is set and level >= 0), the line "<gears> speed  <drive>"
// and the drive word. Every text stays inside its buffer whatever the level.
void FormatCarText(int carId, int gearType, int driveType, int specialTune, int completeAero,
                   int level, int showLevel);

// Car id at `position` of shop group 0..8; 0 for a group or position
// outside the list.
int ShopCarId(int group, int position);

// Number of cars in shop group 0..8; 0 for any other group.
int ShopGroupSize(int group);
