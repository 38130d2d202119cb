#include "platform/memfile.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/async_load.h"
#include "platform/bytes_owner.h"
#include "platform/handles.h"
#include "platform/window_internal.h"

namespace {

struct MemFile {
  std::shared_ptr<const void> owner;  // keeps `data` alive (null: the caller does)
  const unsigned char* data = nullptr;
  int size = 0;
  int pos = 0;
  int handle = -1;
};

void Destroy(void* object) {
  auto* f = static_cast<MemFile*>(object);
  KitAsyncCancel(f->handle);  // a pending open is dropped
  delete f;
}

MemFile* Find(int handle) {
  MemFile* f = KitLookup<MemFile>(handle, HandleType::File);
  if (f) KitAsyncFinish(handle);
  return f;
}

bool IsLineEnd(const MemFile& f, int at) {
  if (at >= f.size) return false;
  if (f.data[at] == '\n') return true;
  return f.data[at] == '\r' && at + 1 < f.size && f.data[at + 1] == '\n';
}

void SkipLineEnd(MemFile& f) { f.pos += f.data[f.pos] == '\n' ? 1 : 2; }

}  // namespace

int OpenMemoryFileHandle(const void* data, int size) {
  if (!data || size <= 0) return 0;
  auto* f = new MemFile;
  f->owner = KitBytesOwner();
  f->data = static_cast<const unsigned char*>(data);
  f->size = size;
  int handle = KitNewHandle(HandleType::File, f, Destroy);
  f->handle = handle;
  // Nothing to decode: the open only has to follow the load order.
  KitAsyncQueue(handle, [] {}, [] {});
  return handle;
}

int ReadTextLine(char* buffer, int bufSize, int handle) {
  if (!buffer || bufSize < 1) return -1;
  MemFile* f = Find(handle);
  if (!f) return -1;
  if (f->pos >= f->size) {
    buffer[0] = '\0';
    return -1;
  }
  const int cap = bufSize - 1;
  if (cap == 0) {
    // No room for a byte: the line is skipped, so the next call reads on.
    while (f->pos < f->size && !IsLineEnd(*f, f->pos)) f->pos += 1;
    if (f->pos < f->size) SkipLineEnd(*f);
    buffer[0] = '\0';
    return 0;
  }
  int n = 0;
  while (f->pos < f->size) {
    if (IsLineEnd(*f, f->pos)) {
      SkipLineEnd(*f);
      break;
    }
    if (n == cap) break;  // a part of a longer line
    unsigned char c = f->data[f->pos];
    bool pair = KitCp932Lead(c) && f->pos + 1 < f->size && f->data[f->pos + 1] != '\n' &&
                f->data[f->pos + 1] != '\r';
    if (pair && n + 2 > cap && n > 0) break;  // never split a character...
    if (pair && n + 2 <= cap) {               // ...unless the buffer holds only one byte
      buffer[n++] = static_cast<char>(c);
      buffer[n++] = static_cast<char>(f->data[f->pos + 1]);
      f->pos += 2;
    } else {
      buffer[n++] = static_cast<char>(c);
      f->pos += 1;
    }
    if (n == cap && IsLineEnd(*f, f->pos)) {
      SkipLineEnd(*f);
      break;
    }
  }
  buffer[n] = '\0';
  return n;
}

int ReadFileBytes(void* buffer, int size, int handle) {
  if (size < 0 || (!buffer && size > 0)) return -1;
  MemFile* f = Find(handle);
  if (!f) return -1;
  int n = std::min(size, f->size - f->pos);
  if (n > 0) std::memcpy(buffer, f->data + f->pos, static_cast<size_t>(n));
  f->pos += n;
  return n;
}

int GetFileReadPosition(int handle) {
  MemFile* f = Find(handle);
  return f ? f->pos : -1;
}
