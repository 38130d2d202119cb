// Number-plate texts as a save file or a replay holds them (four 15-byte
// fields that may lack their end zero, and a plate type): measured, copied
// into the plate view and drawn into the plate picture with the plate fonts.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/number_plate.h"
#include "fuzz/fuzz_support.h"
#include "platform/kit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool loaded = false;
  FuzzStartKit();
  if (!loaded) {
    loaded = true;
    PlateViews[0].plateType = 0;
    ResetPlateView(0);
    LoadPlateView(0);
  }
  NumberPlate plate;
  if (size < sizeof plate + 1) return 0;
  std::memcpy(&plate, data + 1, sizeof plate);
  PlateView& v = PlateViews[0];
  v.plateType = static_cast<int8_t>(data[0]);
  const char* fields[4] = {plate.placeName, plate.classNumber, plate.hiragana, plate.serial};
  char* into[4] = {v.plate.placeName, v.plate.classNumber, v.plate.hiragana, v.plate.serial};
  for (int k = 0; k < 4; ++k) {
    const int length = PlateTextLength(fields[k]);
    if (length < 0 || length > PlateTextMaxBytes) FuzzFail("a plate text length out of its field");
    CopyPlateText(into[k], fields[k]);
    if (into[k][PlateFieldBytes - 1] != 0 || static_cast<int>(std::strlen(into[k])) > length)
      FuzzFail("a copied plate text not ended inside its field");
  }
  MeasurePlateView(0);
  RenderPlate(0);
  PresentFrame();  // ends the frame's draw list
  return 0;
}
