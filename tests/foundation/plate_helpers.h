// Filling in a number plate's four fields.
#pragma once

#include "foundation/number_plate.h"

namespace mvkr_test {

inline void SetPlate(NumberPlate& p, const char* place, const char* cls, const char* hira, const char* serial) {
  CopyPlateText(p.placeName, place);
  CopyPlateText(p.classNumber, cls);
  CopyPlateText(p.hiragana, hira);
  CopyPlateText(p.serial, serial);
}

}  // namespace mvkr_test
