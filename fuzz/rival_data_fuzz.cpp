// A rival data file, read from the image pack as a race set-up reads it, then
// turned into the opponent's car. Every number the race indexes with must
// come out in its range, every text ended inside its field.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/car_params.h"
#include "foundation/pack_format.h"
#include "foundation/resource_pack.h"
#include "foundation/rival_catalogue.h"
#include "fuzz/fuzz_support.h"

namespace {

bool Ended(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile file;
  FuzzStartKit();
  if (size < 2) return 0;  // an empty file is no file (OpenPackFile gives 0)
  const int id = data[0] % RivalIdCount;
  const int variant = (data[0] / RivalIdCount) & 1;
  const char* name = RivalDataFileName(id, variant);
  if (!name) FuzzFail("a rival without a data file name");
  std::string pack;
  std::string error;
  if (!BuildPackBytes({PackItem{name, std::string(reinterpret_cast<const char*>(data) + 1, size - 1), ""}}, &pack,
                      &error))
    return 0;  // an empty file cannot be packed
  file.Write(pack.data(), pack.size());
  if (ImagePack.Open(file.path()) != 0) FuzzFail("the pack does not open");

  RivalRecord.characterId = id;
  RivalRecord.variant = variant;
  if (!ReadRivalData(id)) FuzzFail("the rival's file is not read");
  const RivalRecordData& r = RivalRecord;
  if (!In(r.carId, 0, CarModelCount - 1) || !In(r.wheelBrand, 0, 4) || !In(r.wheelNumber, 0, 5) ||
      !In(r.colorSlot, 0, 9) || !In(r.paintType, 0, 2) || !In(r.plateType, 0, 4) || !In(r.powerLevel, 0, 5) ||
      !In(r.bodyLevel, 0, 5) || !In(r.steerLevel, 0, 5) || !In(r.specialTune, 0, 3) || !In(r.engineKind, 0, 3))
    FuzzFail("a number out of its range");
  if (!Ended(r.name, sizeof r.name) || !Ended(r.plate.placeName, sizeof r.plate.placeName) ||
      !Ended(r.plate.classNumber, sizeof r.plate.classNumber) || !Ended(r.plate.hiragana, sizeof r.plate.hiragana) ||
      !Ended(r.plate.serial, sizeof r.plate.serial))
    FuzzFail("a text not ended inside its field");
  RivalToOpponent(data[0] % 9, 0);
  if (OpponentCar.carId != r.carId) FuzzFail("the opponent's car differs from the rival's");
  return 0;
}
