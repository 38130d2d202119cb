// The record-book file: read, written, read again. The second read must give
// the book of the first, byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/record_book.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartKit();
  InScratchFolder scratch;
  FILE* f = std::fopen(SystemRecordFileName, "wb");
  if (!f) FuzzFail("cannot write the record-book file");
  if (size > 0 && std::fwrite(data, 1, size, f) != size) FuzzFail("short write");
  std::fclose(f);

  if (LoadSystemRecord() != 0) FuzzFail("a readable record book is not read");
  std::vector<unsigned char> first(sizeof RecordBook);
  std::memcpy(first.data(), &RecordBook, sizeof RecordBook);
  if (SaveSystemRecord() != 0) FuzzFail("the record book is not saved");
  if (LoadSystemRecord() != 0) FuzzFail("the saved record book is not read");
  if (std::memcmp(first.data(), &RecordBook, sizeof RecordBook) != 0) FuzzFail("the second read differs");
  return 0;
}
