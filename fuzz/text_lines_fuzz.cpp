// Text lines from a file in memory, as the game reads its text files: the
// first byte picks the buffer size (1 to 256), the rest is the file. Every
// call must end its text, stay inside the buffer and move on, so a read loop
// always ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/kit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartKit();
  if (size < 2) return 0;
  const int bufSize = data[0] + 1;
  const int file = OpenMemoryFileHandle(data + 1, static_cast<int>(size - 1));
  if (file == 0) FuzzFail("a file of bytes does not open");
  std::vector<char> buffer(static_cast<size_t>(bufSize) + 16, '\x7f');
  for (size_t calls = 0;; ++calls) {
    if (calls > size) FuzzFail("the reads do not come to an end");
    const int before = GetFileReadPosition(file);
    const int n = ReadTextLine(buffer.data(), bufSize, file);
    if (n < 0) break;
    if (n >= bufSize || buffer[static_cast<size_t>(n)] != '\0') FuzzFail("a line is not ended inside the buffer");
    if (buffer[static_cast<size_t>(bufSize)] != '\x7f') FuzzFail("a write past the buffer");
    if (GetFileReadPosition(file) <= before) FuzzFail("a read that does not move on");
  }
  DeleteHandle(file);
  return 0;
}
