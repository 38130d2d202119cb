// The profile file: read, written, read again. The second read must give the
// record of the first, byte for byte (the check and the repairs are stable).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/profile.h"
#include "foundation/save_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartKit();
  InScratchFolder scratch;
  KitHeadlessSetRandomSeed(1);
  FILE* f = std::fopen(ProfileFileName, "wb");
  if (!f) FuzzFail("cannot write the profile file");
  if (size > 0 && std::fwrite(data, 1, size, f) != size) FuzzFail("short write");
  std::fclose(f);

  if (LoadProfile() != 0) FuzzFail("a readable profile file is not read");
  std::vector<unsigned char> first(sizeof Profile);
  std::memcpy(first.data(), &Profile, sizeof Profile);
  if (SaveProfile() != 0) FuzzFail("the profile is not saved");
  if (std::memcmp(first.data(), &Profile, sizeof Profile) != 0) FuzzFail("saving changed the record");
  if (LoadProfile() != 0) FuzzFail("the saved profile is not read");
  if (std::memcmp(first.data(), &Profile, sizeof Profile) != 0) FuzzFail("the second read differs");
  return 0;
}
